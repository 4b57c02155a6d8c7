// The stage: many pictures composed off-screen into one screen-wide window, cut to the union of
// their outlines and brought onto the window in one block copy.

#include "rgn/frm_RGN_Picture.h"
#include "rgn/mod_RGN_Proc.h"
#include "rgn/mod_RGN_StageTag.h"
#include "rgn/mod_RGN_UserFunction.h"

#include "platform/win32/Win32.h"
#include "platform/forms/Events.h"
#include "platform/forms/PictureBox.h"
#include "platform/forms/Screen.h"

namespace rgn {

using namespace win32;

namespace {

// Builds a stage in three calls. MakeRGNStage sizes the window and its work picture and resets the
// tag, AddRGNStagePicture merges one picture's outline into the pending region and draws it on the
// work picture, and ShowRGNStage gives the region to the window and copies the drawing across.
// Between calls the state lives in the window's tag and the work picture. Showing puts the handle
// back to 0, so the next added picture starts a new outline.
const QString WorkPictureName = QStringLiteral("WorkPicture");
const char* const PendingOutlineCleanup = "stage pending outline";

// With a mode other than these two, outlines are still gathered and applied, but nothing is drawn
// or copied.
constexpr double PictureStage = 1;
constexpr double FillStage = 2;

HRGN pendingOutline(const StageTag& tag) {
    return RoundToInt32(tag.handle());
}

// A pending outline that was added but never shown still belongs to the stage; free it before
// the tag forgets it.
void deletePendingOutline(forms::Form& window) {
    const HRGN pending = pendingOutline(StageTag::Parse(window.Tag()));
    if (pending != 0 && RegionOf(pending) != nullptr)
        DeleteObject(pending);
}

// Consumes previous: it is deleted once merged, and the caller owns the returned union. CombineRgn
// may write into one of its own sources, so no third region is needed.
HRGN CombineRGNStageRegion(HRGN previous, int pictureNumber, float x, float y) {
    const HRGN combined = CreateRGNFromData(pictureNumber, x, y);
    if (previous != 0) {
        CombineRgn(combined, previous, combined, RGN_OR);
        DeleteObject(previous);
    }
    return combined;
}

void PaintRGNWorkPicture(int pictureNumber, forms::PictureBox& work, float x, float y) {
    const HRGN clip = CreateRGNFromData(pictureNumber, x, y);
    const HDC context = work.hDC();
    // The clip keeps the picture's surroundings off what was painted before it. The context uses a
    // copy of the region, so clip is still ours to delete.
    SelectClipRgn(context, clip);
    work.PaintPicture(PictureHolder().pPicture(pictureNumber), x, y, SRCCOPY);
    SelectClipRgn(context, 0);
    DeleteObject(clip);
}

void FillRGNWorkPicture(int pictureNumber, forms::PictureBox& work, float x, float y,
                        COLORREF colour) {
    const LOGBRUSH solid{BS_SOLID, colour, 0};
    const HBRUSH brush = CreateBrushIndirect(&solid);
    const HRGN fill = CreateRGNFromData(pictureNumber, x, y);
    FillRgn(work.hDC(), fill, brush);
    DeleteObject(brush);
    DeleteObject(fill);
}

} // namespace

void MakeRGNStage(forms::Form& window, int mode) {
    EnsureRegionData();
    deletePendingOutline(window);
    window.SetTag(MakeStageTag(QStringLiteral("0"), QString::number(mode)));
    window.SetUnloadCleanup(PendingOutlineCleanup,
                            [](forms::Form& form) { deletePendingOutline(form); });

    window.SetLeft(0);
    window.SetTop(0);
    window.SetAutoRedraw(true);
    window.SetWidth(forms::Screen::Width());
    window.SetHeight(float(GetTaskbarTop()));
    window.Cls();

    forms::PictureBox* work = window.AddPictureBox(WorkPictureName);
    if (work == nullptr)
        work = window.PictureBoxNamed(WorkPictureName);
    work->SetBorderStyle(forms::BorderStyle::None);
    work->SetAutoRedraw(true);
    work->SetWidth(forms::Screen::Width());
    work->SetHeight(float(GetTaskbarTop()));
    // Parked just left of the window's visible area: a width of 15360 twips puts it from -15360 to
    // 0.
    work->SetLeft(-work->Width());
    work->SetAppearance(forms::Appearance::Flat);
    work->SetBackColor(0);
    work->SetVisible(true);
    work->Cls();
}

void AddRGNStagePicture(int pictureNumber, forms::Form& window, float x, float y,
                        std::optional<COLORREF> fillColour) {
    const StageTag tag = StageTag::Parse(window.Tag());
    const HRGN previous = pendingOutline(tag);
    const HRGN combined = CombineRGNStageRegion(previous, pictureNumber, x, y);
    forms::PictureBox* work = window.PictureBoxNamed(WorkPictureName);
    const double mode = tag.mode();

    if (mode == PictureStage && work != nullptr) {
        // No pending outline means the first picture since the stage was made or shown, so the
        // last scene's drawing is cleared.
        if (previous == 0)
            work->Cls();
        PaintRGNWorkPicture(pictureNumber, *work, x, y);
    }
    // The merge deleted previous, so the tag must take the new handle or it would name a dead
    // region.
    window.SetTag(MakeStageTag(QString::number(combined), NumberText(mode)));
    if (mode == FillStage && work != nullptr)
        FillRGNWorkPicture(pictureNumber, *work, x, y, fillColour.value_or(window.BackColor()));
}

void ShowRGNStage(forms::Form& window) {
    const StageTag tag = StageTag::Parse(window.Tag());
    const HRGN region = pendingOutline(tag);
    RECT box{0, 0, 0, 0};
    // Measured before SetWindowRgn, which takes ownership of the region when it succeeds. With no
    // pending outline the box stays empty and the copy moves nothing.
    GetRgnBox(region, &box);
    const bool taken = SetWindowRgn(window.hWnd(), region, -1) != 0;
    const double mode = tag.mode();
    if (mode == PictureStage || mode == FillStage) {
        window.Cls();
        if (forms::PictureBox* work = window.PictureBoxNamed(WorkPictureName))
            BitBlt(window.hDC(), box.left, box.top, box.right - box.left, box.bottom - box.top,
                   work->hDC(), box.left, box.top, SRCCOPY);
    }
    if (!taken && region != 0)
        DeleteObject(region);
    // The region now belongs to the system or was deleted above, so the tag drops its handle and
    // keeps the mode.
    window.SetTag(MakeStageTag(QStringLiteral("0"), tag.modeField));
    forms::DoEvents();
}

} // namespace rgn
