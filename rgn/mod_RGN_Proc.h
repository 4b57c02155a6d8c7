#pragma once
// The engine's inner steps, shared by the shaped windows, the stage and the balloon.

#include "platform/win32/Win32Types.h"
#include "platform/forms/Canvas.h"

namespace rgn {

class frm_RGN_Picture;

// Set once the picture region store is filled; never reset.
extern bool RegionDataReady;
// Set once the balloon region store is filled; never reset.
extern bool TalkRegionDataReady;

// Bits of MakeRGNWindowEx's steps.
constexpr int StepSize = 1;
constexpr int StepShape = 2;
constexpr int StepPaint = 4;

void EnsureRegionData();
void MakeRGNWindowEx(int pictureNumber, forms::Canvas& window, int steps, float offsetX,
                     float offsetY, bool addToShape);
// A new region from the stored record of a picture or balloon piece number, moved by the offsets
// (twips). The caller owns it.
win32::HRGN CreateRGNFromData(int pictureNumber, float offsetX, float offsetY);
void ShapeRGNWindow(int pictureNumber, forms::Canvas& window, float offsetX, float offsetY,
                    bool addToShape);
void PaintRGNWindow(int pictureNumber, forms::Canvas& window, float offsetX, float offsetY);
void SizeRGNWindow(int pictureNumber, forms::Canvas& window);

frm_RGN_Picture& PictureHolder();

// Shows the engine's failure message and ends the process.
[[noreturn]] void FailWith(const char* message);
extern const char* const RegionDataFailure;
extern const char* const WindowShapeFailure;

} // namespace rgn
