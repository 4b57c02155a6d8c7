#include "platform/forms/TaskbarRows.h"

#include "platform/forms/Screen.h"
#include "platform/win32/DevicePixels.h"

#include <cmath>

namespace forms {
namespace detail {

int DeviceTopAbove(int deviceBottom, int logicalBottom, int top, double ratio) {
    return deviceBottom - win32::DeviceEdge(logicalBottom - top, ratio);
}

int ToolkitDeviceTop(int screenTop, int top, double ratio) {
    return screenTop + int(std::floor(double(top - screenTop) * ratio + 0.5));
}

} // namespace detail

std::optional<int> StandingDeviceTop(int top) {
    const Screen::Area area = Screen::Primary();
    if (area.deviceWorkArea.isEmpty() || area.workArea.isEmpty())
        return std::nullopt;
    const double ratio = Screen::DevicePixelRatio();
    const int row = detail::DeviceTopAbove(area.deviceWorkArea.bottom() + 1,
                                           area.workArea.bottom() + 1, top, ratio);
    if (row == detail::ToolkitDeviceTop(area.geometry.top(), top, ratio))
        return std::nullopt;
    return row;
}

int ToolkitDeviceTop(int top) {
    return detail::ToolkitDeviceTop(Screen::Primary().geometry.top(), top,
                                    Screen::DevicePixelRatio());
}

} // namespace forms
