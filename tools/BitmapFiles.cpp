/*
 * Encodes an indexed pixel map as the bytes of a BMP or an ICO file, appended in file order to one
 * growing vector. Both encoders work out the sizes first, since the headers hold them ahead of the
 * pixels, then share the info header, palette and colour rows. The icon adds its directory in
 * front and a mask behind. Nothing is patched afterwards, so a change in what is written needs the
 * same change in the size sums.
 */
#include "tools/BitmapFiles.h"

#include "tools/Palette.h"
#include "tools/PixelMap.h"

namespace art {

namespace {

constexpr std::uint32_t PixelsPerMetre = 3780; // 96 dots per inch
constexpr std::uint32_t InfoHeaderSize = 40;
constexpr std::uint32_t PaletteSize = 16 * 4;

// Low byte first, as both formats want it; bits above the lower 16 are dropped.
void Put16(Bytes& out, std::uint32_t value) {
    out.push_back(std::uint8_t(value));
    out.push_back(std::uint8_t(value >> 8));
}

void Put32(Bytes& out, std::uint32_t value) {
    Put16(out, value & 0xFFFF);
    Put16(out, value >> 16);
}

// Rounds a row of 4-bit pixels up to whole 32-bit words: 32 pixels are 128 bits and give 16 bytes,
// 33 are 132 bits and give 20.
std::uint32_t ColourRowBytes(int width) {
    return ((std::uint32_t(width) * 4 + 31) / 32) * 4;
}

void PutInfoHeader(Bytes& out, int width, int storedHeight, std::uint32_t imageBytes,
                   std::uint32_t pixelsPerMetre) {
    Put32(out, InfoHeaderSize);
    Put32(out, std::uint32_t(width));
    Put32(out, std::uint32_t(storedHeight));
    Put16(out, 1); // planes
    Put16(out, 4); // bits per pixel
    Put32(out, 0); // BI_RGB
    Put32(out, imageBytes);
    Put32(out, pixelsPerMetre);
    Put32(out, pixelsPerMetre);
    Put32(out, 16); // colours used
    Put32(out, 0);  // all colours important
}

void PutPalette(Bytes& out) {
    for (const PaletteEntry& entry : Palette) {
        out.push_back(entry.blue);
        out.push_back(entry.green);
        out.push_back(entry.red);
        out.push_back(0);
    }
}

// Bottom-up rows of 4-bit indices, the left pixel in the high nibble.
void PutColourRows(Bytes& out, const PixelMap& map) {
    const std::uint32_t rowBytes = ColourRowBytes(map.width);
    for (int y = map.height - 1; y >= 0; --y) {
        Bytes row(rowBytes, 0);
        for (int x = 0; x < map.width; ++x) {
            const int index = map.at(x, y) == Transparent ? 0 : map.at(x, y);
            // Two pixels share a byte, so each is ORed into the zeroed row: x = 5 goes to the low
            // half of byte 2.
            row[std::size_t(x / 2)] |= std::uint8_t(x % 2 == 0 ? index << 4 : index);
        }
        out.insert(out.end(), row.begin(), row.end());
    }
}

} // namespace

Bytes BmpFile(const PixelMap& map) {
    const std::uint32_t imageBytes = ColourRowBytes(map.width) * std::uint32_t(map.height);
    // The BMP file header takes 14 bytes, so the pixels start at 14 + 40 + 64 = 118.
    const std::uint32_t offset = 14 + InfoHeaderSize + PaletteSize;
    Bytes out;
    out.push_back('B');
    out.push_back('M');
    Put32(out, offset + imageBytes);
    Put32(out, 0); // reserved
    Put32(out, offset);
    PutInfoHeader(out, map.width, map.height, imageBytes, PixelsPerMetre);
    PutPalette(out);
    PutColourRows(out, map);
    return out;
}

Bytes IcoFile(const PixelMap& map) {
    const std::uint32_t maskRowBytes = ((std::uint32_t(map.width) + 31) / 32) * 4;
    const std::uint32_t imageBytes =
        (ColourRowBytes(map.width) + maskRowBytes) * std::uint32_t(map.height);
    // For a 32 x 32 map the rows take (16 + 4) * 32 = 640 bytes, and the resource 40 + 64 + 640 =
    // 744.
    const std::uint32_t resourceBytes = InfoHeaderSize + PaletteSize + imageBytes;
    Bytes out;
    Put16(out, 0); // reserved
    Put16(out, 1); // icon
    Put16(out, 1); // one image
    out.push_back(std::uint8_t(map.width));
    out.push_back(std::uint8_t(map.height));
    out.push_back(16); // colours
    out.push_back(0);
    Put16(out, 1); // planes
    Put16(out, 4); // bits per pixel
    Put32(out, resourceBytes);
    Put32(out, 6 + 16); // the image follows the directory
    // The stored height covers the colour image and the mask.
    PutInfoHeader(out, map.width, 2 * map.height, imageBytes, 0);
    PutPalette(out);
    PutColourRows(out, map);
    for (int y = map.height - 1; y >= 0; --y) {
        Bytes row(maskRowBytes, 0);
        for (int x = 0; x < map.width; ++x) {
            if (map.at(x, y) == Transparent) {
                // The leftmost pixel is the top bit: x = 10 sets 0x20 in byte 1.
                row[std::size_t(x / 8)] |= std::uint8_t(0x80 >> (x % 8));
            }
        }
        out.insert(out.end(), row.begin(), row.end());
    }
    return out;
}

} // namespace art
