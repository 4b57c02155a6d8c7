#pragma once
// The art tool's last steps: making the bytes of every output file from the maps and the traced
// records, then either writing them or comparing them with the files in the repository.
//
// Every output is named by its path relative to the repository: pictures/00.bmp to 22.bmp, the
// icon files, the contact sheet, the theme icons in data/icons/hicolor, and the two generated
// sources rgn/mod_RGN_Data_Pictures.cpp and rgn/mod_RGN_Data_Talk.cpp.

#include "tools/BitmapFiles.h"
#include "tools/Checks.h"
#include "tools/Sources.h"

#include <filesystem>
#include <map>
#include <string>

namespace art {

using Outputs = std::map<std::string, Bytes>;

Outputs MakeOutputs(const Sources& sources, const CheckResult& traced);

// Writes every output under `folder`, making folders as needed. Empty on success; otherwise
// the path that could not be written.
std::string WriteOutputs(const std::filesystem::path& folder, const Outputs& outputs);

// One line for every output that is missing under `root` or differs from what it holds; empty
// when all are up to date.
std::string CompareOutputs(const std::filesystem::path& root, const Outputs& outputs);

} // namespace art
