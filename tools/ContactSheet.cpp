/*
 * Draws pixel maps into Qt images and encodes them as PNG bytes, for the program icon and for a
 * sheet with the whole picture set. The sheet is laid out in two passes: the first adds up cell
 * sizes to find the image size, the second draws with the same steps, once for each desktop
 * colour. Both passes must use the same gaps and label height, or the drawing would leave the
 * image or overlap. An icon PNG can also be decoded again, to measure the file itself and not the
 * map it came from.
 */
#include "tools/ContactSheet.h"

#include "tools/Palette.h"
#include "tools/PixelMap.h"

#include <QBuffer>
#include <QImage>

#include <algorithm>
#include <map>

namespace art {

namespace {

constexpr int Scale = 4;
constexpr int Gap = 24;
constexpr int LabelScale = 3;
// Five glyph rows of 3 pixels and 8 pixels of space below: 23 in all.
constexpr int LabelHeight = 5 * LabelScale + 8;
// The sheet shows every picture twice: on a dark desktop and on a light one, where each must read.
struct Desktop {
    // The label colour contrasts with its own background, so the numbers stay legible on both
    // halves.
    QRgb background;
    QRgb label;
};
constexpr Desktop Desktops[] = {{qRgb(0x11, 0x11, 0x11), qRgb(236, 236, 228)},
                                {qRgb(0xd0, 0xd0, 0xd0), qRgb(32, 32, 32)}};

// A 3 x 5 pixel font, drawn by hand so that the sheet does not depend on installed fonts.
const std::map<char, const char*>& Glyphs() {
    // Each glyph is one string of 15 characters, its five rows joined by the compiler; DrawLabel
    // finds a dot at row * 3 + column. A shorter string would be read past its end.
    static const std::map<char, const char*> glyphs{
        {'0', "###"
              "#.#"
              "#.#"
              "#.#"
              "###"},
        {'1', ".#."
              "##."
              ".#."
              ".#."
              "###"},
        {'2', "###"
              "..#"
              "###"
              "#.."
              "###"},
        {'3', "###"
              "..#"
              ".##"
              "..#"
              "###"},
        {'4', "#.#"
              "#.#"
              "###"
              "..#"
              "..#"},
        {'5', "###"
              "#.."
              "###"
              "..#"
              "###"},
        {'6', "###"
              "#.."
              "###"
              "#.#"
              "###"},
        {'7', "###"
              "..#"
              ".#."
              ".#."
              ".#."},
        {'8', "###"
              "#.#"
              "###"
              "#.#"
              "###"},
        {'9', "###"
              "#.#"
              "###"
              "..#"
              "###"},
        {'i', "###"
              ".#."
              ".#."
              ".#."
              "###"},
        {'c', "###"
              "#.."
              "#.."
              "#.."
              "###"},
        {'o', "###"
              "#.#"
              "#.#"
              "#.#"
              "###"},
        {'n', "##."
              "#.#"
              "#.#"
              "#.#"
              "#.#"},
    };
    return glyphs;
}

void DrawLabel(QImage& image, int left, int top, const std::string& text, QRgb colour) {
    int x = left;
    for (char c : text) {
        // Throws std::out_of_range for a character without a glyph. Digits and the letters of
        // "icon" are enough for the labels made here; a new label text may need new glyphs.
        const char* glyph = Glyphs().at(c);
        for (int gy = 0; gy < 5; ++gy) {
            for (int gx = 0; gx < 3; ++gx) {
                if (glyph[gy * 3 + gx] != '#') {
                    continue;
                }
                for (int dy = 0; dy < LabelScale; ++dy) {
                    for (int dx = 0; dx < LabelScale; ++dx) {
                        image.setPixel(x + gx * LabelScale + dx, top + gy * LabelScale + dy,
                                       colour);
                    }
                }
            }
        }
        // Three columns of dots and one blank: 12 pixels a character, so "icon" takes 48.
        x += 4 * LabelScale;
    }
}

void DrawPicture(QImage& image, int left, int top, const PixelMap& map, int keyIndex) {
    for (int y = 0; y < map.height; ++y) {
        for (int x = 0; x < map.width; ++x) {
            const int index = map.at(x, y);
            // Skipped pixels keep the desktop colour already in the image, so the background has
            // to be painted first.
            if (index == keyIndex || index == Transparent) {
                continue;
            }
            const QRgb colour = QRgb(0xFF000000u | RgbOf(index));
            for (int dy = 0; dy < Scale; ++dy) {
                for (int dx = 0; dx < Scale; ++dx) {
                    image.setPixel(left + x * Scale + dx, top + y * Scale + dy, colour);
                }
            }
        }
    }
}

// The buffer writes straight into the byte array, whose contents are then copied into the vector.
Bytes PngBytes(const QImage& image) {
    QByteArray data;
    QBuffer buffer(&data);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return Bytes(data.begin(), data.end());
}

struct Cell {
    std::string label;
    // Not owned: the maps must outlive the sheet's drawing.
    const PixelMap* map;
    int keyIndex;
};

} // namespace

Bytes IconPng(const PixelMap& icon) {
    QImage image(icon.width, icon.height, QImage::Format_ARGB32);
    for (int y = 0; y < icon.height; ++y) {
        for (int x = 0; x < icon.width; ++x) {
            const int index = icon.at(x, y);
            // Transparent pixels get alpha 0, the others full alpha, so the icon has no
            // half-transparent edge. Each pixel is set because a new QImage starts uninitialised.
            image.setPixel(x, y, index == Transparent ? 0u : QRgb(0xFF000000u | RgbOf(index)));
        }
    }
    return PngBytes(image);
}

IconFill MeasureIconPng(int size, const Bytes& png) {
    QImage image;
    image.loadFromData(png.data(), int(png.size()), "PNG");
    std::vector<std::uint32_t> argb;
    // A file that fails to load leaves a null image of width 0, so it fails this test like a wrong
    // size does, and MeasureIcon receives an empty list.
    if (image.width() == size && image.height() == size) {
        image = image.convertToFormat(QImage::Format_ARGB32);
        for (int y = 0; y < size; ++y) {
            for (int x = 0; x < size; ++x) {
                argb.push_back(image.pixel(x, y));
            }
        }
    }
    return MeasureIcon(size, argb);
}

Bytes ContactSheetPng(const std::vector<SheetPicture>& pictures, const PixelMap& icon) {
    // Rows of cells: digits, smoke, two rows of panels (the last one ends with the icon), figures.
    std::vector<std::vector<Cell>> rows(5);
    for (const SheetPicture& picture : pictures) {
        const int n = picture.pictureNumber;
        // Numbers up to 5 go to row 0, 6 to 10 to row 1, 11 and 12 to row 2, 13 to row 3 and the
        // rest to row 4.
        const std::size_t row = n <= 5 ? 0 : n <= 10 ? 1 : n <= 12 ? 2 : n == 13 ? 3 : 4;
        rows[row].push_back({std::to_string(n), picture.map, picture.keyIndex});
    }
    // Added after the loop so that it stands behind picture 13. Its key is Transparent, so no
    // palette colour is left out.
    rows[3].push_back({"icon", &icon, Transparent});

    int width = 0;
    int height = Gap;
    for (const auto& row : rows) {
        int rowWidth = Gap;
        int rowHeight = 0;
        for (const Cell& cell : row) {
            // A map 32 pixels wide takes 32 * 4 + 24 = 152 pixels.
            rowWidth += cell.map->width * Scale + Gap;
            rowHeight = std::max(rowHeight, cell.map->height * Scale);
        }
        width = std::max(width, rowWidth);
        height += LabelHeight + rowHeight + Gap;
    }

    // Room for both desktops, one above the other, each of the measured height.
    QImage image(width, 2 * height, QImage::Format_RGB32);
    int top = 0;
    for (const Desktop& desktop : Desktops) {
        for (int y = top; y < top + height; ++y) {
            for (int x = 0; x < width; ++x) {
                image.setPixel(x, y, desktop.background);
            }
        }
        // Matches the Gap that height started with. After the rows top has grown by exactly
        // height, which is where the second desktop begins.
        top += Gap;
        for (const auto& row : rows) {
            int left = Gap;
            int rowHeight = 0;
            for (const Cell& cell : row) {
                DrawLabel(image, left, top, cell.label, desktop.label);
                DrawPicture(image, left, top + LabelHeight, *cell.map, cell.keyIndex);
                left += cell.map->width * Scale + Gap;
                rowHeight = std::max(rowHeight, cell.map->height * Scale);
            }
            top += LabelHeight + rowHeight + Gap;
        }
    }
    // Few colours: an indexed PNG keeps the committed file small.
    return PngBytes(image.convertToFormat(QImage::Format_Indexed8, Qt::ThresholdDither));
}

} // namespace art
