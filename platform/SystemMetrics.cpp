#include "platform/SystemMetrics.h"

#include "platform/Win32Types.h"
#include "platform/forms/Screen.h"

namespace win32 {
namespace {

constexpr int CaptionHeight = 19;

// Measured from the primary screen's top, as every place of the game is.
int workAreaBottom() {
    const forms::Screen::Area primary = forms::Screen::Primary();
    return primary.workArea.top() + primary.workArea.height() - primary.geometry.top();
}

} // namespace

int GetSystemMetrics(int index) {
    switch (index) {
    case SM_CYCAPTION:
        return CaptionHeight;
    case SM_CYFULLSCREEN:
        return workAreaBottom() - CaptionHeight;
    default:
        return 0;
    }
}

} // namespace win32
