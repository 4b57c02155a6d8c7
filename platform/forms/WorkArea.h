#pragma once
// The primary monitor's work area, worked out from what the window manager publishes. The
// toolkit's own available geometry is the whole monitor as soon as there are two of them, so the
// game would stand in front of the taskbar; the window manager's published work area and the
// space that dock windows reserve say where the taskbar really is.

#include <QPoint>
#include <QRect>

#include <optional>
#include <vector>

namespace forms::detail {

// The space a dock window reserves along the root window's edges (_NET_WM_STRUT_PARTIAL, in its
// order): how far from each edge, and the span along that edge it covers (first and last pixel).
// A window that gives only the older _NET_WM_STRUT reserves its edges along their whole length.
// Where the dock window's own place is known, it is kept too.
struct Strut {
    int left = 0, right = 0, top = 0, bottom = 0;
    int leftStartY = 0, leftEndY = 0, rightStartY = 0, rightEndY = 0;
    int topStartX = 0, topEndX = 0, bottomStartX = 0, bottomEndX = 0;
    std::optional<QRect> window;

    static Strut WholeEdges(int left, int right, int top, int bottom) {
        constexpr int whole = 1 << 30;
        Strut strut;
        strut.left = left;
        strut.right = right;
        strut.top = top;
        strut.bottom = bottom;
        strut.leftEndY = strut.rightEndY = strut.topEndX = strut.bottomEndX = whole;
        return strut;
    }
};

// What the window manager publishes, in the root window's pixels.
struct WindowManagerAreas {
    QRect root;
    // _NET_WORKAREA of the current desktop; none when the window manager publishes none.
    std::optional<QRect> workArea;
    std::vector<Strut> struts;
};

// The part of `primary` (a monitor, in root pixels) left free by the published work area and by
// every dock that reaches onto that monitor: by its strut, and where its window's place is known,
// also by the part of its window on the monitor, taken off from the side its strut names. A strut
// counts from the edges of the whole root, which are not the monitor's where another monitor lies
// beyond it, and a window manager may count it from the wrong one: IceWM, with its taskbar at the
// bottom of a primary monitor above another, reserves the root's bottom rows on the other
// monitor. Where the two disagree, the dock's window on the primary monitor is what the player
// sees. A reading that would leave nothing of the monitor is not believed, and the monitor is
// taken whole.
QRect PrimaryWorkArea(const QRect& primary, const WindowManagerAreas& published);

} // namespace forms::detail

namespace forms::detail {

// A rectangle of device pixels measured in logical pixels, for a screen whose device pixels
// begin at `origin` (the same point in both measures): each edge goes to the logical edge whose
// device edge, by the rule every picture is drawn by, lies nearest. Where the taskbar's top edge
// is a logical pixel's edge, a figure standing on the work area's bottom edge stands exactly on
// it; elsewhere it is off by as little as can be, less than one logical pixel.
QRect LogicalArea(const QRect& device, const QPoint& origin, double ratio);

// The device pixels a screen of this logical geometry covers.
QRect DeviceArea(const QRect& logical, double ratio);

} // namespace forms::detail
