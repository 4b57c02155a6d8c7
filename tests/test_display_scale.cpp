// The program on screens of other scales: 120 DPI (12 twips per pixel) and a whole-number
// device pixel ratio of 2, where pictures are drawn at twice their size without smoothing.

#include "tests/support/QtPrinters.h"

#include "rgn/frm_RGN_Picture.h"
#include "rgn/mod_RGN_Data.h"
#include "rgn/mod_RGN_Proc.h"
#include "rgn/mod_RGN_UserFunction.h"

#include "platform/forms/Form.h"
#include "platform/forms/Screen.h"

#include <QGuiApplication>
#include <QScreen>

#include <gtest/gtest.h>

namespace {

struct Scale {
    double devicePixelRatio;
    float twipsPerPixel;
};

// The scale this run was started with (QT_FONT_DPI, set by the test's registration).
Scale expectedScale() {
    const int dpi = qEnvironmentVariableIntValue("QT_FONT_DPI");
    if (dpi == 192)
        return {2.0, 15.0f};
    if (dpi == 120)
        return {1.0, 12.0f};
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

TEST(DisplayScale, TwipsPerPixelFollowTheLogicalDpi) {
    const Scale scale = expectedScale();
    EXPECT_EQ(QGuiApplication::primaryScreen()->devicePixelRatio(), scale.devicePixelRatio);
    EXPECT_EQ(forms::Screen::TwipsPerPixelX(), scale.twipsPerPixel);
    EXPECT_EQ(forms::Screen::TwipsPerPixelY(), scale.twipsPerPixel);
    EXPECT_EQ(rgn::PixelsToTwipsY(1), int(scale.twipsPerPixel));
    const QRect work = QGuiApplication::primaryScreen()->availableGeometry();
    EXPECT_EQ(rgn::GetTaskbarTop(), (work.top() + work.height()) * int(scale.twipsPerPixel));
}

TEST(DisplayScale, APictureIsPaintedWholeAndCrisp) {
    const Scale scale = expectedScale();
    forms::Form form(QStringLiteral("scaled"));
    rgn::MakeRGNWindow(14, form, true);
    // The window keeps the picture's size in twips; the outline and the picture keep theirs in
    // pixels.
    EXPECT_EQ(form.width(), int(480 / scale.twipsPerPixel));
    EXPECT_EQ(form.height(), int(570 / scale.twipsPerPixel));
    EXPECT_EQ(form.mask(), recordRegion(14));

    const QImage& picture = rgn::PictureHolder().pPicture(14);
    const QImage& image = form.PersistentImage();
    const int ratio = int(scale.devicePixelRatio);
    ASSERT_EQ(image.width(), form.width() * ratio);
    const QRegion outline = recordRegion(14);
    for (int y = 0; y < picture.height(); ++y)
        for (int x = 0; x < picture.width(); ++x) {
            if (!outline.contains(QPoint(x, y)))
                continue;
            for (int dy = 0; dy < ratio; ++dy)
                for (int dx = 0; dx < ratio; ++dx)
                    ASSERT_EQ(image.pixel(x * ratio + dx, y * ratio + dy), picture.pixel(x, y))
                        << x << "," << y;
        }
}

TEST(DisplayScale, PrintedTextHasTheWidthItWasMeasuredAt) {
    const Scale scale = expectedScale();
    forms::Form balloon(QStringLiteral("balloon"));
    const QString text = QStringLiteral("レベルを選ぶでござる。");
    rgn::MakeRGNTalkWindow(balloon, text, 3000, 3000, 0);
    const int textPixels = int(balloon.TextWidth(text) / scale.twipsPerPixel);
    const int start = int(128 / scale.twipsPerPixel);
    const QImage image = balloon.PersistentImage().scaled(balloon.size());
    int inkRight = -1;
    for (int y = 2; y < 15; ++y)
        for (int x = 0; x < image.width(); ++x)
            if (QColor(image.pixel(x, y)).lightness() < 128 && x > inkRight && x > start)
                inkRight = x;
    EXPECT_GT(inkRight, start + textPixels / 2);
    EXPECT_LE(inkRight, start + textPixels);
}

} // namespace
