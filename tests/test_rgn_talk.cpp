// The talk balloon: a window cut to two ends and a body strip sized to the text, a black frame
// control cut to the ends' outlines, two black lines along the body, the text inside it, and
// the placement on the given point; for both sides.

#include "tests/support/FakeNativeFrame.h"
#include "tests/support/RegionTesting.h"

#include "rgn/mod_RGN_Data.h"
#include "rgn/mod_RGN_Proc.h"
#include "rgn/mod_RGN_UserFunction.h"

#include "platform/win32/Win32.h"
#include "platform/forms/Form.h"
#include "platform/forms/PictureBox.h"
#include "platform/forms/Screen.h"

#include <gtest/gtest.h>

#include <ostream>
#include <string>

namespace {

using namespace region_testing;
using rgn::MakeRGNTalkWindow;

const QString FrameName = QStringLiteral("MakeRGNTalkWindowWaku");
const QString Request = QStringLiteral("レベルを選ぶでござる。");

// The point the tail touches, in twips.
constexpr float PointX = 1500;
constexpr float PointY = 3000;

forms::PictureBox* FrameOf(forms::Form& window) {
    return window.PictureBoxNamed(FrameName);
}

// The region mirrored left to right inside a window of the given width.
QRegion Mirrored(const QRegion& region, int width) {
    QRegion mirrored;
    for (const QRect& r : region)
        mirrored += QRect(width - 1 - r.right(), r.top(), r.width(), r.height());
    return mirrored;
}

// A pixel of the shape with one of its four neighbours outside it.
bool OnTheBorder(const QRegion& shape, QPoint p) {
    return shape.contains(p) &&
           (!shape.contains(p + QPoint(1, 0)) || !shape.contains(p - QPoint(1, 0)) ||
            !shape.contains(p + QPoint(0, 1)) || !shape.contains(p - QPoint(0, 1)));
}

bool IsWhite(QRgb rgb) {
    return (rgb & RGB_MASK) == 0xFFFFFFu;
}
bool IsBlack(QRgb rgb) {
    return (rgb & RGB_MASK) == 0u;
}

struct BalloonCase {
    const char* name;
    QString text;
    int side;
};
void PrintTo(const BalloonCase& row, std::ostream* out) {
    *out << row.name;
}

class Balloon : public testing::TestWithParam<BalloonCase> {
protected:
    void SetUp() override {
        ASSERT_EQ(forms::Screen::TwipsPerPixelX(), 15.0f);
        ASSERT_EQ(forms::Screen::TwipsPerPixelY(), 15.0f);
    }

