#pragma once
// The invariant of every outline record: its rectangles form a y-x banded region.
//
// - every rectangle is non-empty;
// - rectangles of one band share top and bottom, go left to right and never touch;
// - bands follow one another downwards without overlapping;
// - two bands that meet (one's bottom is the next one's top) differ in their runs, since equal
//   runs make one band;
// - the record's bound is the smallest rectangle holding all of them.
//
// The outline rule of the art tool gives such lists by construction; the tool checks what it
// generates with CheckBanded, and the tests check the filled stores with it.

#include "pictures/Catalogue.h"

#include <span>
#include <string>

namespace rgn::catalogue {

// Empty when the list keeps the invariant; otherwise what breaks first.
std::string CheckBanded(std::span<const Rect> rects, const Rect& bound);

// "(left, top, right, bottom)".
std::string ToString(const Rect& rect);

} // namespace rgn::catalogue
