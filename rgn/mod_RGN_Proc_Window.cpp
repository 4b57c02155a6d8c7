// Shaped windows: a window sized after a picture, cut to its outline and painted with it.

#include "rgn/frm_RGN_Picture.h"
#include "rgn/mod_RGN_Data.h"
#include "rgn/mod_RGN_Proc.h"
#include "rgn/mod_RGN_UserFunction.h"

#include "platform/win32/Win32.h"
#include "platform/forms/Process.h"

namespace rgn {

using namespace win32;

// Runs the chosen steps of making a shaped window. MakeRGNWindowEx fills the region store if
// needed, then sizes, shapes, clears and paints in that order. Shaping and painting both get their
// outline from CreateRGNFromData, which looks the number up in the picture or balloon store. A
// missing record or a refused shape ends the process through FailWith, so callers need not check
// for a null region.
bool RegionDataReady = false;

const char* const RegionDataFailure = "It failed in reading of region data.";
const char* const WindowShapeFailure = "It failed in plastic surgery of a window.";

void FailWith(const char* message) {
    forms::MsgBox(QString::fromLatin1(message));
    forms::End(1);
}

void EnsureRegionData() {
    if (!RegionDataReady) {
        InitRGNData();
        RegionDataReady = true;
    }
}

frm_RGN_Picture& PictureHolder() {
    return forms::Load<frm_RGN_Picture>();
}

namespace {

// The header of the stored record a number addresses; null for a number that addresses none.
const RGNDATAHEADER* storedRecord(int pictureNumber) {
    // Numbers from TalkPieceBase up address the balloon store, counted from 0 there: TalkPieceBase
    // + 2 is its record 2.
    if (pictureNumber >= TalkPieceBase) {
        const int index = pictureNumber - TalkPieceBase;
        return index < TalkRecordCount ? &TalkRGNData[index].rdh : nullptr;
    }
    if (pictureNumber < 0 || pictureNumber >= PictureRecordCount)
        return nullptr;
    return &PictureRGNData[pictureNumber].rdh;
}

} // namespace

HRGN CreateRGNFromData(int pictureNumber, float offsetX, float offsetY) {
    const RGNDATAHEADER* record = storedRecord(pictureNumber);
    if (record == nullptr)
        FailWith(RegionDataFailure);
    static constexpr XFORM identity{1.0f, 0.0f, 0.0f, 1.0f, 0.0f, 0.0f};
    // The size passed is the header plus the rectangles behind it: a 32-byte header with 10
    // rectangles of 16 bytes makes 192.
    const HRGN region = ExtCreateRegion(&identity, record->nRgnSize + record->dwSize, record);
    if (region == 0)
        FailWith(RegionDataFailure);
    if (offsetX != 0 || offsetY != 0)
        OffsetRgn(region, TwipsToPixelsX(offsetX), TwipsToPixelsY(offsetY));
    return region;
}

// Replaces the window's shape, or widens it when addToShape is set. A window without a shape
// leaves present empty, so the union is just the new outline.
void ShapeRGNWindow(int pictureNumber, forms::Canvas& window, float offsetX, float offsetY,
                    bool addToShape) {
    const HRGN region = CreateRGNFromData(pictureNumber, offsetX, offsetY);
    if (addToShape) {
        const HRGN present = CreateRectRgn(0, 0, 0, 0);
        GetWindowRgn(window.hWnd(), present);
        CombineRgn(region, present, region, RGN_OR);
        DeleteObject(present);
    }
    // A region the window accepts belongs to the system and must not be deleted; a refused one is
    // still ours.
    if (SetWindowRgn(window.hWnd(), region, -1) == 0) {
        DeleteObject(region);
        FailWith(WindowShapeFailure);
    }
}

void PaintRGNWindow(int pictureNumber, forms::Canvas& window, float offsetX, float offsetY) {
    const HRGN region = CreateRGNFromData(pictureNumber, 0, 0);
    OffsetRgn(region, TwipsToPixelsX(offsetX), TwipsToPixelsY(offsetY));
    const HDC context = window.hDC();
    SelectClipRgn(context, region);
    window.PaintPicture(PictureHolder().pPicture(pictureNumber), offsetX, offsetY, SRCCOPY);
    // Lifts the clip so that later drawing on this context is not confined to the outline.
    SelectClipRgn(context, 0);
    DeleteObject(region);
}

// A number with no window size of its own leaves the window's size as it is.
void SizeRGNWindow(int pictureNumber, forms::Canvas& window) {
    PictureWindowSize size{};
    if (!PictureWindowSizeOf(pictureNumber, size))
        return;
    window.SetHeight(size.height);
    window.SetWidth(size.width);
}

void MakeRGNWindowEx(int pictureNumber, forms::Canvas& window, int steps, float offsetX,
                     float offsetY, bool addToShape) {
    EnsureRegionData();
    if (!window.AutoRedraw())
        window.SetAutoRedraw(true);
    if (steps & StepSize)
        SizeRGNWindow(pictureNumber, window);
    if (steps & StepShape)
        ShapeRGNWindow(pictureNumber, window, offsetX, offsetY, addToShape);
    // Clears even when no painting is asked for, and has to come before the painting, which it
    // would otherwise erase.
    window.Cls();
    if (steps & StepPaint)
        PaintRGNWindow(pictureNumber, window, offsetX, offsetY);
}

} // namespace rgn
