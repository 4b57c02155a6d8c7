// zivo-player-bench: what a player feels, measured from outside through the X server.
//
//     zivo-player-bench --game PATH --reference PATH [--ratio2] [--rounds N]
//
// For each screen (a private Xvfb at 96 DPI; with --ratio2 also 3840 x 2160 at device pixel
// ratio 2) it starts the reference program and then the game once per level, clicks the level,
// lets the first question run, answers it and stops at the next question's line-up. It prints, per
// screen: the time from exec to all three start-up windows mapped (game and reference), client
// and X-server CPU per question (from one line-up's first step to the next question's), the
// line-up's intervals between steps as the X server reports them (min, median, 95th percentile,
// max), the gap between the line-up vanishing and the smoke appearing, and the resident memory at
// rest, while waiting for the answer, and at its peak. It is a measuring program, not a test.

#include "tests/x11/XSession.h"

#include <xcb/shape.h>
#include <xcb/xcb.h>

#include <poll.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

using namespace x11test;
using Clock = std::chrono::steady_clock;

namespace {

double millisecondsSince(Clock::time_point start, Clock::time_point end = Clock::now()) {
    return std::chrono::duration<double, std::milli>(end - start).count();
}

// CPU time of every thread of a process, in milliseconds.
double cpuMilliseconds(pid_t pid) {
    double total = 0;
    std::error_code error;
    for (const auto& task :
         std::filesystem::directory_iterator("/proc/" + std::to_string(pid) + "/task", error)) {
        std::ifstream stat(task.path() / "schedstat");
        double nanoseconds = 0;
        if (stat >> nanoseconds)
            total += nanoseconds / 1e6;
    }
    return total;
}

// A line of /proc/<pid>/status in megabytes ("VmRSS", "VmHWM").
double statusMegabytes(pid_t pid, const std::string& field) {
    std::ifstream status("/proc/" + std::to_string(pid) + "/status");
    std::string line;
    while (std::getline(status, line))
        if (line.rfind(field + ":", 0) == 0)
            return std::atof(line.c_str() + field.size() + 1) / 1024.0;
    return 0;
}

struct Screen {
    std::string name;
    QSize size;
    int ratio;
    std::vector<std::string> environment;
};

// What one run of the game gave.
struct GameRun {
    double startUp = 0;
    double restMegabytes = 0;
    double waitingMegabytes = 0;
    double peakMegabytes = 0;
    double clientCpu = 0;
    double serverCpu = 0;
    std::vector<double> intervals;
    std::vector<double> smokeGaps;
    bool complete = false;
};

// Watches the top-level windows of one program: maps, unmaps, shape changes, geometry.
class Watcher {
public:
    Watcher(XConnection& x, pid_t pid) : x_(x), c_(x.Raw()), pid_(std::uint32_t(pid)) {
        const std::uint32_t mask = XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY;
        xcb_change_window_attributes(c_, x.Root(), XCB_CW_EVENT_MASK, &mask);
        xcb_flush(c_);
    }

    struct Event {
        enum Kind { Map, Unmap, Shape } kind;
        xcb_window_t window;
        Clock::time_point at;
    };

    // Waits up to `timeout` for the next event of the program's windows.
    bool Next(Event& event, std::chrono::milliseconds timeout) {
        const auto deadline = Clock::now() + timeout;
        for (;;) {
            while (xcb_generic_event_t* raw = xcb_poll_for_event(c_)) {
                const Clock::time_point now = Clock::now();
                std::unique_ptr<xcb_generic_event_t, decltype(&std::free)> owned(raw, &std::free);
                const std::uint8_t type = raw->response_type & 0x7F;
                if (type == XCB_MAP_NOTIFY) {
                    const auto* map = reinterpret_cast<xcb_map_notify_event_t*>(raw);
                    if (!ours(map->window))
                        continue;
                    xcb_shape_select_input(c_, map->window, 1);
                    xcb_flush(c_);
                    event = {Event::Map, map->window, now};
                    return true;
                }
                if (type == XCB_UNMAP_NOTIFY) {
                    const auto* unmap = reinterpret_cast<xcb_unmap_notify_event_t*>(raw);
                    if (!ours(unmap->window))
                        continue;
                    event = {Event::Unmap, unmap->window, now};
                    return true;
                }
                if (type == shapeEvent()) {
                    const auto* shape = reinterpret_cast<xcb_shape_notify_event_t*>(raw);
                    if (shape->shape_kind != XCB_SHAPE_SK_BOUNDING || !ours(shape->affected_window))
                        continue;
                    event = {Event::Shape, shape->affected_window, now};
                    return true;
                }
            }
            const double left = millisecondsSince(Clock::now(), deadline);
            if (left <= 0)
                return false;
            pollfd descriptor{xcb_get_file_descriptor(c_), POLLIN, 0};
            poll(&descriptor, 1, int(std::min(left, 50.0)) + 1);
        }
    }

