#pragma once
// A text pixel map: the editable source of one picture.
//
//     # Comment lines start with '#'.
//     size 26 27
//     colour . white
//     colour k black
//     colour - transparent      (icon only: no colour, cleared in the mask)
//     pixels
//     ..........................
//     ...                       (exactly `height` lines of exactly `width` characters)
//
// Every character of the pixel lines must have a colour line. Colour names are those of
// Palette.h.

#include <string>
#include <vector>

namespace art {

constexpr int Transparent = -1;

struct PixelMap {
    int width = 0;
    int height = 0;
    std::vector<int> pixels; // palette index per pixel, row by row; Transparent where allowed

    int at(int x, int y) const { return pixels[std::size_t(y * width + x)]; }
};

struct ParseResult {
    PixelMap map;
    std::string error; // empty on success; otherwise "line N: what is wrong"
};

ParseResult ParsePixelMap(const std::string& text, bool allowTransparent);

} // namespace art
