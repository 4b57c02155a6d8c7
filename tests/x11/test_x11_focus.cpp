// The keyboard under several window managers, beside a terminal. The scroll is a window the
// window manager manages, so the window manager's active window (_NET_ACTIVE_WINDOW) is the
// window that has the X input focus at every step of a game; a click on the terminal gives it
// the keys; the About box opened by a right-click made while the terminal had them gives them
// back to the scroll; Alt+F4 on the scroll ends the game as Exit does and leaves the terminal
// alone; and a held Return acts once. The focus is read from the X server; clicks and keys come
// from xdotool, as a person's would.

#include "tests/x11/XSession.h"

#include <gtest/gtest.h>

#include <signal.h>
#include <sys/wait.h>

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <iostream>
#include <memory>
#include <optional>
#include <string>
#include <thread>

using namespace x11test;

namespace {

const QSize ScreenSize(1280, 800);
const QSize PanelSize(160, 53);
constexpr int CountdownHeight = 27;
constexpr int FigureHeight = 38;

struct WindowManager {
    const char* name;
    std::vector<std::string> command;
    // Files put in the home folder before the window manager starts: path, content.
    std::vector<std::pair<std::string, std::string>> files = {};

    // The window manager's own program, also when it runs on a session bus of its own.
    std::string Program() const {
        const auto afterBus = std::find(command.begin(), command.end(), "--");
        return afterBus != command.end() && afterBus + 1 != command.end() ? *(afterBus + 1)
                                                                          : command.front();
    }
};
// googletest finds this by argument-dependent lookup, so it must stay in the namespace of
// WindowManager.
void PrintTo(const WindowManager& manager, std::ostream* out) {
    *out << manager.name;
}

class KeyboardFocus : public testing::TestWithParam<WindowManager> {
protected:
    void SetUp() override {
        for (const std::string& program : {std::string("Xvfb"), std::string("xdotool"),
                                           std::string("xterm"), GetParam().Program()})
            if (!IsInstalled(program))
                GTEST_SKIP() << program << " is not installed";
        char folder[] = "/tmp/zivo-focus.XXXXXX";
        ASSERT_NE(mkdtemp(folder), nullptr);
        work_ = folder;
        std::string error;
        ASSERT_TRUE(server_.Start(work_, ScreenSize, error)) << error;
        x_ = std::make_unique<XConnection>(server_.Display());
        ASSERT_TRUE(x_->Connected());
        std::filesystem::create_directories(work_ / "home");
        for (const auto& [path, content] : GetParam().files) {
            std::filesystem::create_directories((work_ / "home" / path).parent_path());
            std::ofstream(work_ / "home" / path) << content;
        }
        environment_ = {"DISPLAY=" + server_.Display(), "HOME=" + (work_ / "home").string()};
        ASSERT_TRUE(windowManager_.Start(GetParam().command, environment_, work_ / "wm.log"));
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

    // The X input focus and the window manager's active window at one moment: the server is
    // grabbed while both are read, so that no other client acts between the two.
    struct Keys {
        xcb_window_t focus = XCB_WINDOW_NONE;
        xcb_window_t active = XCB_WINDOW_NONE;
        bool Agree() const { return focus == active; }
    };
    Keys KeysNow() {
        xcb_grab_server(x_->Raw());
        Keys keys;
        keys.focus = InputFocus();
        const std::vector<std::uint32_t> active = x_->Property32(x_->Root(), "_NET_ACTIVE_WINDOW");
        keys.active = active.empty() ? xcb_window_t(XCB_WINDOW_NONE) : active.front();
        xcb_ungrab_server(x_->Raw());
        xcb_flush(x_->Raw());
        return keys;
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

    std::optional<WindowInfo> Stage(pid_t pid) {
        return WindowOf(pid, [](const WindowInfo& w) {
            return w.geometry.topLeft() == QPoint(0, 0) && w.geometry.width() == ScreenSize.width();
        });
    }

    void PressKeys(const std::vector<std::string>& keys) {
        std::vector<std::string> command = {"xdotool", "key", "--delay", "60"};
        command.insert(command.end(), keys.begin(), keys.end());
        ASSERT_TRUE(RunToEnd(command, environment_, work_ / "xdotool.log", 20s));
    }

    void Xdotool(const std::vector<std::string>& arguments) {
        std::vector<std::string> command = {"xdotool"};
        command.insert(command.end(), arguments.begin(), arguments.end());
        ASSERT_TRUE(RunToEnd(command, environment_, work_ / "xdotool.log", 20s));
    }

    void Click(QPoint at, int button = 1) {
        Xdotool({"mousemove", "--sync", std::to_string(at.x()), std::to_string(at.y()), "click",
                 std::to_string(button)});
    }

    // The terminal, 40 x 10 at the top left, running `command`; it has the keys when this
    // returns.
    void StartTerminal(const std::vector<std::string>& command,
                       const std::vector<std::string>& environment) {
        std::vector<std::string> arguments = {"xterm", "-geometry", "40x10+20+20", "-e"};
        arguments.insert(arguments.end(), command.begin(), command.end());
        ASSERT_TRUE(terminal_.Start(arguments, environment, work_ / "xterm.log"));
        ASSERT_TRUE(WaitUntil(
            [&] {
                terminal = WindowOf(terminal_.Pid(), [](const WindowInfo&) { return true; });
                return terminal.has_value();
            },
            30s))
            << "the terminal did not appear";
        Click(terminal->geometry.center());
        ASSERT_TRUE(WaitUntil([&] { return InputFocus() == terminal->id; }, 10s))
            << "the terminal did not get the keyboard";
    }

    // The game's environment: its own settings folder and runtime folder, no session bus.
    std::vector<std::string> GameEnvironment() {
        const std::filesystem::path runtime = work_ / "runtime";
        std::filesystem::create_directories(runtime);
        std::filesystem::permissions(runtime, std::filesystem::perms::owner_all);
        if (!std::filesystem::exists(work_ / "zivo"))
            std::filesystem::copy_file(ZIVO_EXECUTABLE, work_ / "zivo");
        std::vector<std::string> variables = environment_;
        variables.insert(variables.end(),
                         {"QT_QPA_PLATFORM=xcb", "DBUS_SESSION_BUS_ADDRESS=disabled:",
                          "XDG_RUNTIME_DIR=" + runtime.string(),
                          "XDG_CONFIG_HOME=" + (work_ / "config").string()});
        return variables;
    }

    // The scroll once it has the keys at the start.
    void WaitForScrollWithKeys() {
        ASSERT_TRUE(WaitUntil(
            [&] {
                panel = WindowOf(game_.Pid(), [](const WindowInfo& w) {
                    return w.geometry.size() == PanelSize;
                });
                return panel.has_value() && InputFocus() == panel->id;
            },
            60s))
            << "the scroll did not take the keyboard at the start";
    }

    // The child of the root that holds the window (its frame, when a window manager framed it),
    // and its place in the stacking order, bottom first.
    xcb_window_t TopLevelOf(xcb_window_t window) {
        for (int depth = 0; depth < 16; ++depth) {
            xcb_query_tree_reply_t* tree =
                xcb_query_tree_reply(x_->Raw(), xcb_query_tree(x_->Raw(), window), nullptr);
            if (tree == nullptr)
                return XCB_WINDOW_NONE;
            const xcb_window_t parent = tree->parent;
            std::free(tree);
            if (parent == x_->Root())
                return window;
            window = parent;
        }
        return XCB_WINDOW_NONE;
    }
    int StackingPlace(xcb_window_t window) {
        const xcb_window_t top = TopLevelOf(window);
        xcb_query_tree_reply_t* tree =
            xcb_query_tree_reply(x_->Raw(), xcb_query_tree(x_->Raw(), x_->Root()), nullptr);
        if (tree == nullptr)
            return -1;
        const xcb_window_t* children = xcb_query_tree_children(tree);
        int place = -1;
        for (int i = 0; i < xcb_query_tree_children_length(tree); ++i)
            if (children[i] == top)
                place = i;
        std::free(tree);
        return place;
    }

    // The scroll stands where the game puts it (centred, above the countdown's place, which is
    // above the figure standing on the work area's bottom edge), undecorated: whatever holds it
    // is its own size at its own place, and above the terminal.
    void ExpectScrollInPlace(const char* when) {
        const int bottom = x_->WorkAreaBottom();
        const std::optional<WindowInfo> scroll = x_->Window(panel->id);
        ASSERT_TRUE(scroll) << when;
        EXPECT_EQ(scroll->geometry,
                  QRect(QPoint((ScreenSize.width() - PanelSize.width()) / 2,
                               bottom - PanelSize.height() - CountdownHeight - FigureHeight),
                        PanelSize))
            << when;
        const std::optional<WindowInfo> holder = x_->Window(TopLevelOf(panel->id));
        ASSERT_TRUE(holder) << when;
        EXPECT_EQ(holder->geometry, scroll->geometry) << when << ": the scroll is decorated";
        EXPECT_NE(x_->BoundingShape(panel->id), QRegion(QRect(QPoint(0, 0), PanelSize)))
            << when << ": the scroll is not cut to its outline";
        EXPECT_GT(StackingPlace(panel->id), StackingPlace(terminal->id))
            << when << ": the scroll is below the terminal";
    }

    std::optional<WindowInfo> terminal;
    std::optional<WindowInfo> panel;
    std::filesystem::path work_;
    PrivateXServer server_;
    std::unique_ptr<XConnection> x_;
    std::vector<std::string> environment_;
    ChildProcess windowManager_;
    ChildProcess terminal_;
    ChildProcess game_;
};

// The level buttons and the bare scroll, in panel pixels.
const QPoint LowLevelButton(40, 28);

TEST_P(KeyboardFocus, IsWhereTheWindowManagerShowsItAndAltF4EndsOnlyTheGame) {
    StartTerminal({"sleep", "600"}, environment_);
    if (HasFatalFailure())
        return;
    ASSERT_TRUE(game_.Start({(work_ / "zivo").string()}, GameEnvironment(), work_ / "zivo.log"));
    WaitForScrollWithKeys();
    if (HasFatalFailure())
        return;
    EXPECT_TRUE(WaitUntil([&] { return KeysNow().active == panel->id; }, 10s))
        << "the window manager does not show the scroll as active while it has the keys";

    ExpectScrollInPlace("at the start");

    Click(terminal->geometry.center());
    EXPECT_TRUE(WaitUntil(
        [&] {
            const Keys keys = KeysNow();
            return keys.focus == terminal->id && keys.Agree();
        },
        10s))
        << "a click on the terminal did not give it the keys";
    ExpectScrollInPlace("once the terminal had the keys");

    // A right-click on the bare scroll while the terminal has the keys; the About box from its
    // menu gives them to the scroll when it closes.
    const QRegion shape = x_->BoundingShape(panel->id);
    std::optional<QPoint> bare;
    for (const QRect& part : shape)
        if (part.right() > 145 && part.top() < 35 && part.bottom() > 20)
            bare = QPoint(std::max(part.left(), 146), std::max(part.top(), 21));
    ASSERT_TRUE(bare) << "no bare place on the scroll beside the buttons";
    const std::size_t windows = GameWindowCount();
    Click(panel->geometry.topLeft() + *bare, 3);
    ASSERT_TRUE(WaitUntil([&] { return GameWindowCount() > windows; }, 10s)) << "no menu opened";
    std::this_thread::sleep_for(300ms); // the menu takes the keyboard a moment after it is mapped
    PressKeys({"Down", "Down", "Return"});
    const auto aboutShown = [&] {
        return WindowOf(game_.Pid(), [](const WindowInfo& w) { return w.name == "バージョン情報"; })
            .has_value();
    };
    ASSERT_TRUE(WaitUntil(aboutShown, 10s)) << "the About box did not open";
    ASSERT_TRUE(WaitUntil([&] { return InputFocus() != panel->id; }, 10s));
    PressKeys({"Return"});
    ASSERT_TRUE(WaitUntil([&] { return !aboutShown(); }, 10s)) << "Return did not close it";
    // Xfwm4 hands the keys to the terminal itself when the About box goes, stamped with a time
    // later than the player's Return; the game's request for them must not carry that older time,
    // or the server ignores it and the terminal keeps the keys (it did in 2 of 5 runs with the
    // sanitizers' build).
    ASSERT_TRUE(WaitUntil(
        [&] {
            const Keys keys = KeysNow();
            return keys.focus == panel->id && keys.Agree();
        },
        10s))
        << "the keys did not come back to the scroll when the About box closed";

    // A game on 下 to its first prompt: at every look the window manager's active window is the
    // window with the keys, the scroll. A look that disagrees is counted only when the next one
    // does too, as the window manager sets the two one after the other.
    Click(panel->geometry.topLeft() + LowLevelButton);
    bool lineUpShown = false;
    int disagreements = 0;
    int looks = 0;
    bool disagreedLast = false;
    std::string seen;
    const bool prompt = WaitUntil(
        [&] {
            const Keys keys = KeysNow();
            ++looks;
            const bool disagrees = !keys.Agree() || keys.focus != panel->id;
            if (disagrees && disagreedLast) {
                ++disagreements;
                seen = "focus " + std::to_string(keys.focus) + ", active " +
                       std::to_string(keys.active);
            }
            disagreedLast = disagrees;
            const bool stage = Stage(game_.Pid()).has_value();
            lineUpShown = lineUpShown || stage;
            return lineUpShown && !stage;
        },
        60s);
    EXPECT_TRUE(prompt) << "the game did not reach its first prompt";
    EXPECT_EQ(disagreements, 0) << "of " << looks << " looks; the last: " << seen;

    // Alt+F4 with the keys on the scroll, in the middle of a game.
    PressKeys({"alt+F4"});
    const std::optional<int> status = game_.WaitForExit(30s);
    ASSERT_TRUE(status) << "Alt+F4 did not end the game";
    EXPECT_TRUE(WIFEXITED(*status) && WEXITSTATUS(*status) == 0) << "wait status " << *status;
    EXPECT_TRUE(terminal_.Running()) << "Alt+F4 closed the terminal";
    EXPECT_FALSE(std::filesystem::exists(work_ / "zivo.ini.lock")) << "the lock was left behind";
    EXPECT_FALSE(std::filesystem::exists(work_ / "zivo.ini")) << "leaving wrote the settings file";
}

// Return held in the terminal that started the game (its first press started it), and Return
// held from the countdown's first digit through digit 1 into the prompt: neither chooses a level
// nor answers. The window system repeats the held key some 25 times a second.
TEST_P(KeyboardFocus, AHeldReturnActsOnce) {
    const std::string game =
        "exec '" + (work_ / "zivo").string() + "' > '" + (work_ / "zivo.log").string() + "' 2>&1";
    StartTerminal({"sh", "-c", "read line; " + game}, GameEnvironment());
    if (HasFatalFailure())
        return;
    // Held until the game has had the keys for 1.5 s.
    Xdotool({"keydown", "Return"});
    const bool started = WaitUntil(
        [&] {
            for (const WindowInfo& window : x_->ClientWindows())
                if (window.viewable && window.geometry.size() == PanelSize)
                    panel = window;
            return panel.has_value() && InputFocus() == panel->id;
        },
        60s);
    std::this_thread::sleep_for(1500ms);
    Xdotool({"keyup", "Return"});
    ASSERT_TRUE(started) << "the game did not start from the terminal with the keys";
    const pid_t pid = pid_t(panel->pid);
    EXPECT_FALSE(WaitUntil([&] { return Stage(pid).has_value(); }, 2000ms))
        << "Return held in the terminal chose a level";

    Click(panel->geometry.topLeft() + LowLevelButton);
    const auto countdown = [&] {
        return WindowOf(pid,
                        [](const WindowInfo& w) { return w.geometry.height() == CountdownHeight; })
            .has_value();
    };
    ASSERT_TRUE(WaitUntil(countdown, 60s)) << "no countdown after a click on 下";
    Xdotool({"keydown", "Return"});
    bool lineUpShown = false;
    const bool prompt = WaitUntil(
        [&] {
            const bool stage = Stage(pid).has_value();
            lineUpShown = lineUpShown || stage;
            return lineUpShown && !stage;
        },
        60s);
    std::this_thread::sleep_for(1500ms);
    Xdotool({"keyup", "Return"});
    ASSERT_TRUE(prompt) << "the game did not reach its first prompt";
    // An answer would show the line-up once more with the judgement.
    EXPECT_FALSE(WaitUntil([&] { return Stage(pid).has_value(); }, 2500ms))
        << "Return held through digit 1 answered the question";
    kill(pid, SIGTERM);
}

INSTANTIATE_TEST_SUITE_P(
    WindowManagers, KeyboardFocus,
    testing::Values(
        WindowManager{"IceWM", {"icewm"}}, WindowManager{"JWM", {"jwm"}},
        WindowManager{"Openbox", {"openbox"}},
        WindowManager{"Xfwm4", {"xfwm4", "--compositor=off"}},
        // Without a picture program of its liking, Fluxbox
        // puts up a message about the wallpaper, which takes
        // the keys.
        WindowManager{"Fluxbox", {"fluxbox"}, {{".fluxbox/overlay", "background: none\n"}}},
        // Not in the project's package list (KWin brings a
        // good part of KDE); measured where installed.
        WindowManager{"Mutter",
                      {"dbus-run-session", "--", "mutter", "--x11", "--replace", "--sm-disable"}},
        WindowManager{"KWin", {"dbus-run-session", "--", "kwin_x11", "--replace"}}),
    [](const auto& info) { return std::string(info.param.name); });

} // namespace
