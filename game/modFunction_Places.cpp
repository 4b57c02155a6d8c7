// Where the game's windows stand: on the top edge of the taskbar, centred on the primary screen.
// Every place is measured from the primary screen's top-left corner (the forms toolkit maps it
// onto the desktop), so the formulas hold wherever that screen lies among the others.
//
// The screen may change while the game runs (a panel appears or moves, the resolution changes,
// another monitor becomes the primary one, a monitor is unplugged). The windows that stand still
// then follow it at the next pass of the loop. A question finishes where it began while that
// screen is still on a monitor: its digit and both rows of smoke stand by its line-up, which
// stays where it was built, and the next question takes the new places. A screen that shrank or
// went away would leave them off the screen: then the question moves to the present primary
// screen at the next moment the game handles events (each step of the line-up, each frame of
// smoke, each second of the countdown).

#include "game/frmCount.h"
#include "game/frmMain.h"
#include "game/frmMaki.h"
#include "game/frmTalk.h"
#include "game/modFunction.h"

#include "rgn/mod_RGN_UserFunction.h"

#include "platform/forms/Form.h"
#include "platform/forms/Screen.h"

namespace game {
namespace {

// The screen the standing windows were last placed for.
forms::Screen::Area placedFor;
// The screen the line-up's places were computed for.
forms::Screen::Area lineUpScreen;
// What stands between the panel and the taskbar: the digit's place and the figure, in twips.
float panelRise = 0;

template <typename F> F* loadedForm() {
    return forms::IsLoaded<F>() ? &forms::Load<F>() : nullptr;
}

void placePanel(frmMaki& panel) {
    panel.Move(CentredLeft(panel.Width()),
               float(rgn::GetTaskbarTop()) - panel.Height() - panelRise);
}

// The balloon's lower-left corner stays on the figure's top-right corner.
void placeBalloon(const frmMain& figure, frmTalk& balloon) {
    balloon.Move(figure.Left() + figure.Width(), figure.Top() - balloon.Height());
}

} // namespace

float CentredLeft(float windowWidth) {
    const std::int32_t difference = rgn::RoundTwips(double(forms::Screen::Width()) - windowWidth);
    return float(difference / 2);
}

void ComputeLineUpPlaces(float figureWidth, float figureHeight) {
    lineUpScreen = forms::Screen::Primary();
    FigureHeight = rgn::RoundTwips(figureHeight);
    SlotWidth = rgn::RoundTwips(figureWidth);
    LineUpY = rgn::RoundTwips(double(rgn::GetTaskbarTop()) - figureHeight + rgn::PixelsToTwipsY(1));
    LineUpX =
        rgn::RoundTwips(double(forms::Screen::Width()) - double(LineUpLength) * figureWidth) / 2;
}

forms::Screen::AreaHold OnLineUpScreen() {
    return forms::Screen::AreaHold(lineUpScreen);
}

bool MoveLineUpPlacesIfItsScreenWent() {
    if (forms::Screen::StillOnAMonitor(lineUpScreen))
        return false;
    ComputeLineUpPlaces(float(SlotWidth), float(FigureHeight));
    return true;
}

void PlaceFigure() {
    frmMain& figure = forms::Load<frmMain>();
    const float top = float(rgn::GetTaskbarTop()) - figure.Height() + float(rgn::PixelsToTwipsY(1));
    figure.Move(CentredLeft(figure.Width()), top);
}

void PlaceStandingWindows() {
    frmMain& figure = forms::Load<frmMain>();
    frmMaki& panel = forms::Load<frmMaki>();
    panelRise = forms::Load<frmCount>().Height() + figure.Height();
    PlaceFigure();
    placePanel(panel);
    placedFor = forms::Screen::Primary();
}

void PlaceDigit() {
    const forms::Screen::AreaHold held = OnLineUpScreen();
    frmCount& digit = forms::Load<frmCount>();
    digit.Move(CentredLeft(digit.Width()),
               float(rgn::GetTaskbarTop()) - digit.Height() - float(FigureHeight));
}

void ForgetPlaces() {
    placedFor = forms::Screen::Area();
    panelRise = 0;
}

void FollowScreen() {
    const bool lineUpBuilt =
        GameState == states::Game || GameState == states::Kaitou || GameState == states::Check;
    if (lineUpBuilt && MoveLineUpPlacesIfItsScreenWent()) {
        PlaceLineUpAgain();
        if (frmCount* digit = loadedForm<frmCount>(); digit && digit->VisibleAsSet())
            PlaceDigit();
    }
    if (forms::Screen::Primary() == placedFor)
        return;
    placedFor = forms::Screen::Primary();
    if (frmMaki* panel = loadedForm<frmMaki>(); panel && panel->VisibleAsSet())
        placePanel(*panel);
    if (GameState != states::Select)
        return;
    frmMain* figure = loadedForm<frmMain>();
    if (figure == nullptr || !figure->VisibleAsSet())
        return;
    PlaceFigure();
    if (frmTalk* balloon = loadedForm<frmTalk>(); balloon && balloon->VisibleAsSet())
        placeBalloon(*figure, *balloon);
}

} // namespace game