    forms::Form talk{QStringLiteral("frmTalk")};
};

TEST_P(Balloon, IsCutSizedDrawnAndPlacedAfterItsText) {
    const BalloonCase& row = GetParam();
    MakeRGNTalkWindow(talk, row.text, PointX, PointY, row.side);

    EXPECT_EQ(talk.Caption(), QStringLiteral("MakeRGNTalkWindowTitle"));
    EXPECT_EQ(talk.FontName(), QStringLiteral("ＭＳ Ｐゴシック"));
    EXPECT_EQ(talk.FontSize(), 8.25);
    EXPECT_EQ(talk.BackColor(), win32::RGB(255, 255, 255));
    EXPECT_TRUE(talk.VisibleAsSet());

    // The text's width in the balloon's font, in whole pixels.
    const float textWidth = talk.TextWidth(row.text);
    ASSERT_EQ(int(textWidth) % 15, 0);
    EXPECT_EQ(textWidth == 0, row.text.isEmpty());
    const int text = int(textWidth) / 15;
    const int width = text + 15;

    EXPECT_EQ(talk.Width(), textWidth + 225);
    EXPECT_EQ(talk.Height(), 270.0f);
    EXPECT_EQ(talk.Top(), PointY - 270) << "the bottom edge lies on y";
    EXPECT_EQ(talk.Left(), row.side == 0 ? PointX : PointX - talk.Width());

    // The ends, the body between them, and the frame's outline pieces, for each side.
    QRegion shape;
    QRegion outline;
    QRect body;
    if (row.side == 0) {
        body = QRect(8, 1, text, 15);
        shape = BalloonPiece(10000) | BalloonPiece(10001, {text + 8, 0}) | body;
        outline = BalloonPiece(10004) | BalloonPiece(10005, {text + 8, 0});
    } else {
        body = QRect(7, 1, text + 1, 15);
        shape = BalloonPiece(10002) | BalloonPiece(10003, {text + 7, 0}) | body;
        outline = BalloonPiece(10006) | BalloonPiece(10007, {text + 7, 0});
    }
    EXPECT_EQ(talk.mask(), shape);

    ASSERT_EQ(talk.findChildren<forms::PictureBox*>(FrameName).size(), 1);
    forms::PictureBox& frame = *FrameOf(talk);
    EXPECT_EQ(frame.pos(), QPoint(0, 0));
    EXPECT_GE(frame.height(), 18);
    EXPECT_EQ(frame.width(), width);
    EXPECT_EQ(frame.mask(), outline);
    const QImage frameImage = testing_support::Painted(frame);
    for (const QRect& r : outline)
        for (int y = r.top(); y <= r.bottom(); ++y)
            for (int x = r.left(); x <= r.right(); ++x)
                ASSERT_TRUE(IsBlack(frameImage.pixel(x, y))) << "frame at " << x << ", " << y;

    // The window's own picture, inside its shape: the frame drawn into it, white, the two lines
    // along the body's first and last rows, and the text inside the body between them.
    const QImage image = testing_support::Painted(talk);
    ASSERT_EQ(image.size(), QSize(width, 18));
    const QRect inside = body.adjusted(0, 1, 0, -1);
    int textPixels = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x) {
            if (!shape.contains(QPoint(x, y)))
                continue;
            const QRgb pixel = image.pixel(x, y);
            if (outline.contains(QPoint(x, y)))
                ASSERT_TRUE(IsBlack(pixel)) << "frame drawn in at " << x << ", " << y;
            else if ((y == 1 || y == 15) && body.contains(x, y))
                ASSERT_TRUE(IsBlack(pixel)) << "line at " << x << ", " << y;
            else if (inside.contains(x, y))
                textPixels += IsWhite(pixel) ? 0 : 1;
            else
                ASSERT_TRUE(IsWhite(pixel)) << "outside the body at " << x << ", " << y;
        }
    EXPECT_EQ(textPixels > 20, !row.text.isEmpty()) << textPixels << " pixels of text";

    // What shows: the frame over the window. Outside the body's inside it is black exactly on
    // the outline pieces and the lines, white elsewhere, and the black closes around the shape:
    // no pixel at the shape's edge is white.
    EXPECT_EQ(outline - shape, QRegion()) << "the outline lies inside the shape";
    for (const QRect& r : shape)
        for (int y = r.top(); y <= r.bottom(); ++y)
            for (int x = r.left(); x <= r.right(); ++x) {
                if (inside.contains(x, y))
                    continue;
                const bool onOutline = outline.contains(QPoint(x, y));
                const QRgb seen = onOutline ? frameImage.pixel(x, y) : image.pixel(x, y);
                const bool onLine = (y == 1 || y == 15) && body.contains(x, y);
                if (onOutline || onLine)
                    ASSERT_TRUE(IsBlack(seen)) << "outline at " << x << ", " << y;
                else
                    ASSERT_TRUE(IsWhite(seen)) << "inside at " << x << ", " << y;
                if (OnTheBorder(shape, {x, y})) {
                    ASSERT_TRUE(onOutline || onLine)
                        << "a gap in the outline at " << x << ", " << y;
                }
            }
}

