// zivo-art: turns the text pixel maps of pictures/src into the committed art files.
//
//     zivo-art [--root DIR] [--out DIR] [--check] [--explain N]...
//
// --root DIR   the repository to read pictures/src from (default: the current directory)
// --out DIR    write the outputs under DIR instead of the repository, with the same relative
//              paths (pictures/00.bmp, ..., rgn/mod_RGN_Data_Pictures.cpp, the theme icons in
//              data/icons/hicolor)
// --check      write nothing; report every output that differs from the file in the repository
// --explain N  print the bands of picture N even when it matches its catalogue row
//
// Every picture is checked against its catalogue row; a picture that misses it is reported with
// its numbers and its bands. The exit status is 0 when everything matches (and, with --check,
// every file is up to date), 1 when something does not, 2 for unreadable input or bad usage.

#include "rgn/mod_RGN_Catalogue.h"
#include "tools/BitmapFiles.h"
#include "tools/ContactSheet.h"
#include "tools/GeneratedSource.h"
#include "tools/Outline.h"
#include "tools/Palette.h"
#include "tools/PixelMap.h"
#include "tools/ThemeIcons.h"

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <vector>

namespace fs = std::filesystem;
using namespace art;
namespace catalogue = rgn::catalogue;

namespace {

constexpr const char* SourceDir = "pictures/src";
constexpr const char* GeneratedPath = "rgn/mod_RGN_Data_Pictures.cpp";

struct Options {
    fs::path root = ".";
    fs::path out;
    bool check = false;
    std::set<int> explain;
};

bool ReadFile(const fs::path& path, std::string& text) {
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        return false;
    }
    std::ostringstream buffer;
    buffer << in.rdbuf();
    text = buffer.str();
    return true;
}

std::string TwoDigits(int n) {
    return (n < 10 ? "0" : "") + std::to_string(n);
}

std::string Rgb(std::uint32_t rgb) {
    char text[16];
    std::snprintf(text, sizeof text, "#%06X", unsigned(rgb));
    return text;
}

// Compares one picture with its catalogue row; returns the problems, one per line.
std::string RowProblems(const catalogue::Row& row, const PixelMap& map, const Outline& outline) {
    std::string problems;
    if (map.width != row.width || map.height != row.height) {
        problems += "  size " + std::to_string(map.width) + " x " + std::to_string(map.height) +
                    ", want " + std::to_string(row.width) + " x " + std::to_string(row.height) +
                    "\n";
        return problems;
    }
    const std::uint32_t key = RgbOf(map.at(0, 0));
    if (key != catalogue::KeyRgb(row.key)) {
        problems += "  key colour (top-left pixel) " + Rgb(key) + ", want " +
                    Rgb(catalogue::KeyRgb(row.key)) + "\n";
    }
    if (int(outline.rects.size()) != row.rectangleCount) {
        problems += "  rectangles " + std::to_string(outline.rects.size()) + " in " +
                    std::to_string(outline.bands.size()) + " bands, want " +
                    std::to_string(row.rectangleCount) + "\n";
    }
    if (outline.pixelCount != row.outlinePixels) {
        problems += "  pixels " + std::to_string(outline.pixelCount) + ", want " +
                    std::to_string(row.outlinePixels) + " (" +
                    (outline.pixelCount > row.outlinePixels ? "remove " : "add ") +
                    std::to_string(std::abs(outline.pixelCount - row.outlinePixels)) + ")\n";
    }
    if (!(outline.bound == row.bound)) {
        problems += "  rcBound " + ToString(outline.bound) + ", want " + ToString(row.bound) + "\n";
    }
    for (const catalogue::ListedRecord& listed : catalogue::ListedRecords) {
        if (listed.pictureNumber != row.pictureNumber) {
            continue;
        }
        for (int i = 0; i < listed.count; ++i) {
            if (i >= int(outline.rects.size()) ||
                !(outline.rects[std::size_t(i)] == listed.rects[i])) {
                problems += "  rectangle " + std::to_string(i) + " is " +
                            (i < int(outline.rects.size()) ? ToString(outline.rects[std::size_t(i)])
                                                           : std::string("missing")) +
                            ", want " + ToString(listed.rects[i]) + "\n";
                break;
            }
        }
    }
    if (outline.rects.size() > std::size_t(39)) {
        problems += "  more than the 39 rectangles a record holds\n";
    }
    const std::string banded = CheckBanded(outline.rects, outline.bound);
    if (!banded.empty()) {
        problems += "  not banded: " + banded + "\n";
    }
    return problems;
}

int Usage() {
    std::cerr << "usage: zivo-art [--root DIR] [--out DIR] [--check] [--explain N]...\n";
    return 2;
}

} // namespace

