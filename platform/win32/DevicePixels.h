#pragma once
// The one mapping from logical pixels to device pixels, shared by every picture, outline and
// window: a device pixel belongs to the logical pixel under its centre. At a whole-number ratio
// each logical pixel becomes a square of ratio x ratio device pixels; at a fractional ratio the
// squares differ in size by at most one device pixel, and they tile the surface without gaps or
// overlaps, so an outline and the picture inside it always cover the same device pixels.

#include <QRect>
#include <QRegion>

#include <cmath>

namespace win32 {

// The first device pixel of logical pixel edge `logical` (ceil(logical * ratio - 1/2)).
inline int DeviceEdge(int logical, double ratio) {
    return int(std::ceil(double(logical) * ratio - 0.5));
}

// The logical pixel that holds device pixel `device`.
inline int LogicalPixelOf(int device, double ratio) {
    return int(std::floor((double(device) + 0.5) / ratio));
}

inline QRect DeviceRect(const QRect& logical, double ratio) {
    if (logical.isEmpty())
        return {};
    const int left = DeviceEdge(logical.left(), ratio);
    const int top = DeviceEdge(logical.top(), ratio);
    return QRect(left, top, DeviceEdge(logical.left() + logical.width(), ratio) - left,
                 DeviceEdge(logical.top() + logical.height(), ratio) - top);
}

// The smallest logical rectangle whose device rectangle holds `device`.
inline QRect LogicalRectOver(const QRect& device, double ratio) {
    if (device.isEmpty())
        return {};
    const int left = LogicalPixelOf(device.left(), ratio);
    const int top = LogicalPixelOf(device.top(), ratio);
    return QRect(left, top, LogicalPixelOf(device.left() + device.width() - 1, ratio) - left + 1,
                 LogicalPixelOf(device.top() + device.height() - 1, ratio) - top + 1);
}

// Maps each rectangle edge by DeviceEdge; since the mapping keeps order, the rectangles of a
// banded region stay disjoint and the result covers exactly the mapped area.
inline QRegion DeviceRegion(const QRegion& logical, double ratio) {
    if (ratio == 1.0)
        return logical;
    QRegion device;
    for (const QRect& rect : logical)
        device += DeviceRect(rect, ratio);
    return device;
}

} // namespace win32
