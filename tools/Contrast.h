#pragma once
// How well a picture's edge reads on a plain desktop.
//
// The contrast of two colours is the ratio of their relative luminances (sRGB weighted as the
// eye weighs it), (L1 + 0.05) / (L2 + 0.05) with the lighter one on top; 3:1 is the least at
// which a shape stands out from what is behind it.
//
// An edge pixel is a pixel of the picture (not of its key colour) with a key pixel, or the map's
// border, to its left, right, top or bottom. On a given desktop colour an edge pixel reads when
// its own colour has at least 3:1 against the desktop, or when, looking inward from one of its
// key sides, the next pixel is a picture pixel that has. A rim of two tones, one dark and one
// light, therefore reads on any desktop: where the outer tone vanishes the inner one shows the
// line one pixel further in.

#include "tools/PixelMap.h"

#include <array>
#include <cstdint>
#include <string>

namespace art {

inline constexpr double ReadableContrast = 3.0;

// The desktops every digit, figure and puff of smoke must read on, darkest first.
inline constexpr std::array<std::uint32_t, 4> TestDesktops{0x000000u, 0x111111u, 0xD0D0D0u,
                                                           0xFFFFFFu};

// Percent of its edge pixels that must read, on each desktop.
inline constexpr double LeastReadingShare = 90.0;

double RelativeLuminance(std::uint32_t rgb);
double Contrast(std::uint32_t a, std::uint32_t b);

struct EdgeReading {
    int edgePixels = 0;
    int reading = 0;
    double share() const { return edgePixels == 0 ? 100.0 : 100.0 * reading / edgePixels; }
};

// The edge of `map`, whose key colour is `keyIndex`, on a desktop of colour `desktop`.
EdgeReading ReadEdge(const PixelMap& map, int keyIndex, std::uint32_t desktop);

// "#D0D0D0"
std::string RgbText(std::uint32_t rgb);

// The countdown digits, the smoke frames and the figures stand on the desktop itself; the panels
// have a broad frame of their own.
bool MustReadOnAnyDesktop(int pictureNumber);

struct Sources;

struct ContrastReport {
    std::string table;    // one line per picture: the share of its edge that reads on each desktop
    std::string problems; // one line per picture and desktop below LeastReadingShare
};

ContrastReport CheckContrast(const Sources& sources);

} // namespace art
