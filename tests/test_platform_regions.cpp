// Regions, brushes and window shapes behind 32-bit handles.

#include "tests/support/FakeNativeFrame.h"
#include "tests/support/QtPrinters.h"

#include "platform/win32/Win32.h"
#include "platform/forms/Form.h"
#include "platform/forms/PictureBox.h"

#include <gtest/gtest.h>

#include <algorithm>

#include <cmath>
#include <limits>
#include <vector>

using namespace win32;

namespace {

// A region data block: a header and its rectangles, as a stored record lays them out.
struct Block {
    // The rectangles must follow the header directly, because ExtCreateRegion gets only the
    // header's address and a byte count and reads the rectangles from behind it.
    RGNDATAHEADER header{};
    // blockOf copies its list in here without checking its length, so a block can hold at most
    // four rectangles. Unused places stay zero.
    RECT rects[4]{};
};

// Fills in a header that agrees with its rectangles: two of them give a count of 2 and 32 bytes of
// rectangle data. The bounds stay all zero, and the tests below still get correct regions from
// such blocks, so the bounds in the header do not shape the result.
Block blockOf(std::vector<RECT> rects) {
    Block block;
    block.header = {
        32, RDH_RECTANGLES, DWORD(rects.size()), DWORD(16 * rects.size()), {0, 0, 0, 0}};
    for (std::size_t i = 0; i < rects.size(); ++i)
        block.rects[i] = rects[i];
    return block;
}

// The byte count a caller passes for a truthful block, 32 + 2 * 16 = 64 for two rectangles. The
// malformed rows give their count by hand instead, since there the count or the header may be the
// part that is wrong.
DWORD bytesOf(const Block& block) {
    return block.header.dwSize + block.header.nRgnSize;
}

// Leaves each point where it is: factors of 1 on the diagonal, 0 beside it and no shift.
constexpr XFORM Identity{1, 0, 0, 1, 0, 0};
constexpr LONG IntMin = std::numeric_limits<LONG>::min();
constexpr LONG IntMax = std::numeric_limits<LONG>::max();

// The byte count is kept apart from the block so that a row can claim fewer bytes than its header
// calls for.
struct BadBlockCase {
    const char* name;
    Block block;
    DWORD bytes;
};
// Names the row in test listings.
void PrintTo(const BadBlockCase& row, std::ostream* out) {
    *out << row.name;
}

class ExtCreateRegionRefuses : public testing::TestWithParam<BadBlockCase> {};

TEST_P(ExtCreateRegionRefuses, MalformedBlocks) {
    // Counted before the call, so that a refusal which returns 0 but leaves a region behind is
    // noticed too.
    const int before = LiveGdiObjectCount();
    EXPECT_EQ(ExtCreateRegion(&Identity, GetParam().bytes, &GetParam().block.header), 0);
    EXPECT_EQ(LiveGdiObjectCount(), before);
}

// Takes the block by value, so TwoRects itself stays well formed. The other header fields and the
// rectangles keep their good values, which leaves the changed field as the one reason for a
// refusal.
Block withHeader(Block block, DWORD size, DWORD type) {
    block.header.dwSize = size;
    block.header.iType = type;
    return block;
}

const Block TwoRects = blockOf({{0, 0, 4, 2}, {1, 2, 3, 5}});

// The count of 32 + 16 leaves out the second rectangle of TwoRects, and 16 does not even cover the
// header. An empty rectangle spoils the block although its neighbour is good. The last two rows
// have edges that fit an int and sizes that do not: IntMax - IntMin is 4294967295, and IntMax -
// (-2) is two more than an int holds.
INSTANTIATE_TEST_SUITE_P(
    Blocks, ExtCreateRegionRefuses,
    testing::Values(BadBlockCase{"AllZero", Block{}, 32},
                    BadBlockCase{"AllZeroWithRoom", Block{}, sizeof(Block)},
                    BadBlockCase{"HeaderSize", withHeader(TwoRects, 28, 1), 64},
                    BadBlockCase{"Type", withHeader(TwoRects, 32, 2), 64},
                    BadBlockCase{"CountTooShortForTheRectangles", TwoRects, 32 + 16},
                    BadBlockCase{"CountShorterThanAHeader", TwoRects, 16},
                    BadBlockCase{"EmptyRectangle", blockOf({{0, 0, 4, 2}, {3, 2, 3, 5}}), 64},
                    BadBlockCase{"InvertedRectangle", blockOf({{4, 0, 0, 2}}), 48},
                    BadBlockCase{"WidthOverflowsInt", blockOf({{IntMin, 0, IntMax, 2}}), 48},
                    BadBlockCase{"HeightOverflowsInt", blockOf({{0, -2, 4, IntMax}}), 48}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(Regions, AWellFormedBlockBecomesItsRectangles) {
    const HRGN region = ExtCreateRegion(&Identity, bytesOf(TwoRects), &TwoRects.header);
    ASSERT_NE(region, 0);
    // RECT stores right and bottom edges that lie just outside, while QRegion takes a width and a
    // height: {1, 2, 3, 5} becomes 2 wide and 3 high at (1, 2).
    EXPECT_EQ(*RegionOf(region), QRegion(0, 0, 4, 2) + QRegion(1, 2, 2, 3));
    RECT box{};
    // The result tells the kind of region, complex because two rectangles are left after merging.
    // The box spans both, from the top of the first to the bottom of the second.
    EXPECT_EQ(GetRgnBox(region, &box), COMPLEXREGION);
    EXPECT_EQ(box.left, 0);
    EXPECT_EQ(box.top, 0);
    EXPECT_EQ(box.right, 4);
    EXPECT_EQ(box.bottom, 5);
    EXPECT_EQ(ExtCreateRegion(nullptr, bytesOf(TwoRects), &TwoRects.header) != 0, true);
    DeleteObject(region);
}

// Blocks in any order or cut: each gives exactly the rectangles that adding its rectangles one
// by one gives, the form regions are compared and handed out in.
TEST(Regions, ABlockInAnyOrderGivesTheRegionOfItsRectangles) {
    // A region keeps its rectangles in bands from top to bottom, and from left to right within a
    // band. The overlapping pair therefore becomes three: x 0 to 4 for y 0 to 1, x 0 to 6 for y 1
    // to 2, and x 2 to 6 for y 2 to 4. In the last row the first two merge into one of height 3,
    // and the wider third stays apart.
    const std::vector<std::vector<RECT>> blocks = {
        {{0, 0, 4, 2}, {6, 0, 9, 2}, {1, 2, 3, 5}}, // bands already
        {{1, 2, 3, 5}, {0, 0, 4, 2}},               // bottom band first
        {{6, 0, 9, 2}, {0, 0, 4, 2}},               // right before left
        {{0, 0, 4, 2}, {4, 0, 9, 2}},               // touching within a band
        {{0, 0, 4, 2}, {0, 2, 4, 5}},               // one band cut in two
        {{0, 0, 4, 2}, {2, 1, 6, 4}},               // overlapping
        {{0, 0, 4, 2}, {6, 0, 9, 3}},               // one top, two heights
        {{0, 0, 4, 2}, {0, 2, 4, 3}, {0, 3, 5, 4}}, // two of three bands merge
    };
    for (const std::vector<RECT>& rects : blocks) {
        const Block block = blockOf(rects);
        // Built by Qt's own union, one rectangle at a time, so the expected bands do not depend on
        // how ExtCreateRegion reads a block.
        QRegion expected;
        for (const RECT& r : rects)
            expected += QRect(r.left, r.top, r.right - r.left, r.bottom - r.top);
        const HRGN region = ExtCreateRegion(&Identity, bytesOf(block), &block.header);
        ASSERT_NE(region, 0);
        // A copy, since the region behind the handle is gone after DeleteObject.
        const QRegion made = *RegionOf(region);
        // Comparing the lists checks the order and the cuts of the rectangles as well as the area
        // they cover.
        EXPECT_EQ(std::vector<QRect>(made.begin(), made.end()),
                  std::vector<QRect>(expected.begin(), expected.end()))
            << "from " << rects.size() << " rectangles starting at " << rects[0].left << ","
            << rects[0].top;
        DeleteObject(region);
    }
}

TEST(Regions, OnlyTheIdentityTransformIsTaken) {
    const int before = LiveGdiObjectCount();
    // A shift, a scaling, a quarter turn and a factor that is not a number. NAN is unequal to
    // everything, so it passes for 1 if the check asks whether a factor is smaller or greater, and
    // is refused if it asks for equality.
    for (const XFORM& transform : {XFORM{1, 0, 0, 1, 3, 0}, XFORM{2, 0, 0, 2, 0, 0},
                                   XFORM{0, 1, -1, 0, 0, 0}, XFORM{NAN, 0, 0, 1, 0, 0}}) {
        EXPECT_EQ(ExtCreateRegion(&transform, bytesOf(TwoRects), &TwoRects.header), 0)
            << transform.eM11 << " " << transform.eM12 << " " << transform.eDx;
    }
    EXPECT_EQ(LiveGdiObjectCount(), before);
}

// Edges as far out as an int goes work; a step past them is refused instead of wrapping.
TEST(Regions, CoordinatesAtTheLimitsOfAnIntNeverOverflow) {
    const int before = LiveGdiObjectCount();
    // Both edges are valid ints, but the width between them is 4294967295.
    EXPECT_EQ(CreateRectRgn(IntMin, 0, IntMax, 1), 0);
    // The edges come in reverse order here. From -1 up to IntMax is IntMax + 1, one more than a
    // height can hold.
    EXPECT_EQ(CreateRectRgn(0, IntMax, 1, -1), 0);

    // A box 4 wide and 3 high in the far upper right corner, with its right edge on IntMax and its
    // top on IntMin. Any step further right or up leaves the range.
    const Block edge = blockOf({{IntMax - 4, IntMin, IntMax, IntMin + 3}});
    const HRGN region = ExtCreateRegion(&Identity, bytesOf(edge), &edge.header);
    ASSERT_NE(region, 0);
    RECT box{};
    EXPECT_EQ(GetRgnBox(region, &box), SIMPLEREGION);
    EXPECT_EQ(box.right, IntMax);
    EXPECT_EQ(box.top, IntMin);
    // A refused move must leave the region where it was. The move by IntMin below starts from the
    // old place: IntMax - 4 + IntMin is -5, and IntMax + IntMin is -1.
    EXPECT_EQ(OffsetRgn(region, 1, 0), RGN_ERROR);
    EXPECT_EQ(OffsetRgn(region, 0, -1), RGN_ERROR);
    EXPECT_EQ(OffsetRgn(region, IntMin, 0), SIMPLEREGION);
    EXPECT_EQ(GetRgnBox(region, &box), SIMPLEREGION);
    EXPECT_EQ(box.left, -5);
    EXPECT_EQ(box.right, -1);

    // The widest region that starts at 0. It cannot move right at all, but it can go left by the
    // whole of IntMin, which puts its edges at IntMin and -1 with the width unchanged.
    const HRGN wide = CreateRectRgn(0, 0, IntMax, 1);
    ASSERT_NE(wide, 0);
    EXPECT_EQ(OffsetRgn(wide, 1, 0), RGN_ERROR);
    EXPECT_EQ(OffsetRgn(wide, IntMin, 0), SIMPLEREGION);
    EXPECT_EQ(GetRgnBox(wide, &box), SIMPLEREGION);
    EXPECT_EQ(box.left, IntMin);
    EXPECT_EQ(box.right, -1);
    DeleteObject(region);
    DeleteObject(wide);
    EXPECT_EQ(LiveGdiObjectCount(), before);
}

TEST(Regions, CombineOffsetAndDeleteWithLiveCounts) {
    const int before = LiveGdiObjectCount();
    const HRGN a = CreateRectRgn(0, 0, 2, 2);
    const HRGN b = CreateRectRgn(5, 5, 6, 7);
    const HRGN empty = CreateRectRgn(0, 0, 0, 0);
    // An empty region is an object like the others and has to be deleted as well.
    EXPECT_EQ(LiveGdiObjectCount(), before + 3);
    EXPECT_TRUE(RegionOf(empty)->isEmpty());

    // The target is also one of the sources, so the union has to be complete before the old region
    // of the target is given up.
    EXPECT_EQ(CombineRgn(a, b, a, RGN_OR), COMPLEXREGION);
    EXPECT_EQ(*RegionOf(a), QRegion(0, 0, 2, 2) + QRegion(5, 5, 1, 2));
    // The move changes the region in place and the handle stays valid: (5, 5) moves by (-5, 10) to
    // (0, 15).
    EXPECT_EQ(OffsetRgn(b, -5, 10), SIMPLEREGION);
    EXPECT_EQ(*RegionOf(b), QRegion(0, 15, 1, 2));
    EXPECT_EQ(CombineRgn(empty, empty, a, RGN_OR), COMPLEXREGION);

    EXPECT_EQ(DeleteObject(a), 1);
    EXPECT_EQ(DeleteObject(a), 0) << "a handle is freed once";
    // A deleted handle as a source makes the call fail.
    EXPECT_EQ(CombineRgn(b, a, b, RGN_OR), RGN_ERROR);
    DeleteObject(b);
    DeleteObject(empty);
    EXPECT_EQ(LiveGdiObjectCount(), before);
}

// The text has the form of the stage's tag, a handle, a comma and a second number. The handle must
// come back from its decimal digits unchanged, or the region could be neither found nor freed.
TEST(Regions, HandlesSurviveARoundTripThroughDecimalText) {
    const HRGN region = CreateRectRgn(1, 2, 3, 4);
    const QString text = QString::number(region) + QStringLiteral(",1");
    const HRGN back = HRGN(text.section(QLatin1Char(','), 0, 0).toInt());
    EXPECT_EQ(back, region);
    EXPECT_NE(RegionOf(back), nullptr);
    DeleteObject(back);
}

TEST(Brushes, FillARegionOfADeviceContext) {
    forms::Form form(QStringLiteral("brushes"));
    form.Move(0, 0, 150, 150);
    form.SetBackColor(RGB(255, 255, 255));
    // Counted once the form is set up, so that just the brush and the region of this test make a
    // difference.
    const int before = LiveGdiObjectCount();
    const LOGBRUSH solid{BS_SOLID, RGB(128, 0, 0), 0};
    const HBRUSH brush = CreateBrushIndirect(&solid);
    // One row of three pixels, x 2 to 4 at y 3. The checks take its first and last pixel, then the
    // nearest ones to the right and below, where an edge counted as inside would show.
    const HRGN area = CreateRectRgn(2, 3, 5, 4);
    EXPECT_EQ(FillRgn(form.hDC(), area, brush), 1);
    EXPECT_EQ(testing_support::Painted(form).pixelColor(2, 3), QColor(128, 0, 0));
    EXPECT_EQ(testing_support::Painted(form).pixelColor(4, 3), QColor(128, 0, 0));
    EXPECT_EQ(testing_support::Painted(form).pixelColor(5, 3), QColor(Qt::white));
    EXPECT_EQ(testing_support::Painted(form).pixelColor(2, 4), QColor(Qt::white));
    DeleteObject(brush);
    DeleteObject(area);
    EXPECT_EQ(LiveGdiObjectCount(), before);
}

// Gives each test a form of its own, so no shape set in one test is left for the next.
class WindowShapes : public testing::Test {
protected:
    forms::Form form{QStringLiteral("shaped")};
};

TEST_F(WindowShapes, TheWindowOwnsTheRegionItTakes) {
    form.Move(0, 0, 300, 300);
    const int before = LiveGdiObjectCount();
    const HRGN first = CreateRectRgn(0, 0, 4, 4);
    // A successful call passes the region to the window. From here on the caller must neither use
    // nor delete the handle.
    ASSERT_NE(SetWindowRgn(form.hWnd(), first, -1), 0);
    EXPECT_EQ(form.mask(), QRegion(0, 0, 4, 4));
    EXPECT_EQ(RegionOf(first), nullptr) << "the caller's handle is no longer valid";
    EXPECT_EQ(DeleteObject(first), 0);
    EXPECT_EQ(LiveGdiObjectCount(), before + 1) << "the shape is alive, owned by the window";

    const HRGN second = CreateRectRgn(1, 1, 2, 2);
    SetWindowRgn(form.hWnd(), second, -1);
    EXPECT_EQ(LiveGdiObjectCount(), before + 1) << "the window frees its previous shape";

    // GetWindowRgn writes into a region that exists already, so the caller makes an empty one
    // first. It receives a copy, which the caller still has to delete.
    const HRGN copy = CreateRectRgn(0, 0, 0, 0);
    EXPECT_EQ(GetWindowRgn(form.hWnd(), copy), SIMPLEREGION);
    EXPECT_EQ(*RegionOf(copy), QRegion(1, 1, 1, 1));
    DeleteObject(copy);

    SetWindowRgn(form.hWnd(), 0, -1);
    EXPECT_TRUE(form.mask().isEmpty()) << "a null region removes the shape";
    EXPECT_EQ(LiveGdiObjectCount(), before);
}

// A window without a shape is reported as an error, which keeps it apart from a window whose shape
// is empty.
TEST_F(WindowShapes, AWindowWithoutShapeLeavesTheCopyEmpty) {
    const HRGN copy = CreateRectRgn(0, 0, 0, 0);
    EXPECT_EQ(GetWindowRgn(form.hWnd(), copy), RGN_ERROR);
    EXPECT_TRUE(RegionOf(copy)->isEmpty());
    DeleteObject(copy);
}

TEST_F(WindowShapes, ChildControlsTakeShapesToo) {
    forms::PictureBox* box = form.AddPictureBox(QStringLiteral("Box"));
    ASSERT_NE(box, nullptr);
    EXPECT_EQ(form.AddPictureBox(QStringLiteral("Box")), nullptr) << "the name is in use";
    EXPECT_EQ(box->geometry(), QRect(0, 0, 32, 32));
    // The region needs no variable and no DeleteObject, because the control owns it once the call
    // succeeds. Edges 1 to 3 and 0 to 18 give the mask its 2 by 18 pixels.
    SetWindowRgn(box->hWnd(), CreateRectRgn(1, 0, 3, 18), -1);
    EXPECT_EQ(box->mask(), QRegion(1, 0, 2, 18));
}

TEST_F(WindowShapes, UnloadingFreesTheShape) {
    const int before = LiveGdiObjectCount();
    // Made with new because Unload ends the form's life, which a form on the stack would not
    // survive.
    auto* doomed = new forms::Form(QStringLiteral("doomed"));
    SetWindowRgn(doomed->hWnd(), CreateRectRgn(0, 0, 3, 3), -1);
    forms::PictureBox* child = doomed->AddPictureBox(QStringLiteral("child"));
    SetWindowRgn(child->hWnd(), CreateRectRgn(0, 0, 1, 1), -1);
    EXPECT_EQ(LiveGdiObjectCount(), before + 2);
    // Read before Unload, since the form must not be used through its pointer afterwards. The
    // search in the loaded forms compares the address alone.
    const HWND handle = doomed->hWnd();
    doomed->Unload();
    EXPECT_EQ(LiveGdiObjectCount(), before);
    const std::vector<forms::Form*> loaded = forms::LoadedForms();
    EXPECT_EQ(std::find(loaded.begin(), loaded.end(), doomed), loaded.end());
    EXPECT_EQ(SetWindowRgn(handle, CreateRectRgn(0, 0, 1, 1), -1), 0) << "the handle is gone";
}

TEST(DeviceContexts, ClippingAndBlockCopies) {
    forms::Form source(QStringLiteral("source"));
    forms::Form target(QStringLiteral("target"));
    source.Move(0, 0, 150, 150);
    target.Move(0, 0, 150, 150);
    source.SetBackColor(RGB(0, 0, 255));
    target.SetBackColor(RGB(255, 255, 255));
    const HRGN clip = CreateRectRgn(0, 0, 2, 10);
    EXPECT_NE(SelectClipRgn(target.hDC(), clip), RGN_ERROR);
    // The clip still holds for the copy below, so the device context does not depend on the
    // caller's region after SelectClipRgn.
    DeleteObject(clip);
    // The copy covers x and y from 1 to 3, and the clip ends before x 2, so only the column at x 1
    // reaches the target. The call still reports success.
    EXPECT_EQ(BitBlt(target.hDC(), 1, 1, 3, 3, source.hDC(), 0, 0, SRCCOPY), 1);
    QImage image = testing_support::Painted(target);
    EXPECT_EQ(image.pixelColor(1, 1), QColor(Qt::blue)) << "inside the clip";
    EXPECT_EQ(image.pixelColor(2, 1), QColor(Qt::white)) << "outside the clip";
    // A null region lifts the clip. The same copy then fills its whole square, with (3, 3) as the
    // last pixel inside.
    SelectClipRgn(target.hDC(), 0);
    EXPECT_FALSE(DeviceContextOf(target.hDC())->clip().has_value());
    BitBlt(target.hDC(), 1, 1, 3, 3, source.hDC(), 0, 0, SRCCOPY);
    image = testing_support::Painted(target);
    EXPECT_EQ(image.pixelColor(3, 3), QColor(Qt::blue));
    EXPECT_EQ(image.pixelColor(4, 4), QColor(Qt::white));
    EXPECT_EQ(BitBlt(target.hDC(), 0, 0, 1, 1, source.hDC(), 0, 0, 0x00EE0086), 0)
        << "only the plain copy is offered";
}

TEST(DeviceContexts, ClearingAfterDrawingGivesAUniformImage) {
    forms::Form form(QStringLiteral("clearing"));
    form.Move(0, 0, 600, 600);
    form.SetBackColor(RGB(0, 0, 0));
    const LOGBRUSH solid{BS_SOLID, RGB(255, 0, 0), 0};
    const HBRUSH brush = CreateBrushIndirect(&solid);
    // Two places far apart, so a clear that remembers what was drawn has to cover both of them.
    for (const QRect& r : {QRect(1, 1, 3, 3), QRect(30, 30, 5, 5)}) {
        // QRect::right() is the last column inside, and CreateRectRgn wants the edge after it: x 1
        // with width 3 has right() 3 and needs 4.
        const HRGN area = CreateRectRgn(r.left(), r.top(), r.right() + 1, r.bottom() + 1);
        FillRgn(form.hDC(), area, brush);
        DeleteObject(area);
    }
    form.Cls();
    QImage uniform(testing_support::Painted(form).size(), QImage::Format_RGB32);
    uniform.fill(Qt::black);
    // Both images are brought to one format first, so the comparison is about colours and not
    // about how the pixels are stored.
    EXPECT_EQ(testing_support::Painted(form).convertToFormat(QImage::Format_RGB32), uniform);
    // No Cls follows: setting the background colour has to repaint the whole form by itself.
    form.SetBackColor(RGB(10, 20, 30));
    uniform.fill(QColor(10, 20, 30));
    EXPECT_EQ(testing_support::Painted(form).convertToFormat(QImage::Format_RGB32), uniform);
    DeleteObject(brush);
}

TEST(Twips, ConversionsRoundHalvesToEven) {
    struct Row {
        double twips;
        double twipsPerPixel;
        int pixels;
    };
    // A partial pixel is cut off towards zero: 149 / 15 is 9.93 and gives 9, and -20 / 15 is -1.33
    // and gives -1, not -2. Zero twips give 0 even with a divisor that would itself round to 0.
    for (const Row& row : {Row{150, 15, 10}, Row{149, 15, 9}, Row{-20, 15, -1}, Row{-14, 15, 0},
                           Row{22.5, 15, 1}, Row{7.5, 15, 0}, Row{120, 12, 10}, Row{119, 12, 9},
                           Row{150, 14.5, 10}, Row{150, 15.5, 9}, Row{0, 0.4, 0}})
        EXPECT_EQ(TwipsToPixels(row.twips, row.twipsPerPixel), row.pixels)
            << row.twips << " twips at " << row.twipsPerPixel;
    struct Back {
        double pixels;
        double twipsPerPixel;
        int twips;
    };
    // Here the product is rounded, with halves going to the even neighbour: 0.5 * 15 is 7.5 and
    // gives 8, while 0.5 * 13 is 6.5 and gives 6.
    for (const Back& row : {Back{1, 15, 15}, Back{1, 12, 12}, Back{0.5, 15, 8}, Back{0.5, 13, 6},
                            Back{738, 15, 11070}, Back{-0.5, 1, 0}, Back{2.5, 1, 2}})
        EXPECT_EQ(PixelsToTwips(row.pixels, row.twipsPerPixel), row.twips)
            << row.pixels << " pixels at " << row.twipsPerPixel;
}

} // namespace
