#include "platform/forms/TaskbarRows.h"

#include "platform/forms/Screen.h"
#include "platform/win32/DevicePixels.h"

#include <cmath>

namespace forms {
namespace {

// The device row on which a window whose top is logical row `top` begins, counted up from the
// work area's bottom edge: device row `deviceBottom`, the nearest logical edge `logicalBottom`.
int deviceTopAbove(int deviceBottom, int logicalBottom, int top, double ratio) {
    return deviceBottom - win32::DeviceEdge(logicalBottom - top, ratio);
}

// The device row the toolkit puts that top edge on, for a screen whose top edge is row
// `screenTop` in both measures: the distance scaled and rounded, halves upwards.
int toolkitDeviceTop(int screenTop, int top, double ratio) {
    return screenTop + int(std::floor(double(top - screenTop) * ratio + 0.5));
}

} // namespace

std::optional<int> StandingDeviceTop(int top) {
    const Screen::Area area = Screen::Primary();
    if (area.deviceWorkArea.isEmpty() || area.workArea.isEmpty())
        return std::nullopt;
    const double ratio = Screen::DevicePixelRatio();
    const int row =
        deviceTopAbove(area.deviceWorkArea.bottom() + 1, area.workArea.bottom() + 1, top, ratio);
    if (row == toolkitDeviceTop(area.geometry.top(), top, ratio))
        return std::nullopt;
    return row;
}

int ToolkitDeviceTop(int top) {
    return toolkitDeviceTop(Screen::Primary().geometry.top(), top, Screen::DevicePixelRatio());
}

} // namespace forms
