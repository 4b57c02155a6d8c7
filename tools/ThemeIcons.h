#pragma once
// The program icon at the sizes of the desktop's icon theme (hicolor), made from the 32 x 32
// icon map by whole-number nearest-neighbour scaling, so the pixel art stays sharp:
//   - sizes that are a whole multiple of the map (64, 128, 256) repeat each pixel;
//   - the others take the largest whole factor that fits and are centred on transparency:
//     16 keeps every second pixel (the top-left one of each 2 x 2 block), 24 is that 16 x 16
//     image with a 4-pixel transparent border, 48 is the 32 x 32 image with an 8-pixel border.

#include "tools/PixelMap.h"

#include <array>
#include <string>

namespace art {

inline constexpr std::array<int, 7> ThemeIconSizes{16, 24, 32, 48, 64, 128, 256};

// The icon map scaled and centred on a `size` x `size` transparent square.
PixelMap ThemeIconMap(const PixelMap& icon, int size);

// Where the icon of that size lies in the repository and, under the data folder, once
// installed: "data/icons/hicolor/48x48/apps/zivo.png".
std::string ThemeIconPath(int size);

} // namespace art
