#pragma once
// The program icon at the sizes of the desktop's icon theme (hicolor), made from the 32 x 32
// icon map by nearest-neighbour scaling, so the pixel art stays sharp and every size fills its
// square as the map does:
//   - sizes that are a whole multiple of the map (64, 128, 256) repeat each pixel;
//   - 16 keeps every second pixel (the top-left one of each 2 x 2 block), and 48 is that 16 x 16
//     image with each pixel repeated three times across and down;
//   - any other size (24) takes, for its pixel (x, y), the map's pixel (x * 32 / size,
//     y * 32 / size): at 24 every fourth row and column of the map is left out.
// No pixel is ever a blend of two: each is a palette colour or transparent.

#include "tools/PixelMap.h"

#include <array>
#include <cstdint>
#include <string>
#include <vector>

namespace art {

inline constexpr std::array<int, 7> ThemeIconSizes{16, 24, 32, 48, 64, 128, 256};

// The icon map, square, scaled to `size` x `size`.
PixelMap ThemeIconMap(const PixelMap& icon, int size);

// Where the icon of that size lies in the repository and, under the data folder, once
// installed: "data/icons/hicolor/48x48/apps/zivo.png".
std::string ThemeIconPath(int size);

// How an icon file fills its square: its pixels as 0xAARRGGBB, row by row.
struct IconFill {
    int size = 0;
    int opaque = 0;  // fully opaque pixels of a palette colour
    int blended = 0; // pixels neither fully transparent nor fully opaque in a palette colour
    double share() const { return size == 0 ? 0.0 : 100.0 * opaque / (size * size); }
};
IconFill MeasureIcon(int size, const std::vector<std::uint32_t>& argb);

// Percentage points by which an icon's opaque share may differ from the 32 px icon's.
inline constexpr double IconShareTolerance = 5.0;

// One line per icon that has a blended pixel or whose opaque share strays from the 32 px one's;
// empty when all are sound. `fills` must hold the 32 px icon.
std::string IconProblems(const std::vector<IconFill>& fills);

// The opaque share of every size, one line each.
std::string IconTable(const std::vector<IconFill>& fills);

} // namespace art
