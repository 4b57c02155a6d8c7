#include "tools/Outline.h"

#include "tools/PixelMap.h"

#include <algorithm>
#include <cstdio>

namespace art {

Outline OutlineOf(const PixelMap& map, int keyIndex) {
    Outline outline;
    for (int y = 0; y < map.height; ++y) {
        std::vector<Run> runs;
        for (int x = 0; x < map.width;) {
            if (map.at(x, y) == keyIndex) {
                ++x;
                continue;
            }
            const int start = x;
            while (x < map.width && map.at(x, y) != keyIndex) {
                ++x;
            }
            runs.push_back({start, x});
            outline.pixelCount += x - start;
        }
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
    for (const Band& band : outline.bands) {
        for (const Run& run : band.runs) {
            outline.rects.push_back({run.start, band.top, run.end, band.bottom});
        }
    }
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

std::string ToString(const Rect& rect) {
    return "(" + std::to_string(rect.left) + ", " + std::to_string(rect.top) + ", " +
           std::to_string(rect.right) + ", " + std::to_string(rect.bottom) + ")";
}

std::string CheckBanded(const std::vector<Rect>& rects, const Rect& bound) {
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
                if (rect.left <= before.right) {
                    return where + " touches or precedes the rectangle before it in its band";
                }
            } else {
                if (rect.top < before.bottom) {
                    return where + " starts a band that overlaps the band above";
                }
                havePreviousBand = true;
                previousBandStart = bandStart;
                bandStart = i;
            }
        }
        // Two bands that meet must differ in their runs: equal ones are one band.
        const bool bandEnds = i + 1 == rects.size() || rects[i + 1].top != rect.top;
        if (bandEnds && havePreviousBand && rects[previousBandStart].bottom == rect.top) {
            const std::size_t count = i + 1 - bandStart;
            if (count == bandStart - previousBandStart) {
                bool same = true;
                for (std::size_t k = 0; k < count; ++k) {
                    same = same && rects[bandStart + k].left == rects[previousBandStart + k].left &&
                           rects[bandStart + k].right == rects[previousBandStart + k].right;
                }
                if (same) {
                    return "the band at row " + std::to_string(rect.top) +
                           " repeats the band above it and should be part of it";
                }
            }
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

std::string DescribeBands(const Outline& outline) {
    std::string text;
    char line[64];
    for (const Band& band : outline.bands) {
        if (band.bottom - band.top == 1) {
            std::snprintf(line, sizeof line, "    row  %2d      ", band.top);
        } else {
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
