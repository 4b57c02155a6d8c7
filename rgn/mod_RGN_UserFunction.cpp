// The engine's public operations and its small services; those of the settings file are in
// mod_RGN_UserFunction_Settings.cpp.

#include "rgn/mod_RGN_UserFunction.h"

#include "rgn/mod_RGN_Proc.h"

#include "platform/forms/Events.h"
#include "platform/forms/Screen.h"
#include "platform/win32/Win32.h"

#include <algorithm>

namespace rgn {

using namespace win32;

// Offers the plain form of the shaped window, at no offset and replacing any earlier shape, along
// with the conversions between twips and pixels, a wait and the unloading of forms.
void MakeRGNWindow(int pictureNumber, forms::Canvas& window, bool paint) {
    MakeRGNWindowEx(pictureNumber, window,
                    paint ? (StepSize | StepShape | StepPaint) : (StepSize | StepShape), 0, 0,
                    false);
}

// The full-screen client height plus the caption height is the bottom of the work area: 1017 + 23
// = 1040 pixels, or 15600 twips at 15 per pixel.
std::int32_t GetTaskbarTop() {
    const double twipsPerPixel = forms::Screen::TwipsPerPixelY();
    const std::int32_t pixels = GetSystemMetrics(SM_CYFULLSCREEN) + GetSystemMetrics(SM_CYCAPTION);
    return RoundToInt32(double(pixels) * twipsPerPixel);
}

std::int32_t PixelsToTwipsY(double pixels) {
    return PixelsToTwips(pixels, forms::Screen::TwipsPerPixelY());
}

std::int32_t TwipsToPixelsX(double twips) {
    return TwipsToPixels(twips, forms::Screen::TwipsPerPixelX());
}

std::int32_t TwipsToPixelsY(double twips) {
    return TwipsToPixels(twips, forms::Screen::TwipsPerPixelY());
}

std::int32_t RoundTwips(double twips) {
    return RoundToInt32(twips);
}

void WaitMs(double milliseconds) {
    forms::DoEvents();
    // A negative wait becomes 0; cast to the unsigned DWORD it would turn into a very long one.
    Sleep(DWORD(std::max(0, RoundToInt32(milliseconds))));
}

void UnloadOtherForms(const QString& keepName) {
    for (forms::Form* form : forms::LoadedForms())
        if (form->Name() != keepName && !form->IsUnloaded())
            form->Unload();
}

} // namespace rgn
