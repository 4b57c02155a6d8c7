/*
 * Scales the icon map by copying palette indices, and judges finished icons by their pixels.
 * ThemeIconMap picks its route from how the size relates to the map's side: repeat, halve and then
 * repeat, or sample directly. The checking half works on ARGB pixels instead of maps: MeasureIcon
 * counts them for one size, and IconProblems and IconTable turn the collected counts into text.
 */
#include "tools/ThemeIcons.h"

#include "tools/Palette.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace art {

namespace {

PixelMap EmptySquare(int size) {
    PixelMap result;
    result.width = size;
    result.height = size;
    result.pixels.assign(std::size_t(size) * std::size_t(size), Transparent);
    return result;
}

// Each pixel of `image` becomes a `factor` x `factor` block.
PixelMap Repeated(const PixelMap& image, int factor) {
    // Only the width sets the new side, so the image must be square, which ThemeIconMap checks
    // first. With a factor of 3, columns 0 to 2 read source column 0 and columns 3 to 5 read
    // column 1.
    PixelMap result = EmptySquare(image.width * factor);
    for (int y = 0; y < result.height; ++y) {
        for (int x = 0; x < result.width; ++x) {
            result.pixels[std::size_t(y * result.width + x)] = image.at(x / factor, y / factor);
        }
    }
    return result;
}

// Pixel (x, y) of the result is the map's pixel (x * side / size, y * side / size).
PixelMap Sampled(const PixelMap& icon, int size) {
    PixelMap result = EmptySquare(size);
    for (int y = 0; y < size; ++y) {
        for (int x = 0; x < size; ++x) {
            // Multiplying before dividing matters: x / size alone would be 0 throughout. From 32
            // to 24, columns 0, 1, 2, 3 read 0, 1, 2, 4, and the last one, 23, reads 30, still in
            // range.
            result.pixels[std::size_t(y * size + x)] =
                icon.at(x * icon.width / size, y * icon.height / size);
        }
    }
    return result;
}

} // namespace

PixelMap ThemeIconMap(const PixelMap& icon, int size) {
    const int side = icon.width;
    // An empty or non-square map gives a fully transparent square, and a size of 0 or less an
    // empty map.
    if (size <= 0 || side == 0 || icon.height != side) {
        return EmptySquare(std::max(size, 0));
    }
    if (size % side == 0) {
        return Repeated(icon, size / side);
    }
    const int half = side / 2;
    // Sampling 32 straight to 48 would read columns 0, 0, 1, 2, 2, 3 and make pixels of uneven
    // width. Going through 16 makes each kept pixel exactly three wide.
    if (side % 2 == 0 && size % half == 0) {
        return Repeated(Sampled(icon, half), size / half);
    }
    return Sampled(icon, size);
}

std::string ThemeIconPath(int size) {
    const std::string side = std::to_string(size);
    return "data/icons/hicolor/" + side + "x" + side + "/apps/zivo.png";
}

IconFill MeasureIcon(int size, const std::vector<std::uint32_t>& argb) {
    IconFill fill;
    fill.size = size;
    for (const std::uint32_t pixel : argb) {
        const std::uint32_t alpha = pixel >> 24;
        // Opaque also requires a palette colour: 0xFFFF0000 is the palette's red and counts, while
        // 0xFFFE0000 is in no entry and goes to blended.
        if (alpha == 0xFFu && PaletteIndexOfRgb(pixel & 0xFFFFFFu)) {
            ++fill.opaque;
        } else if (alpha != 0) {
            ++fill.blended;
        } else if ((pixel & 0xFFFFFFu) != 0) {
            // A transparent pixel keeps no colour, so that no viewer can blend one in.
            ++fill.blended;
        }
    }
    // A pixel count that does not fit the size marks the whole square as blended, 256 for size 16,
    // so that IconProblems reports the icon.
    if (argb.size() != std::size_t(size) * std::size_t(size)) {
        fill.blended = size * size;
    }
    return fill;
}

std::string IconProblems(const std::vector<IconFill>& fills) {
    // The reference is found in a pass of its own, so the order of `fills` does not matter.
    const IconFill* reference = nullptr;
    for (const IconFill& fill : fills) {
        if (fill.size == 32) {
            reference = &fill;
        }
    }
    if (reference == nullptr) {
        return "no 32 px icon to compare the others with\n";
    }
    std::string problems;
    char line[160];
    for (const IconFill& fill : fills) {
        if (fill.blended != 0) {
            std::snprintf(line, sizeof line, "icon %d px: %d pixels are blended\n", fill.size,
                          fill.blended);
            problems += line;
        }
        // The limit works both ways: against a reference of 80.0 %, shares from 75.0 to 85.0 pass.
        // The 32 px icon differs from itself by 0, so only blended pixels can fail it.
        if (std::abs(fill.share() - reference->share()) > IconShareTolerance) {
            std::snprintf(line, sizeof line,
                          "icon %d px: %.1f %% of its pixels are opaque, the 32 px one %.1f %%\n",
                          fill.size, fill.share(), reference->share());
            problems += line;
        }
    }
    return problems;
}

std::string IconTable(const std::vector<IconFill>& fills) {
    std::string table = "icon  opaque  blended\n";
    char line[64];
    for (const IconFill& fill : fills) {
        std::snprintf(line, sizeof line, "%4d  %5.1f %%  %7d\n", fill.size, fill.share(),
                      fill.blended);
        table += line;
    }
    return table;
}

} // namespace art
