// zivo-art: turns the text pixel maps of pictures/src into the committed art files.
//
//     zivo-art [--root DIR] [--out DIR] [--check] [--contrast] [--icons] [--explain N]...
//
// --root DIR   the repository to read pictures/src from (default: the current directory)
// --out DIR    write the outputs under DIR instead of the repository, with the same relative
//              paths (pictures/00.bmp, ..., rgn/mod_RGN_Data_Pictures.cpp,
//              rgn/mod_RGN_Data_Talk.cpp, the theme icons in data/icons/hicolor)
// --check      write nothing; report every output that differs from the file in the repository
// --contrast   print, for every digit, figure and puff of smoke, the share of its edge that reads on
//              each of the desktops of tools/Contrast.h
// --icons      print the share of opaque pixels of the theme icon at every size
// --explain N  print the bands of picture or balloon piece N even when it matches
//
// The tool reads every map, traces and checks every outline, makes the output files, and then
// writes them or compares them with the repository. A picture that misses its catalogue row is
// reported with its numbers and its bands; the files are still written, so that the pictures can
// be looked at while drawing to the numbers, unless a record would not fit its store. The exit
// status is 0 when everything matches (and, with --check, every file is up to date), 1 when
// something does not (a figure or puff that does not read on a desktop, or a theme icon that
// does not fill its square as the 32 px one does, counts as not matching), 2 for unreadable input,
// an output that cannot be written, or bad usage.

#include "tools/Checks.h"
#include "tools/ContactSheet.h"
#include "tools/Outputs.h"
#include "tools/Sources.h"

#include <cstdlib>
#include <filesystem>
#include <iostream>
#include <set>
#include <string>
#include <vector>

namespace {

struct Options {
    std::filesystem::path root = ".";
    std::filesystem::path out;
    bool check = false;
    bool contrast = false;
    bool icons = false;
    std::set<int> explain;
};

bool ParseOptions(int argc, char** argv, Options& options) {
    for (int i = 1; i < argc; ++i) {
        const std::string argument = argv[i];
        const bool hasValue = i + 1 < argc;
        if (argument == "--root" && hasValue) {
            options.root = argv[++i];
        } else if (argument == "--out" && hasValue) {
            options.out = argv[++i];
        } else if (argument == "--check") {
            options.check = true;
        } else if (argument == "--contrast") {
            options.contrast = true;
        } else if (argument == "--icons") {
            options.icons = true;
        } else if (argument == "--explain" && hasValue) {
            options.explain.insert(std::atoi(argv[++i]));
        } else {
            return false;
        }
    }
    if (options.out.empty()) {
        options.out = options.root;
    }
    return true;
}

} // namespace

int main(int argc, char** argv) {
    Options options;
    if (!ParseOptions(argc, argv, options)) {
        std::cerr << "usage: zivo-art [--root DIR] [--out DIR] [--check] [--contrast] [--icons] "
                     "[--explain N]...\n";
        return 2;
    }

    const art::ReadSourcesResult read = art::ReadSources(options.root);
    if (!read.error.empty()) {
        std::cerr << read.error << "\n";
        return 2;
    }

    const art::CheckResult traced = art::TraceAndCheck(read.sources, options.explain);
    if (options.contrast) {
        std::cout << traced.contrastTable;
    }
    std::cout << traced.report;

    if (!traced.fitsStores) {
        std::cout << "nothing written or compared: a record does not fit its store\n";
        return 1;
    }
    const art::Outputs outputs = art::MakeOutputs(read.sources, traced);
    std::vector<art::IconFill> fills;
    for (const int size : art::ThemeIconSizes) {
        fills.push_back(art::MeasureIconPng(size, outputs.at(art::ThemeIconPath(size))));
    }
    if (options.icons) {
        std::cout << art::IconTable(fills);
    }
    const std::string iconProblems = art::IconProblems(fills);
    std::cout << iconProblems;
    const bool allMatch = traced.allMatch && iconProblems.empty();
    if (options.check) {
        const std::string stale = art::CompareOutputs(options.root, outputs);
        std::cout << stale;
        return allMatch && stale.empty() ? 0 : 1;
    }
    const std::string unwritten = art::WriteOutputs(options.out, outputs);
    if (!unwritten.empty()) {
        std::cerr << unwritten << ": cannot write\n";
        return 2;
    }
    return allMatch ? 0 : 1;
}
