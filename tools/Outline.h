#pragma once
// The outline rule: the pixels of a picture that are not of its key colour, as a y-x banded list
// of rectangles.
//
// Every row is cut into maximal runs of outline pixels. Consecutive rows with the same runs form
// one band, and each band gives one rectangle per run, left to right. The result therefore keeps
// the invariant of pictures/BandedRegion.h, which CheckBanded verifies on any list.

#include "pictures/BandedRegion.h"

#include <string>
#include <vector>

namespace art {

struct PixelMap;

using rgn::catalogue::CheckBanded;
using rgn::catalogue::Rect;
using rgn::catalogue::ToString;

struct Run {
    int start; // first column
    int end;   // first column after the run
    friend bool operator==(const Run&, const Run&) = default;
};

struct Band {
    int top;
    int bottom; // first row after the band
    std::vector<Run> runs;
};

struct Outline {
    std::vector<Band> bands;
    std::vector<Rect> rects;
    Rect bound{0, 0, 0, 0};
    int pixelCount = 0;
};

// keyIndex is the palette index of the key colour; every other pixel is inside the outline.
Outline OutlineOf(const PixelMap& map, int keyIndex);

// The pixels of one colour only: a balloon end's black border.
Outline OutlineOfColour(const PixelMap& map, int colourIndex);

// The bands as a readable table, one line per band, for drawing to given numbers.
std::string DescribeBands(const Outline& outline);

} // namespace art
