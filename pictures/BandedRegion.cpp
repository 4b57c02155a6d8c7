/*
 * Walks a rectangle list once, in order, and words the first departure from banded form as a
 * message naming the offender. Each rectangle is compared with the one before it, which decides
 * whether it continues a band or starts one, and a finished band is compared with its upper
 * neighbour. The bounding box gathered on the way is checked last, so a bad rectangle is reported
 * before a wrong bound.
 */
#include "pictures/BandedRegion.h"

#include <algorithm>

namespace rgn::catalogue {

namespace {

// Whether the bands [first, second) and [second, end) have the same runs.
bool SameRuns(std::span<const Rect> rects, std::size_t first, std::size_t second, std::size_t end) {
    // Besides settling the answer early, equal counts keep first + k inside the first band in the
    // loop below.
    if (second - first != end - second) {
        return false;
    }
    for (std::size_t k = 0; k < end - second; ++k) {
        if (rects[first + k].left != rects[second + k].left ||
            rects[first + k].right != rects[second + k].right) {
            return false;
        }
    }
    return true;
}

} // namespace

std::string ToString(const Rect& rect) {
    return "(" + std::to_string(rect.left) + ", " + std::to_string(rect.top) + ", " +
           std::to_string(rect.right) + ", " + std::to_string(rect.bottom) + ")";
}

std::string CheckBanded(std::span<const Rect> rects, const Rect& bound) {
    if (rects.empty()) {
        return "no rectangles";
    }
    Rect box = rects.front();
    std::size_t bandStart = 0;
    std::size_t previousBandStart = 0;
    bool havePreviousBand = false;
    for (std::size_t i = 0; i < rects.size(); ++i) {
        const Rect& rect = rects[i];
        const std::string where = "rectangle " + std::to_string(i) + " " + ToString(rect);
        if (rect.left >= rect.right || rect.top >= rect.bottom) {
            return where + " is empty";
        }
        if (i > 0) {
            const Rect& before = rects[i - 1];
            if (rect.top == before.top) {
                if (rect.bottom != before.bottom) {
                    return where + " shares its band's top but not its bottom";
                }
                // Equality fails too, because right edges are exclusive: runs 3 to 8 and 8 to 15
                // would be one run, while 3 to 8 and 9 to 15 leave a gap.
                if (rect.left <= before.right) {
                    return where + " touches or precedes the rectangle before it in its band";
                }
            } else {
                if (rect.top < before.bottom) {
                    return where + " starts a band that overlaps the band above";
                }
                // Both starts shift here, so bandStart must be saved before it is overwritten.
                havePreviousBand = true;
                previousBandStart = bandStart;
                bandStart = i;
            }
        }
        const bool bandEnds = i + 1 == rects.size() || rects[i + 1].top != rect.top;
        // Equal runs are a fault only when the bands meet; with a gap of rows between them they
        // stay separate bands.
        if (bandEnds && havePreviousBand && rects[previousBandStart].bottom == rect.top &&
            SameRuns(rects, previousBandStart, bandStart, i + 1)) {
            return "the band at row " + std::to_string(rect.top) +
                   " repeats the band above it and should be part of it";
        }
        box.left = std::min(box.left, rect.left);
        box.top = std::min(box.top, rect.top);
        box.right = std::max(box.right, rect.right);
        box.bottom = std::max(box.bottom, rect.bottom);
    }
    if (!(box == bound)) {
        return "bound " + ToString(bound) + " is not the bounding box " + ToString(box);
    }
    return {};
}

} // namespace rgn::catalogue
