#pragma once
// What changed between two pictures of a window, so that only that part is sent again.

#include <QImage>
#include <QRect>

namespace forms {

// The smallest rectangle, in the coordinates both areas are given in, outside which `after`
// (covering afterArea) shows the same pixels as `before` (covering beforeArea); empty when nothing
// changed. Pixels of afterArea outside beforeArea count as changed. Both pictures are
// Format_RGB32, as large as their areas.
QRect ChangedBand(const QImage& before, const QRect& beforeArea, const QImage& after,
                  const QRect& afterArea);

} // namespace forms
