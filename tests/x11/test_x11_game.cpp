// The real game on a real X server. Each test starts its own Xvfb (and, for one, IceWM with its
// taskbar), runs a copy of the built `zivo` in a temporary folder, clicks like a player with
// xdotool, and reads back from the X server what a person would see: where the windows stand,
// the shapes they are cut to, and the pixels on the screen. Expected outlines come from the
// engine's region records; expected pixels from the pictures in pictures/.
//
// Windows are told apart by what they are, not by names the game would have to set for us: the
// figure is the game's 32 x 38 window, the panel its 160 x 53 window, the balloon the window
// titled "MakeRGNTalkWindowTitle", the stage the game's window at (0, 0) as wide as the screen.

#include "tests/support/RecordRegion.h"
#include "tests/x11/FrameRecorder.h"
#include "tests/x11/XSession.h"

#include "rgn/mod_RGN_Data.h"

#include "platform/win32/DevicePixels.h"

#include <QColor>

#include <gtest/gtest.h>

#include <sys/wait.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <fstream>
#include <iostream>
#include <iterator>
#include <memory>
#include <sstream>
#include <thread>

using namespace x11test;

namespace {

const QSize ScreenSize(1280, 800);

// Pixel sizes at 96 DPI (15 twips per pixel) of the windows the tests look at.
const QSize FigureSize(32, 38);
const QSize PanelSize(160, 53);
constexpr int CountdownHeight = 27;
constexpr int BalloonHeight = 18;
constexpr int Slots = 10;

// The level buttons and the bare scroll, in panel pixels.
const QRect ButtonRects[3] = {QRect(24, 16, 33, 25), QRect(64, 16, 33, 25), QRect(104, 16, 33, 25)};
const QPoint BareScroll(10, 30);

constexpr int LeftButton = 1;
constexpr int RightButton = 3;

const char* const BalloonTitle = "MakeRGNTalkWindowTitle";

struct FreeReply {
    void operator()(void* reply) const { std::free(reply); }
};
template <typename T> using Reply = std::unique_ptr<T, FreeReply>;

void FillStores() {
    static const bool filled = [] {
        rgn::InitRGNData();
        rgn::InitTalkRGNData();
        return true;
    }();
    (void)filled;
}

// The outline of a picture, in picture pixels, from its region record.
QRegion PictureOutline(int pictureNumber) {
    FillStores();
    const rgn::RGNDataRecord& record = rgn::PictureRGNData[pictureNumber];
    return region_testing::RecordRegion(record.rdh);
}

QRegion BalloonPiece(int pieceNumber) {
    FillStores();
    const rgn::TalkRGNDataRecord& record = rgn::TalkRGNData[pieceNumber - rgn::TalkPieceBase];
    return region_testing::RecordRegion(record.rdh);
}

QImage Picture(int pictureNumber) {
    const QString path = QStringLiteral(ZIVO_SOURCE_DIR "/pictures/%1.bmp")
                             .arg(pictureNumber, 2, 10, QLatin1Char('0'));
    return QImage(path).convertToFormat(QImage::Format_RGB32);
}

// The toolkit's size of a window in device pixels.
QSize DeviceSize(QSize logical, double ratio) {
    return QSize(int(std::lround(logical.width() * ratio)),
                 int(std::lround(logical.height() * ratio)));
}

std::string RectanglesText(const QRegion& region) {
    std::ostringstream text;
    int shown = 0;
    for (const QRect& r : region) {
        if (shown++ == 12) {
            text << " ...";
            break;
        }
        text << " (" << r.left() << ", " << r.top() << ", " << r.right() + 1 << ", "
             << r.bottom() + 1 << ")";
    }
    return text.str();
}

// Regions with the same pixels, however they are cut into rectangles.
bool SamePixels(const QRegion& a, const QRegion& b) {
    return a.xored(b).isEmpty();
}

testing::AssertionResult SameRegion(const QRegion& actual, const QRegion& expected) {
    if (SamePixels(actual, expected))
        return testing::AssertionSuccess();
    return testing::AssertionFailure()
           << "regions differ; only in the window's shape:" << RectanglesText(actual - expected)
           << "; missing from it:" << RectanglesText(expected - actual);
}

std::string ColourText(QRgb colour) {
    char text[16];
    std::snprintf(text, sizeof text, "#%06X", unsigned(colour & 0xFFFFFF));
    return text;
}

// Compares the screen inside `area` (picture pixels, placed at `origin` on the screen) with the
// picture; returns how many pixels differ and describes the first.
int DifferingPixels(const QImage& screen, QPoint origin, const QRegion& area, const QImage& picture,
                    std::string* first = nullptr) {
    int differing = 0;
    for (const QRect& r : area)
        for (int y = r.top(); y <= r.bottom(); ++y)
            for (int x = r.left(); x <= r.right(); ++x) {
                const QPoint at = origin + QPoint(x, y);
                if (!screen.rect().contains(at))
                    continue;
                const QRgb seen = screen.pixel(at) & 0xFFFFFF;
                const QRgb want = picture.pixel(x, y) & 0xFFFFFF;
                if (seen != want && differing++ == 0 && first != nullptr)
                    *first = "at (" + std::to_string(x) + ", " + std::to_string(y) + ") " +
                             ColourText(seen) + " where the picture has " + ColourText(want);
            }
    return differing;
}

// Every pixel of `area` (window pixels at `origin`) has this colour.
testing::AssertionResult AllOfColour(const QImage& screen, QPoint origin, const QRegion& area,
                                     QRgb colour) {
    for (const QRect& r : area)
        for (int y = r.top(); y <= r.bottom(); ++y)
            for (int x = r.left(); x <= r.right(); ++x) {
                const QRgb seen = screen.pixel(origin + QPoint(x, y)) & 0xFFFFFF;
                if (seen != (colour & 0xFFFFFF))
                    return testing::AssertionFailure()
                           << "pixel (" << x << ", " << y << ") is " << ColourText(seen)
                           << ", want " << ColourText(colour);
            }
    return testing::AssertionSuccess();
}

// Where the game puts things, in screen pixels, for a work area whose bottom edge is `bottom`.
struct Layout {
    int screenWidth;
    int bottom;

