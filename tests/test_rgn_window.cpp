// Shaped windows: a window sized after a picture, cut to its outline and painted with it, in the
// fixed order of MakeRGNWindowEx; outlines at offsets and united shapes; the failures that end the
// process; and the region handles that calls leave behind.

#include "tests/support/RegionTesting.h"

#include "pictures/Catalogue.h"
#include "rgn/mod_RGN_Data.h"
#include "rgn/mod_RGN_Proc.h"
#include "rgn/mod_RGN_UserFunction.h"

#include "platform/win32/Win32.h"
#include "platform/forms/Form.h"
#include "platform/forms/Process.h"
#include "platform/forms/Screen.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <ostream>
#include <string>

namespace rgn::catalogue {
// The test framework finds this by argument-dependent lookup, so it has to sit in the namespace of
// Row. Declared elsewhere, it would be passed over and a failing case would be printed some other
// way, for example as raw bytes.
void PrintTo(const Row& row, std::ostream* out) {
    *out << "picture " << row.pictureNumber;
}
} // namespace rgn::catalogue

namespace {

using namespace region_testing;
using rgn::MakeRGNWindow;
using rgn::MakeRGNWindowEx;

// A background colour that no picture uses, so that a pixel left unpainted shows.
constexpr win32::COLORREF Background = win32::RGB(0, 96, 160);
// Has to keep the same three components as Background: the window is cleared with that one, while
// expected images are filled with this one.
const QColor BackgroundColour(0, 96, 160);

class ShapedWindow : public testing::Test {
protected:
    // The twip and pixel figures in these tests assume 15 twips to a pixel, as in 600 twips for 40
    // pixels. On another scale the assertions here stop the test before its body runs, instead of
    // letting every later figure fail.
    void SetUp() override {
        ASSERT_EQ(forms::Screen::TwipsPerPixelX(), 15.0f);
        ASSERT_EQ(forms::Screen::TwipsPerPixelY(), 15.0f);
        window.SetBackColor(Background);
    }

    // A window that is not any picture's size, with a small square shape and a daub of red in
    // its image, drawn without persistent drawing: every step shows against it.
    void MakeUnrelatedWindow() {
        // 600 by 300 twips is 40 by 20 pixels, the size that the death test below looks for in its
        // message.
        window.Move(0, 0, 600, 300);
        win32::SetWindowRgn(window.hWnd(), win32::CreateRectRgn(0, 0, 5, 5), -1);
        Daub(window, QRect(1, 1, 10, 10), Qt::red);
        window.SetAutoRedraw(false);
    }

    // What a window of this size shows after a clear and, when given, one picture painted at at.
    QImage Expected(int pictureNumber = -1, QPoint at = QPoint(0, 0)) {
        // Takes the window's size at the moment of the call, so it must be called after the
        // operation under test, which may resize the window. A negative picture number leaves the
        // plain background.
        QImage image = Filled(window.size(), BackgroundColour);
        if (pictureNumber >= 0)
            Stamp(image, pictureNumber, at);
        return image;
    }

