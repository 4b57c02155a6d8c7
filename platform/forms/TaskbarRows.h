#pragma once
// Where a borderless window stands in device pixels. The toolkit puts a window's top edge on the
// device row nearest its logical row scaled from the screen's top edge; a figure whose last row
// is to lie on the taskbar's top edge then misses it by a device row at some ratios, since that
// edge is rarely a logical row's own. Counted up from the work area's bottom edge instead, by the
// rule every picture is drawn by (DevicePixels.h), each row of a window standing there falls on
// the device rows it would take in a picture reaching down to that edge: the figure's last row
// begins on the taskbar's top edge, and the line-up's stage ends on it, at every ratio.

#include <optional>

namespace forms {

// The device row a borderless window whose top is logical row `top` of the desktop stands on,
// where that is not the toolkit's own row for it; none where the toolkit's is right or the work
// area's device rows are not known.
std::optional<int> StandingDeviceTop(int top);
// The toolkit's own device row for that top edge on the primary screen.
int ToolkitDeviceTop(int top);

} // namespace forms
