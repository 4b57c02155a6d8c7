// The step that shows, hides and changes a top-level window, seen through the fake native frame:
// what is mapped when, with which place, outline and picture, and which of these reach the
// screen together.

#include "tests/support/FakeNativeFrame.h"
#include "tests/support/QtPrinters.h"

#include "platform/win32/Regions.h"
#include "platform/win32/WindowShape.h"
#include "platform/forms/Form.h"
#include "platform/forms/PictureBox.h"
#include "platform/forms/Screen.h"

#include <QCoreApplication>
#include <QExposeEvent>
#include <QImage>
#include <QWindow>

#include <gtest/gtest.h>

#include <ios>
#include <vector>

namespace {

using testing_support::FakeNativeFrame;
using testing_support::Frame;

// Paints a solid rectangle (pixels) into the window's persistent image.
void Paint(forms::Canvas& window, const QRect& pixels, QColor colour) {
    // Shows compares RGB values exactly, so the image is a flat fill in a format without
    // transparency. PaintPicture takes its position in twips, hence the factors, while the size
    // comes from the image in pixels.
    QImage solid(pixels.size(), QImage::Format_RGB32);
    solid.fill(colour);
    window.PaintPicture(solid, float(pixels.x()) * forms::Screen::TwipsPerPixelX(),
                        float(pixels.y()) * forms::Screen::TwipsPerPixelY(), win32::SRCCOPY);
}

// QRect's right() and bottom() name the last column and row inside, while CreateRectRgn leaves its
// right and bottom edges out, so one is added: QRect(5, 5, 20, 10) has right() 24 and bottom() 14
// and becomes the region 5, 5, 25, 15. Without it the outline would lose a column and a row.
void Cut(forms::Form& window, const QRect& pixels) {
    win32::SetWindowRgn(
        window.hWnd(),
        win32::CreateRectRgn(pixels.left(), pixels.top(), pixels.right() + 1, pixels.bottom() + 1),
        1);
}

void Place(forms::Form& window, const QRect& pixels) {
    // Move counts in twips, with a factor for each axis. Place and size go in one call, so the
    // form is given a single change.
    const float x = forms::Screen::TwipsPerPixelX();
    const float y = forms::Screen::TwipsPerPixelY();
    window.Move(float(pixels.x()) * x, float(pixels.y()) * y, float(pixels.width()) * x,
                float(pixels.height()) * y);
}

// The program's next processing of events.
void NextPass() {
    QCoreApplication::sendPostedEvents();
    QCoreApplication::processEvents();
}

// Whether every pixel of area in the picture (device pixels at ratio 1) has the colour.
testing::AssertionResult Shows(const QImage& picture, const QRegion& area, QColor colour) {
    // A null picture means the window is not mapped; it fails here, before pixel() could be asked
    // about an image without pixels.
    if (picture.isNull())
        return testing::AssertionFailure() << "nothing on the screen";
    // QRect's right and bottom are inclusive, hence <=. The first differing pixel ends the search,
    // and an empty area passes, so callers give a region with pixels in it.
    for (const QRect& r : area)
        for (int y = r.top(); y <= r.bottom(); ++y)
            for (int x = r.left(); x <= r.right(); ++x)
                if (picture.pixel(x, y) != colour.rgb())
                    return testing::AssertionFailure() << "pixel " << x << ", " << y << " is "
                                                       << std::hex << picture.pixel(x, y);
    return testing::AssertionSuccess();
}

// The steps that ended for one window since the frames were last forgotten.
std::vector<FakeNativeFrame::Frame> StepsOf(const QWidget& window) {
    // Frames are recorded while KeepFrames is on, which the fixture sees to. They are copied in
    // the order they ended, so steps[0] is the window's first.
    std::vector<FakeNativeFrame::Frame> steps;
    for (const FakeNativeFrame::Frame& frame : Frame().Frames())
        if (frame.window == &window)
            steps.push_back(frame);
    return steps;
}

// Gives each test a hidden red window of 40 by 30 pixels at (100, 100), cut to 20 by 10 at (5, 5).
// The picture fills more than the outline, so a test can tell a wrong outline from a wrong
// picture.
class WindowStep : public testing::Test {
protected:
    WindowStep() {
        if (forms::Screen::DevicePixelRatio() != 1.0)
            ADD_FAILURE() << "these tests read device pixels at a ratio of 1";
        // The figure is still hidden, so these changes apply at once and need no pass. Recording
        // starts after them.
        Place(figure, QRect(100, 100, 40, 30));
        Paint(figure, figure.rect(), Qt::red);
        Cut(figure, QRect(5, 5, 20, 10));
        Frame().KeepFrames(true);
    }
    ~WindowStep() override {
        // This runs before the member figure is destroyed, so a hide still held from the test is
        // finished while its window exists, and nothing held reaches the next test.
        forms::FinishHeldHides();
        Frame().KeepFrames(false);
    }

