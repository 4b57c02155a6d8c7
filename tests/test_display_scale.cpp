// The program on screens of other scales: DPI settings from 96 to 240 (the ratio follows them, at
// 15 twips per pixel), device pixel ratios whole and fractional, where pictures are drawn
// nearest-neighbour: each device pixel shows the picture pixel under its centre, and the user's
// own scale settings, which give other ratios and logical DPIs but the same twips per pixel.

#include "tests/support/FakeNativeFrame.h"
#include "tests/support/QtPrinters.h"

#include "rgn/frm_RGN_Picture.h"
#include "rgn/mod_RGN_Data.h"
#include "rgn/mod_RGN_Proc.h"
#include "rgn/mod_RGN_UserFunction.h"

#include "platform/win32/DevicePixels.h"
#include "platform/forms/Form.h"
#include "platform/forms/PictureBox.h"
#include "platform/forms/Screen.h"

#include <QGuiApplication>
#include <QPainter>
#include <QPixmap>
#include <QScreen>

#include <gtest/gtest.h>

#include <cmath>

namespace {

struct Scale {
    double devicePixelRatio;
    float twipsPerPixel;
};

// The scale this run was started with (QT_FONT_DPI or QT_SCALE_FACTOR, set by the test's
// registration). With a scale setting of the user's own (scaling turned off, the ratio rounded)
// the registration names the ratio it gives; the twips per pixel stay those of the pictures.
Scale expectedScale() {
    if (qEnvironmentVariableIsSet("ZIVO_EXPECTED_RATIO"))
        return {qEnvironmentVariable("ZIVO_EXPECTED_RATIO").toDouble(), 15.0f};
    if (qEnvironmentVariableIsSet("QT_SCALE_FACTOR"))
        return {qEnvironmentVariable("QT_SCALE_FACTOR").toDouble(), 15.0f};
    // A DPI setting gives the ratio of that many dots per inch over 96, and the logical DPI
    // stays 96: 15 twips per pixel at every setting.
    if (qEnvironmentVariableIsSet("QT_FONT_DPI"))
        return {qEnvironmentVariableIntValue("QT_FONT_DPI") / 96.0, 15.0f};
    return {1.0, 15.0f};
}

QRegion recordRegion(int pictureNumber) {
    const rgn::RGNDataRecord& record = rgn::PictureRGNData[pictureNumber];
    QRegion region;
    for (win32::DWORD i = 0; i < record.rdh.nCount; ++i) {
        const win32::RECT& r = record.rects[i];
        region += QRect(r.left, r.top, r.right - r.left, r.bottom - r.top);
    }
    return region;
}

TEST(DisplayScale, TwipsPerPixelAreThoseOfThePicturesAtTheRatio) {
    const Scale scale = expectedScale();
    EXPECT_EQ(QGuiApplication::primaryScreen()->devicePixelRatio(), scale.devicePixelRatio);
    EXPECT_EQ(forms::Screen::TwipsPerPixelX(), scale.twipsPerPixel);
    EXPECT_EQ(forms::Screen::TwipsPerPixelY(), scale.twipsPerPixel);
    EXPECT_EQ(rgn::PixelsToTwipsY(1), int(scale.twipsPerPixel));
    const QRect work = QGuiApplication::primaryScreen()->availableGeometry();
    EXPECT_EQ(rgn::GetTaskbarTop(), (work.top() + work.height()) * int(scale.twipsPerPixel));
}

// The picture pixel under the centre of a device pixel.
int underCentre(int device, double ratio) {
    return int(std::floor((device + 0.5) / ratio));
}

TEST(DisplayScale, EveryPictureFillsItsOutlineExactly) {
    const Scale scale = expectedScale();
    forms::Form form(QStringLiteral("scaled"));
    rgn::MakeRGNWindow(14, form, true);
    // The window keeps the picture's size in twips; the outline and the picture keep theirs in
    // pixels.
    EXPECT_EQ(form.width(), int(480 / scale.twipsPerPixel));
    EXPECT_EQ(form.height(), int(570 / scale.twipsPerPixel));
    const QRgb background = win32::ColourFromColorRef(form.BackColor()).rgb();
    for (int number = 0; number < rgn::PictureRecordCount - 1; ++number) {
        rgn::MakeRGNWindow(number, form, true);
        const QImage& picture = rgn::PictureHolder().pPicture(number);
        const QRegion outline = recordRegion(number);
        EXPECT_EQ(form.mask(), outline) << "picture " << number;
        const QImage& image = testing_support::Painted(form);
        ASSERT_EQ(image.width(), int(std::ceil(form.width() * scale.devicePixelRatio)));
        int wrong = 0;
        for (int y = 0; y < image.height(); ++y)
            for (int x = 0; x < image.width(); ++x) {
                const QPoint at(underCentre(x, scale.devicePixelRatio),
                                underCentre(y, scale.devicePixelRatio));
                // The window paints the box of its outline; the window system cuts the rest.
                if (!outline.boundingRect().contains(at))
                    continue;
                const QRgb expected = outline.contains(at) ? picture.pixel(at) : background;
                wrong += image.pixel(x, y) != expected ? 1 : 0;
            }
        EXPECT_EQ(wrong, 0) << "device pixels of picture " << number << " that are wrong";
    }
}

// What the balloon paints, in device pixels, with the frame control it draws into its picture
// (the ends' outline) painted over in white: the lines and the text are left.
QImage paintedWithoutFrame(forms::Form& balloon) {
    QImage image = testing_support::Painted(balloon);
    const auto frames = balloon.findChildren<forms::PictureBox*>();
    if (frames.size() != 1)
        return QImage();
    const QRegion frame = frames.front()->mask().translated(frames.front()->pos());
    QPainter painter(&image);
    painter.setClipRegion(win32::DeviceRegion(frame, expectedScale().devicePixelRatio));
    painter.fillRect(image.rect(), Qt::white);
    return image;
}

TEST(DisplayScale, TheBalloonsTextLiesInsideItsBody) {
    const Scale scale = expectedScale();
    forms::Form balloon(QStringLiteral("balloon"));
    const QString text = QStringLiteral("レベルを選ぶでござる。");
    rgn::MakeRGNTalkWindow(balloon, text, 3000, 3000, 0);
    const QImage image = paintedWithoutFrame(balloon);
    ASSERT_FALSE(image.isNull());
    // Between the two black lines (rows 1 and 15) only the text is dark.
    QRect ink;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x) {
            const QPoint at(underCentre(x, scale.devicePixelRatio),
                            underCentre(y, scale.devicePixelRatio));
            if (at.y() < 2 || at.y() > 14 || QColor(image.pixel(x, y)).lightness() >= 128)
                continue;
            ASSERT_TRUE(balloon.mask().contains(at)) << x << "," << y;
            ink |= QRect(at, QSize(1, 1));
        }
    const int start = int(128 / scale.twipsPerPixel);
    const int textPixels = int(balloon.TextWidth(text) / scale.twipsPerPixel);
    EXPECT_GE(ink.left(), start - 1);
    EXPECT_LE(ink.right(), start + textPixels);
    // The whole line, not its upper part only.
    EXPECT_GE(ink.height(), 9) << "ink rows " << ink.top() << " to " << ink.bottom();
}

