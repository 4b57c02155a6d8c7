#include "platform/win32/Regions.h"

#include "platform/win32/HandleTable.h"

#include <cstdint>
#include <limits>
#include <optional>
#include <utility>
#include <vector>

namespace win32 {
namespace {

int complexityOf(const QRegion& region) {
    if (region.isEmpty())
        return NULLREGION;
    return region.rectCount() == 1 ? SIMPLEREGION : COMPLEXREGION;
}

bool isIdentity(const XFORM& t) {
    return t.eM11 == 1.0f && t.eM12 == 0.0f && t.eM21 == 0.0f && t.eM22 == 1.0f && t.eDx == 0.0f &&
           t.eDy == 0.0f;
}

// Every rectangle of a region spans at most INT_MAX and ends (exclusive) at INT_MAX at the
// most, so that widths, heights and the exclusive right and bottom edges that GetRgnBox hands
// out never overflow. Expects left <= right and top <= bottom.
std::optional<QRect> rectFromEdges(LONG left, LONG top, LONG right, LONG bottom) {
    constexpr std::int64_t largest = std::numeric_limits<int>::max();
    if (std::int64_t(right) - left > largest || std::int64_t(bottom) - top > largest)
        return std::nullopt;
    if (right == left || bottom == top)
        return QRect();
    return QRect(QPoint(left, top), QPoint(right - 1, bottom - 1));
}

// Whether moving the region keeps every edge within those bounds.
bool canOffset(const QRegion& region, int dx, int dy) {
    if (region.isEmpty())
        return true;
    const QRect bounds = region.boundingRect();
    constexpr std::int64_t smallest = std::numeric_limits<int>::min();
    constexpr std::int64_t largest = std::numeric_limits<int>::max();
    return std::int64_t(bounds.left()) + dx >= smallest &&
           std::int64_t(bounds.top()) + dy >= smallest &&
           std::int64_t(bounds.right()) + 1 + dx <= largest &&
           std::int64_t(bounds.bottom()) + 1 + dy <= largest;
}

// Whether the rectangles are already a region's bands as the toolkit keeps them: sorted by top
// and then left, one height to a band, no two overlapping or touching within a band, no band
// overlapping the one before, and no band that would merge with the one just above it (the same
// spans, touching). Such a list can be taken as it is; any other is added up one by one.
bool areBanded(const std::vector<QRect>& rects) {
    size_t bandStart = 0;
    size_t previousBand = 0;
    bool hasPreviousBand = false;
    const auto sameSpans = [&](size_t upper, size_t lower, size_t lowerEnd) {
        if (lowerEnd - lower != lower - upper)
            return false;
        for (size_t i = 0; i < lowerEnd - lower; ++i)
            if (rects[upper + i].left() != rects[lower + i].left() ||
                rects[upper + i].right() != rects[lower + i].right())
                return false;
        return true;
    };
    for (size_t i = 1; i <= rects.size(); ++i) {
        if (i < rects.size() && rects[i].top() == rects[bandStart].top()) {
            if (rects[i].bottom() != rects[bandStart].bottom() ||
                rects[i].left() <= rects[i - 1].right() + 1)
                return false;
            continue;
        }
        // rects[bandStart, i) is a band.
        if (hasPreviousBand) {
            const QRect& above = rects[previousBand];
            if (rects[bandStart].top() <= above.bottom())
                return false;
            if (rects[bandStart].top() == above.bottom() + 1 && sameSpans(previousBand, bandStart, i))
                return false;
        }
        hasPreviousBand = true;
        previousBand = bandStart;
        bandStart = i;
    }
    return true;
}

} // namespace

HRGN ExtCreateRegion(const XFORM* transform, DWORD byteCount, const RGNDATAHEADER* data) {
    if (data == nullptr || byteCount < sizeof(RGNDATAHEADER))
        return 0;
    if (data->dwSize != sizeof(RGNDATAHEADER) || data->iType != RDH_RECTANGLES)
        return 0;
    const std::uint64_t needed = sizeof(RGNDATAHEADER) + std::uint64_t(data->nCount) * sizeof(RECT);
    if (byteCount < needed)
        return 0;

    // Only the identity: a rotated or scaled record would have to become a polygon region, of
    // a size that the record's bytes do not bound. The engine never asks for one.
    if (transform != nullptr && !isIdentity(*transform))
        return 0;

    const auto* records = reinterpret_cast<const RECT*>(data + 1);
    std::vector<QRect> rects;
    rects.reserve(data->nCount);
    for (DWORD i = 0; i < data->nCount; ++i) {
        const RECT& r = records[i];
        if (r.left >= r.right || r.top >= r.bottom)
            return 0;
        const std::optional<QRect> rect = rectFromEdges(r.left, r.top, r.right, r.bottom);
        if (!rect)
            return 0;
        rects.push_back(*rect);
    }
    QRegion region;
    if (areBanded(rects) && rects.size() <= size_t(std::numeric_limits<int>::max())) {
        region.setRects(rects.data(), int(rects.size()));
    } else {
        for (const QRect& rect : rects)
            region += rect;
    }
    return detail::NewRegion(region);
}

HRGN CreateRectRgn(int left, int top, int right, int bottom) {
    if (left > right)
        std::swap(left, right);
    if (top > bottom)
        std::swap(top, bottom);
    const std::optional<QRect> rect = rectFromEdges(left, top, right, bottom);
    if (!rect)
        return 0;
    return detail::NewRegion(QRegion(*rect));
}

int CombineRgn(HRGN destination, HRGN source1, HRGN source2, int mode) {
    QRegion* target = detail::FindRegion(destination);
    const QRegion* first = detail::FindRegion(source1);
    if (target == nullptr || first == nullptr)
        return RGN_ERROR;
    if (mode == RGN_COPY) {
        *target = *first;
        return complexityOf(*target);
    }
    const QRegion* second = detail::FindRegion(source2);
    if (second == nullptr)
        return RGN_ERROR;
    switch (mode) {
    case RGN_AND:
        *target = first->intersected(*second);
        break;
    case RGN_OR:
        *target = first->united(*second);
        break;
    case RGN_XOR:
        *target = first->xored(*second);
        break;
    case RGN_DIFF:
        *target = first->subtracted(*second);
        break;
    default:
        return RGN_ERROR;
    }
    return complexityOf(*target);
}

int OffsetRgn(HRGN region, int dx, int dy) {
    QRegion* target = detail::FindRegion(region);
    if (target == nullptr || !canOffset(*target, dx, dy))
        return RGN_ERROR;
    target->translate(dx, dy);
    return complexityOf(*target);
}

int GetRgnBox(HRGN region, RECT* box) {
    const QRegion* source = detail::FindRegion(region);
    if (source == nullptr || box == nullptr)
        return RGN_ERROR;
    const QRect bounds = source->boundingRect();
    if (source->isEmpty())
        *box = RECT{0, 0, 0, 0};
    else
        *box = RECT{bounds.left(), bounds.top(), bounds.right() + 1, bounds.bottom() + 1};
    return complexityOf(*source);
}

BOOL DeleteObject(HANDLE object) {
    if (detail::FindRegion(object) == nullptr && detail::FindBrush(object) == nullptr)
        return 0;
    return detail::Release(object) ? 1 : 0;
}

const QRegion* RegionOf(HRGN region) {
    return detail::FindRegion(region);
}

} // namespace win32