INSTANTIATE_TEST_SUITE_P(Texts, Balloon,
                         testing::Values(BalloonCase{"EmptyTailLeft", QString(), 0},
                                         BalloonCase{"RequestTailLeft", Request, 0},
                                         BalloonCase{"EmptyTailRight", QString(), 1},
                                         BalloonCase{"RequestTailRight", Request, 1}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(BalloonSides, TheRightTailedBalloonMirrorsTheLeftTailedOne) {
    forms::Form left(QStringLiteral("frmTalkLeft"));
    forms::Form right(QStringLiteral("frmTalkRight"));
    MakeRGNTalkWindow(left, Request, PointX, PointY, 0);
    MakeRGNTalkWindow(right, Request, PointX, PointY, 1);
    ASSERT_EQ(left.size(), right.size());
    EXPECT_EQ(right.mask(), Mirrored(left.mask(), left.width()));
    EXPECT_EQ(FrameOf(right)->mask(), Mirrored(FrameOf(left)->mask(), left.width()));
    EXPECT_EQ(right.x() + right.width(), left.x()) << "the right edge on x, the left edge on x";
}

TEST(BalloonReuse, ABalloonMadeAgainReusesItsFrameAndLooksLikeAFreshOne) {
    const int live = LiveGdiObjects();
    forms::Form again(QStringLiteral("frmTalkAgain"));
    MakeRGNTalkWindow(again, Request, PointX, PointY, 0);
    EXPECT_EQ(LiveGdiObjects(), live + 2) << "the window's shape and the frame's";
    MakeRGNTalkWindow(again, QStringLiteral("よし"), PointX, PointY, 0);
    EXPECT_EQ(again.findChildren<forms::PictureBox*>(FrameName).size(), 1);
    EXPECT_EQ(LiveGdiObjects(), live + 2);

    forms::Form fresh(QStringLiteral("frmTalkFresh"));
    MakeRGNTalkWindow(fresh, QStringLiteral("よし"), PointX, PointY, 0);
    EXPECT_EQ(again.geometry(), fresh.geometry());
    EXPECT_EQ(again.mask(), fresh.mask());
    EXPECT_EQ(FrameOf(again)->mask(), FrameOf(fresh)->mask());
    EXPECT_TRUE(PaintsImage(again, testing_support::Painted(fresh)));
    EXPECT_TRUE(PaintsImage(*FrameOf(again), testing_support::Painted(*FrameOf(fresh))));
}

TEST(BalloonStore, TheFirstBalloonFillsItsStoreOnceAfterThePictureStore) {
    InFreshProcess([] {
        forms::Form figure(QStringLiteral("frmMain"));
        rgn::MakeRGNWindow(14, figure, true);
        EXPECT_TRUE(rgn::RegionDataReady);
        EXPECT_FALSE(rgn::TalkRegionDataReady) << "the picture store leaves the balloon's alone";
        EXPECT_EQ(rgn::TalkRGNData[0].rdh.nCount, 0u);

        forms::Form talk(QStringLiteral("frmTalk"));
        MakeRGNTalkWindow(talk, QString(), PointX, PointY, 0);
        EXPECT_TRUE(rgn::TalkRegionDataReady);
        EXPECT_EQ(rgn::TalkRGNData[0].rdh.nCount, 9u);
        EXPECT_EQ(rgn::TalkRGNData[7].rdh.nCount, 15u);

        // Were the store filled again, piece 10001 would get all its rectangles back.
        rgn::TalkRGNData[1].rdh.nCount = 1;
        forms::Form next(QStringLiteral("frmTalkNext"));
        MakeRGNTalkWindow(next, QString(), PointX, PointY, 0);
        EXPECT_EQ(next.mask(), BalloonPiece(10000) | QRegion(8, 1, 1, 1));
    });
}

TEST(BalloonStore, ABalloonAsTheFirstOperationFillsBothStores) {
    InFreshProcess([] {
        forms::Form talk(QStringLiteral("frmTalk"));
        MakeRGNTalkWindow(talk, Request, PointX, PointY, 0);
        EXPECT_TRUE(rgn::RegionDataReady);
        EXPECT_TRUE(rgn::TalkRegionDataReady);
        EXPECT_EQ(rgn::PictureRGNData[14].rdh.nCount, 34u);
    });
}

} // namespace