    void ShowFigure() {
        figure.Show();
        NextPass();
        // The step that mapped the figure is dropped, so StepsOf afterwards counts just what the
        // test itself causes.
        Frame().ForgetFrames();
    }

    forms::Form figure{QStringLiteral("figure")};
};

TEST_F(WindowStep, AWindowShownIsMappedAtTheNextPassWithItsOutlineAndPictureInOneStep) {
    figure.Show();
    // VisibleAsSet answers with what the program asked for, isVisible with what is mapped; between
    // Show and the next pass the two differ.
    EXPECT_TRUE(figure.VisibleAsSet());
    EXPECT_FALSE(figure.isVisible()) << "mapped before its picture is ready";
    EXPECT_TRUE(StepsOf(figure).empty());

    NextPass();
    ASSERT_TRUE(figure.isVisible());
    const std::vector<FakeNativeFrame::Frame> steps = StepsOf(figure);
    ASSERT_EQ(steps.size(), 1u);
    EXPECT_TRUE(steps[0].mapped);
    EXPECT_EQ(steps[0].geometry, QRect(100, 100, 40, 30));
    EXPECT_EQ(steps[0].outline, QRegion(5, 5, 20, 10));
    EXPECT_TRUE(Shows(steps[0].picture, QRegion(5, 5, 20, 10), Qt::red));
    // A step left open would hold back what it gathered, so the number begun and not ended must be
    // back at zero.
    EXPECT_EQ(Frame().OpenSteps(), 0);
}

TEST_F(WindowStep, AShownWindowTakesItsNewPlaceOutlineAndPictureTogether) {
    ShowFigure();
    Place(figure, QRect(300, 200, 60, 40));
    Cut(figure, QRect(30, 10, 25, 25));
    // The picture is painted at the new size while geometry() still gives the old one. The new
    // outline reaches column 54, beyond the old width of 40, so a picture kept at the old size
    // could not fill it.
    Paint(figure, QRect(0, 0, 60, 40), Qt::blue);
    // Until the next pass the screen keeps the old window whole.
    EXPECT_EQ(figure.geometry(), QRect(100, 100, 40, 30));
    EXPECT_EQ(Frame().Outline(figure), QRegion(5, 5, 20, 10));
    EXPECT_TRUE(Shows(Frame().Picture(figure), QRegion(5, 5, 20, 10), Qt::red));
    EXPECT_EQ(figure.Left(), 300.0f * forms::Screen::TwipsPerPixelX()) << "the game reads its own";

    NextPass();
    const std::vector<FakeNativeFrame::Frame> steps = StepsOf(figure);
    ASSERT_EQ(steps.size(), 1u) << "one step for place, outline and picture";
    EXPECT_EQ(steps[0].geometry, QRect(300, 200, 60, 40));
    EXPECT_EQ(steps[0].outline, QRegion(30, 10, 25, 25));
    EXPECT_EQ(figure.mask(), QRegion(30, 10, 25, 25));
    EXPECT_TRUE(Shows(steps[0].picture, QRegion(30, 10, 25, 25), Qt::blue));
}

TEST_F(WindowStep, APictureDrawnIntoAShownWindowReachesTheScreenAtTheNextPass) {
    ShowFigure();
    Paint(figure, QRect(10, 8, 4, 4), Qt::green);
    EXPECT_TRUE(Shows(Frame().Picture(figure), QRegion(10, 8, 4, 4), Qt::red));
    NextPass();
    EXPECT_TRUE(Shows(Frame().Picture(figure), QRegion(10, 8, 4, 4), Qt::green));
    // The green patch covers columns 10 to 13 and rows 8 to 11; this corner, columns 5 to 9 and
    // rows 5 to 7, lies outside it and must keep its red.
    EXPECT_TRUE(Shows(Frame().Picture(figure), QRegion(5, 5, 5, 3), Qt::red));
}

// A hidden picture stays on the screen until the next window is mapped, or the program waits;
// shown again before that, it stays, with what changed meanwhile.
TEST_F(WindowStep, AHiddenPictureLeavesTheScreenWhenTheNextIsMappedOrTheProgramWaits) {
    enum class Then { NextWindowMapped, ProgramWaits, ShownAgain };
    for (const Then then : {Then::NextWindowMapped, Then::ProgramWaits, Then::ShownAgain}) {
        SCOPED_TRACE(int(then));
        // Each round needs the figure hidden and red at this point, which is how the cases below
        // leave it.
        ShowFigure();
        figure.Hide();
        EXPECT_FALSE(figure.VisibleAsSet());
        EXPECT_TRUE(figure.isVisible()) << "still on the screen";
        EXPECT_TRUE(Shows(Frame().Picture(figure), QRegion(5, 5, 20, 10), Qt::red));

        forms::Form smoke(QStringLiteral("smoke"));
        switch (then) {
        case Then::NextWindowMapped:
            Place(smoke, QRect(0, 0, 10, 10));
            // Show does not map smoke yet, so the figure stays until the pass below; hiding it
            // earlier would leave a moment with neither on the screen.
            smoke.Show();
            EXPECT_TRUE(figure.isVisible()) << "until the next window is mapped";
            NextPass();
            EXPECT_TRUE(smoke.isVisible());
            EXPECT_FALSE(figure.isVisible());
            break;
        case Then::ProgramWaits:
            forms::FinishHeldHides();
            EXPECT_FALSE(figure.isVisible());
            break;
        case Then::ShownAgain:
            Paint(figure, figure.rect(), Qt::yellow);
            figure.Show();
            NextPass();
            // Had Show not cancelled the held hide, this call would take the figure off the screen
            // now.
            forms::FinishHeldHides();
            EXPECT_TRUE(figure.isVisible());
            EXPECT_TRUE(Shows(Frame().Picture(figure), QRegion(5, 5, 20, 10), Qt::yellow));
            // Puts the figure back to hidden and red, for the check after the switch and for any
            // round that follows.
            figure.Hide();
            forms::FinishHeldHides();
            Paint(figure, figure.rect(), Qt::red);
            break;
        }
        EXPECT_TRUE(Frame().Picture(figure).isNull());
    }
}

TEST_F(WindowStep, AWindowUncoveredIsShownAgainByItsOwnPicture) {
    ShowFigure();
    Frame().Cover(figure);
    // Makes sure Cover really spoiled the picture; otherwise the last check would pass without any
    // repainting.
    ASSERT_FALSE(Shows(Frame().Picture(figure), QRegion(5, 5, 20, 10), Qt::red));
    QExposeEvent expose(QRegion(figure.rect()));
    // sendEvent delivers the event before it returns, so the picture is checked without a pass.
    QCoreApplication::sendEvent(figure.windowHandle(), &expose);
    EXPECT_TRUE(Shows(Frame().Picture(figure), QRegion(5, 5, 20, 10), Qt::red));
}

TEST_F(WindowStep, AHiddenWindowTakesItsChangesAtOnce) {
    Place(figure, QRect(10, 20, 30, 40));
    Cut(figure, QRect(1, 2, 3, 4));
    // No NextPass comes before these checks: with nothing on the screen to keep whole, there is
    // nothing to wait for and no step to record.
    EXPECT_EQ(figure.geometry(), QRect(10, 20, 30, 40));
    EXPECT_EQ(figure.mask(), QRegion(1, 2, 3, 4));
    EXPECT_TRUE(StepsOf(figure).empty());
}

// A window with a control standing in it is painted by the toolkit, controls and all; it is not
// held on the screen once hidden.
TEST_F(WindowStep, AWindowWithAControlIsPaintedByTheToolkit) {
    forms::PictureBox* box = figure.AddPictureBox(QStringLiteral("box"));
    ASSERT_NE(box, nullptr);
    // The box covers the whole figure from its corner, so the outline has the same coordinates in
    // both and blue must replace the figure's red.
    box->setGeometry(0, 0, 40, 30);
    box->SetBackColor(win32::RGB(0, 0, 255));
    ShowFigure();
    EXPECT_TRUE(Shows(testing_support::Painted(*box), QRegion(5, 5, 20, 10), Qt::blue));
    figure.Hide();
    // Unlike the figure without a control, this one is gone straight after Hide, with no
    // FinishHeldHides.
    EXPECT_FALSE(figure.isVisible());
}

TEST_F(WindowStep, AnUnloadedWindowIsHiddenAtOnceAndNeverShownAgain) {
    auto* doomed = new forms::Form(QStringLiteral("doomed"));
    doomed->Show();
    NextPass();
    ASSERT_TRUE(doomed->isVisible());
    doomed->Unload();
    EXPECT_FALSE(doomed->isVisible());
    doomed->Show();
    NextPass();
    EXPECT_FALSE(doomed->isVisible());
    // The passes above do not deliver deferred deletes, as they run outside an event loop, so
    // doomed could still be used after Unload. This delivers those waiting and must stay last,
    // since doomed may not be touched afterwards.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

} // namespace