    forms::Form window{QStringLiteral("frmShaped")};
};

// ShapedWindow already derives from testing::Test, so the parameter comes in through
// WithParamInterface. TestWithParam would bring in a second Test base.
class EveryPicture : public ShapedWindow,
                     public testing::WithParamInterface<rgn::catalogue::Row> {};

TEST_P(EveryPicture, TakesItsSizeOutlineAndPicture) {
    const rgn::catalogue::Row& row = GetParam();
    // Counted after the fixture has built its window, so the difference measured at the end
    // belongs to the one call below.
    const int liveBefore = LiveGdiObjects();
    MakeRGNWindow(row.pictureNumber, window, true);

    EXPECT_EQ(window.Width(), float(row.windowWidthTwips));
    EXPECT_EQ(window.Height(), float(row.windowHeightTwips));
    EXPECT_EQ(window.mask(), PictureOutline(row.pictureNumber));
    EXPECT_TRUE(PaintsImage(window, Expected(row.pictureNumber)));
    EXPECT_FALSE(win32::DeviceContextOf(window.hDC())->clip().has_value())
        << "painting must remove its clip region";
    EXPECT_EQ(LiveGdiObjects(), liveBefore + 1) << "one region, the shape, and none from painting";
}

INSTANTIATE_TEST_SUITE_P(Catalogue, EveryPicture, testing::ValuesIn(rgn::catalogue::Rows),
                         [](const auto& info) {
                             // Gives names such as Picture14. The framework requires unique names,
                             // so a picture number listed twice in the catalogue would be
                             // rejected.
                             return "Picture" + std::to_string(info.param.pictureNumber);
                         });

struct StepsCase {
    const char* name;
    int steps;
};
void PrintTo(const StepsCase& row, std::ostream* out) {
    *out << row.name;
}

class Steps : public ShapedWindow, public testing::WithParamInterface<StepsCase> {};

TEST_P(Steps, RunInOrderAndAlwaysClear) {
    const int steps = GetParam().steps;
    MakeUnrelatedWindow();
    // Read after the unrelated window is set up and before the call, because a run without the
    // shape bit must leave exactly this region in place.
    const QRegion earlierShape = window.mask();

    MakeRGNWindowEx(17, window, steps, 0, 0, false);

    EXPECT_TRUE(rgn::RegionDataReady);
    // The setup turned persistent drawing off. The call must turn it on and leave it on, even when
    // no step is requested.
    EXPECT_TRUE(window.AutoRedraw());
    if (steps & rgn::StepSize) {
        // 480 by 570 twips is 32 by 38 pixels, the size of picture 17. Without the size bit the
        // window stays at 600 by 300 twips.
        EXPECT_EQ(window.Width(), 480.0f);
        EXPECT_EQ(window.Height(), 570.0f);
    } else {
        EXPECT_EQ(window.Width(), 600.0f);
        EXPECT_EQ(window.Height(), 300.0f);
    }
    EXPECT_EQ(window.mask(), (steps & rgn::StepShape) ? PictureOutline(17) : earlierShape);
    // Without the paint bit the whole image must be background, so the red daub has to disappear
    // even with steps 0.
    EXPECT_TRUE(PaintsImage(window, Expected((steps & rgn::StepPaint) ? 17 : -1)));
}

INSTANTIATE_TEST_SUITE_P(Bits, Steps,
                         testing::Values(StepsCase{"Nothing", 0}, StepsCase{"ShapeOnly", 2},
                                         StepsCase{"SizeAndShape", 3},
                                         StepsCase{"SizeShapeAndPaint", 7}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(ShapedWindow, WithoutPaintTheImageIsClearedToTheBackground) {
    MakeRGNWindow(14, window, true);
    // The last argument only decides about painting: this second call still sizes and shapes, but
    // wipes the picture painted by the first.
    MakeRGNWindow(14, window, false);
    EXPECT_EQ(window.Width(), 480.0f);
    EXPECT_EQ(window.mask(), PictureOutline(14));
    EXPECT_TRUE(PaintsImage(window, Expected()));
}

TEST_F(ShapedWindow, ASecondPictureReplacesTheFirstOutlineAndImage) {
    const int liveBefore = LiveGdiObjects();
    MakeRGNWindow(14, window, true);
    MakeRGNWindow(17, window, true);
    EXPECT_EQ(window.mask(), PictureOutline(17));
    EXPECT_TRUE(PaintsImage(window, Expected(17)));
    EXPECT_EQ(LiveGdiObjects(), liveBefore + 1) << "the first shape is freed when replaced";
}

TEST_F(ShapedWindow, AddingToTheShapeUnitesOutlinesAtTheirOffsets) {
    // 1500 twips is 100 pixels each way. The calls below omit the size step, so the window keeps
    // this size while the outlines are added.
    window.Move(0, 0, 1500, 1500);
    const int liveBefore = LiveGdiObjects();

    // A window without a shape contributes nothing to the union.
    MakeRGNWindowEx(14, window, rgn::StepShape, 0, 0, true);
    EXPECT_EQ(window.mask(), PictureOutline(14));

    // The final true joins the new outline to the present shape instead of replacing it. The
    // offsets are twips: 150 / 15 moves this outline 10 pixels right, and 300 / 15 moves the next
    // one 20 pixels down.
    MakeRGNWindowEx(17, window, rgn::StepShape, 150, 0, true);
    MakeRGNWindowEx(20, window, rgn::StepShape, 0, 300, true);
    EXPECT_EQ(window.mask(),
              PictureOutline(14) | PictureOutline(17, {10, 0}) | PictureOutline(20, {0, 20}));
    EXPECT_EQ(LiveGdiObjects(), liveBefore + 1) << "copies of the present shape are deleted";
}

struct OffsetCase {
    const char* name;
    float offsetX;
    float offsetY;
    // The expected offset, worked out by hand. 149 / 15 is 9.93 and gives 9, and -20 / 15 is -1.33
    // and gives -1, where rounding down would give -2.
    QPoint pixels;
};
void PrintTo(const OffsetCase& row, std::ostream* out) {
    *out << row.name;
}

class Offsets : public ShapedWindow, public testing::WithParamInterface<OffsetCase> {};

TEST_P(Offsets, MoveOutlineAndPictureTogether) {
    const OffsetCase& row = GetParam();
    window.Move(0, 0, 900, 900);
    // Shape and paint run in one call with the same offsets, so a conversion that differed between
    // the two steps would fail one of the checks below.
    MakeRGNWindowEx(14, window, rgn::StepShape | rgn::StepPaint, row.offsetX, row.offsetY, false);
    EXPECT_EQ(window.mask(), PictureOutline(14, row.pixels));
    EXPECT_TRUE(PaintsImage(window, Expected(14, row.pixels)));
}

// Twips become pixels by rounding and dividing with truncation toward zero.
INSTANTIATE_TEST_SUITE_P(Twips, Offsets,
                         testing::Values(OffsetCase{"X150YMinus20", 150, -20, {10, -1}},
                                         OffsetCase{"X149Y150", 149, 150, {9, 10}},
                                         OffsetCase{"XMinus20Y149", -20, 149, {-1, 9}}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(ShapedWindowStore, TheFirstCallFillsThePictureStoreOnceEvenWithNoSteps) {
    // The stores are globals that stay filled once any earlier test has used them, so the empty
    // state can only be relied on in a new process.
    InFreshProcess([] {
        EXPECT_FALSE(rgn::RegionDataReady);
        EXPECT_EQ(rgn::PictureRGNData[14].rdh.nCount, 0u);
        forms::Form window(QStringLiteral("frmFirst"));
        MakeRGNWindowEx(14, window, 0, 0, 0, false);
        EXPECT_TRUE(rgn::RegionDataReady);
        EXPECT_EQ(rgn::PictureRGNData[14].rdh.nCount, 34u);

        // Were the store filled again, the record would get all its rectangles back.
        rgn::PictureRGNData[14].rdh.nCount = 1;
        MakeRGNWindow(14, window, false);
        const win32::RECT& first = rgn::PictureRGNData[14].rects[0];
        // A RECT stores its right and bottom edges, while QRegion takes a width and a height,
        // hence the subtractions.
        EXPECT_EQ(window.mask(), QRegion(first.left, first.top, first.right - first.left,
                                         first.bottom - first.top));
    });
}

// A number whose record is empty or that addresses no record at all.
struct NoRecordCase {
    const char* name;
    int pictureNumber;
    int steps;
};
void PrintTo(const NoRecordCase& row, std::ostream* out) {
    *out << row.name;
}

// The framework runs suites whose names end in DeathTest before the others.
class ShapedWindowDeathTest : public ShapedWindow,
                              public testing::WithParamInterface<NoRecordCase> {};

TEST_P(ShapedWindowDeathTest, ANumberWithoutRegionDataEndsTheProcess) {
    const NoRecordCase& row = GetParam();
    MakeUnrelatedWindow();
    const QRegion earlierShape = window.mask();
    // The statement runs in a child process, so changes to the window there never reach this one.
    // What happened to it can only be reported through stderr, which the pattern is matched
    // against.
    EXPECT_EXIT(
        {
            // Tell, as the process ends, whether the steps before the failure left the window as
            // it was.
            forms::SetEndHandler([&](int) {
                // Every case asks for sizing, since 3, 5 and 7 all contain bit 1, yet the window
                // must still measure 40 by 20 pixels when the process ends.
                std::fprintf(stderr, "window %dx%d, shape %s\n", window.width(), window.height(),
                             window.mask() == earlierShape ? "kept" : "changed");
            });
            MakeRGNWindowEx(row.pictureNumber, window, row.steps, 0, 0, false);
        },
        testing::ExitedWithCode(1),
        "message box: It failed in reading of region data\\.\nwindow 40x20, shape kept");
}

// Record 23 lies within the picture store but is empty, and is tried once with shaping and once
// with painting alone, so that each step meets the failure by itself. The other numbers sit just
// outside the two valid ranges, such as 9999 and 10008 around 10000 to 10007.
INSTANTIATE_TEST_SUITE_P(Numbers, ShapedWindowDeathTest,
                         testing::Values(NoRecordCase{"EmptyRecord23Shaped", 23, 3},
                                         NoRecordCase{"EmptyRecord23Painted", 23, 5},
                                         NoRecordCase{"BelowZero", -1, 7},
                                         NoRecordCase{"PastThePictureStore", 24, 7},
                                         NoRecordCase{"BelowTheBalloonPieces", 9999, 7},
                                         NoRecordCase{"PastTheBalloonPieces", 10008, 7}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(ShapedWindowRefusedDeathTest, AWindowThatRefusesItsShapeEndsTheProcess) {
    RefusingForm window(QStringLiteral("frmRefusing"));
    // Picture 14 has region data, so the call gets past the reading failure tested above and ends
    // with a different message when the window refuses the shape.
    EXPECT_EXIT(MakeRGNWindow(14, window, true), testing::ExitedWithCode(1),
                "message box: It failed in plastic surgery of a window\\.");
}

} // namespace