    // Centred and standing on the work area's bottom edge, overlapping it by one pixel row.
    QRect Figure() const {
        return QRect(
            QPoint((screenWidth - FigureSize.width()) / 2, bottom - FigureSize.height() + 1),
            FigureSize);
    }
    // Above the place of the countdown digit, which stands above the figure.
    QRect Panel() const {
        return QRect(QPoint((screenWidth - PanelSize.width()) / 2,
                            bottom - PanelSize.height() - CountdownHeight - FigureSize.height()),
                     PanelSize);
    }
    QRect Stage() const { return QRect(0, 0, screenWidth, bottom); }
    QRect Slot(int slot) const {
        return QRect(
            QPoint((screenWidth - Slots * FigureSize.width()) / 2 + slot * FigureSize.width(),
                   bottom - FigureSize.height() + 1),
            FigureSize);
    }
};

// The balloon's shape for a window `width` pixels wide, tail at the lower left: the left end
// with the tail, the right end, and the body between them on rows 1 to 15.
QRegion BalloonShape(int width) {
    return BalloonPiece(10000) + BalloonPiece(10001).translated(width - 7, 0) +
           QRegion(QRect(QPoint(8, 1), QPoint(width - 8, 15)));
}
QRegion BalloonOutline(int width) {
    return BalloonPiece(10004) + BalloonPiece(10005).translated(width - 7, 0);
}

class RealXServer : public testing::Test {
protected:
    void SetUp() override {
        for (const char* program : {"Xvfb", "xdotool"})
            if (!IsInstalled(program))
                GTEST_SKIP() << program << " is not installed";
        char folder[] = "/tmp/zivo-x11.XXXXXX";
        ASSERT_NE(mkdtemp(folder), nullptr);
        work_ = folder;
        std::string error;
        ASSERT_TRUE(server_.Start(work_, ScreenSize, error)) << error;
        x_ = std::make_unique<XConnection>(server_.Display());
        ASSERT_TRUE(x_->Connected()) << "cannot connect to " << server_.Display();
    }

    void TearDown() override {
        if (work_.empty())
            return;
        if (HasFailure() && x_ && x_->Connected()) {
            std::ofstream windows(work_ / "windows.txt");
            for (const WindowInfo& window : x_->ClientWindows())
                windows << Describe(window) << "\n";
            x_->Screenshot().save(QString::fromStdString((work_ / "screen.png").string()));
        }
        game_.Stop();
        windowManager_.Stop();
        x_.reset();
        server_.Stop();
        if (HasFailure()) {
            std::cout << "The X server's windows, a screenshot and the logs are in " << work_
                      << "\n";
            std::ifstream log(work_ / "zivo.log");
            std::cout << "zivo.log:\n" << log.rdbuf() << "\n";
        } else {
            std::filesystem::remove_all(work_);
        }
    }

    // IceWM with its taskbar; returns once the taskbar has reserved its edge of the screen.
    void StartWindowManager() {
        const std::filesystem::path home = work_ / "home";
        std::filesystem::create_directories(home);
        ASSERT_TRUE(windowManager_.Start({"icewm"},
                                         {"DISPLAY=" + server_.Display(), "HOME=" + home.string()},
                                         work_ / "icewm.log"));
        ASSERT_TRUE(WaitUntil([&] { return x_->WorkAreaBottom() < ScreenSize.height(); }, 30s))
            << "IceWM's taskbar did not reserve its edge of the screen";
    }

    // A copy of the game in the test's folder, so that its settings file is the folder's own.
    void StartGame(const std::vector<std::string>& environment = {},
                   const std::vector<std::string>& arguments = {}) {
        const std::filesystem::path runtime = work_ / "runtime";
        std::filesystem::create_directories(runtime);
        std::filesystem::permissions(runtime, std::filesystem::perms::owner_all);
        std::filesystem::copy_file(ZIVO_EXECUTABLE, work_ / "zivo");
        // Its own per-user settings too: games of tests that run side by side would otherwise
        // share one settings lock, and the machine's own certificates would count. No session
        // bus: without one the toolkit would start a bus for the display, a fork that under the
        // sanitizers can leave the child spinning on a lock another thread held, and the game
        // waiting for it.
        std::vector<std::string> variables = {
            "DISPLAY=" + server_.Display(), "QT_QPA_PLATFORM=xcb",
            "DBUS_SESSION_BUS_ADDRESS=disabled:", "XDG_RUNTIME_DIR=" + runtime.string(),
            "XDG_CONFIG_HOME=" + (work_ / "config").string()};
        // The caller's variables replace those above of the same name.
        for (const std::string& extra : environment) {
            const std::string name = extra.substr(0, extra.find('=') + 1);
            std::erase_if(variables, [&](const std::string& v) { return v.starts_with(name); });
        }
        variables.insert(variables.end(), environment.begin(), environment.end());
        std::vector<std::string> command = {(work_ / "zivo").string()};
        command.insert(command.end(), arguments.begin(), arguments.end());
        ASSERT_TRUE(game_.Start(command, variables, work_ / "zivo.log"));
    }

    std::vector<WindowInfo> GameWindows() {
        std::vector<WindowInfo> windows;
        for (const WindowInfo& window : x_->ClientWindows())
            if (window.viewable && window.pid == std::uint32_t(game_.Pid()))
                windows.push_back(window);
        return windows;
    }

    std::optional<WindowInfo> GameWindow(const std::function<bool(const WindowInfo&)>& wanted) {
        for (const WindowInfo& window : GameWindows())
            if (wanted(window))
                return window;
        return std::nullopt;
    }

    // The windows of state "select": the figure, the panel and the balloon.
    struct StartUpWindows {
        WindowInfo figure, panel, balloon;
    };
    void WaitForStartUp(StartUpWindows& windows) {
        const bool shown = WaitUntil(
            [&] {
                auto figure =
                    GameWindow([](const WindowInfo& w) { return w.geometry.size() == FigureSize; });
                auto panel =
                    GameWindow([](const WindowInfo& w) { return w.geometry.size() == PanelSize; });
                auto balloon =
                    GameWindow([](const WindowInfo& w) { return w.name == BalloonTitle; });
                if (!figure || !panel || !balloon)
                    return false;
                windows = {*figure, *panel, *balloon};
                return true;
            },
            60s);
        ASSERT_TRUE(shown) << "the figure, the panel and the balloon did not all appear";
        ASSERT_TRUE(game_.Running());
    }

    // A screenshot once `painted` holds for it, or the last one taken when it does not within a
    // few seconds: a window is mapped a moment before the X server shows what it was painted with.
    QImage ScreenshotOnce(const std::function<bool(const QImage&)>& painted) {
        QImage screen;
        WaitUntil([&] { return !(screen = x_->Screenshot()).isNull() && painted(screen); }, 10s);
        return screen;
    }

    void Click(QPoint at, int button) {
        ASSERT_TRUE(RunToEnd({"xdotool", "mousemove", "--sync", std::to_string(at.x()),
                              std::to_string(at.y()), "click", std::to_string(button)},
                             {"DISPLAY=" + server_.Display()}, work_ / "xdotool.log", 20s));
    }

    // The stage once it shows `wanted` figures or more (slots counted from the left).
    std::optional<WindowInfo> WaitForStage(const Layout& layout, int wanted) {
        std::optional<WindowInfo> stage;
        WaitUntil(
            [&] {
                stage = GameWindow(
                    [&](const WindowInfo& w) { return w.geometry.topLeft() == QPoint(0, 0); });
                if (!stage || stage->geometry.width() != layout.screenWidth)
                    return false;
                const QRegion shape = x_->BoundingShape(stage->id);
                int shown = 0;
                while (shown < Slots && !(shape & layout.Slot(shown)).isEmpty())
                    ++shown;
                return shown >= wanted;
            },
            60s);
        return stage;
    }

