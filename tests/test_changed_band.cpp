// The part of a window's picture that changed from one step to the next, the only part sent again.

#include "platform/forms/ChangedBand.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

constexpr QRgb Old = 0xFF102030;
constexpr QRgb New = 0xFFA0B0C0;

// A picture over `area` whose pixel (x, y), in area coordinates, is Old; `changed` lists the
// points that are New instead.
QImage picture(const QRect& area, const std::vector<QPoint>& changed = {}) {
    QImage image(area.size(), QImage::Format_RGB32);
    image.fill(Old);
    for (const QPoint& point : changed)
        image.setPixel(point - area.topLeft(), New);
    return image;
}

struct BandCase {
    std::string name;
    QRect before;
    QRect after;
    std::vector<QPoint> changed; // pixels of `after` that differ from `before`
    QRect band;
};

class ChangedBandTable : public testing::TestWithParam<BandCase> {};

TEST_P(ChangedBandTable, BoundsExactlyWhatDiffers) {
    const BandCase& row = GetParam();
    EXPECT_EQ(forms::ChangedBand(picture(row.before), row.before, picture(row.after, row.changed),
                                 row.after),
              row.band);
}

INSTANTIATE_TEST_SUITE_P(
    Steps, ChangedBandTable,
    testing::Values(
        BandCase{"Unchanged", QRect(3, 4, 6, 2), QRect(3, 4, 6, 2), {}, QRect()},
        // The line-up: one figure more on the right, the others as they were.
        BandCase{"GrownToTheRight", QRect(0, 0, 4, 2), QRect(0, 0, 6, 2), {}, QRect(4, 0, 2, 2)},
        BandCase{"GrownToTheLeft", QRect(2, 0, 4, 2), QRect(0, 0, 6, 2), {}, QRect(0, 0, 2, 2)},
        BandCase{"GrownOnBothSides", QRect(2, 0, 2, 2), QRect(0, 0, 6, 2), {}, QRect(0, 0, 6, 2)},
        BandCase{"GrownBelow", QRect(0, 0, 4, 2), QRect(0, 0, 4, 3), {}, QRect(0, 2, 4, 1)},
        BandCase{
            "OnePixelInside", QRect(0, 0, 5, 3), QRect(0, 0, 5, 3), {{2, 1}}, QRect(2, 1, 1, 1)},
        BandCase{"ScatteredPixels",
                 QRect(0, 0, 8, 4),
                 QRect(0, 0, 8, 4),
                 {{1, 0}, {6, 3}},
                 QRect(1, 0, 6, 4)},
        BandCase{"GrownRightAndChangedLeft",
                 QRect(0, 0, 4, 1),
                 QRect(0, 0, 6, 1),
                 {{1, 0}},
                 QRect(1, 0, 5, 1)},
        BandCase{"Disjoint", QRect(0, 0, 2, 2), QRect(5, 5, 2, 2), {}, QRect(5, 5, 2, 2)}),
    [](const testing::TestParamInfo<BandCase>& info) { return info.param.name; });

} // namespace
