#pragma once
// The outline rule: the pixels of a picture that are not of its key colour, as a y-x banded list
// of rectangles.
//
// Every row is cut into maximal runs of non-key pixels. Consecutive rows with the same runs form
// one band, and each band gives one rectangle per run, left to right. The result therefore keeps
// these invariants, which CheckBanded verifies on any list:
// - every rectangle is non-empty;
// - rectangles of one band share top and bottom, go left to right and never touch;
// - bands follow one another downwards without overlapping;
// - two bands that meet (one's bottom is the next one's top) have different runs, since equal
//   runs would have been one band;
// - the bound is the smallest rectangle holding all of them.

#include "rgn/mod_RGN_Catalogue.h"

#include <string>
#include <vector>

namespace art {

struct PixelMap;

using rgn::catalogue::Rect;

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

// Empty when the list keeps the invariants above; otherwise what breaks first.
std::string CheckBanded(const std::vector<Rect>& rects, const Rect& bound);

// The bands as a readable table, one line per band, for drawing to given numbers.
std::string DescribeBands(const Outline& outline);

std::string ToString(const Rect& rect);

} // namespace art
