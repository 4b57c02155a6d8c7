/*
 * Loads the maps in a fixed order: the catalogue's pictures, the balloon ends, then the icon. Each
 * goes through ReadMap, which reads and parses the file and puts its relative path in front of any
 * message. ReadSources returns at the first failure, so its sources are complete only when the
 * error is empty.
 */
#include "tools/Sources.h"

#include <fstream>
#include <sstream>

namespace art {

namespace {

constexpr const char* SourceDir = "pictures/src";

// Reads and parses one map; on failure sets error and returns false.
bool ReadMap(const std::filesystem::path& root, const std::string& relative, bool allowTransparent,
             PixelMap& map, std::string& error) {
    std::string text;
    if (!ReadWholeFile(root / relative, text)) {
        error = relative + ": cannot read";
        return false;
    }
    ParseResult parsed = ParsePixelMap(text, allowTransparent);
    if (!parsed.error.empty()) {
        error = relative + ": " + parsed.error;
        return false;
    }
    // The caller's map is replaced only after a clean parse; on failure it keeps what it held.
    map = std::move(parsed.map);
    return true;
}

} // namespace

std::string PictureName(int pictureNumber) {
    return (pictureNumber < 10 ? "0" : "") + std::to_string(pictureNumber);
}

bool ReadWholeFile(const std::filesystem::path& path, std::string& text) {
    // Binary mode keeps line ends as they are on disk, which the byte comparison in CompareOutputs
    // depends on.
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        return false;
    }
    std::ostringstream buffer;
    buffer << in.rdbuf();
    text = buffer.str();
    return true;
}

ReadSourcesResult ReadSources(const std::filesystem::path& root) {
    ReadSourcesResult result;
    Sources& sources = result.sources;
    for (const rgn::catalogue::Row& row : rgn::catalogue::Rows) {
        // The stored pointer refers to the catalogue's own row because the loop variable is a
        // reference; the address of a copy would dangle after this pass.
        PictureSource picture{
            &row, std::string(SourceDir) + "/" + PictureName(row.pictureNumber) + ".txt", {}};
        if (!ReadMap(root, picture.mapPath, false, picture.map, result.error)) {
            return result;
        }
        sources.pictures.push_back(std::move(picture));
    }
    for (const BalloonEnd& end : BalloonEnds) {
        BalloonSource balloon{end, std::string(SourceDir) + "/" + end.mapName + ".txt", {}};
        if (!ReadMap(root, balloon.mapPath, false, balloon.map, result.error)) {
            return result;
        }
        sources.balloonEnds.push_back(std::move(balloon));
    }
    const std::string iconPath = std::string(SourceDir) + "/icon.txt";
    // Only the icon may use `transparent`; the other two loops pass false.
    if (!ReadMap(root, iconPath, true, sources.icon, result.error)) {
        return result;
    }
    // With a side of 32, the theme sizes 64, 128 and 256 are whole multiples and 48 is a multiple
    // of the half side.
    if (sources.icon.width != 32 || sources.icon.height != 32) {
        result.error = iconPath + ": the icon must be 32 x 32";
    }
    return result;
}

} // namespace art
