#pragma once
// The bytes of the picture files: 16-colour BMP files and the 16-colour program icon.

#include <cstdint>
#include <vector>

namespace art {

struct PixelMap;

using Bytes = std::vector<std::uint8_t>;

// A 4-bit BMP with a BITMAPINFOHEADER, the 16 entries of Palette.h and 3780 pixels per metre.
// Rows are stored bottom-up, each padded to a multiple of 4 bytes.
Bytes BmpFile(const PixelMap& map);

// A one-image .ico of a 32 x 32 map: 4-bit colour image and a 1-bit AND mask, set where the
// map is transparent. Transparent pixels are black in the colour image, as the format expects.
Bytes IcoFile(const PixelMap& map);

} // namespace art
