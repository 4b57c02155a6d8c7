// The keyboard goes where the player clicks, under several window managers: the game takes it at
// its start, a click on another program gives that program the keyboard, and a click on the
// scroll brings it back to the game. The X input focus is read from the X server; clicks and keys
// come from xdotool, as a person's would. The About box, a window the window manager handles,
// gives the keyboard back to the scroll when it closes.

#include "tests/x11/XSession.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <iostream>
#include <memory>
#include <optional>
#include <thread>

using namespace x11test;

namespace {

// Also the yardstick for the last step of the test, which knows the game's stage by its place at
// (0, 0) and a width of 1280.
const QSize ScreenSize(1280, 800);
// The panel is found by exact size, so a panel of any other size is not recognised and the wait
// for it runs out.
const QSize PanelSize(160, 53);

// `command.front()` is both the program checked for on PATH and the one started. `name` becomes
// the test's suffix, so it must be unique and hold only characters googletest accepts there.
struct WindowManager {
    const char* name;
    std::vector<std::string> command;
};
// googletest finds this by argument-dependent lookup, so it must stay in the namespace of
// WindowManager.
void PrintTo(const WindowManager& manager, std::ostream* out) {
    *out << manager.name;
}

// Each window manager gets a fresh X server, home and work folder, so no focus or setting carries
// over from one to the next. The clients find the server only through `environment_`, which can be
// filled once the server has chosen its display.
class KeyboardFocus : public testing::TestWithParam<WindowManager> {
protected:
    void SetUp() override {
        // A skip returns from SetUp while `work_` is still empty, which is how TearDown knows that
        // there is nothing to stop or delete.
        for (const std::string& program : {std::string("Xvfb"), std::string("xdotool"),
                                           std::string("xterm"), GetParam().command.front()})
            if (!IsInstalled(program))
                GTEST_SKIP() << program << " is not installed";
        // mkdtemp writes the chosen name over the X's, so this has to be a writable array.
        char folder[] = "/tmp/zivo-focus.XXXXXX";
        ASSERT_NE(mkdtemp(folder), nullptr);
        work_ = folder;
        std::string error;
        ASSERT_TRUE(server_.Start(work_, ScreenSize, error)) << error;
        x_ = std::make_unique<XConnection>(server_.Display());
        ASSERT_TRUE(x_->Connected());
        std::filesystem::create_directories(work_ / "home");
        environment_ = {"DISPLAY=" + server_.Display(), "HOME=" + (work_ / "home").string()};
        ASSERT_TRUE(windowManager_.Start(GetParam().command, environment_, work_ / "wm.log"));
        // A window manager that follows EWMH sets this property on the root once it runs. Waiting
        // for it keeps the first window from being mapped before anyone manages it.
        ASSERT_TRUE(WaitUntil(
            [&] { return !x_->Property32(x_->Root(), "_NET_SUPPORTING_WM_CHECK").empty(); }, 30s))
            << GetParam().name << " did not start";
    }

    void TearDown() override {
        if (work_.empty())
            return;
        // The picture has to be taken before the game and the server are stopped. After that the
        // clients go first, then this connection, and the server last.
        if (HasFailure() && x_ && x_->Connected())
            x_->Screenshot().save(QString::fromStdString((work_ / "screen.png").string()));
        game_.Stop();
        terminal_.Stop();
        windowManager_.Stop();
        x_.reset();
        server_.Stop();
        if (HasFailure()) {
            std::cout << "The screenshot and the logs are in " << work_ << "\n";
            std::ifstream log(work_ / "zivo.log");
            std::cout << "zivo.log:\n" << log.rdbuf() << "\n";
        } else {
            std::filesystem::remove_all(work_);
        }
    }

