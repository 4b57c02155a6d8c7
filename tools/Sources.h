#pragma once
// The art tool's first step: reading every pixel map of the repository. A map that cannot be
// read or parsed stops the tool before anything is checked or written.

#include "pictures/Catalogue.h"
#include "tools/PixelMap.h"

#include <array>
#include <filesystem>
#include <string>
#include <vector>

namespace art {

// Each balloon end is drawn once: its piece is the drawing, its outline piece the black pixels.
struct BalloonEnd {
    int piece;
    int outlinePiece;
    const char* mapName; // pictures/src/<mapName>.txt
};
inline constexpr std::array<BalloonEnd, 4> BalloonEnds{{
    {10000, 10004, "balloon-left-with-tail"},
    {10001, 10005, "balloon-right"},
    {10002, 10006, "balloon-left"},
    {10003, 10007, "balloon-right-with-tail"},
}};

struct PictureSource {
    const rgn::catalogue::Row* row;
    std::string mapPath; // relative to the repository
    PixelMap map;
};

struct BalloonSource {
    BalloonEnd end;
    std::string mapPath;
    PixelMap map;
};

struct Sources {
    std::vector<PictureSource> pictures; // in catalogue order, so index = picture number
    std::vector<BalloonSource> balloonEnds;
    PixelMap icon;
};

struct ReadSourcesResult {
    Sources sources;
    std::string error; // empty on success; otherwise "path: what is wrong"
};

ReadSourcesResult ReadSources(const std::filesystem::path& root);

// A picture's two-digit name, shared by its map and its file: "07" for pictures/src/07.txt and
// pictures/07.bmp.
std::string PictureName(int pictureNumber);

// The whole file as bytes in a string; false when it cannot be read.
bool ReadWholeFile(const std::filesystem::path& path, std::string& text);

} // namespace art