    QRect Geometry(xcb_window_t window) {
        const std::optional<WindowInfo> info = x_.Window(window);
        return info ? info->geometry : QRect();
    }

private:
    bool ours(xcb_window_t window) {
        const auto known = pids_.find(window);
        if (known != pids_.end())
            return known->second == pid_;
        const std::vector<std::uint32_t> pid = x_.Property32(window, "_NET_WM_PID");
        const bool mine = !pid.empty() && pid[0] == pid_;
        if (!pid.empty())
            pids_[window] = pid[0];
        return mine;
    }

    std::uint8_t shapeEvent() {
        if (shapeBase_ == 0) {
            const xcb_query_extension_reply_t* shape = xcb_get_extension_data(c_, &xcb_shape_id);
            shapeBase_ = shape != nullptr && shape->present ? shape->first_event : 0xFF;
        }
        return shapeBase_ + XCB_SHAPE_NOTIFY;
    }

    XConnection& x_;
    xcb_connection_t* c_;
    std::uint32_t pid_;
    std::map<xcb_window_t, std::uint32_t> pids_;
    std::uint8_t shapeBase_ = 0;
};

std::vector<std::string> programEnvironment(const std::string& display, const Screen& screen,
                                            const std::filesystem::path& runtime) {
    // No session bus: each run would otherwise leave a bus launcher behind. A configuration home
    // of its own keeps the game away from the player's certificates and lock.
    std::vector<std::string> environment = {
        "DISPLAY=" + display, "QT_QPA_PLATFORM=xcb",
        "DBUS_SESSION_BUS_ADDRESS=disabled:", "XDG_RUNTIME_DIR=" + runtime.string(),
        "XDG_CONFIG_HOME=" + (runtime.parent_path() / "config").string()};
    environment.insert(environment.end(), screen.environment.begin(), screen.environment.end());
    return environment;
}

// Exec to three windows mapped, in milliseconds; 0 when they did not appear.
double waitForStartUp(Watcher& watcher, Clock::time_point started) {
    int mapped = 0;
    Watcher::Event event{};
    while (mapped < 3 && watcher.Next(event, std::chrono::seconds(30)))
        mapped += event.kind == Watcher::Event::Map ? 1 : 0;
    return mapped == 3 ? millisecondsSince(started, event.at) : 0;
}

bool run(const std::vector<std::string>& arguments, const std::string& display,
         const std::filesystem::path& log) {
    return RunToEnd(arguments, {"DISPLAY=" + display}, log, std::chrono::seconds(20));
}

GameRun playOneQuestion(const std::string& game, const Screen& screen, int level,
                        const std::filesystem::path& work, PrivateXServer& server, XConnection& x) {
    GameRun result;
    const std::filesystem::path runtime = work / "runtime";
    std::filesystem::create_directories(runtime);
    std::filesystem::permissions(runtime, std::filesystem::perms::owner_all);
    const std::filesystem::path copy = work / "zivo";
    std::filesystem::copy_file(game, copy, std::filesystem::copy_options::overwrite_existing);
    ChildProcess process;
    const Clock::time_point started = Clock::now();
    if (!process.Start({copy.string()}, programEnvironment(server.Display(), screen, runtime),
                       work / "zivo.log"))
        return result;
    Watcher watcher(x, process.Pid());
    result.startUp = waitForStartUp(watcher, started);
    if (result.startUp == 0)
        return result;
    std::this_thread::sleep_for(std::chrono::milliseconds(1500));
    result.restMegabytes = statusMegabytes(process.Pid(), "VmRSS");

    // The panel: the game's window of 160 x 53 pixels (times the ratio).
    QRect panel;
    for (const WindowInfo& window : x.ClientWindows())
        if (window.pid == std::uint32_t(process.Pid()) && window.viewable &&
            window.geometry.size() == QSize(160, 53) * screen.ratio)
            panel = window.geometry;
    if (panel.isNull())
        return result;
    const QPoint button = panel.topLeft() + QPoint(40 + 40 * level, 28) * screen.ratio;
    run({"xdotool", "mousemove", "--sync", std::to_string(button.x()), std::to_string(button.y()),
         "click", "1"},
        server.Display(), work / "xdotool.log");

    // The stage is the game's window at the screen's origin, as wide as the screen.
    const auto isStage = [&](xcb_window_t window) {
        const QRect geometry = watcher.Geometry(window);
        return geometry.topLeft() == QPoint(0, 0) && geometry.width() == screen.size.width();
    };
    // The line-up's steps are the stage's shape changes: ten in a question's line-up, and the
    // eleventh begins the next question's.
    std::vector<Clock::time_point> steps;
    Clock::time_point stageGone{};
    int stageShapes = 0;
    double clientAtStart = 0, serverAtStart = 0;
    bool answered = false;
    Watcher::Event event{};
    xcb_window_t stage = 0;
    const auto deadline = Clock::now() + std::chrono::seconds(60);
    while (Clock::now() < deadline && watcher.Next(event, std::chrono::seconds(20))) {
        if (stage == 0 && event.kind == Watcher::Event::Shape && isStage(event.window))
            stage = event.window;
        const bool onStage = event.window == stage;
        if (event.kind == Watcher::Event::Shape && onStage) {
            ++stageShapes;
            if (stageShapes == 1) {
                clientAtStart = cpuMilliseconds(process.Pid());
                serverAtStart = cpuMilliseconds(server.Pid());
            }
            if (stageShapes <= 10)
                steps.push_back(event.at);
            if (stageShapes == 11) {
                result.clientCpu = cpuMilliseconds(process.Pid()) - clientAtStart;
                result.serverCpu = cpuMilliseconds(server.Pid()) - serverAtStart;
                result.peakMegabytes = statusMegabytes(process.Pid(), "VmHWM");
                result.complete = true;
                break;
            }
        } else if (event.kind == Watcher::Event::Unmap && onStage) {
            stageGone = event.at;
        } else if (event.kind == Watcher::Event::Map && !onStage &&
                   stageGone != Clock::time_point{}) {
            result.smokeGaps.push_back(millisecondsSince(stageGone, event.at));
            stageGone = {};
        } else if (event.kind == Watcher::Event::Unmap && !answered && stage != 0 && !onStage &&
                   result.smokeGaps.size() == 1 &&
                   watcher.Geometry(event.window).width() > 100 * screen.ratio) {
            // The row of smoke is gone: the answer list is shown. Choose the first answer.
            std::this_thread::sleep_for(std::chrono::milliseconds(300));
            result.waitingMegabytes = statusMegabytes(process.Pid(), "VmRSS");
            const QPoint list = panel.topLeft() + QPoint(80, 26) * screen.ratio;
            run({"xdotool", "mousemove", "--sync", std::to_string(list.x()),
                 std::to_string(list.y()), "click", "1", "sleep", "0.3", "key", "Down", "Return"},
                server.Display(), work / "xdotool.log");
            answered = true;
        }
    }
    for (size_t i = 1; i < steps.size(); ++i)
        result.intervals.push_back(millisecondsSince(steps[i - 1], steps[i]));
    process.Stop();
    return result;
}

double percentile(std::vector<double> values, double fraction) {
    if (values.empty())
        return 0;
    std::sort(values.begin(), values.end());
    const size_t index =
        std::min(values.size() - 1, size_t(std::lround(fraction * double(values.size() - 1))));
    return values[index];
}

double mean(const std::vector<double>& values) {
    double sum = 0;
    for (double value : values)
        sum += value;
    return values.empty() ? 0 : sum / double(values.size());
}

double startReference(const std::string& reference, const Screen& screen,
                      const std::filesystem::path& work, PrivateXServer& server, XConnection& x,
                      double& restMegabytes) {
    const std::filesystem::path runtime = work / "runtime";
    std::filesystem::create_directories(runtime);
    std::filesystem::permissions(runtime, std::filesystem::perms::owner_all);
    ChildProcess process;
    const Clock::time_point started = Clock::now();
    if (!process.Start({reference}, programEnvironment(server.Display(), screen, runtime),
                       work / "reference.log"))
        return 0;
    Watcher watcher(x, process.Pid());
    const double startUp = waitForStartUp(watcher, started);
    std::this_thread::sleep_for(std::chrono::milliseconds(1500));
    restMegabytes = statusMegabytes(process.Pid(), "VmRSS");
    process.Stop();
    return startUp;
}

} // namespace

