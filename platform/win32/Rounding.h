#pragma once
// Every rounding in the program goes to the nearest integer with ties to the even one, and every
// conversion between pixels and twips goes through these helpers.

#include <cmath>
#include <cstdint>

namespace win32 {

// Nearest integer, ties to even (the default floating-point rounding mode).
inline std::int32_t RoundToInt32(double value) {
    return std::int32_t(std::lrint(value));
}

// Pixels to twips: multiply, then round.
inline std::int32_t PixelsToTwips(double pixels, double twipsPerPixel) {
    return RoundToInt32(pixels * twipsPerPixel);
}

// Twips to pixels: round both operands, then divide with the quotient truncated toward zero.
inline std::int32_t TwipsToPixels(double twips, double twipsPerPixel) {
    const std::int32_t divisor = RoundToInt32(twipsPerPixel);
    if (divisor == 0)
        return 0;
    return RoundToInt32(twips) / divisor;
}

} // namespace win32
