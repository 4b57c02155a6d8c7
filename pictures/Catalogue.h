#pragma once
// The picture catalogue as facts: for every picture number its size, key colour, window size and
// the header its outline record must have; the balloon pieces; and how many rectangles a record
// holds. The art tool checks the drawn pictures against these rows, the engine takes the window
// sizes and the record sizes from here, and the tests compare the stores with them. The header
// does not depend on the engine's record types, so the tool can use it on its own.

#include <array>
#include <cstdint>

namespace rgn::catalogue {

struct Rect {
    int left;
    int top;
    int right;
    int bottom;
    friend constexpr bool operator==(const Rect&, const Rect&) = default;
};

enum class Key { White, Magenta };

// A record is a 32-byte header followed by a fixed number of 16-byte rectangles; the header's
// nRgnSize is 16 times its nCount.
constexpr int RecordHeaderBytes = 32;
constexpr int RectangleBytes = 16;
constexpr int PictureRecordRects = 39;
constexpr int TalkRecordRects = 15;

struct Row {
    int pictureNumber;
    const char* role;
    int width;  // pixels
    int height; // pixels
    int windowWidthTwips;
    int windowHeightTwips;
    Key key;
    int rectangleCount; // nCount; nRgnSize is 16 times this
    Rect bound;         // rcBound
    int outlinePixels;  // pixels that are not of the key colour
};

constexpr std::uint32_t KeyRgb(Key key) {
    return key == Key::White ? 0xFFFFFFu : 0xFF00FFu;
}

inline constexpr std::array<Row, 23> Rows{{
    {0, "countdown digit 0", 26, 27, 390, 405, Key::White, 24, {2, 3, 25, 26}, 312},
    {1, "countdown digit 1", 26, 27, 390, 405, Key::White, 35, {2, 1, 24, 24}, 306},
    {2, "countdown digit 2", 26, 27, 390, 405, Key::White, 38, {1, 1, 24, 25}, 268},
    {3, "countdown digit 3", 26, 27, 390, 405, Key::White, 28, {2, 1, 25, 26}, 288},
    {4, "countdown digit 4", 26, 27, 390, 405, Key::White, 22, {2, 5, 25, 21}, 250},
    {5, "countdown digit 5", 26, 27, 390, 405, Key::White, 26, {1, 4, 25, 23}, 217},
    {6, "smoke frame 1", 32, 38, 480, 570, Key::White, 23, {6, 1, 25, 37}, 473},
    {7, "smoke frame 2", 32, 38, 480, 570, Key::White, 25, {7, 2, 23, 35}, 318},
    {8, "smoke frame 3", 32, 38, 480, 570, Key::White, 22, {9, 3, 22, 30}, 204},
    {9, "smoke frame 4", 32, 38, 480, 570, Key::White, 13, {11, 5, 20, 23}, 102},
    {10, "smoke frame 5", 32, 38, 480, 570, Key::White, 17, {12, 6, 20, 20}, 51},
    {11, "panel, level 1 and start-up", 160, 53, 2400, 795, Key::Magenta, 3, {2, 2, 151, 52}, 6598},
    {12, "panel, level 2", 160, 53, 2400, 795, Key::Magenta, 3, {2, 2, 151, 52}, 6598},
    {13, "panel, level 3", 160, 53, 2400, 795, Key::Magenta, 3, {2, 2, 151, 52}, 6598},
    {14, "figure kind 0: ordinary, black", 32, 38, 480, 570, Key::White, 34, {11, 1, 25, 37}, 246},
    {15, "figure kind 1: ordinary, red", 32, 38, 480, 570, Key::White, 34, {11, 1, 25, 37}, 246},
    {16, "figure kind 2: ordinary, grey", 32, 38, 480, 570, Key::White, 34, {11, 1, 25, 37}, 246},
    {17, "figure kind 3: stout, black", 32, 38, 480, 570, Key::White, 25, {10, 1, 25, 37}, 366},
    {18, "figure kind 4: stout, red", 32, 38, 480, 570, Key::White, 25, {10, 1, 25, 37}, 366},
    {19, "figure kind 5: stout, grey", 32, 38, 480, 570, Key::White, 25, {10, 1, 25, 37}, 366},
    {20, "figure kind 6: slim, black", 32, 38, 480, 570, Key::White, 31, {11, 1, 25, 37}, 180},
    {21, "figure kind 7: slim, red", 32, 38, 480, 570, Key::White, 31, {11, 1, 25, 37}, 180},
    {22, "figure kind 8: slim, grey", 32, 38, 480, 570, Key::White, 31, {11, 1, 25, 37}, 180},
}};
constexpr int PictureCount = int(Rows.size()); // picture numbers 0..22
constexpr int PictureRecordCount = 24;         // record 23 is never filled

// The balloon pieces: four ends and the outline of each, numbered from TalkPieceBase in the order
// of the balloon store. Outline piece n + 4 traces the border of end piece n.
constexpr int TalkPieceBase = 10000;
constexpr int LeftEndWithTail = TalkPieceBase;
constexpr int RightEnd = TalkPieceBase + 1;
constexpr int LeftEnd = TalkPieceBase + 2;
constexpr int RightEndWithTail = TalkPieceBase + 3;
constexpr int OutlineOf(int endPiece) {
    return endPiece + 4;
}
struct TalkPiece {
    int pieceNumber;
    const char* role;
};
inline constexpr std::array<TalkPiece, 8> TalkPieces{{
    {LeftEndWithTail, "left end with the tail"},
    {RightEnd, "right end"},
    {LeftEnd, "left end"},
    {RightEndWithTail, "right end with the tail"},
    {OutlineOf(LeftEndWithTail), "outline of piece 10000"},
    {OutlineOf(RightEnd), "outline of piece 10001"},
    {OutlineOf(LeftEnd), "outline of piece 10002"},
    {OutlineOf(RightEndWithTail), "outline of piece 10003"},
}};
constexpr int TalkRecordCount = int(TalkPieces.size());

// Pictures whose outlines must be equal, as [first, last] picture numbers.
struct Group {
    int first;
    int last;
};
inline constexpr std::array<Group, 4> IdenticalOutlines{{{11, 13}, {14, 16}, {17, 19}, {20, 22}}};

// Figure kind k is picture FirstFigure + k; its body colour is BodyColours[c], c the kind's
// colour (rgn::pictures::FigureColour).
constexpr int FirstFigure = 14;
inline constexpr std::array<std::uint32_t, 3> BodyColours{0x000000u, 0x800000u, 0x808080u};

// The outlines whose rectangles the catalogue lists one by one.
inline constexpr std::array<Rect, 24> Record0{{
    {12, 3, 17, 4},  {7, 4, 19, 5},    {6, 5, 17, 6},    {7, 6, 22, 7},    {7, 7, 24, 8},
    {4, 8, 25, 9},   {3, 9, 23, 10},   {2, 10, 21, 11},  {2, 11, 19, 13},  {3, 13, 5, 14},
    {6, 13, 20, 14}, {7, 14, 18, 15},  {8, 15, 16, 16},  {7, 16, 18, 17},  {7, 17, 19, 18},
    {6, 18, 21, 19}, {5, 19, 23, 20},  {3, 20, 25, 21},  {2, 21, 23, 22},  {3, 22, 8, 23},
    {9, 22, 15, 23}, {10, 23, 16, 24}, {11, 24, 16, 25}, {12, 25, 14, 26},
}};
inline constexpr std::array<Rect, 13> Record9{{
    {13, 5, 16, 6},
    {12, 6, 18, 7},
    {11, 7, 19, 9},
    {11, 9, 20, 12},
    {12, 12, 19, 13},
    {13, 13, 17, 14},
    {13, 14, 18, 15},
    {13, 15, 19, 16},
    {12, 16, 19, 18},
    {12, 18, 18, 19},
    {13, 19, 17, 20},
    {15, 20, 17, 21},
    {17, 21, 18, 23},
}};
inline constexpr std::array<Rect, 3> Record11{{{5, 2, 12, 5}, {2, 5, 151, 49}, {5, 49, 12, 52}}};

struct ListedRecord {
    int pictureNumber;
    const Rect* rects;
    int count;
};
inline constexpr std::array<ListedRecord, 3> ListedRecords{{
    {0, Record0.data(), int(Record0.size())},
    {9, Record9.data(), int(Record9.size())},
    {11, Record11.data(), int(Record11.size())},
}};

} // namespace rgn::catalogue