int main(int argc, char** argv) {
    std::string game, reference;
    std::vector<Screen> screens = {{"1920x1080", QSize(1920, 1080), 1, {}},
                                   {"3840x2160", QSize(3840, 2160), 1, {}}};
    int rounds = 3;
    for (int i = 1; i < argc; ++i) {
        const std::string argument = argv[i];
        if (argument == "--game" && i + 1 < argc)
            game = argv[++i];
        else if (argument == "--reference" && i + 1 < argc)
            reference = argv[++i];
        else if (argument == "--ratio2")
            screens.push_back({"3840x2160@2", QSize(3840, 2160), 2, {"QT_FONT_DPI=192"}});
        else if (argument == "--rounds" && i + 1 < argc)
            rounds = std::max(1, std::atoi(argv[++i]));
        else {
            std::fprintf(stderr, "usage: %s --game PATH --reference PATH [--ratio2] [--rounds N]\n",
                         argv[0]);
            return 2;
        }
    }
    if (game.empty() || reference.empty())
        return 2;
    for (const Screen& screen : screens) {
        char folder[] = "/tmp/zivo-player-bench.XXXXXX";
        if (mkdtemp(folder) == nullptr)
            return 2;
        const std::filesystem::path work = folder;
        PrivateXServer server;
        std::string error;
        if (!server.Start(work, screen.size, error)) {
            std::fprintf(stderr, "%s\n", error.c_str());
            return 2;
        }
        XConnection x(server.Display());
        std::vector<double> referenceStartUps, referenceRest;
        std::vector<double> startUps, rest, waiting, peak, client, serverCpu, intervals, gaps;
        bool incomplete = false;
        for (int round = 0; round < rounds; ++round) {
            double referenceMegabytes = 0;
            referenceStartUps.push_back(
                startReference(reference, screen, work, server, x, referenceMegabytes));
            referenceRest.push_back(referenceMegabytes);
            const GameRun result = playOneQuestion(game, screen, round % 3, work, server, x);
            if (!result.complete) {
                std::fprintf(stderr, "%s: level %d did not run through a question (see %s)\n",
                             screen.name.c_str(), round % 3, work.c_str());
                incomplete = true;
                continue;
            }
            startUps.push_back(result.startUp);
            rest.push_back(result.restMegabytes);
            waiting.push_back(result.waitingMegabytes);
            peak.push_back(result.peakMegabytes);
            client.push_back(result.clientCpu);
            serverCpu.push_back(result.serverCpu);
            intervals.insert(intervals.end(), result.intervals.begin(), result.intervals.end());
            gaps.insert(gaps.end(), result.smokeGaps.begin(), result.smokeGaps.end());
        }
        server.Stop();
        // A question that did not run through keeps the folder and its logs for a look.
        if (!incomplete)
            std::filesystem::remove_all(work);
        std::printf("## %s, %zu questions (levels 0, 1, 2 in turn)\n", screen.name.c_str(),
                    client.size());
        std::printf("| exec to three windows mapped | %.0f ms (reference %.0f ms, ratio %.2f) |\n",
                    percentile(startUps, 0.5), percentile(referenceStartUps, 0.5),
                    percentile(startUps, 0.5) / std::max(1.0, percentile(referenceStartUps, 0.5)));
        std::printf("| RSS at rest | %.1f MB (reference %.1f MB) |\n", percentile(rest, 0.5),
                    percentile(referenceRest, 0.5));
        std::printf("| RSS waiting for the answer / peak | %.1f / %.1f MB |\n",
                    percentile(waiting, 0.5), percentile(peak, 1.0));
        std::printf("| CPU per question, client / X server | %.1f / %.1f ms |\n", mean(client),
                    mean(serverCpu));
        std::printf(
            "| line-up intervals min / median / p95 / max | %.1f / %.1f / %.1f / %.1f ms |\n",
            percentile(intervals, 0), percentile(intervals, 0.5), percentile(intervals, 0.95),
            percentile(intervals, 1));
        std::printf("| first interval of each line-up |");
        for (size_t i = 0; i < intervals.size(); i += 9)
            std::printf(" %.1f", intervals[i]);
        std::printf(" ms |\n| line-up vanishing to smoke, median / max | %.1f / %.1f ms |\n\n",
                    percentile(gaps, 0.5), percentile(gaps, 1));
        std::fflush(stdout);
    }
    return 0;
}
