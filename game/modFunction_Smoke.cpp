// Smoke: five shrinking puffs, about 100 ms apart, where the figure stood or over the ten
// slots of the line-up.

#include "game/frmKemu.h"
#include "game/modFunction.h"

#include "rgn/mod_RGN_UserFunction.h"

#include "platform/forms/Events.h"

namespace game {
namespace {

using rgn::pictures::SmokeFrame;
using rgn::pictures::SmokeFrames;

void addSmokeRow(frmKemu& smoke, int picture) {
    for (int slot = 0; slot < LineUpLength; ++slot)
        rgn::AddRGNStagePicture(picture, smoke, float(LineUpX + slot * SlotWidth), float(LineUpY));
}

// Where the line-up's screen went away, the line-up, hidden under the smoke, moves to the present
// one too: it is shown again after the answer.
bool followLostLineUpScreen() {
    if (!MoveLineUpPlacesIfItsScreenWent())
        return false;
    PlaceLineUpAgain();
    return true;
}

} // namespace

void ShowSmokePuff() {
    frmKemu& smoke = forms::Load<frmKemu>();
    rgn::MakeRGNWindow(SmokeFrame(0), smoke, true);
    smoke.Move(CentredLeft(smoke.Width()), float(rgn::GetTaskbarTop()) - smoke.Height());
    smoke.Show();
    for (int frame = 0; frame < SmokeFrames; ++frame) {
        rgn::MakeRGNWindow(SmokeFrame(frame), smoke, true);
        forms::DoEvents();
        rgn::WaitMs(100);
    }
    smoke.Unload();
}

// The row stands on the stage of the line-up's screen: a stage made for the present one could
// lie elsewhere, or end above the line-up when the work area has shrunk. Where that screen went
// away, the row goes on over the line-up's places on the present one.
void ShowRowSmoke() {
    frmKemu& smoke = forms::Load<frmKemu>();
    {
        followLostLineUpScreen();
        const forms::Screen::AreaHold held = OnLineUpScreen();
        rgn::MakeRGNStage(smoke, 1);
        addSmokeRow(smoke, SmokeFrame(0));
        rgn::ShowRGNStage(smoke);
        smoke.Show();
    }
    for (int frame = 0; frame < SmokeFrames; ++frame) {
        const bool moved = followLostLineUpScreen();
        const forms::Screen::AreaHold held = OnLineUpScreen();
        if (moved)
            rgn::MakeRGNStage(smoke, 1);
        addSmokeRow(smoke, SmokeFrame(frame));
        forms::DoEvents();
        rgn::ShowRGNStage(smoke);
        rgn::WaitMs(100);
    }
    smoke.Unload();
}

} // namespace game