    // One round trip to the server. The reply is allocated by xcb and released with free, which
    // accepts null; a failed request yields XCB_WINDOW_NONE, which equals no window's id.
    xcb_window_t InputFocus() {
        xcb_get_input_focus_reply_t* reply =
            xcb_get_input_focus_reply(x_->Raw(), xcb_get_input_focus(x_->Raw()), nullptr);
        const xcb_window_t focus = reply != nullptr ? reply->focus : xcb_window_t(XCB_WINDOW_NONE);
        std::free(reply);
        return focus;
    }

    // Matches by _NET_WM_PID; a window without one has pid 0 and so never matches a running child.
    // The first fitting window is returned.
    std::optional<WindowInfo> WindowOf(pid_t pid,
                                       const std::function<bool(const WindowInfo&)>& wanted) {
        for (const WindowInfo& window : x_->ClientWindows())
            if (window.viewable && window.pid == std::uint32_t(pid) && wanted(window))
                return window;
        return std::nullopt;
    }

    std::size_t GameWindowCount() {
        std::size_t count = 0;
        for (const WindowInfo& window : x_->ClientWindows())
            count += window.viewable && window.pid == std::uint32_t(game_.Pid());
        return count;
    }

    // A failed ASSERT here leaves only this helper: the test is marked as failed, but its caller
    // goes on to the next step.
    void Keys(const std::vector<std::string>& keys) {
        std::vector<std::string> command = {"xdotool", "key", "--delay", "60"};
        command.insert(command.end(), keys.begin(), keys.end());
        ASSERT_TRUE(RunToEnd(command, environment_, work_ / "xdotool.log", 20s));
    }

    // `at` is in root coordinates. --sync holds the click back until the pointer has arrived.
    void Click(QPoint at) {
        ASSERT_TRUE(RunToEnd({"xdotool", "mousemove", "--sync", std::to_string(at.x()),
                              std::to_string(at.y()), "click", "1"},
                             environment_, work_ / "xdotool.log", 20s));
    }