    std::filesystem::path work_;
    PrivateXServer server_;
    std::unique_ptr<XConnection> x_;
    ChildProcess windowManager_;
    ChildProcess game_;
};

// A press that comes at once with the pointer's move, as a tap on a touchscreen does, while the
// game waits: on a screen at twice the pixels the held click still lands on the button.
TEST_F(RealXServer, AClickMadeDuringAWaitOnAScaledScreenLandsOnItsButton) {
    StartGame({"QT_FONT_DPI=192"});
    std::optional<WindowInfo> panel;
    ASSERT_TRUE(WaitUntil(
        [&] {
            return bool(panel = GameWindow([](const WindowInfo& w) {
                            return w.geometry.size() == PanelSize * 2;
                        }));
        },
        60s))
        << "the panel did not appear at twice its size";
    const QPoint button = panel->geometry.topLeft() + ButtonRects[0].center() * 2;
    // The pointer moves on a moment later, as a hand does.
    ASSERT_TRUE(
        RunToEnd({"xdotool", "mousemove", std::to_string(button.x()), std::to_string(button.y()),
                  "click", "1", "sleep", "0.5", "mousemove_relative", "--", "4", "4"},
                 {"DISPLAY=" + server_.Display()}, work_ / "xdotool.log", 20s));
    EXPECT_TRUE(WaitUntil(
        [&] {
            return bool(GameWindow([](const WindowInfo& w) {
                return w.geometry.topLeft() == QPoint(0, 0) &&
                       w.geometry.width() == ScreenSize.width();
            }));
        },
        10s))
        << "the click did not choose the level: no stage appeared";
}

TEST_F(RealXServer, FigurePanelAndBalloonStandOnTheScreenBottomCutToTheirOutlines) {
    const QImage figurePicture = Picture(14);
    const QImage panelPicture = Picture(11);
    ASSERT_EQ(figurePicture.size(), FigureSize) << "pictures/14.bmp";
    ASSERT_EQ(panelPicture.size(), PanelSize) << "pictures/11.bmp";
    StartGame();
    StartUpWindows windows;
    WaitForStartUp(windows);
    if (HasFatalFailure())
        return;
    const Layout layout{ScreenSize.width(), x_->WorkAreaBottom()};
    ASSERT_EQ(layout.bottom, ScreenSize.height()) << "a bare X server has no work area of its own";
    const WindowInfo& figure = windows.figure;
    const WindowInfo& panel = windows.panel;
    const WindowInfo& balloon = windows.balloon;
    const int width = balloon.geometry.width();
    const QPoint origin = balloon.geometry.topLeft();
    QRegion scroll = PictureOutline(11);
    for (const QRect& button : ButtonRects)
        scroll -= button;
    const auto textPixels = [&](const QImage& screen) {
        int dark = 0;
        for (int y = 3; y <= 14; ++y)
            for (int x = 8; x <= width - 8; ++x)
                dark += qGray(screen.pixel(origin + QPoint(x, y))) < 128 ? 1 : 0;
        return dark;
    };
    const QImage screen = ScreenshotOnce([&](const QImage& screen) {
        return DifferingPixels(screen, figure.geometry.topLeft(), PictureOutline(14),
                               figurePicture) == 0 &&
               DifferingPixels(screen, panel.geometry.topLeft(), scroll, panelPicture) == 0 &&
               textPixels(screen) > 30;
    });
    ASSERT_FALSE(screen.isNull());

    // The figure: centred, overlapping the bottom edge by one row, cut to picture 14, showing it.
    EXPECT_EQ(figure.geometry, layout.Figure());
    EXPECT_TRUE(SameRegion(x_->BoundingShape(figure.id), PictureOutline(14)));
    std::string first;
    EXPECT_EQ(DifferingPixels(screen, figure.geometry.topLeft(), PictureOutline(14), figurePicture,
                              &first),
              0)
        << "the figure on the screen is not picture 14: " << first;

    // The panel: centred above the countdown digit's place, cut to picture 11, which shows
    // around the three buttons.
    EXPECT_EQ(panel.geometry, layout.Panel());
    EXPECT_TRUE(SameRegion(x_->BoundingShape(panel.id), PictureOutline(11)));
    EXPECT_EQ(DifferingPixels(screen, panel.geometry.topLeft(), scroll, panelPicture, &first), 0)
        << "the scroll around the buttons is not picture 11: " << first;

    // The balloon: its lower-left corner on the figure's top-right corner, cut to its two ends
    // and the body between them, white with a one-pixel black outline and the tail lower left,
    // and the text inside.
    EXPECT_EQ(balloon.geometry.bottomLeft() + QPoint(0, 1),
              figure.geometry.topRight() + QPoint(1, 0));
    EXPECT_EQ(balloon.geometry.height(), BalloonHeight);
    ASSERT_GT(width, 15) << "the balloon holds no text";
    EXPECT_TRUE(SameRegion(x_->BoundingShape(balloon.id), BalloonShape(width)));
    const QRegion ends = BalloonPiece(10000) + BalloonPiece(10001).translated(width - 7, 0);
    const QRegion lines = QRegion(QRect(QPoint(8, 1), QPoint(width - 8, 1))) +
                          QRegion(QRect(QPoint(8, 15), QPoint(width - 8, 15)));
    EXPECT_TRUE(AllOfColour(screen, origin, BalloonOutline(width) + lines, qRgb(0, 0, 0)))
        << "the outline";
    EXPECT_TRUE(AllOfColour(screen, origin, ends - BalloonOutline(width), qRgb(255, 255, 255)))
        << "the inside of the ends and of the tail";
    EXPECT_TRUE(
        AllOfColour(screen, origin, QRect(QPoint(8, 2), QPoint(width - 8, 2)), qRgb(255, 255, 255)))
        << "the body's first row under the outline";
    EXPECT_GT(textPixels(screen), 30) << "no text in the balloon's body";
}

// A taskbar that appears while the game waits for a level: the figure, its balloon and the panel
// rise onto it at once, instead of standing behind it until a whole game has passed.
TEST_F(RealXServer, ATaskbarThatAppearsLaterLiftsTheStandingWindowsOntoIt) {
    if (!IsInstalled("icewm"))
        GTEST_SKIP() << "icewm is not installed";
    StartGame();
    StartUpWindows before;
    WaitForStartUp(before);
    const Layout bare{ScreenSize.width(), ScreenSize.height()};
    ASSERT_EQ(before.figure.geometry, bare.Figure());

    StartWindowManager();
    const Layout layout{ScreenSize.width(), x_->WorkAreaBottom()};
    StartUpWindows after;
    const bool risen = WaitUntil(
        [&] {
            WaitForStartUp(after);
            return after.figure.geometry == layout.Figure() &&
                   after.panel.geometry == layout.Panel() &&
                   after.balloon.geometry.bottom() + 1 == layout.Figure().top();
        },
        10s);
    EXPECT_TRUE(risen) << "figure " << Describe(after.figure) << ", panel " << Describe(after.panel)
                       << ", balloon " << Describe(after.balloon) << "; work area ends at "
                       << layout.bottom;
    EXPECT_EQ(after.balloon.geometry.left(), layout.Figure().right() + 1);
    EXPECT_EQ(after.balloon.geometry.size(), before.balloon.geometry.size());
    EXPECT_TRUE(game_.Running());
}

TEST_F(RealXServer, ChoosingALevelLinesUpTenFiguresOnAScreenWideStage) {
    for (int picture = 14; picture <= 22; ++picture)
        ASSERT_EQ(Picture(picture).size(), FigureSize) << "picture " << picture;
    StartGame();
    StartUpWindows windows;
    WaitForStartUp(windows);
    if (HasFatalFailure())
        return;
    const Layout layout{ScreenSize.width(), x_->WorkAreaBottom()};
    Click(windows.panel.geometry.topLeft() + ButtonRects[0].center(), LeftButton);

    const std::optional<WindowInfo> stage = WaitForStage(layout, Slots);
    ASSERT_TRUE(stage) << "no stage at (0, 0) appeared";
    EXPECT_EQ(stage->geometry, layout.Stage());

    // Each slot holds one whole figure: the outline of one body shape, and inside it exactly
    // the pixels of one of that shape's three pictures. Nothing lies outside the slots.
    struct SlotReading {
        QRegion seen;       // the stage's shape in the slot, slot pixels
        int bodyShape = -1; // whose outline it is
        int pictures = 0;   // how many of the body shape's pictures the screen shows there
    };
    const QRect window(QPoint(0, 0), stage->geometry.size());
    const auto readLineUp = [&](const QRegion& shape, const QImage& screen) {
        std::vector<SlotReading> readings(Slots);
        for (int slot = 0; slot < Slots; ++slot) {
            const QRect place = layout.Slot(slot);
            SlotReading& reading = readings[std::size_t(slot)];
            reading.seen = (shape & place & window).translated(-place.topLeft());
            const QRegion visible = window.translated(-place.topLeft());
            for (int bodyShape = 0; bodyShape < 3; ++bodyShape)
                if (SamePixels(reading.seen, PictureOutline(14 + 3 * bodyShape) & visible))
                    reading.bodyShape = bodyShape;
            if (reading.bodyShape >= 0)
                for (int colour = 0; colour < 3; ++colour)
                    reading.pictures +=
                        DifferingPixels(screen, place.topLeft(), reading.seen,
                                        Picture(14 + 3 * reading.bodyShape + colour)) == 0;
        }
        return readings;
    };
    // The stage is mapped before the X server shows what it was painted with.
    QRegion shape;
    std::vector<SlotReading> readings;
    WaitUntil(
        [&] {
            shape = x_->BoundingShape(stage->id);
            const QImage screen = x_->Screenshot();
            if (screen.isNull() || !SamePixels(x_->BoundingShape(stage->id), shape))
                return false;
            readings = readLineUp(shape, screen);
            return std::all_of(readings.begin(), readings.end(), [](const SlotReading& reading) {
                return reading.bodyShape >= 0 && reading.pictures == 1;
            });
        },
        10s);
    ASSERT_EQ(readings.size(), std::size_t(Slots)) << "no steady screenshot of the line-up";
    QRegion lineUp;
    for (int slot = 0; slot < Slots; ++slot) {
        lineUp += layout.Slot(slot);
        const SlotReading& reading = readings[std::size_t(slot)];
        EXPECT_NE(reading.bodyShape, -1)
            << "slot " << slot
            << " is not cut to a figure's outline:" << RectanglesText(reading.seen);
        if (reading.bodyShape >= 0) {
            EXPECT_EQ(reading.pictures, 1)
                << "slot " << slot << " shows " << reading.pictures
                << " of the pictures of body shape " << reading.bodyShape;
        }
    }
    EXPECT_TRUE(SameRegion(shape - lineUp, QRegion())) << "the stage shows more than the ten slots";
}

// From the level's click to the end of the first row of smoke: the puffs where the figure stood,
// the line-up, the countdown digits and the row of smoke, sampled every few milliseconds.
TEST_F(RealXServer, PictureStepsNeverShowAnOutlineWithAnotherPicture) {
    StartGame();
    StartUpWindows windows;
    WaitForStartUp(windows);
    if (HasFatalFailure())
        return;
    FrameRecorder recorder(x_->Raw(), x_->Root(), std::uint32_t(game_.Pid()),
                           GamePictures(ZIVO_SOURCE_DIR "/pictures"));
    Click(windows.panel.geometry.topLeft() + ButtonRects[0].center(), LeftButton);
    const auto end = std::chrono::steady_clock::now() + 10500ms;
    while (std::chrono::steady_clock::now() < end) {
        recorder.Sample();
        std::this_thread::sleep_for(2ms);
    }
    std::cout << recorder.Report();
    EXPECT_EQ(recorder.MixedFrames(), 0) << recorder.Report();
    // The figure's puffs, the stage, the digit and the row of smoke were all seen whole, the
    // digit through its steps.
    int judged = 0;
    int mostChanges = 0;
    for (const auto& [id, record] : recorder.Windows())
        if (record.whole > 0) {
            ++judged;
            mostChanges = std::max(mostChanges, record.changes);
        }
    EXPECT_GE(judged, 3) << recorder.Report();
    EXPECT_GE(mostChanges, 5) << recorder.Report();
}

TEST_F(RealXServer, ExitFromTheScrollsMenuEndsTheGameWithStatusZero) {
    StartGame();
    StartUpWindows windows;
    WaitForStartUp(windows);
    if (HasFatalFailure())
        return;
    const QPoint pressed = windows.panel.geometry.topLeft() + BareScroll;
    Click(pressed, RightButton);

    // The menu opens where the scroll was pressed; its last item is 終了.
    std::optional<WindowInfo> menu;
    ASSERT_TRUE(WaitUntil(
        [&] {
            menu = GameWindow([&](const WindowInfo& w) {
                return w.id != windows.figure.id && w.id != windows.panel.id &&
                       w.id != windows.balloon.id && w.geometry.topLeft() == pressed;
            });
            return menu.has_value();
        },
        30s))
        << "no menu opened at the right-click";
    Click(QPoint(menu->geometry.center().x(), menu->geometry.bottom() - 9), LeftButton);

    const std::optional<int> status = game_.WaitForExit(30s);
    ASSERT_TRUE(status) << "the game still runs after 終了 was chosen";
    EXPECT_TRUE(WIFEXITED(*status)) << "wait status " << *status;
    EXPECT_EQ(WEXITSTATUS(*status), 0);
    EXPECT_FALSE(std::filesystem::exists(work_ / "zivo.ini")) << "leaving wrote the settings file";
}

TEST_F(RealXServer, UnderIceWMWindowsStandOnTheTaskbarAndStayOutOfIt) {
    StartWindowManager();
    if (HasFatalFailure())
        return;
    StartGame();
    StartUpWindows windows;
    WaitForStartUp(windows);
    if (HasFatalFailure())
        return;
    const Layout layout{ScreenSize.width(), x_->WorkAreaBottom()};

    // The windows that bypass the window manager are none of its clients; the scroll is, and the
    // window manager keeps the states that leave it out of the taskbar and the pager (it writes a
    // client's _NET_WM_STATE itself, with only the states it honours).
    const auto expectOutOfTaskbar = [&](const WindowInfo& window, const char* role) {
        const std::vector<std::uint32_t> clients = x_->Property32(x_->Root(), "_NET_CLIENT_LIST");
        const std::vector<std::uint32_t> states = x_->Property32(window.id, "_NET_WM_STATE");
        const auto hasState = [&](const char* name) {
            return std::count(states.begin(), states.end(), x_->Atom(name)) == 1;
        };
        if (window.overrideRedirect) {
            EXPECT_EQ(std::count(clients.begin(), clients.end(), window.id), 0)
                << "the " << role << " is listed in the taskbar";
        }
        EXPECT_TRUE(hasState("_NET_WM_STATE_SKIP_TASKBAR"))
            << "the " << role << " is not left out of the taskbar";
        EXPECT_TRUE(window.overrideRedirect || hasState("_NET_WM_STATE_SKIP_PAGER"))
            << "the " << role << " is not left out of the pager";
    };

    EXPECT_EQ(windows.figure.geometry, layout.Figure());
    EXPECT_EQ(windows.panel.geometry, layout.Panel());
    EXPECT_EQ(windows.balloon.geometry.bottomLeft() + QPoint(0, 1),
              windows.figure.geometry.topRight() + QPoint(1, 0));
    expectOutOfTaskbar(windows.figure, "figure");
    expectOutOfTaskbar(windows.panel, "panel");
    expectOutOfTaskbar(windows.balloon, "balloon");

    Click(windows.panel.geometry.topLeft() + ButtonRects[0].center(), LeftButton);
    const std::optional<WindowInfo> stage = WaitForStage(layout, 1);
    ASSERT_TRUE(stage) << "no stage at (0, 0) appeared";
    EXPECT_EQ(stage->geometry, layout.Stage());
    const QRegion shape = x_->BoundingShape(stage->id);
    EXPECT_FALSE((shape & layout.Slot(0)).isEmpty());
    EXPECT_TRUE(SameRegion(
        shape - QRegion(QRect(layout.Slot(0).topLeft(), layout.Slot(Slots - 1).bottomRight())),
        QRegion()))
        << "the line-up does not stand on the taskbar's top edge";
    expectOutOfTaskbar(*stage, "stage");
}

// The tests below arrange the desktop before the game starts: monitors, docks, the DPI setting.
class RealDesktop : public RealXServer {
protected:
    void SetUp() override {
        for (const char* program : {"xrandr", "xrdb", "xsetroot"})
            if (!IsInstalled(program))
                GTEST_SKIP() << program << " is not installed";
        RealXServer::SetUp();
    }

