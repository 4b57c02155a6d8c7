#pragma once
// Helpers for the shaped-window, stage and balloon tests: expected outlines built straight from
// the stored records, expected images built pixel by pixel from the pictures, an image comparison
// that says where two images differ, a window that refuses shapes, a message-box recorder, and a
// way to run a check in a process whose engine state is as at start.

#include "tests/support/FakeNativeFrame.h"
#include "tests/support/QtPrinters.h"
#include "tests/support/RecordRegion.h"

#include "rgn/mod_RGN_Data.h"

#include "platform/win32/HandleTable.h"
#include "platform/forms/Canvas.h"
#include "platform/forms/Form.h"
#include "platform/forms/Process.h"
#include "platform/forms/Screen.h"

#include <QImage>
#include <QRegion>
#include <QString>
#include <QStringList>

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <functional>

namespace region_testing {

inline QRegion PictureOutline(int pictureNumber, QPoint at = QPoint(0, 0)) {
    return RecordRegion(rgn::PictureRGNData[pictureNumber].rdh).translated(at);
}

inline QRegion BalloonPiece(int pieceNumber, QPoint at = QPoint(0, 0)) {
    return RecordRegion(rgn::TalkRGNData[pieceNumber - rgn::TalkPieceBase].rdh).translated(at);
}

// The picture as the program's resources hold it, in 32-bit colour.
inline QImage PictureImage(int pictureNumber) {
    const QString path =
        QStringLiteral(":/pictures/%1.bmp").arg(pictureNumber, 2, 10, QLatin1Char('0'));
    return QImage(path).convertToFormat(QImage::Format_RGB32);
}

inline QImage Filled(QSize size, QColor colour) {
    QImage image(size, QImage::Format_RGB32);
    image.fill(colour);
    return image;
}

// Sets every pixel of the region to the colour.
inline void FillRegion(QImage& image, const QRegion& region, QColor colour) {
    for (const QRect& r : region)
        for (int y = r.top(); y <= r.bottom(); ++y)
            for (int x = r.left(); x <= r.right(); ++x)
                if (image.rect().contains(x, y))
                    image.setPixel(x, y, colour.rgb());
}

// The picture painted with its top-left pixel at `at`, only inside its outline placed there.
inline void Stamp(QImage& image, int pictureNumber, QPoint at) {
    const QImage picture = PictureImage(pictureNumber);
    for (const QRect& r : PictureOutline(pictureNumber, at))
        for (int y = r.top(); y <= r.bottom(); ++y)
            for (int x = r.left(); x <= r.right(); ++x)
                if (image.rect().contains(x, y))
                    image.setPixel(x, y, picture.pixel(x - at.x(), y - at.y()));
}

// Copies the rectangle from source into image at the same place.
inline void CopyRect(QImage& image, const QImage& source, const QRect& rect) {
    for (int y = rect.top(); y <= rect.bottom(); ++y)
        for (int x = rect.left(); x <= rect.right(); ++x)
            image.setPixel(x, y, source.pixel(x, y));
}

inline QString ColourText(QRgb rgb) {
    return QStringLiteral("(%1, %2, %3)").arg(qRed(rgb)).arg(qGreen(rgb)).arg(qBlue(rgb));
}

// Equal when both images have the same size and colour in every pixel (of where, when given: a
// shaped window shows only what lies inside its outline); otherwise says how many pixels differ
// and where the first few are.
inline testing::AssertionResult SameImage(const QImage& actual, const QImage& expected,
                                          const QRegion& where = QRegion()) {
    if (actual.size() != expected.size())
        return testing::AssertionFailure()
               << "size " << actual.width() << "x" << actual.height() << ", expected "
               << expected.width() << "x" << expected.height();
    const QImage a = actual.convertToFormat(QImage::Format_RGB32);
    const QImage e = expected.convertToFormat(QImage::Format_RGB32);
    int differing = 0;
    QStringList first;
    for (int y = 0; y < a.height(); ++y)
        for (int x = 0; x < a.width(); ++x) {
            if (!where.isEmpty() && !where.contains(QPoint(x, y)))
                continue;
            const QRgb got = a.pixel(x, y) & RGB_MASK;
            const QRgb want = e.pixel(x, y) & RGB_MASK;
            if (got == want)
                continue;
            if (++differing <= 5)
                first << QStringLiteral("(%1, %2) is %3, expected %4")
                             .arg(x)
                             .arg(y)
                             .arg(ColourText(got), ColourText(want));
        }
    if (differing == 0)
        return testing::AssertionSuccess();
    return testing::AssertionFailure()
           << differing << " pixels differ; " << first.join(QStringLiteral("; ")).toStdString();
}

// Where a window can be seen: inside its outline, or all of it when it has none.
inline QRegion SeenArea(const QWidget& window) {
    return window.mask().isEmpty() ? QRegion(window.rect()) : window.mask();
}

// The window's own paint shows expected wherever the window can be seen.
inline testing::AssertionResult PaintsImage(QWidget& window, const QImage& expected) {
    return SameImage(testing_support::Painted(window), expected, SeenArea(window));
}

// Draws a solid rectangle (pixels) into a canvas's persistent image, through the canvas's own
// painting, so that the canvas knows it was drawn.
inline void Daub(forms::Canvas& canvas, const QRect& pixels, QColor colour) {
    canvas.PaintPicture(Filled(pixels.size(), colour),
                        float(pixels.x()) * forms::Screen::TwipsPerPixelX(),
                        float(pixels.y()) * forms::Screen::TwipsPerPixelY(), win32::SRCCOPY);
}

// A window that refuses every shape it is given.
class RefusingForm : public forms::Form {
public:
    using forms::Form::Form;

protected:
    bool acceptsShape() const override { return false; }
};

// The shared test main prints every message box this way.
inline void PrintMessageBox(const QString& text) {
    std::fprintf(stderr, "message box: %s\n", qPrintable(text));
    std::fflush(stderr);
}

// Records the texts of message boxes while it lives.
class MessageBoxRecorder {
public:
    MessageBoxRecorder() {
        forms::SetMessageBoxHandler([this](const QString& text) { texts << text; });
    }
    ~MessageBoxRecorder() { forms::SetMessageBoxHandler(PrintMessageBox); }
    MessageBoxRecorder(const MessageBoxRecorder&) = delete;
    MessageBoxRecorder& operator=(const MessageBoxRecorder&) = delete;

    QStringList texts;
};

inline int LiveGdiObjects() {
    return win32::LiveGdiObjectCount();
}

// Runs body in a new run of this test program (a death-test child), where the engine's region
// stores and ready flags are as the process starts them. Every expectation inside body counts;
// the test fails when one of them fails.
inline void InFreshProcess(const std::function<void()>& body) {
    EXPECT_EXIT(
        {
            body();
            std::fflush(nullptr);
            std::_Exit(testing::Test::HasFailure() ? 1 : 0);
        },
        testing::ExitedWithCode(0), "");
}

} // namespace region_testing
