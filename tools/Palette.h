#pragma once
// The standard 16-colour palette of the pictures, in the order of the BMP colour table, with the
// names that the pixel maps use for its entries.

#include <array>
#include <cstdint>
#include <optional>
#include <string_view>

namespace art {

struct PaletteEntry {
    std::string_view name;
    std::uint8_t red;
    std::uint8_t green;
    std::uint8_t blue;
};

inline constexpr std::array<PaletteEntry, 16> Palette{{
    {"black", 0, 0, 0},
    {"dark-red", 128, 0, 0},
    {"dark-green", 0, 128, 0},
    {"dark-yellow", 128, 128, 0},
    {"dark-blue", 0, 0, 128},
    {"dark-magenta", 128, 0, 128},
    {"dark-cyan", 0, 128, 128},
    {"light-grey", 192, 192, 192},
    {"grey", 128, 128, 128},
    {"red", 255, 0, 0},
    {"green", 0, 255, 0},
    {"yellow", 255, 255, 0},
    {"blue", 0, 0, 255},
    {"magenta", 255, 0, 255},
    {"cyan", 0, 255, 255},
    {"white", 255, 255, 255},
}};

constexpr std::uint32_t RgbOf(int index) {
    const PaletteEntry& entry = Palette[std::size_t(index)];
    return (std::uint32_t(entry.red) << 16) | (std::uint32_t(entry.green) << 8) | entry.blue;
}

inline std::optional<int> PaletteIndexOf(std::string_view name) {
    for (std::size_t i = 0; i < Palette.size(); ++i) {
        if (Palette[i].name == name) {
            return int(i);
        }
    }
    return std::nullopt;
}

inline std::optional<int> PaletteIndexOfRgb(std::uint32_t rgb) {
    for (std::size_t i = 0; i < Palette.size(); ++i) {
        if (RgbOf(int(i)) == rgb) {
            return int(i);
        }
    }
    return std::nullopt;
}

} // namespace art