    void RunX(const std::vector<std::string>& arguments) {
        ASSERT_TRUE(
            RunToEnd(arguments, {"DISPLAY=" + server_.Display()}, work_ / "x-tools.log", 20s))
            << arguments.front() << " failed; see " << (work_ / "x-tools.log");
    }

    // The desktop's DPI as desktop settings write it (Xft.dpi).
    void SetDesktopDpi(int dpi) {
        const std::filesystem::path resources = work_ / "resources";
        std::ofstream(resources) << "Xft.dpi: " << dpi << "\n";
        RunX({"xrdb", "-merge", resources.string()});
    }

    // IceWM and the game on a desktop of `dpi`.
    void StartGameAtDpi(int dpi, const std::vector<std::string>& environment) {
        SetDesktopDpi(dpi);
        if (HasFatalFailure())
            return;
        StartWindowManager();
        if (HasFatalFailure())
            return;
        StartGame(environment);
    }

    // A dock window along the bottom edge of the desktop over `span`, reserving `height` rows
    // from the desktop's bottom edge.
    xcb_window_t MapDock(const QRect& geometry, int height) {
        xcb_connection_t* connection = x_->Raw();
        const xcb_window_t dock = xcb_generate_id(connection);
        const std::uint32_t values[] = {0x404040};
        xcb_create_window(connection, XCB_COPY_FROM_PARENT, dock, x_->Root(),
                          std::int16_t(geometry.x()), std::int16_t(geometry.y()),
                          std::uint16_t(geometry.width()), std::uint16_t(geometry.height()), 0,
                          XCB_WINDOW_CLASS_INPUT_OUTPUT, XCB_COPY_FROM_PARENT, XCB_CW_BACK_PIXEL,
                          values);
        const xcb_atom_t type = x_->Atom("_NET_WM_WINDOW_TYPE_DOCK");
        xcb_change_property(connection, XCB_PROP_MODE_REPLACE, dock,
                            x_->Atom("_NET_WM_WINDOW_TYPE"), XCB_ATOM_ATOM, 32, 1, &type);
        SetBottomStrut(dock, height, geometry.left(), geometry.right());
        xcb_map_window(connection, dock);
        xcb_flush(connection);
        return dock;
    }

