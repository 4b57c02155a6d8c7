#pragma once
// The art tool's second step: tracing the outline of every picture and balloon piece and checking
// it. A picture must match its catalogue row (size, key colour, rectangles, pixels, bound, the
// listed rectangles) and share its outline with the pictures of its group; every record must fit
// its store and keep the banded invariant.

#include "tools/GeneratedSource.h"
#include "tools/Sources.h"

#include <set>
#include <string>
#include <vector>

namespace art {

struct CheckResult {
    std::vector<RecordSource> pictures;   // by picture number
    std::vector<RecordSource> talkPieces; // by piece number
    std::string report;                   // what misses, with the bands of what misses
    std::string contrastTable;            // how well each digit, figure and puff reads on the desktops
    bool allMatch = true;
    // False when a record would not fit its store, or a piece is not one of the store's: the
    // generated sources would then write past the stores, so the tool writes nothing.
    bool fitsStores = true;
};

// `explain` names pictures or pieces whose bands are reported even when they match.
CheckResult TraceAndCheck(const Sources& sources, const std::set<int>& explain);

} // namespace art
