#include "platform/SystemMetrics.h"

#include "platform/Win32Types.h"

#include <QGuiApplication>
#include <QScreen>

namespace win32 {
namespace {

constexpr int CaptionHeight = 19;

int workAreaBottom() {
    const QScreen* screen = QGuiApplication::primaryScreen();
    if (screen == nullptr)
        return 0;
    const QRect area = screen->availableGeometry();
    return area.top() + area.height();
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