TEST(DisplayScale, PrintedTextHasTheWidthItWasMeasuredAt) {
    const Scale scale = expectedScale();
    forms::Form balloon(QStringLiteral("balloon"));
    const QString text = QStringLiteral("レベルを選ぶでござる。");
    rgn::MakeRGNTalkWindow(balloon, text, 3000, 3000, 0);
    const int textPixels = int(balloon.TextWidth(text) / scale.twipsPerPixel);
    const int start = int(128 / scale.twipsPerPixel);
    const QImage image = paintedWithoutFrame(balloon).scaled(balloon.size());
    ASSERT_FALSE(image.isNull());
    int inkRight = -1;
    for (int y = 2; y < 15; ++y)
        for (int x = 0; x < image.width(); ++x)
            if (QColor(image.pixel(x, y)).lightness() < 128 && x > inkRight && x > start)
                inkRight = x;
    EXPECT_GT(inkRight, start + textPixels / 2);
    EXPECT_LE(inkRight, start + textPixels);
}

QRegion balloonPiece(int number) {
    const rgn::TalkRGNDataRecord& record = rgn::TalkRGNData[number - 10000];
    QRegion region;
    for (win32::DWORD i = 0; i < record.rdh.nCount; ++i) {
        const win32::RECT& r = record.rects[i];
        region += QRect(r.left, r.top, r.right - r.left, r.bottom - r.top);
    }
    return region;
}

// The balloon as the toolkit paints it, frame control included: every device pixel of the
// outline is black, and the left end (no text reaches it) is black on its outline and white
// inside it. The toolkit's own cut of the frame control used to leave white pixels in the outline
// and black ones beside it at fractional ratios.
TEST(DisplayScale, TheBalloonsOutlineFallsOnTheDevicePixelsOfItsShape) {
    const double ratio = expectedScale().devicePixelRatio;
    forms::Form balloon(QStringLiteral("balloon"));
    rgn::MakeRGNTalkWindow(balloon, QStringLiteral("レベルを選ぶでござる。"), 3000, 3000, 0);
    const QImage painted = balloon.grab().toImage().convertToFormat(QImage::Format_RGB32);
    ASSERT_GE(painted.width(), win32::DeviceEdge(balloon.width(), ratio));
    const int rightEnd = balloon.width() - 7;
    const QRegion outline = balloonPiece(10004) + balloonPiece(10005).translated(rightEnd, 0);
    const QRegion leftEnd = balloonPiece(10000);

    int outlineNotBlack = 0;
    for (const QRect& rect : win32::DeviceRegion(outline, ratio))
        for (int y = rect.top(); y <= rect.bottom(); ++y)
            for (int x = rect.left(); x <= rect.right(); ++x)
                outlineNotBlack += painted.pixel(x, y) != qRgb(0, 0, 0) ? 1 : 0;
    EXPECT_EQ(outlineNotBlack, 0);

    int insideNotWhite = 0;
    for (const QRect& rect : win32::DeviceRegion(leftEnd - outline, ratio))
        for (int y = rect.top(); y <= rect.bottom(); ++y)
            for (int x = rect.left(); x <= rect.right(); ++x)
                insideNotWhite += painted.pixel(x, y) != qRgb(255, 255, 255) ? 1 : 0;
    EXPECT_EQ(insideNotWhite, 0);
}

} // namespace
