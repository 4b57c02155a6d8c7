/*
 * Gathers the output files in memory, keyed by relative path, so that one set of bytes can either
 * be written to a folder or be compared with what is on disk. MakeOutputs fills the map;
 * WriteOutputs and CompareOutputs walk it in path order and do not change it.
 */
#include "tools/Outputs.h"

#include "tools/ContactSheet.h"
#include "tools/GeneratedSource.h"
#include "tools/ThemeIcons.h"

#include <fstream>

namespace art {

Outputs MakeOutputs(const Sources& sources, const CheckResult& traced) {
    Outputs outputs;
    std::vector<SheetPicture> sheet;
    for (const PictureSource& picture : sources.pictures) {
        outputs["pictures/" + PictureName(picture.row->pictureNumber) + ".bmp"] =
            BmpFile(picture.map);
        // The sheet keeps the address of the map inside `sources`, so the loop variable has to
        // stay a reference. Reading pixel (0, 0) needs a map that is not empty, which a successful
        // parse ensures.
        sheet.push_back({picture.row->pictureNumber, &picture.map, picture.map.at(0, 0)});
    }
    outputs["pictures/zivo.ico"] = IcoFile(sources.icon);
    outputs["pictures/zivo.png"] = IconPng(sources.icon);
    outputs["pictures/contact-sheet.png"] = ContactSheetPng(sheet, sources.icon);
    // main looks each of these sizes up again with at(), which throws if an entry is absent, so
    // both loops must use ThemeIconSizes and ThemeIconPath.
    for (const int size : ThemeIconSizes) {
        outputs[ThemeIconPath(size)] = IconPng(ThemeIconMap(sources.icon, size));
    }
    const std::string pictures = InitRGNDataSource(traced.pictures);
    outputs["rgn/mod_RGN_Data_Pictures.cpp"] = Bytes(pictures.begin(), pictures.end());
    const std::string talk = InitTalkRGNDataSource(traced.talkPieces);
    outputs["rgn/mod_RGN_Data_Talk.cpp"] = Bytes(talk.begin(), talk.end());
    return outputs;
}

std::string WriteOutputs(const std::filesystem::path& folder, const Outputs& outputs) {
    for (const auto& [relative, bytes] : outputs) {
        const std::filesystem::path path = folder / relative;
        // Passing an error code selects the overload that does not throw. A folder that could not
        // be made shows up as a failed stream below.
        std::error_code error;
        std::filesystem::create_directories(path.parent_path(), error);
        std::ofstream out(path, std::ios::binary | std::ios::trunc);
        out.write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
        // Closing flushes the last buffered bytes, so the test that follows also catches a write
        // that fails only then. Files written before a failure stay in place.
        out.close();
        if (!out) {
            return path.string();
        }
    }
    return {};
}

std::string CompareOutputs(const std::filesystem::path& root, const Outputs& outputs) {
    std::string report;
    for (const auto& [relative, bytes] : outputs) {
        std::string present;
        if (!ReadWholeFile(root / relative, present)) {
            // The comparison goes by byte, so a changed line ending counts as a difference.
            report += relative + ": missing\n";
        } else if (present != std::string(bytes.begin(), bytes.end())) {
            report += relative + ": differs from what the pixel maps give\n";
        }
    }
    return report;
}

} // namespace art
