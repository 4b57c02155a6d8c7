// zivo-frame-recorder: plays whole games on a private Xvfb and samples the screen every few
// milliseconds throughout, reporting for each of the game's picture windows how many sampled
// frames showed an outline and a picture that do not belong together.
//
//     zivo-frame-recorder --game PATH [--levels 0,1,2]
//
// For each level it starts the game, clicks the level, answers every question with the first
// entry of the list, and stops when the game is back at its start. A measuring program, not a test.

#include "tests/x11/FrameRecorder.h"
#include "tests/x11/XSession.h"

#include <xcb/xcb.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <set>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

using namespace x11test;

namespace {

// The width also identifies smoke: a later window of the game exactly 1280 pixels wide counts as a
// row.
const QSize ScreenSize(1280, 800);
constexpr int QuestionsPerGame = 10;

// The words in `then` join the same xdotool command line, so one process clicks first and then
// carries out the extra actions in order.
bool click(const std::string& display, QPoint at, const std::filesystem::path& log,
           const std::vector<std::string>& then = {}) {
    std::vector<std::string> arguments = {
        "xdotool", "mousemove", "--sync", std::to_string(at.x()), std::to_string(at.y()),
        "click",   "1"};
    arguments.insert(arguments.end(), then.begin(), then.end());
    return RunToEnd(arguments, {"DISPLAY=" + display}, log, std::chrono::seconds(20));
}

// Returns 2 when the level could not be set up, 1 when no smoke was seen or frames were mixed, and
// 0 otherwise. The early returns after mkdtemp succeeds leave the work folder in place, so its
// logs can still be read.
int playLevel(const std::string& game, int level) {
    char folder[] = "/tmp/zivo-frame-recorder.XXXXXX";
    if (mkdtemp(folder) == nullptr)
        return 2;
    const std::filesystem::path work = folder;
    PrivateXServer server;
    std::string error;
    if (!server.Start(work, ScreenSize, error)) {
        std::fprintf(stderr, "%s\n", error.c_str());
        return 2;
    }
    XConnection x(server.Display());
    const std::filesystem::path runtime = work / "runtime";
    std::filesystem::create_directories(runtime);
    // Sets the mode to exactly 0700, since a runtime directory must be accessible to its owner
    // alone.
    std::filesystem::permissions(runtime, std::filesystem::perms::owner_all);
    std::filesystem::copy_file(game, work / "zivo");
    ChildProcess process;
    if (!process.Start({(work / "zivo").string()},
                       {"DISPLAY=" + server.Display(), "QT_QPA_PLATFORM=xcb",
                        "XDG_RUNTIME_DIR=" + runtime.string(),
                        "DBUS_SESSION_BUS_ADDRESS=disabled:"},
                       work / "zivo.log"))
        return 2;
    std::set<xcb_window_t> startUp;
    QRect panel;
    // Each poll rebuilds the set, so it ends up with the windows visible at the last look. The
    // 160x53 window is the panel that later clicks are measured from.
    WaitUntil(
        [&] {
            startUp.clear();
            for (const WindowInfo& window : x.ClientWindows())
                if (window.pid == std::uint32_t(process.Pid()) && window.viewable) {
                    startUp.insert(window.id);
                    if (window.geometry.size() == QSize(160, 53))
                        panel = window.geometry;
                }
            return startUp.size() >= 3 && !panel.isNull();
        },
        std::chrono::seconds(30));
    if (panel.isNull()) {
        std::fprintf(stderr, "the game did not start (see %s)\n", work.c_str());
        return 2;
    }
    xcb_connection_t* c = x.Raw();
    // Selecting this on the root window makes the server report its direct children being mapped
    // and unmapped; those events drive the loop below.
    const std::uint32_t mask = XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY;
    xcb_change_window_attributes(c, x.Root(), XCB_CW_EVENT_MASK, &mask);
    xcb_flush(c);
    FrameRecorder recorder(c, x.Root(), std::uint32_t(process.Pid()),
                           GamePictures(ZIVO_SOURCE_DIR "/pictures"));
    // Levels 0, 1 and 2 land at x offsets 40, 80 and 120 within the 160-pixel panel.
    click(server.Display(), panel.topLeft() + QPoint(40 + 40 * level, 28), work / "xdotool.log");

    // Rows of smoke are new screen-wide windows: the first of a question ends its countdown
    // (the answer is due), the second its check.
    int smokeRows = 0;
    // Holds rows now on screen. A row enters when mapped and is counted when unmapped, so one
    // appearance counts once.
    std::set<xcb_window_t> smoke;
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::minutes(4);
    // Ends after 20 rows, or after four minutes if the game stalls.
    while (smokeRows < 2 * QuestionsPerGame && std::chrono::steady_clock::now() < deadline) {
        recorder.Sample();
        while (xcb_generic_event_t* raw = xcb_poll_for_event(c)) {
            std::unique_ptr<xcb_generic_event_t, decltype(&std::free)> owned(raw, &std::free);
            // The top bit only marks events sent by another client, so it is masked off before
            // comparing types.
            const std::uint8_t type = raw->response_type & 0x7F;
            if (type == XCB_MAP_NOTIFY) {
                const auto* map = reinterpret_cast<xcb_map_notify_event_t*>(raw);
                // Looked up while the window is newly mapped; the result is empty if it has
                // already gone.
                const std::optional<WindowInfo> window = x.Window(map->window);
                if (window && startUp.count(map->window) == 0 &&
                    window->pid == std::uint32_t(process.Pid()) &&
                    window->geometry.width() == ScreenSize.width())
                    smoke.insert(map->window);
                continue;
            }
            // `erase` returns 0 for a window that was never noted as smoke, which skips other
            // unmaps.
            if (type != XCB_UNMAP_NOTIFY ||
                smoke.erase(reinterpret_cast<xcb_unmap_notify_event_t*>(raw)->window) == 0)
                continue;
            // Odd counts (1, 3, 5) are the ends of countdowns and get an answer; even ones need no
            // input.
            if (++smokeRows % 2 == 1)
                click(server.Display(), panel.topLeft() + QPoint(80, 26), work / "xdotool.log",
                      {"sleep", "0.3", "key", "Down", "Return"});
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    // The rate, the verdict and the return to the start.
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    // Only samples: events are no longer read, so the row count is final here.
    while (std::chrono::steady_clock::now() < end) {
        recorder.Sample();
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    std::printf("## level %d: %d rows of smoke seen\n%s\n", level, smokeRows,
                recorder.Report().c_str());
    std::fflush(stdout);
    // The game stops before its display, and the folder goes last because both were using it.
    process.Stop();
    server.Stop();
    std::filesystem::remove_all(work);
    // A run without smoke fails even with no mixed frames, since no question was seen to play.
    return smokeRows > 0 && recorder.MixedFrames() == 0 ? 0 : 1;
}

} // namespace

int main(int argc, char** argv) {
    std::string game;
    std::vector<int> levels = {0, 1, 2};
    for (int i = 1; i < argc; ++i) {
        const std::string argument = argv[i];
        // An option given last without its value falls through to the usage message.
        if (argument == "--game" && i + 1 < argc) {
            game = argv[++i];
        } else if (argument == "--levels" && i + 1 < argc) {
            // The list replaces the defaults: "0,2" plays just those two levels.
            levels.clear();
            std::stringstream list(argv[++i]);
            std::string level;
            while (std::getline(list, level, ','))
                levels.push_back(std::atoi(level.c_str()));
        } else {
            std::fprintf(stderr, "usage: %s --game PATH [--levels 0,1,2]\n", argv[0]);
            return 2;
        }
    }
    if (game.empty())
        return 2;
    int status = 0;
    // Later levels still run after a failure, and the worst result wins: 0, 2, 1 gives 2.
    for (int level : levels)
        status = std::max(status, playLevel(game, level));
    return status;
}
