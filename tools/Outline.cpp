/*
 * Turns a pixel map into bands and rectangles in one scan from top to bottom. Both public outline
 * functions share that scan and differ only in the test that says which palette indices are
 * inside. Equal neighbouring rows are merged into bands first, and the rectangles and their bound
 * are derived from the finished bands, so the parts of an Outline agree.
 */
#include "tools/Outline.h"

#include "tools/PixelMap.h"

#include <algorithm>
#include <cstdio>

namespace art {

namespace {

// The outline of the pixels whose palette index `inside` accepts.
template <typename Inside> Outline OutlineWhere(const PixelMap& map, Inside inside) {
    Outline outline;
    for (int y = 0; y < map.height; ++y) {
        std::vector<Run> runs;
        // x moves in the body: by one past an outside pixel, or past a whole run, which makes each
        // run maximal. If k is inside, the row ..kk.k gives [2,4) and [5,6) and adds 3 to
        // pixelCount.
        for (int x = 0; x < map.width;) {
            if (!inside(map.at(x, y))) {
                ++x;
                continue;
            }
            const int start = x;
            while (x < map.width && inside(map.at(x, y))) {
                ++x;
            }
            runs.push_back({start, x});
            outline.pixelCount += x - start;
        }
        // A blank row gives no band. The bottom == y test below then fails for the next row, so
        // equal rows on both sides of a gap stay two bands.
        if (runs.empty()) {
            continue;
        }
        if (!outline.bands.empty() && outline.bands.back().bottom == y &&
            outline.bands.back().runs == runs) {
            outline.bands.back().bottom = y + 1;
        } else {
            outline.bands.push_back({y, y + 1, runs});
        }
    }
    // The rectangles wait for this second pass because a band's bottom still moves while rows are
    // being merged.
    for (const Band& band : outline.bands) {
        for (const Run& run : band.runs) {
            outline.rects.push_back({run.start, band.top, run.end, band.bottom});
        }
    }
    // Starting from the first rectangle keeps the default zeros from pinning left and top at 0.
    // With nothing inside, the bound stays all zeros.
    if (!outline.rects.empty()) {
        outline.bound = outline.rects.front();
        for (const Rect& rect : outline.rects) {
            outline.bound.left = std::min(outline.bound.left, rect.left);
            outline.bound.top = std::min(outline.bound.top, rect.top);
            outline.bound.right = std::max(outline.bound.right, rect.right);
            outline.bound.bottom = std::max(outline.bound.bottom, rect.bottom);
        }
    }
    return outline;
}

} // namespace

Outline OutlineOf(const PixelMap& map, int keyIndex) {
    return OutlineWhere(map, [keyIndex](int index) { return index != keyIndex; });
}

Outline OutlineOfColour(const PixelMap& map, int colourIndex) {
    return OutlineWhere(map, [colourIndex](int index) { return index == colourIndex; });
}

std::string DescribeBands(const Outline& outline) {
    std::string text;
    char line[64];
    for (const Band& band : outline.bands) {
        if (band.bottom - band.top == 1) {
            std::snprintf(line, sizeof line, "    row  %2d      ", band.top);
        } else {
            // The last row is printed inclusively although bottom is exclusive: top 3 and bottom 6
            // read as rows 3..5. The column runs stay half-open.
            std::snprintf(line, sizeof line, "    rows %2d..%-2d  ", band.top, band.bottom - 1);
        }
        text += line;
        for (const Run& run : band.runs) {
            std::snprintf(line, sizeof line, " [%d,%d)", run.start, run.end);
            text += line;
        }
        text += "\n";
    }
    return text;
}

} // namespace art
