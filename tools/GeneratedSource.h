#pragma once
// The C++ source of InitRGNData: straight-line stores of every picture record.

#include "tools/Outline.h"

#include <string>
#include <vector>

namespace art {

struct RecordSource {
    int pictureNumber;
    std::string role;
    std::string mapPath; // the pixel map it came from, relative to the repository
    Outline outline;
};

std::string InitRGNDataSource(const std::vector<RecordSource>& records);

} // namespace art