int main(int argc, char** argv) {
    Options options;
    for (int i = 1; i < argc; ++i) {
        const std::string argument = argv[i];
        const bool hasValue = i + 1 < argc;
        if (argument == "--root" && hasValue) {
            options.root = argv[++i];
        } else if (argument == "--out" && hasValue) {
            options.out = argv[++i];
        } else if (argument == "--check") {
            options.check = true;
        } else if (argument == "--explain" && hasValue) {
            options.explain.insert(std::atoi(argv[++i]));
        } else {
            return Usage();
        }
    }
    if (options.out.empty()) {
        options.out = options.root;
    }

    // Read every map first, so that a broken one stops the tool before anything is written.
    std::vector<PixelMap> maps;
    for (const catalogue::Row& row : catalogue::Rows) {
        const std::string relative =
            std::string(SourceDir) + "/" + TwoDigits(row.pictureNumber) + ".txt";
        std::string text;
        if (!ReadFile(options.root / relative, text)) {
            std::cerr << relative << ": cannot read\n";
            return 2;
        }
        ParseResult parsed = ParsePixelMap(text, false);
        if (!parsed.error.empty()) {
            std::cerr << relative << ": " << parsed.error << "\n";
            return 2;
        }
        maps.push_back(std::move(parsed.map));
    }
    PixelMap icon;
    {
        const std::string relative = std::string(SourceDir) + "/icon.txt";
        std::string text;
        if (!ReadFile(options.root / relative, text)) {
            std::cerr << relative << ": cannot read\n";
            return 2;
        }
        ParseResult parsed = ParsePixelMap(text, true);
        if (parsed.error.empty() && (parsed.map.width != 32 || parsed.map.height != 32)) {
            parsed.error = "the icon must be 32 x 32";
        }
        if (!parsed.error.empty()) {
            std::cerr << relative << ": " << parsed.error << "\n";
            return 2;
        }
        icon = std::move(parsed.map);
    }

    bool allMatch = true;
    std::vector<RecordSource> records;
    std::vector<SheetPicture> sheet;
    for (const catalogue::Row& row : catalogue::Rows) {
        const PixelMap& map = maps[std::size_t(row.pictureNumber)];
        const int keyIndex = map.at(0, 0);
        const std::string mapPath =
            std::string(SourceDir) + "/" + TwoDigits(row.pictureNumber) + ".txt";
        Outline outline = OutlineOf(map, keyIndex);
        const std::string problems = RowProblems(row, map, outline);
        if (!problems.empty()) {
            allMatch = false;
            std::cout << "picture " << row.pictureNumber << " (" << row.role << ", " << mapPath
                      << ") misses its catalogue row:\n"
                      << problems;
        }
        if (!problems.empty() || options.explain.count(row.pictureNumber) != 0) {
            std::cout << "picture " << row.pictureNumber << ": " << outline.rects.size()
                      << " rectangles, " << outline.pixelCount << " pixels, rcBound "
                      << ToString(outline.bound) << ", bands:\n"
                      << DescribeBands(outline);
        }
        records.push_back({row.pictureNumber, row.role, mapPath, std::move(outline)});
        sheet.push_back({row.pictureNumber, &map, keyIndex});
    }
    for (const catalogue::Group& group : catalogue::IdenticalOutlines) {
        for (int n = group.first + 1; n <= group.last; ++n) {
            const Outline& first = records[std::size_t(group.first)].outline;
            const Outline& other = records[std::size_t(n)].outline;
            bool same = first.rects.size() == other.rects.size();
            for (std::size_t i = 0; same && i < first.rects.size(); ++i) {
                same = first.rects[i] == other.rects[i];
            }
            if (!same) {
                allMatch = false;
                std::cout << "picture " << n << " does not share the outline of picture "
                          << group.first << "\n";
            }
        }
    }

    std::map<std::string, Bytes> outputs;
    for (const catalogue::Row& row : catalogue::Rows) {
        outputs["pictures/" + TwoDigits(row.pictureNumber) + ".bmp"] =
            BmpFile(maps[std::size_t(row.pictureNumber)]);
    }
    outputs["pictures/zivo.ico"] = IcoFile(icon);
    outputs["pictures/zivo.png"] = IconPng(icon);
    outputs["pictures/contact-sheet.png"] = ContactSheetPng(sheet, icon);
    for (const int size : ThemeIconSizes) {
        outputs[ThemeIconPath(size)] = IconPng(ThemeIconMap(icon, size));
    }
    const std::string source = InitRGNDataSource(records);
    outputs[GeneratedPath] = Bytes(source.begin(), source.end());

    if (options.check) {
        bool upToDate = true;
        for (const auto& [relative, bytes] : outputs) {
            std::string present;
            if (!ReadFile(options.root / relative, present)) {
                std::cout << relative << ": missing\n";
                upToDate = false;
            } else if (present != std::string(bytes.begin(), bytes.end())) {
                std::cout << relative << ": differs from what the pixel maps give\n";
                upToDate = false;
            }
        }
        return allMatch && upToDate ? 0 : 1;
    }

    for (const auto& [relative, bytes] : outputs) {
        const fs::path path = options.out / relative;
        std::error_code error;
        fs::create_directories(path.parent_path(), error);
        std::ofstream out(path, std::ios::binary | std::ios::trunc);
        out.write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
        if (!out) {
            std::cerr << path.string() << ": cannot write\n";
            return 2;
        }
    }
    return allMatch ? 0 : 1;
}