    void SetBottomStrut(xcb_window_t dock, int height, int first, int last) {
        const std::uint32_t strut[12] = {0,
                                         0,
                                         0,
                                         std::uint32_t(height),
                                         0,
                                         0,
                                         0,
                                         0,
                                         0,
                                         0,
                                         std::uint32_t(first),
                                         std::uint32_t(last)};
        xcb_change_property(x_->Raw(), XCB_PROP_MODE_REPLACE, dock,
                            x_->Atom("_NET_WM_STRUT_PARTIAL"), XCB_ATOM_CARDINAL, 32, 12, strut);
        xcb_flush(x_->Raw());
    }

    std::optional<WindowInfo> Figure() {
        return GameWindow([](const WindowInfo& w) { return w.geometry.size() == FigureSize; });
    }
};

// Two monitors, the primary one on the right, shorter and lower, with a dock along its bottom
// edge; the toolkit's available geometry is the whole monitor here. The figure stands on the
// dock, and follows it when the dock grows.
TEST_F(RealDesktop, OnTwoMonitorsTheGameStandsOnThePrimaryMonitorsDockAndFollowsIt) {
    RunX({"xrandr", "--setmonitor", "side", "640/169x800/212+0+0", "none"});
    RunX({"xrandr", "--setmonitor", "main", "640/169x600/159+640+100", "screen"});
    RunX({"xrandr", "--output", "screen", "--primary"});
    if (HasFatalFailure())
        return;
    // The dock's strut counts from the desktop's bottom edge, 100 rows below the monitor's.
    const xcb_window_t dock = MapDock(QRect(640, 670, 640, 30), 130);
    StartGame();
    StartUpWindows windows;
    WaitForStartUp(windows);
    if (HasFatalFailure())
        return;
    const QRect primary(640, 100, 640, 600);
    const auto figureOn = [&](int bottom) {
        return QRect(QPoint(primary.left() + (primary.width() - FigureSize.width()) / 2,
                            bottom - FigureSize.height() + 1),
                     FigureSize);
    };
    EXPECT_EQ(windows.figure.geometry, figureOn(670));
    EXPECT_EQ(windows.panel.geometry.bottom() + 1, 670 - CountdownHeight - FigureSize.height());
    EXPECT_EQ(windows.balloon.geometry.bottomLeft() + QPoint(0, 1),
              windows.figure.geometry.topRight() + QPoint(1, 0));

    SetBottomStrut(dock, 160, 640, 1279);
    EXPECT_TRUE(WaitUntil(
        [&] {
            const std::optional<WindowInfo> figure = Figure();
            return figure && figure->geometry == figureOn(640);
        },
        20s))
        << "the figure did not follow the dock's new edge";
}

// The frame buffer made smaller during the countdown (xrandr --fb, with the monitor left as it
// was): the question's line-up and digit stood off the smaller screen for the rest of the
// question, 5 to 6 s. They move onto it within a second of the countdown.
TEST_F(RealDesktop, AFrameBufferMadeSmallerDuringTheCountdownTakesTheQuestionAlong) {
    RunX({"xrandr", "--setmonitor", "main", "1280/338x800/212+0+0", "screen"});
    if (HasFatalFailure())
        return;
    StartGame();
    StartUpWindows windows;
    WaitForStartUp(windows);
    if (HasFatalFailure())
        return;
    Click(windows.panel.geometry.topLeft() + ButtonRects[0].center(), LeftButton);
    const QSize digitSize(26, CountdownHeight);
    const auto digit = [&] {
        return GameWindow([&](const WindowInfo& w) { return w.geometry.size() == digitSize; });
    };
    ASSERT_TRUE(WaitUntil([&] { return digit().has_value(); }, 60s)) << "no countdown appeared";

    const QSize smaller(1024, 640);
    // The root shrinks; xrandr then fails to fit the output into it and says so, which is
    // what leaves the monitor larger than the root.
    RunToEnd({"xrandr", "--fb", "1024x640"}, {"DISPLAY=" + server_.Display()},
             work_ / "x-tools.log", 20s);
    const auto changed = std::chrono::steady_clock::now();
    const QRect digitThere((smaller.width() - digitSize.width()) / 2,
                           smaller.height() - digitSize.height() - FigureSize.height(),
                           digitSize.width(), digitSize.height());
    std::optional<WindowInfo> stage;
    // A second of the countdown, and a little for the window system.
    const bool moved = WaitUntil(
        [&] {
            const std::optional<WindowInfo> shown = digit();
            stage = GameWindow(
                [&](const WindowInfo& w) { return w.geometry.topLeft() == QPoint(0, 0); });
            return shown && shown->geometry == digitThere && stage &&
                   stage->geometry == QRect(QPoint(0, 0), smaller);
        },
        1500ms);
    const auto took = std::chrono::duration_cast<std::chrono::milliseconds>(
        std::chrono::steady_clock::now() - changed);
    ASSERT_TRUE(moved) << "the digit and the line-up's stage did not move onto the smaller screen";
    std::cout << "moved onto the smaller screen in " << took.count() << " ms\n";
    const QRegion shape = x_->BoundingShape(stage->id);
    EXPECT_FALSE(shape.isEmpty());
    EXPECT_TRUE(QRect(QPoint(0, 0), smaller).contains(shape.boundingRect()));
}

// IceWM with the primary monitor above another: its taskbar stands at the bottom of the primary
// monitor, but its strut counts the taskbar's rows from the bottom of the whole desktop, on the
// monitor below, and its work area is the desktop less those rows. The figures used to stand
// over the taskbar; they stand on it, by the taskbar window's own place.
TEST_F(RealDesktop, WithIceWmAndThePrimaryMonitorAboveAnotherTheFigureStandsOnItsTaskbar) {
    RunX({"xrandr", "--setmonitor", "top", "1280/338x400/106+0+0", "screen"});
    RunX({"xrandr", "--setmonitor", "bottom", "1280/338x400/106+0+400", "none"});
    RunX({"xrandr", "--output", "screen", "--primary"});
    if (HasFatalFailure())
        return;
    StartWindowManager();
    if (HasFatalFailure())
        return;
    // The rows IceWM's strut reserves at the desktop's bottom are its taskbar's height.
    const int taskbarHeight = ScreenSize.height() - x_->WorkAreaBottom();
    const int taskbarTop = 400 - taskbarHeight;
    StartGame();
    StartUpWindows windows;
    WaitForStartUp(windows);
    if (HasFatalFailure())
        return;
    EXPECT_EQ(windows.figure.geometry,
              QRect(QPoint((1280 - FigureSize.width()) / 2, taskbarTop - FigureSize.height() + 1),
                    FigureSize));
    EXPECT_EQ(windows.panel.geometry.bottom() + 1,
              taskbarTop - CountdownHeight - FigureSize.height());
}

// The balloon at fractional ratios, in the first screenshot that shows it: every outline pixel,
// mapped by the rule of its shape, is black. Its frame used to come 10 to 15 ms after the
// balloon, with white gaps in it.
class BalloonAtRatio : public RealDesktop, public testing::WithParamInterface<double> {};

TEST_P(BalloonAtRatio, ItsOutlineIsBlackInTheFirstFrameThatShowsIt) {
    FillStores();
    const double ratio = GetParam();
    std::ostringstream factor;
    factor << ratio;
    RunX({"xsetroot", "-solid", "#d0d0d0"});
    if (HasFatalFailure())
        return;
    StartGame({"QT_SCALE_FACTOR=" + factor.str()});
    std::optional<WindowInfo> balloon;
    QImage screen;
    ASSERT_TRUE(WaitUntil(
        [&] {
            balloon = GameWindow([](const WindowInfo& w) { return w.name == BalloonTitle; });
            return balloon && !(screen = x_->Screenshot()).isNull();
        },
        60s))
        << "no balloon appeared";
    const int width = int(std::lround(balloon->geometry.width() / ratio));
    int notBlack = 0;
    int outlinePixels = 0;
    for (const QRect& rect : win32::DeviceRegion(BalloonOutline(width), ratio))
        for (int y = rect.top(); y <= rect.bottom(); ++y)
            for (int x = rect.left(); x <= rect.right(); ++x) {
                ++outlinePixels;
                const QPoint at = balloon->geometry.topLeft() + QPoint(x, y);
                notBlack += (screen.pixel(at) & 0xFFFFFF) != 0 ? 1 : 0;
            }
    EXPECT_GT(outlinePixels, 0);
    EXPECT_EQ(notBlack, 0) << "of " << outlinePixels << " outline pixels";
}

INSTANTIATE_TEST_SUITE_P(Ratios, BalloonAtRatio, testing::Values(1.25, 1.5, 1.75, 2.5),
                         [](const auto& info) {
                             std::string name = std::to_string(int(info.param * 100));
                             return "Percent" + name;
                         });

// After an answer is chosen the answer list closes over the scroll. The scroll's pixels under it
// are back in the moment the list goes: they used to show the list for a few milliseconds, until
// the game painted them again.
TEST_F(RealDesktop, TheScrollUnderAClosedAnswerListIsWholeTheMomentTheListGoes) {
    StartGame();
    StartUpWindows windows;
    WaitForStartUp(windows);
    if (HasFatalFailure())
        return;
    const QRect panel = windows.panel.geometry;
    Click(panel.topLeft() + ButtonRects[0].center(), LeftButton);
    // The answer list stands between 回答 and 人 on the text line; the scroll's rows below the
    // text line are what its open list covers.
    const QPoint list = panel.topLeft() + QPoint(80, 26);
    const QRect underList(panel.left() + 56, panel.top() + 42, 49, panel.height() - 42 - 2);
    xcb_connection_t* connection = x_->Raw();
    const auto pixelsUnderList = [&] {
        Reply<xcb_get_image_reply_t> reply(xcb_get_image_reply(
            connection,
            xcb_get_image(connection, XCB_IMAGE_FORMAT_Z_PIXMAP, x_->Root(),
                          std::int16_t(underList.x()), std::int16_t(underList.y()),
                          std::uint16_t(underList.width()), std::uint16_t(underList.height()), ~0u),
            nullptr));
        const std::uint8_t* data = reply ? xcb_get_image_data(reply.get()) : nullptr;
        return data ? std::string(reinterpret_cast<const char*>(data),
                                  std::size_t(xcb_get_image_data_length(reply.get())))
                    : std::string();
    };

    // Open the list once the question asks for an answer.
    std::optional<WindowInfo> popup;
    ASSERT_TRUE(WaitUntil(
        [&] {
            Click(list, LeftButton);
            WaitUntil(
                [&] {
                    popup = GameWindow([&](const WindowInfo& w) {
                        // The screen-wide stage of the counting is no list either.
                        return w.overrideRedirect && w.geometry.intersects(underList) &&
                               w.geometry.size() != PanelSize && w.geometry.size() != FigureSize &&
                               w.geometry.size() != ScreenSize;
                    });
                    return popup.has_value();
                },
                300ms);
            return popup.has_value();
        },
        60s))
        << "the answer list did not open";
    // The list paints itself a moment after it is mapped.
    std::this_thread::sleep_for(300ms);
    const std::string before = pixelsUnderList();
    const std::uint32_t events = XCB_EVENT_MASK_STRUCTURE_NOTIFY;
    xcb_change_window_attributes(connection, popup->id, XCB_CW_EVENT_MASK, &events);
    xcb_flush(connection);
    // Choose the first entry, and look at the scroll the moment the list is unmapped.
    ChildProcess chooser;
    ASSERT_TRUE(chooser.Start({"xdotool", "mousemove", "--sync",
                               std::to_string(popup->geometry.left() + 10),
                               std::to_string(popup->geometry.top() + 6), "click", "1"},
                              {"DISPLAY=" + server_.Display()}, work_ / "xdotool.log"));
    std::string atUnmap;
    const auto deadline = std::chrono::steady_clock::now() + 20s;
    while (atUnmap.empty() && std::chrono::steady_clock::now() < deadline) {
        Reply<xcb_generic_event_t> event(xcb_poll_for_event(connection));
        if (!event) {
            std::this_thread::sleep_for(100us);
            continue;
        }
        if ((event->response_type & 0x7f) == XCB_UNMAP_NOTIFY &&
            reinterpret_cast<xcb_unmap_notify_event_t*>(event.get())->window == popup->id)
            atUnmap = pixelsUnderList();
    }
    ASSERT_FALSE(atUnmap.empty()) << "the answer list did not close";
    chooser.WaitForExit(20s);
    std::this_thread::sleep_for(300ms);
    const auto differing = [](const std::string& a, const std::string& b) {
        int pixels = 0;
        for (std::size_t i = 0; i + 3 < std::min(a.size(), b.size()); i += 4)
            pixels += a.compare(i, 3, b, i, 3) != 0 ? 1 : 0;
        return pixels;
    };
    EXPECT_GT(differing(before, atUnmap), 0) << "the open list did not cover the scroll";
    EXPECT_EQ(differing(atUnmap, pixelsUnderList()), 0)
        << "pixels of the closed list that stayed on the scroll";
}

// A desktop set to 144 DPI, as desktop settings write it for 150 %, with the scale settings a
// user may add: the ratio is the desktop's 1.5, or 1 with scaling turned off, or 2 rounded. At
// every one each window is its picture at that ratio (15 twips per pixel) and the figure's last
// row begins on the taskbar's top edge. The game used to measure its windows by the toolkit's
// logical DPI: at 10 twips per pixel (1.5 times their pictures) with the ratio 1, 上 not shown
// and the line-up above the taskbar; at 20 (0.75 times) with the ratio 2, the figure cut to its
// upper left part.
struct UserScale {
    const char* name;
    std::vector<std::string> environment;
    double ratio;
};
void PrintTo(const UserScale& row, std::ostream* out) {
    *out << row.name;
}

class AtADesktopDpiOf144 : public RealDesktop, public testing::WithParamInterface<UserScale> {};

TEST_P(AtADesktopDpiOf144, EveryWindowIsItsPictureAtTheRatioAndTheFigureStandsOnTheTaskbar) {
    const UserScale& scale = GetParam();
    StartGameAtDpi(144, scale.environment);
    if (HasFatalFailure())
        return;
    const auto scaled = [&](QSize size) { return DeviceSize(size, scale.ratio); };
    std::optional<WindowInfo> figure, panel;
    ASSERT_TRUE(WaitUntil(
        [&] {
            figure = GameWindow(
                [&](const WindowInfo& w) { return w.geometry.size() == scaled(FigureSize); });
            panel = GameWindow(
                [&](const WindowInfo& w) { return w.geometry.size() == scaled(PanelSize); });
            return figure && panel;
        },
        60s))
        << "no figure of " << testing::PrintToString(scaled(FigureSize)) << " and scroll of "
        << testing::PrintToString(scaled(PanelSize)) << " device pixels appeared";
    FillStores();
    EXPECT_TRUE(SameRegion(x_->BoundingShape(figure->id),
                           win32::DeviceRegion(PictureOutline(14), scale.ratio)));
    EXPECT_TRUE(SameRegion(x_->BoundingShape(panel->id),
                           win32::DeviceRegion(PictureOutline(11), scale.ratio)));
    // IceWM's taskbar begins on a logical row's edge at these ratios.
    const int taskbarTop = x_->WorkAreaBottom();
    const int lastRow =
        figure->geometry.top() + win32::DeviceEdge(FigureSize.height() - 1, scale.ratio);
    EXPECT_EQ(lastRow, taskbarTop)
        << "the figure's last row does not begin on the taskbar's top edge";
    // Centred on the screen's logical columns.
    const int columns = int(std::lround(ScreenSize.width() / scale.ratio));
    EXPECT_EQ(figure->geometry.left(),
              win32::DeviceEdge((columns - FigureSize.width()) / 2, scale.ratio));
}

INSTANTIATE_TEST_SUITE_P(
    UserScales, AtADesktopDpiOf144,
    testing::Values(UserScale{"TheDesktopsRatio", {}, 1.5},
                    UserScale{"ScalingTurnedOff", {"QT_ENABLE_HIGHDPI_SCALING=0"}, 1.0},
                    UserScale{"RatioRounded", {"QT_SCALE_FACTOR_ROUNDING_POLICY=Round"}, 2.0}),
    [](const auto& info) { return std::string(info.param.name); });

// The desktop's DPI or the toolkit's scale factor at the ratios a user meets: the figure's last
// row begins on the taskbar's top device row, and the line-up's stage ends on it, at every one.
// The toolkit puts windows on whole logical rows only, which left the feet a device row off at
// 1.25, 1.75, 2 and 2.5 (a gap, or a row too deep), and the line-up a row too high.
struct DesktopRatio {
    const char* name;
    int dpi;
    std::vector<std::string> environment;
    double ratio;
};
void PrintTo(const DesktopRatio& row, std::ostream* out) {
    *out << row.name;
}

class FeetOnTheTaskbar : public RealDesktop, public testing::WithParamInterface<DesktopRatio> {};

TEST_P(FeetOnTheTaskbar, TheFigureAndTheLineUpMeetItsTopDeviceRow) {
    const DesktopRatio& row = GetParam();
    StartGameAtDpi(row.dpi, row.environment);
    if (HasFatalFailure())
        return;
    std::optional<WindowInfo> figure, panel;
    ASSERT_TRUE(WaitUntil(
        [&] {
            figure = GameWindow([&](const WindowInfo& w) {
                return w.geometry.size() == DeviceSize(FigureSize, row.ratio);
            });
            panel = GameWindow([&](const WindowInfo& w) { return !w.overrideRedirect; });
            return figure && panel;
        },
        60s))
        << "no figure and scroll at the ratio " << row.ratio << " appeared";
    const int taskbarTop = x_->WorkAreaBottom();
    EXPECT_EQ(figure->geometry.top() + win32::DeviceEdge(FigureSize.height() - 1, row.ratio),
              taskbarTop)
        << "the figure's last row does not begin on the taskbar's top edge";

    const QPoint level = ButtonRects[0].center();
    Click(panel->geometry.topLeft() +
              QPoint(int(level.x() * row.ratio), int(level.y() * row.ratio)),
          LeftButton);
    std::optional<WindowInfo> stage;
    QRegion shape;
    ASSERT_TRUE(WaitUntil(
        [&] {
            stage = GameWindow([&](const WindowInfo& w) {
                // As wide as the screen's whole logical columns.
                return w.overrideRedirect && w.geometry.width() > ScreenSize.width() - 2;
            });
            shape = stage ? x_->BoundingShape(stage->id) : QRegion();
            return !shape.isEmpty();
        },
        60s))
        << "no line-up appeared";
    EXPECT_EQ(stage->geometry.top() + shape.boundingRect().bottom() + 1, taskbarTop)
        << "the line-up does not end on the taskbar's top edge";
}

INSTANTIATE_TEST_SUITE_P(
    Ratios, FeetOnTheTaskbar,
    testing::Values(DesktopRatio{"Dpi96", 96, {}, 1.0}, DesktopRatio{"Dpi120", 120, {}, 1.25},
                    DesktopRatio{"Dpi144", 144, {}, 1.5}, DesktopRatio{"Dpi168", 168, {}, 1.75},
                    DesktopRatio{"Dpi192", 192, {}, 2.0}, DesktopRatio{"Dpi216", 216, {}, 2.25},
                    DesktopRatio{"Dpi240", 240, {}, 2.5},
                    DesktopRatio{"ScaleFactor1_75", 96, {"QT_SCALE_FACTOR=1.75"}, 1.75},
                    DesktopRatio{"ScaleFactor2_5", 96, {"QT_SCALE_FACTOR=2.5"}, 2.5}),
    [](const auto& info) { return std::string(info.param.name); });

// At 120 DPI a dock that grows by one device row leaves the work area's nearest logical edge
// where it was, so the game places the figure at the same logical row; its window still moves
// one device row up, onto the dock's new top row.
TEST_F(RealDesktop, AtAFractionalRatioTheFigureFollowsADockThatGrowsByOneDeviceRow) {
    SetDesktopDpi(120);
    if (HasFatalFailure())
        return;
    const xcb_window_t dock = MapDock(QRect(0, 773, 1280, 27), 27);
    StartGame();
    const auto feetRow = [&]() -> std::optional<int> {
        const std::optional<WindowInfo> figure = GameWindow(
            [](const WindowInfo& w) { return w.geometry.size() == DeviceSize(FigureSize, 1.25); });
        if (!figure)
            return std::nullopt;
        return figure->geometry.top() + win32::DeviceEdge(FigureSize.height() - 1, 1.25);
    };
    EXPECT_TRUE(WaitUntil([&] { return feetRow() == 773; }, 60s))
        << "the figure's last row does not begin on the dock's top row";
    SetBottomStrut(dock, 28, 0, 1279);
    EXPECT_TRUE(WaitUntil([&] { return feetRow() == 772; }, 20s))
        << "the figure did not follow the dock one device row up";
}

// The same at a fractional ratio on a primary monitor that begins 100 rows down: the rows are
// counted from the dock's top edge whatever the monitor's own place.
TEST_F(RealDesktop, OnALowerPrimaryMonitorAtAFractionalRatioTheFeetStandOnItsDock) {
    SetDesktopDpi(120);
    RunX({"xrandr", "--setmonitor", "side", "640/169x800/212+0+0", "none"});
    RunX({"xrandr", "--setmonitor", "main", "640/169x600/159+640+100", "screen"});
    RunX({"xrandr", "--output", "screen", "--primary"});
    if (HasFatalFailure())
        return;
    MapDock(QRect(640, 668, 640, 32), 132);
    StartGame();
    EXPECT_TRUE(WaitUntil(
        [&] {
            const std::optional<WindowInfo> figure = GameWindow([](const WindowInfo& w) {
                return w.geometry.size() == DeviceSize(FigureSize, 1.25);
            });
            return figure &&
                   figure->geometry.top() + win32::DeviceEdge(FigureSize.height() - 1, 1.25) == 668;
        },
        60s))
        << "the figure's last row does not begin on the dock's top row";
}

// Wayland named in the environment, as a Wayland desktop's session may, or on the command line:
// the game runs on the X server anyway and says so in one line of its error output.
struct WaylandNamed {
    const char* name;
    std::vector<std::string> environment, arguments;
    const char* namedBy;
};

void PrintTo(const WaylandNamed& named, std::ostream* out) {
    *out << named.name;
}

class GivesWayToX11 : public RealXServer, public testing::WithParamInterface<WaylandNamed> {};

TEST_P(GivesWayToX11, WithOneLine) {
    StartGame(GetParam().environment, GetParam().arguments);
    StartUpWindows windows;
    WaitForStartUp(windows);
    if (HasFatalFailure())
        return;
    std::ifstream log(work_ / "zivo.log");
    const std::string errors((std::istreambuf_iterator<char>(log)),
                             std::istreambuf_iterator<char>());
    const std::string notice = std::string("zivo: ") + GetParam().namedBy +
                               " is \"wayland\", but zivo places its windows itself, which "
                               "Wayland does not allow; it runs on X11 (on a Wayland desktop: "
                               "XWayland).\n";
    EXPECT_EQ(errors.find(notice), 0u) << errors;
    EXPECT_EQ(errors.find("zivo:", 1), std::string::npos) << "one line: " << errors;
}

INSTANTIATE_TEST_SUITE_P(
    Wayland, GivesWayToX11,
    testing::Values(
        WaylandNamed{"InTheEnvironment", {"QT_QPA_PLATFORM=wayland"}, {}, "QT_QPA_PLATFORM"},
        WaylandNamed{"OnTheCommandLine", {}, {"-platform", "wayland"}, "-platform"}),
    [](const auto& info) { return std::string(info.param.name); });

} // namespace
