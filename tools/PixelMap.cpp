/*
 * Parses a map line by line in two states: header lines, then pixel rows once `pixels` has been
 * met. The header fills the size and a legend from character to palette index, and the pixel rows
 * are translated through that legend. There is no way back to the header, so the size and every
 * colour line in use must come first. The first fault ends the parse and may leave the map half
 * filled, so callers must test the error before using it.
 */
#include "tools/PixelMap.h"

#include "tools/Palette.h"

#include <map>
#include <sstream>

namespace art {

namespace {

// Dropping '\r' lets files with Windows line ends parse like the others. Pixel rows are trimmed
// too, so one that ends in spaces comes out short and fails the width check.
std::string Trimmed(const std::string& line) {
    std::size_t end = line.size();
    while (end > 0 && (line[end - 1] == '\r' || line[end - 1] == ' ' || line[end - 1] == '\t')) {
        --end;
    }
    return line.substr(0, end);
}

std::string At(int lineNumber, const std::string& what) {
    return "line " + std::to_string(lineNumber) + ": " + what;
}

} // namespace

ParseResult ParsePixelMap(const std::string& text, bool allowTransparent) {
    ParseResult result;
    PixelMap& map = result.map;
    std::map<char, int> legend;
    std::istringstream input(text);
    std::string line;
    int lineNumber = 0;
    bool inPixels = false;
    int row = 0;

    while (std::getline(input, line)) {
        ++lineNumber;
        line = Trimmed(line);
        if (inPixels) {
            // After the last row only blank lines may follow; even a '#' line is an error here,
            // since comments belong to the header.
            if (row == map.height) {
                if (!line.empty()) {
                    result.error = At(lineNumber, "more pixel rows than the size says");
                    return result;
                }
                continue;
            }
            // The exact width keeps pixels at width * height entries once all rows are in, which
            // PixelMap::at relies on for its index.
            if (int(line.size()) != map.width) {
                result.error = At(lineNumber, "pixel row has " + std::to_string(line.size()) +
                                                  " characters, want " + std::to_string(map.width));
                return result;
            }
            for (int x = 0; x < map.width; ++x) {
                auto entry = legend.find(line[std::size_t(x)]);
                if (entry == legend.end()) {
                    result.error = At(lineNumber, std::string("character '") +
                                                      line[std::size_t(x)] + "' at column " +
                                                      std::to_string(x) + " has no colour line");
                    return result;
                }
                map.pixels.push_back(entry->second);
            }
            ++row;
            continue;
        }
        if (line.empty() || line[0] == '#') {
            continue;
        }
        std::istringstream words(line);
        std::string keyword;
        words >> keyword;
        if (keyword == "size") {
            // Zero and negative sizes are refused, so a width of 0 further down can only mean that
            // no size line has been accepted yet.
            if (!(words >> map.width >> map.height) || map.width <= 0 || map.height <= 0) {
                result.error = At(lineNumber, "size needs a width and a height");
                return result;
            }
        } else if (keyword == "colour") {
            // The character is the first one after "colour ", so that any printable character
            // can stand for a colour.
            if (line.size() < 9 || line[6] != ' ' || line[8] != ' ') {
                result.error = At(lineNumber, "colour needs one character and a name");
                return result;
            }
            // In "colour k black" the symbol is at index 7 and the name starts at index 9.
            const char symbol = line[7];
            const std::string name = Trimmed(line.substr(9));
            int index = 0;
            // Where transparency is not allowed, the name falls through to the palette, which has
            // no such entry, and is reported as an unknown colour.
            if (name == "transparent" && allowTransparent) {
                index = Transparent;
            } else if (auto found = PaletteIndexOf(name)) {
                index = *found;
            } else {
                result.error = At(lineNumber, "unknown colour '" + name + "'");
                return result;
            }
            // emplace leaves an existing entry alone and returns false in `second`, which exposes
            // a repeated character. Two characters may still share one colour.
            if (!legend.emplace(symbol, index).second) {
                result.error =
                    At(lineNumber, std::string("character '") + symbol + "' has two colour lines");
                return result;
            }
        } else if (keyword == "pixels") {
            if (map.width == 0) {
                result.error = At(lineNumber, "pixels before size");
                return result;
            }
            inPixels = true;
        } else {
            result.error = At(lineNumber, "unknown keyword '" + keyword + "'");
            return result;
        }
    }
    // Catches text that ends too early, or has no `pixels` line at all. With a height of 27 and 20
    // rows read, the message says 20 and wants 27.
    if (!inPixels || row != map.height) {
        result.error = "the map has " + std::to_string(row) + " pixel rows, want " +
                       std::to_string(map.height);
    }
    return result;
}

} // namespace art
