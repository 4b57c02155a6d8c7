#include "tools/ThemeIcons.h"

#include <algorithm>

namespace art {

PixelMap ThemeIconMap(const PixelMap& icon, int size) {
    PixelMap result;
    result.width = size;
    result.height = size;
    result.pixels.assign(std::size_t(size) * std::size_t(size), Transparent);
    const int longest = std::max(icon.width, icon.height);
    if (longest == 0 || size <= 0)
        return result;
    // Either each map pixel becomes `enlarge` x `enlarge` pixels, or every `reduce`-th map pixel
    // is kept; one of the two is 1.
    const int enlarge = std::max(1, size / longest);
    const int reduce = size >= longest ? 1 : (longest + size - 1) / size;
    const int width = icon.width * enlarge / reduce;
    const int height = icon.height * enlarge / reduce;
    const int left = (size - width) / 2;
    const int top = (size - height) / 2;
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            const int source = icon.at(x * reduce / enlarge, y * reduce / enlarge);
            result.pixels[std::size_t((top + y) * size + left + x)] = source;
        }
    }
    return result;
}

std::string ThemeIconPath(int size) {
    const std::string side = std::to_string(size);
    return "data/icons/hicolor/" + side + "x" + side + "/apps/zivo.png";
}

} // namespace art
