/*
 * Measures, for pictures drawn straight on the desktop, how much of their edge stands out from
 * several plain background colours. CheckContrast walks the pictures, skips those
 * MustReadOnAnyDesktop turns down, and runs ReadEdge once per desktop colour; ReadEdge in turn
 * judges single pixels through Contrast and RelativeLuminance. The results leave as text: a table
 * row for each measured picture, and a problem line wherever the share is too low. Nothing is kept
 * between calls.
 */
#include "tools/Contrast.h"

#include "tools/Palette.h"
#include "tools/Sources.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace art {

// The lambda masks its argument to the low byte, so the shifts need no mask of their own. The
// weights add up to 1: a grey's luminance is its linear channel value, about 0.631 for 0xD0D0D0.
double RelativeLuminance(std::uint32_t rgb) {
    const auto linear = [](std::uint32_t value) {
        const double v = double(value & 0xFFu) / 255.0;
        return v <= 0.03928 ? v / 12.92 : std::pow((v + 0.055) / 1.055, 2.4);
    };
    return 0.2126 * linear(rgb >> 16) + 0.7152 * linear(rgb >> 8) + 0.0722 * linear(rgb);
}

// The order of the arguments does not matter. Results run from 1 for equal colours to 21 for black
// and white; the 0.05 also keeps the divisor above zero for black.
double Contrast(std::uint32_t a, std::uint32_t b) {
    const double la = RelativeLuminance(a);
    const double lb = RelativeLuminance(b);
    return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

EdgeReading ReadEdge(const PixelMap& map, int keyIndex, std::uint32_t desktop) {
    const auto isPicture = [&](int x, int y) {
        // The bounds tests must come before map.at, which does no checking of its own.
        return x >= 0 && y >= 0 && x < map.width && y < map.height && map.at(x, y) != keyIndex;
    };
    const auto reads = [&](int x, int y) {
        return Contrast(RgbOf(map.at(x, y)), desktop) >= ReadableContrast;
    };
    constexpr int Steps[4][2] = {{-1, 0}, {1, 0}, {0, -1}, {0, 1}};
    EdgeReading result;
    for (int y = 0; y < map.height; ++y) {
        for (int x = 0; x < map.width; ++x) {
            if (!isPicture(x, y)) {
                continue;
            }
            bool edge = false;
            bool reading = reads(x, y);
            for (const auto& [dx, dy] : Steps) {
                if (isPicture(x + dx, y + dy)) {
                    continue;
                }
                edge = true;
                // Inward is the step opposite the key side: with the key on the left, the pixel to
                // the right is tried. A white rim on 0xD0D0D0 has only about 1.5:1, but black
                // behind it gives about 13.6:1, so the pixel reads.
                const int inX = x - dx;
                const int inY = y - dy;
                reading = reading || (isPicture(inX, inY) && reads(inX, inY));
            }
            if (edge) {
                // A corner pixel with several key sides still counts once, and one side that reads
                // is enough.
                ++result.edgePixels;
                result.reading += reading ? 1 : 0;
            }
        }
    }
    return result;
}

std::string RgbText(std::uint32_t rgb) {
    char text[16];
    std::snprintf(text, sizeof text, "#%06X", unsigned(rgb & 0xFFFFFFu));
    return text;
}

bool MustReadOnAnyDesktop(int pictureNumber) {
    constexpr int LastDigit = 5;
    constexpr int FirstSmoke = 6;
    constexpr int LastSmoke = 10;
    return pictureNumber <= LastDigit ||
           (pictureNumber >= FirstSmoke && pictureNumber <= LastSmoke) ||
           pictureNumber >= rgn::catalogue::FirstFigure;
}

ContrastReport CheckContrast(const Sources& sources) {
    ContrastReport report;
    char cell[64];
    report.table = "picture  edge";
    for (const std::uint32_t desktop : TestDesktops) {
        report.table += "  " + RgbText(desktop);
    }
    report.table += "   (share of the edge that reads at 3:1)\n";
    for (const PictureSource& picture : sources.pictures) {
        const int number = picture.row->pictureNumber;
        if (!MustReadOnAnyDesktop(number)) {
            continue;
        }
        // The top-left pixel defines the key colour, so the map must not be empty and its picture
        // must leave that corner free.
        const int key = picture.map.at(0, 0);
        std::snprintf(cell, sizeof cell, "%7d  %4d", number,
                      ReadEdge(picture.map, key, TestDesktops[0]).edgePixels);
        report.table += cell;
        for (const std::uint32_t desktop : TestDesktops) {
            const EdgeReading reading = ReadEdge(picture.map, key, desktop);
            std::snprintf(cell, sizeof cell, "  %6.1f %%", reading.share());
            report.table += cell;
            // The unrounded share is compared, and exactly 90 passes.
            if (reading.share() < LeastReadingShare) {
                std::snprintf(cell, sizeof cell, "%.1f %%", reading.share());
                report.problems += "picture " + std::to_string(number) + " (" + picture.row->role +
                                   "): " + std::to_string(reading.reading) + " of " +
                                   std::to_string(reading.edgePixels) + " edge pixels (" + cell +
                                   ") read on " + RgbText(desktop) + ", want at least " +
                                   std::to_string(int(LeastReadingShare)) + " %\n";
            }
        }
        report.table += "   " + std::string(picture.row->role) + "\n";
    }
    return report;
}

} // namespace art