    std::filesystem::path work_;
    PrivateXServer server_;
    std::unique_ptr<XConnection> x_;
    std::vector<std::string> environment_;
    ChildProcess windowManager_;
    ChildProcess terminal_;
    ChildProcess game_;
};

TEST_P(KeyboardFocus, GoesWhereThePlayerClicks) {
    // xterm closes when its command ends; the long sleep keeps the window there for the whole
    // test.
    ASSERT_TRUE(terminal_.Start({"xterm", "-geometry", "40x10+20+20", "-e", "sleep", "600"},
                                environment_, work_ / "xterm.log"));
    std::optional<WindowInfo> terminal;
    ASSERT_TRUE(WaitUntil(
        [&] {
            terminal = WindowOf(terminal_.Pid(), [](const WindowInfo&) { return true; });
            return terminal.has_value();
        },
        30s))
        << "the terminal did not appear";
    const QPoint inTerminal = terminal->geometry.center();
    Click(inTerminal);
    // With the focus on the terminal first, finding it on the panel later proves that it moved
    // when the game started.
    ASSERT_TRUE(WaitUntil([&] { return InputFocus() == terminal->id; }, 10s))
        << "the terminal did not get the keyboard before the game started";

    const std::filesystem::path runtime = work_ / "runtime";
    std::filesystem::create_directories(runtime);
    std::filesystem::permissions(runtime, std::filesystem::perms::owner_all);
    std::filesystem::copy_file(ZIVO_EXECUTABLE, work_ / "zivo");
    std::vector<std::string> gameEnvironment = environment_;
    gameEnvironment.insert(gameEnvironment.end(),
                           {"QT_QPA_PLATFORM=xcb", "DBUS_SESSION_BUS_ADDRESS=disabled:",
                            "XDG_RUNTIME_DIR=" + runtime.string(),
                            "XDG_CONFIG_HOME=" + (work_ / "config").string()});
    ASSERT_TRUE(game_.Start({(work_ / "zivo").string()}, gameEnvironment, work_ / "zivo.log"));
    std::optional<WindowInfo> panel;
    ASSERT_TRUE(WaitUntil(
        [&] {
            // The window is looked up afresh on each poll, and `&&` keeps `panel->id` from being
            // read while there is no panel.
            panel = WindowOf(game_.Pid(),
                             [](const WindowInfo& w) { return w.geometry.size() == PanelSize; });
            return panel.has_value() && InputFocus() == panel->id;
        },
        60s))
        << "the scroll did not take the keyboard at the start";

    Click(inTerminal);
    EXPECT_TRUE(WaitUntil([&] { return InputFocus() == terminal->id; }, 10s))
        << "a click on the terminal did not give it the keyboard";

    // The bare scroll, right of the level buttons, brings the keyboard back to 下.
    const QRegion shape = x_->BoundingShape(panel->id);
    std::optional<QPoint> bare;
    // Takes a rectangle of the shape that reaches x 146 or beyond and touches rows 21 to 34, then
    // the first such point inside it. A part from (0, 10) to (159, 40) gives (146, 21); one
    // starting at (150, 30) gives (150, 30). With several, the last wins.
    for (const QRect& part : shape)
        if (part.right() > 145 && part.top() < 35 && part.bottom() > 20)
            bare = QPoint(std::max(part.left(), 146), std::max(part.top(), 21));
    ASSERT_TRUE(bare) << "no bare place on the scroll beside the buttons";
    // The shape is in window coordinates, so the panel's corner is added: with the panel at (1000,
    // 700), (146, 21) is clicked at (1146, 721).
    Click(panel->geometry.topLeft() + *bare);
    ASSERT_TRUE(WaitUntil([&] { return InputFocus() == panel->id; }, 10s))
        << "a click on the scroll did not bring the keyboard back";

    // The About box, opened from the menu by keys and closed with Return, gives it back too.
    const std::size_t windows = GameWindowCount();
    Keys({"shift+F10"});
    ASSERT_TRUE(WaitUntil([&] { return GameWindowCount() > windows; }, 10s)) << "no menu opened";
    std::this_thread::sleep_for(300ms); // the menu takes the keyboard a moment after it is mapped
    // Down moves from the menu's first item to the second, which opens the About box.
    Keys({"Down", "Return"});
    const auto aboutShown = [&] {
        return WindowOf(game_.Pid(), [](const WindowInfo& w) { return w.name == "バージョン情報"; })
            .has_value();
    };
    ASSERT_TRUE(WaitUntil(aboutShown, 10s)) << "the About box did not open";
    // Return must not be sent while the panel still has the focus: it would press the level button
    // instead of closing the box.
    ASSERT_TRUE(WaitUntil([&] { return InputFocus() != panel->id; }, 10s));
    Keys({"Return"});
    ASSERT_TRUE(WaitUntil([&] { return !aboutShown(); }, 10s)) << "Return did not close it";
    ASSERT_TRUE(WaitUntil([&] { return InputFocus() == panel->id; }, 10s))
        << "the keyboard did not come back to the scroll when the About box closed";

    // The focus only says which window gets the keys. This shows that the panel acts on them:
    // Return on the level button brings up the stage.
    Keys({"Return"});
    EXPECT_TRUE(WaitUntil(
        [&] {
            return WindowOf(game_.Pid(),
                            [](const WindowInfo& w) {
                                return w.geometry.topLeft() == QPoint(0, 0) &&
                                       w.geometry.width() == ScreenSize.width();
                            })
                .has_value();
        },
        30s))
        << "Return did not start a game once the scroll had the keyboard again";
}

// A window manager that is not installed skips its own instance only; the others still run.
INSTANTIATE_TEST_SUITE_P(WindowManagers, KeyboardFocus,
                         testing::Values(WindowManager{"IceWM", {"icewm"}},
                                         WindowManager{"JWM", {"jwm"}},
                                         WindowManager{"Openbox", {"openbox"}},
                                         WindowManager{"Xfwm4", {"xfwm4", "--compositor=off"}}),
                         [](const auto& info) { return std::string(info.param.name); });

} // namespace
