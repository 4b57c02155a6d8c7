/*
 * Answers metric queries from a fixed caption height and the connected work area's bottom edge.
 */
#include "platform/win32/SystemMetrics.h"

#include "platform/win32/Win32Types.h"
#include "platform/win32/WindowSystem.h"

namespace win32 {
namespace {

constexpr int CaptionHeight = 19;

int workAreaBottom() {
    const auto bottom = ConnectedWindowSystem().workAreaBottom;
    return bottom != nullptr ? bottom() : 0;
}

} // namespace

int GetSystemMetrics(int index) {
    switch (index) {
    case SM_CYCAPTION:
        return CaptionHeight;
    case SM_CYFULLSCREEN:
        // A bottom edge of 1040 gives 1021; with no callback connected, the result is -19.
        return workAreaBottom() - CaptionHeight;
    default:
        return 0;
    }
}

} // namespace win32
