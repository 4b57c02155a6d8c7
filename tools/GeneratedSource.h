#pragma once
// The C++ sources of InitRGNData and InitTalkRGNData: straight-line stores of every record, under
// one banner that names the tool and the pixel maps.

#include "tools/Outline.h"

#include <string>
#include <vector>

namespace art {

struct RecordSource {
    int number; // picture number, or balloon piece number
    std::string role;
    std::string mapPath; // the pixel map it came from, relative to the repository
    Outline outline;
};

std::string InitRGNDataSource(const std::vector<RecordSource>& pictures);
std::string InitTalkRGNDataSource(const std::vector<RecordSource>& pieces);

} // namespace art
