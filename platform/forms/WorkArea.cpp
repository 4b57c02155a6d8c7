#include "platform/forms/WorkArea.h"

#include "platform/win32/DevicePixels.h"

#include <algorithm>
#include <cmath>

namespace forms::detail {
namespace {

// Rectangles from first to last pixel, both included, as the struts give their spans.
QRect spanRect(int left, int top, int right, int bottom) {
    if (right < left || bottom < top)
        return {};
    return QRect(QPoint(left, top), QPoint(right, bottom));
}

// Takes `reserved` off `free` from the side the reservation stands on. A reservation that only
// touches the monitor's middle takes nothing: a dock stands on an edge of the desktop.
void cutFromBottom(QRect& free, const QRect& reserved) {
    if (reserved.intersects(free))
        free.setBottom(std::min(free.bottom(), reserved.top() - 1));
}
void cutFromTop(QRect& free, const QRect& reserved) {
    if (reserved.intersects(free))
        free.setTop(std::max(free.top(), reserved.bottom() + 1));
}
void cutFromLeft(QRect& free, const QRect& reserved) {
    if (reserved.intersects(free))
        free.setLeft(std::max(free.left(), reserved.right() + 1));
}
void cutFromRight(QRect& free, const QRect& reserved) {
    if (reserved.intersects(free))
        free.setRight(std::min(free.right(), reserved.left() - 1));
}

// The part of a dock's window on the primary monitor, taken off from the side its strut names.
void cutByWindow(QRect& free, const QRect& primary, const Strut& strut) {
    const QRect place = *strut.window & primary;
    if (place.isEmpty())
        return;
    if (strut.bottom > 0)
        cutFromBottom(free, place);
    if (strut.top > 0)
        cutFromTop(free, place);
    if (strut.left > 0)
        cutFromLeft(free, place);
    if (strut.right > 0)
        cutFromRight(free, place);
}

} // namespace

QRect PrimaryWorkArea(const QRect& primary, const WindowManagerAreas& published) {
    if (primary.isEmpty())
        return primary;
    QRect free = primary;
    if (published.workArea) {
        const QRect inside = free & *published.workArea;
        if (!inside.isEmpty())
            free = inside;
    }
    const QRect& root = published.root;
    for (const Strut& strut : published.struts) {
        if (strut.window)
            cutByWindow(free, primary, strut);
        if (strut.bottom > 0)
            cutFromBottom(free, spanRect(strut.bottomStartX, root.bottom() + 1 - strut.bottom,
                                         strut.bottomEndX, root.bottom()));
        if (strut.top > 0)
            cutFromTop(free, spanRect(strut.topStartX, root.top(), strut.topEndX,
                                      root.top() + strut.top - 1));
        if (strut.left > 0)
            cutFromLeft(free, spanRect(root.left(), strut.leftStartY, root.left() + strut.left - 1,
                                       strut.leftEndY));
        if (strut.right > 0)
            cutFromRight(free, spanRect(root.right() + 1 - strut.right, strut.rightStartY,
                                        root.right(), strut.rightEndY));
    }
    return free.isEmpty() ? primary : free;
}

namespace {

// The logical edge whose device edge lies nearest `device`; of two as near, the one above or left
// of it, so that what stands on the edge covers the device row or column beyond it.
int nearestLogicalEdge(int device, double ratio) {
    const int below = int(std::floor(device / ratio));
    const int distanceBelow = device - win32::DeviceEdge(below, ratio);
    const int distanceAbove = win32::DeviceEdge(below + 1, ratio) - device;
    return distanceAbove < distanceBelow ? below + 1 : below;
}

} // namespace

QRect LogicalArea(const QRect& device, const QPoint& origin, double ratio) {
    if (ratio == 1.0 || device.isEmpty())
        return device;
    const auto edge = [ratio](int offset) { return nearestLogicalEdge(offset, ratio); };
    const QPoint from = device.topLeft() - origin;
    const QPoint to = device.bottomRight() + QPoint(1, 1) - origin;
    return QRect(origin + QPoint(edge(from.x()), edge(from.y())),
                 origin + QPoint(edge(to.x()), edge(to.y())) - QPoint(1, 1));
}

// The toolkit keeps a screen's top-left corner in device pixels and scales its size.
QRect DeviceArea(const QRect& logical, double ratio) {
    return QRect(logical.topLeft(), QSize(int(std::lrint(logical.width() * ratio)),
                                          int(std::lrint(logical.height() * ratio))));
}

} // namespace forms::detail
