// zivo-player-bench: what a player feels and what it costs, measured from outside through the X
// server, beside a lean native floor and a small Qt program.
//
//     zivo-player-bench --game PATH --reference PATH --floor PATH [--ratio2] [--rounds N]
//                       [--start-ups N] [--keep]
//
// For each screen (a private Xvfb at 96 DPI, 1920 x 1080, 3840 x 2160 and 7680 x 4320; with
// --ratio2 also 3840 x 2160 at device pixel ratio 2) it plays N rounds (5 unless told). A round
// starts the reference program (a small Qt program with three shaped windows and a timer waking
// it 10 times a second), then the floor client (bench/floor_client.cpp: one question's window
// work done natively) and a game, in an order that alternates from round to round. The game: it
// clicks a level (0, 1, 2 in turn), lets the first question run, answers it (a click on the list,
// Down, Return), answers the second question the same way and stops at the third question's
// line-up. The floor plays the same two questions and the start of a third.
//
// It prints, per screen, medians of the rounds with the worst round beside them and each figure's
// ratio to the floor's or the reference's: the client and X-server CPU and the bytes the client
// wrote (/proc/<pid>/io, nearly all of them to the X server) for the first question of a game and
// for the second apart (each from its line-up's first step to the next question's: the first pays
// what a game pays once, such as the first key press and the first drop-down list); the CPU per
// second while the game waits for the first answer against the reference's at rest; the time from
// exec to all three start-up windows mapped (game and reference); the line-up's intervals between
// steps as the X server reports them and the gaps between the line-up vanishing and the smoke
// appearing; and resident memory. Then it lists the goals and whether each is met.
//
// The X server's figure counts none of the benchmark's requests: the watcher asks the server
// nothing (geometry comes from notices; its one request is to hear a new window's shape changes),
// and the server's CPU for the benchmark's answer (xdotool), measured on its own on each screen,
// is taken off the game's. Each screen's work folder holds events.log, the windows' maps, unmaps
// and shape changes as the benchmark saw them with the CPU used so far; it is kept with --keep or
// when a game did not run through. --start-ups N adds N starts of each program alone per screen
// (start-up is the noisiest figure), reported on a row of their own.
// It is a measuring program, not a test.

#include "tests/x11/XSession.h"

#include <xcb/shape.h>
#include <xcb/xcb.h>

#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <deque>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <mutex>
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

// Bytes the process has written so far (/proc/<pid>/io's wchar): while it plays, nearly all of
// them go to the X server.
double bytesWritten(pid_t pid) {
    std::ifstream io("/proc/" + std::to_string(pid) + "/io");
    std::string field;
    double value = 0;
    while (io >> field >> value)
        if (field == "wchar:")
            return value;
    return 0;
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

// The questions each game is driven through: the first pays what a player pays once per game
// (the toolkit's first key press, glyph caches, the first drop-down list), the second does not.
constexpr int QuestionsPerRun = 2;
// A line-up adds one figure a step; the stage's shape changes once per step.
constexpr int StepsPerLineUp = 10;

// CPU of one question, from its line-up's first step to the next question's.
struct QuestionCpu {
    double client = 0;
    double server = 0;
    double bytes = 0;
};

// The CPU and bytes of a process and the X server so far.
struct Counters {
    double client = 0;
    double server = 0;
    double bytes = 0;
};

Counters countersNow(pid_t client, pid_t server) {
    return {cpuMilliseconds(client), cpuMilliseconds(server), bytesWritten(client)};
}

QuestionCpu operator-(const Counters& end, const Counters& start) {
    return {end.client - start.client, end.server - start.server, end.bytes - start.bytes};
}

// What one run of the game gave.
struct GameRun {
    double startUp = 0;
    double restMegabytes = 0;
    double waitingMegabytes = 0;
    double peakMegabytes = 0;
    // CPU per second while the first question waits for its answer.
    double waitingCpuPerSecond = 0;
    std::vector<QuestionCpu> questions;
    std::vector<double> intervals;
    std::vector<double> firstIntervals;
    std::vector<double> smokeGaps;
    bool complete = false;
};

// Watches the top-level windows of one program: maps, unmaps, shape changes, geometry. It is made
// before the program starts, and every top-level window made after that is the program's: only
// one program runs at a time. It asks the X server nothing, so that the server's CPU counts none
// of the benchmark's own requests: geometry comes from the windows' create and configure
// notices, and the one request it makes is to hear the shape changes of each new window (a short
// request without a reply). A thread of its own reads the events and notes when each arrived.
class Watcher {
public:
    explicit Watcher(XConnection& x) : x_(x), c_(x.Raw()) {
        const std::uint32_t mask = XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY;
        xcb_change_window_attributes(c_, x.Root(), XCB_CW_EVENT_MASK, &mask);
        xcb_flush(c_);
        reader_ = std::thread([this] { read(); });
    }

    ~Watcher() {
        stopping_ = true;
        // An event of our own to the root wakes the reader.
        xcb_client_message_event_t wake{};
        wake.response_type = XCB_CLIENT_MESSAGE;
        wake.format = 32;
        wake.window = x_.Root();
        xcb_send_event(c_, false, x_.Root(), XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY,
                       reinterpret_cast<const char*>(&wake));
        xcb_flush(c_);
        reader_.join();
    }

    Watcher(const Watcher&) = delete;
    Watcher& operator=(const Watcher&) = delete;

    struct Event {
        enum Kind { Map, Unmap, Shape } kind;
        xcb_window_t window;
        Clock::time_point at;
        QRect extents; // of a new shape, in the window's pixels
    };

    // Waits up to `timeout` for the next event of the program's windows.
    bool Next(Event& event, std::chrono::milliseconds timeout) {
        const auto deadline = Clock::now() + timeout;
        for (;;) {
            Arrived arrived;
            {
                std::unique_lock<std::mutex> lock(mutex_);
                if (!arrived_.wait_until(lock, deadline,
                                         [&] { return !queue_.empty() || closed_; }))
                    return false;
                if (queue_.empty())
                    return false;
                arrived = std::move(queue_.front());
                queue_.pop_front();
            }
            xcb_generic_event_t* raw = arrived.event.get();
            // Qt follows each unmap with the notice a withdrawing client sends to the root;
            // only what the server itself reports counts.
            if ((raw->response_type & 0x80) != 0)
                continue;
            const std::uint8_t type = raw->response_type & 0x7F;
            if (takeGeometry(*raw))
                continue;
            // A window placed, cut and mapped in one step may report its new shape before its
            // new place: the notices already read count for where it stands.
            takeQueuedGeometry();
            if (type == XCB_MAP_NOTIFY) {
                const auto* map = reinterpret_cast<xcb_map_notify_event_t*>(raw);
                if (!ours(map->window))
                    continue;
                event = {Event::Map, map->window, arrived.at, {}};
                return true;
            }
            if (type == XCB_UNMAP_NOTIFY) {
                const auto* unmap = reinterpret_cast<xcb_unmap_notify_event_t*>(raw);
                if (!ours(unmap->window))
                    continue;
                event = {Event::Unmap, unmap->window, arrived.at, {}};
                return true;
            }
            if (type == shapeEvent()) {
                const auto* shape = reinterpret_cast<xcb_shape_notify_event_t*>(raw);
                if (shape->shape_kind != XCB_SHAPE_SK_BOUNDING || !ours(shape->affected_window))
                    continue;
                event = {Event::Shape, shape->affected_window, arrived.at,
                         QRect(shape->extents_x, shape->extents_y, shape->extents_width,
                               shape->extents_height)};
                return true;
            }
        }
    }

    QRect Geometry(xcb_window_t window) const {
        const auto known = geometry_.find(window);
        return known != geometry_.end() ? known->second : QRect();
    }

private:
    bool ours(xcb_window_t window) const { return geometry_.count(window) != 0; }

    // Takes a window's creation or new place from its notice; false for other events.
    bool takeGeometry(const xcb_generic_event_t& raw) {
        const std::uint8_t type = raw.response_type & 0x7F;
        if (type == XCB_CREATE_NOTIFY) {
            const auto& create = reinterpret_cast<const xcb_create_notify_event_t&>(raw);
            if (create.parent != x_.Root())
                return true;
            geometry_[create.window] = QRect(create.x, create.y, create.width, create.height);
            xcb_shape_select_input(c_, create.window, 1);
            xcb_flush(c_);
            return true;
        }
        if (type == XCB_CONFIGURE_NOTIFY) {
            const auto& configure = reinterpret_cast<const xcb_configure_notify_event_t&>(raw);
            const auto known = geometry_.find(configure.window);
            if (known != geometry_.end())
                known->second = QRect(configure.x, configure.y, configure.width, configure.height);
            return true;
        }
        return false;
    }

    void takeQueuedGeometry() {
        const std::lock_guard<std::mutex> lock(mutex_);
        std::erase_if(queue_, [&](const Arrived& arrived) {
            return (arrived.event->response_type & 0x80) == 0 && takeGeometry(*arrived.event);
        });
    }

    std::uint8_t shapeEvent() {
        if (shapeBase_ == 0) {
            const xcb_query_extension_reply_t* shape = xcb_get_extension_data(c_, &xcb_shape_id);
            shapeBase_ = shape != nullptr && shape->present ? shape->first_event : 0xFF;
        }
        return shapeBase_ + XCB_SHAPE_NOTIFY;
    }

    struct Arrived {
        std::unique_ptr<xcb_generic_event_t, decltype(&std::free)> event{nullptr, &std::free};
        Clock::time_point at;
    };

    // Events that came in one piece (a window's new place, outline and map in one step) are
    // queued together, so that a shape change is never read before the place sent with it.
    void read() {
        while (xcb_generic_event_t* raw = xcb_wait_for_event(c_)) {
            const Clock::time_point at = Clock::now();
            std::vector<Arrived> batch;
            for (; raw != nullptr; raw = xcb_poll_for_event(c_)) {
                batch.emplace_back();
                batch.back().at = at;
                batch.back().event.reset(raw);
            }
            if (stopping_)
                break;
            const std::lock_guard<std::mutex> lock(mutex_);
            for (Arrived& arrived : batch)
                queue_.push_back(std::move(arrived));
            arrived_.notify_one();
        }
        const std::lock_guard<std::mutex> lock(mutex_);
        closed_ = true;
        arrived_.notify_one();
    }

    XConnection& x_;
    xcb_connection_t* c_;
    // The program's top-level windows and their geometry, as the notices tell it.
    std::map<xcb_window_t, QRect> geometry_;
    std::uint8_t shapeBase_ = 0;
    std::mutex mutex_;
    std::condition_variable arrived_;
    std::deque<Arrived> queue_;
    bool closed_ = false;
    std::atomic<bool> stopping_{false};
    std::thread reader_;
};

// How long the CPU of a program waiting for the player is sampled.
constexpr double WaitingSampleSeconds = 2.0;

// CPU per second of a process over the next `seconds`, in milliseconds.
double cpuPerSecond(pid_t pid, double seconds) {
    const double before = cpuMilliseconds(pid);
    std::this_thread::sleep_for(std::chrono::duration<double>(seconds));
    return (cpuMilliseconds(pid) - before) / seconds;
}

// A stage is a window at the screen's origin, as wide as the screen, whose outline stands on the
// lower half of the screen. A window made a stage as it changes its shape may tell of its new
// shape before its new place: then the shape's place alone tells.
bool isStageShape(const Watcher::Event& shape, const QRect& geometry, QSize screen) {
    return (geometry.topLeft() == QPoint(0, 0) && geometry.width() == screen.width()) ||
           shape.extents.bottom() > screen.height() / 2;
}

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

// The player's hand: xdotool, run beside the watcher so that the events it causes keep their time.
class Hand {
public:
    Hand(std::string display, std::filesystem::path log)
        : display_(std::move(display)), log_(std::move(log)) {}
    Hand(const Hand&) = delete;
    Hand& operator=(const Hand&) = delete;
    ~Hand() { finish(); }

    // Moves the pointer onto `at` and rests there before it clicks, as a hand does, then does
    // `then`. At device pixel ratio 2 the game loses a press that it holds through a wait when
    // the pointer arrived in the window with it (xdotool's move and click at once); the level
    // button's click is watched for that below.
    void Click(QPoint at, const std::vector<std::string>& then) {
        finish();
        std::vector<std::string> arguments = {"xdotool"};
        // --sync waits for the pointer to move, which it does not when it is there already.
        if (pointer_ != at)
            arguments.insert(arguments.end(), {"mousemove", "--sync", std::to_string(at.x()),
                                               std::to_string(at.y())});
        pointer_ = at;
        arguments.insert(arguments.end(), {"sleep", "0.2", "click", "1"});
        arguments.insert(arguments.end(), then.begin(), then.end());
        xdotool_ = std::make_unique<ChildProcess>();
        if (!xdotool_->Start(arguments, {"DISPLAY=" + display_}, log_))
            xdotool_.reset();
    }

private:
    void finish() {
        if (xdotool_)
            xdotool_->WaitForExit(std::chrono::seconds(20));
        xdotool_.reset();
    }

    std::string display_;
    // Where this hand last moved the pointer: asking the server would count in its CPU.
    QPoint pointer_{-1, -1};
    std::filesystem::path log_;
    std::unique_ptr<ChildProcess> xdotool_;
};

// A player's keyboard and mouse are the ones last used when the game starts. The server's core
// keyboard and pointer take on whichever device sent the last event, and xdotool's devices are
// others than the server's own: without a key and a move from them first, the game's first key
// press would find a new keyboard and read its whole map again, which no player's game does.
void useTheHandsOnce(const std::string& display, const std::filesystem::path& log) {
    ChildProcess xdotool;
    if (xdotool.Start({"xdotool", "key", "shift", "mousemove_relative", "--", "1", "0"},
                      {"DISPLAY=" + display}, log))
        xdotool.WaitForExit(std::chrono::seconds(20));
}

const char* kindName(Watcher::Event::Kind kind) {
    return kind == Watcher::Event::Map ? "map" : kind == Watcher::Event::Unmap ? "unmap" : "shape";
}

GameRun playTwoQuestions(const std::string& game, const Screen& screen, int level,
                         const std::filesystem::path& work, PrivateXServer& server, XConnection& x,
                         std::ofstream& trace) {
    GameRun result;
    const std::filesystem::path runtime = work / "runtime";
    std::filesystem::create_directories(runtime);
    std::filesystem::permissions(runtime, std::filesystem::perms::owner_all);
    const std::filesystem::path copy = work / "zivo";
    std::filesystem::copy_file(game, copy, std::filesystem::copy_options::overwrite_existing);
    Watcher watcher(x);
    ChildProcess process;
    const Clock::time_point started = Clock::now();
    if (!process.Start({copy.string()}, programEnvironment(server.Display(), screen, runtime),
                       work / "zivo.log"))
        return result;
    result.startUp = waitForStartUp(watcher, started);
    if (result.startUp == 0) {
        trace << "the three start-up windows were not mapped\n";
        return result;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(1500));
    result.restMegabytes = statusMegabytes(process.Pid(), "VmRSS");

    // The panel: the game's window of 160 x 53 pixels (times the ratio).
    QRect panel;
    for (const WindowInfo& window : x.ClientWindows()) {
        if (window.pid == std::uint32_t(process.Pid()))
            trace << "at rest: " << Describe(window) << "\n";
        if (window.pid == std::uint32_t(process.Pid()) && window.viewable &&
            window.geometry.size() == QSize(160, 53) * screen.ratio)
            panel = window.geometry;
    }
    if (panel.isNull()) {
        trace << "no panel of 160 x 53 pixels times " << screen.ratio << "\n";
        return result;
    }
    const QPoint button = panel.topLeft() + QPoint(40 + 40 * level, 28) * screen.ratio;
    const QPoint list = panel.topLeft() + QPoint(80, 26) * screen.ratio;
    Hand hand(server.Display(), work / "xdotool.log");
    hand.Click(button, {});
    Clock::time_point clicked = Clock::now();
    int levelClicks = 1;

    // The stage is the game's window at the screen's origin, as wide as the screen.
    const auto isStage = [&](const Watcher::Event& shape) {
        return isStageShape(shape, watcher.Geometry(shape.window), screen.size);
    };
    // The line-up's steps are the stage's shape changes: ten in each question's line-up. The
    // step that begins the question after the last one measured ends the run.
    std::vector<std::vector<Clock::time_point>> steps(QuestionsPerRun);
    std::map<xcb_window_t, QRect> mappedAt; // other windows' geometry when they were mapped
    Clock::time_point stageGone{};
    int stageShapes = 0;
    int question = -1;
    int questionGaps = 0;
    bool answered = false;
    Counters atStart;
    xcb_window_t stage = 0;
    Watcher::Event event{};
    const auto deadline = Clock::now() + std::chrono::seconds(30 + 20 * QuestionsPerRun);
    while (Clock::now() < deadline) {
        if (!watcher.Next(event, std::chrono::seconds(1))) {
            // The line-up begins about a second after the click; a level button that did not
            // take the click is said and clicked again.
            if (stage == 0 && millisecondsSince(clicked) > 5000 && levelClicks < 3) {
                std::fprintf(stderr,
                             "%s: the game did not take the click on level %d's button; "
                             "clicking again\n",
                             screen.name.c_str(), level);
                trace << "level button click lost\n";
                hand.Click(button, {});
                clicked = Clock::now();
                ++levelClicks;
            }
            continue;
        }
        if (stage == 0 && event.kind == Watcher::Event::Shape && isStage(event))
            stage = event.window;
        const bool onStage = event.window == stage;
        if (event.kind == Watcher::Event::Map && !onStage)
            mappedAt[event.window] = watcher.Geometry(event.window);
        {
            const QRect geometry = onStage || event.kind != Watcher::Event::Unmap
                                       ? watcher.Geometry(event.window)
                                       : mappedAt[event.window];
            char line[200];
            std::snprintf(line, sizeof line,
                          "%9.1f ms %-5s 0x%x %dx%d+%d+%d%s (CPU so far: client %.1f, X %.1f ms)\n",
                          millisecondsSince(started, event.at), kindName(event.kind),
                          unsigned(event.window), geometry.width(), geometry.height(), geometry.x(),
                          geometry.y(), onStage ? " stage" : "", cpuMilliseconds(process.Pid()),
                          cpuMilliseconds(server.Pid()));
            trace << line;
        }
        if (event.kind == Watcher::Event::Shape && onStage) {
            if (stageShapes % StepsPerLineUp == 0) {
                const Counters now = countersNow(process.Pid(), server.Pid());
                if (question >= 0)
                    result.questions.push_back(now - atStart);
                if (++question == QuestionsPerRun) {
                    result.peakMegabytes = statusMegabytes(process.Pid(), "VmHWM");
                    result.complete = true;
                    break;
                }
                atStart = now;
                questionGaps = 0;
                answered = false;
            }
            ++stageShapes;
            steps[size_t(question)].push_back(event.at);
        } else if (event.kind == Watcher::Event::Unmap && onStage) {
            stageGone = event.at;
        } else if (event.kind == Watcher::Event::Map && !onStage &&
                   stageGone != Clock::time_point{}) {
            result.smokeGaps.push_back(millisecondsSince(stageGone, event.at));
            stageGone = {};
            ++questionGaps;
        } else if (event.kind == Watcher::Event::Unmap && !answered && question >= 0 && !onStage &&
                   questionGaps == 1 && mappedAt[event.window].width() > 100 * screen.ratio) {
            // The row of smoke after the line-up is gone: the answer list is shown. Open it,
            // step to the entry after the one shown and choose it.
            std::this_thread::sleep_for(std::chrono::milliseconds(300));
            if (question == 0) {
                result.waitingMegabytes = statusMegabytes(process.Pid(), "VmRSS");
                result.waitingCpuPerSecond = cpuPerSecond(process.Pid(), WaitingSampleSeconds);
            }
            trace << "answering\n";
            hand.Click(list, {"sleep", "0.3", "key", "Down", "Return"});
            answered = true;
        }
    }
    for (const std::vector<Clock::time_point>& lineUp : steps)
        for (size_t i = 1; i < lineUp.size(); ++i) {
            result.intervals.push_back(millisecondsSince(lineUp[i - 1], lineUp[i]));
            if (i == 1)
                result.firstIntervals.push_back(result.intervals.back());
        }
    // A step more than a second after the one before is not the same line-up: the stage changed
    // its shape for something else, and every step after it is counted in the wrong place.
    if (!result.intervals.empty() &&
        *std::max_element(result.intervals.begin(), result.intervals.end()) > 1000)
        std::fprintf(stderr,
                     "%s: level %d: a line-up step took over a second; are the stage's "
                     "shape changes still its steps? (see events.log)\n",
                     screen.name.c_str(), level);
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

// What the reference gave at rest.
struct AtRest {
    double megabytes = 0;
    double cpuPerSecond = 0;
};

// Starts a program, times exec to its three windows mapped and stops it; with `rest` it first
// lets the program settle and reads its resident memory and its CPU per second at rest.
double timeStartUp(const std::string& program, const Screen& screen,
                   const std::filesystem::path& work, PrivateXServer& server, XConnection& x,
                   AtRest* rest = nullptr) {
    const std::filesystem::path runtime = work / "runtime";
    std::filesystem::create_directories(runtime);
    std::filesystem::permissions(runtime, std::filesystem::perms::owner_all);
    Watcher watcher(x);
    ChildProcess process;
    const Clock::time_point started = Clock::now();
    if (!process.Start({program}, programEnvironment(server.Display(), screen, runtime),
                       work / "start-up.log"))
        return 0;
    const double startUp = waitForStartUp(watcher, started);
    if (rest != nullptr) {
        std::this_thread::sleep_for(std::chrono::milliseconds(1500));
        rest->megabytes = statusMegabytes(process.Pid(), "VmRSS");
        rest->cpuPerSecond = cpuPerSecond(process.Pid(), WaitingSampleSeconds);
    }
    process.Stop();
    return startUp;
}

// The floor client's questions, measured as the game's are: from a line-up's first step to the
// next one's. Empty when it did not run through.
std::vector<QuestionCpu> playFloor(const std::string& floor, const Screen& screen,
                                   const std::filesystem::path& work, PrivateXServer& server,
                                   XConnection& x) {
    std::vector<QuestionCpu> questions;
    Watcher watcher(x);
    ChildProcess process;
    if (!process.Start({floor, "--ratio", std::to_string(screen.ratio), "--questions",
                        std::to_string(QuestionsPerRun + 1)},
                       {"DISPLAY=" + server.Display()}, work / "floor.log"))
        return questions;
    xcb_window_t stage = 0;
    int stageShapes = 0;
    Counters atStart;
    Watcher::Event event{};
    const auto deadline = Clock::now() + std::chrono::seconds(20 * (QuestionsPerRun + 1));
    while (Clock::now() < deadline && int(questions.size()) < QuestionsPerRun) {
        if (!watcher.Next(event, std::chrono::seconds(1)) || event.kind != Watcher::Event::Shape)
            continue;
        if (stage == 0 && isStageShape(event, watcher.Geometry(event.window), screen.size))
            stage = event.window;
        if (event.window != stage)
            continue;
        if (stageShapes++ % StepsPerLineUp != 0)
            continue;
        const Counters now = countersNow(process.Pid(), server.Pid());
        if (stageShapes > 1)
            questions.push_back(now - atStart);
        atStart = now;
    }
    process.Stop();
    if (int(questions.size()) < QuestionsPerRun)
        questions.clear();
    return questions;
}

// The X server's CPU for the player's answer alone (the pointer moved onto the list, a click, a
// key down and return, by xdotool) on a screen with no game: the benchmark's own hand, taken off
// the game's figure.
double answerServerCpu(const Screen& screen, PrivateXServer& server,
                       const std::filesystem::path& log) {
    std::vector<double> costs;
    for (int turn = 0; turn < 3; ++turn) {
        const double before = cpuMilliseconds(server.Pid());
        ChildProcess xdotool;
        const QPoint at = QPoint(screen.size.width() / 2 + turn, screen.size.height() / 2);
        if (!xdotool.Start({"xdotool", "mousemove", "--sync", std::to_string(at.x()),
                            std::to_string(at.y()), "sleep", "0.2", "click", "1", "sleep", "0.3",
                            "key", "Down", "Return"},
                           {"DISPLAY=" + server.Display()}, log))
            return 0;
        xdotool.WaitForExit(std::chrono::seconds(20));
        costs.push_back(cpuMilliseconds(server.Pid()) - before);
    }
    std::sort(costs.begin(), costs.end());
    return costs[costs.size() / 2];
}

} // namespace

// One figure of a screen: median and worst of the rounds, beside the floor's or the reference's.
struct Figure {
    double median = 0;
    double worst = 0;
    double against = 0; // the floor's or the reference's median
    double ratio() const { return median / std::max(1e-9, against); }
};

Figure figureOf(const std::vector<double>& values, const std::vector<double>& against) {
    return {percentile(values, 0.5), percentile(values, 1.0), percentile(against, 0.5)};
}

// The goals the figures are held to.
struct Goal {
    std::string what;
    double measured;
    double limit;
    bool met() const { return measured <= limit; }
};

void printFigure(const char* name, const Figure& figure, const char* unit, const char* against,
                 double scale = 1.0) {
    std::printf("| %s | %.2f (%.2f) %s | %s %.2f %s | %.2f |\n", name, figure.median * scale,
                figure.worst * scale, unit, against, figure.against * scale, unit, figure.ratio());
}

int main(int argc, char** argv) {
    const char* usage = "usage: %s --game PATH --reference PATH --floor PATH [--ratio2] "
                        "[--rounds N] [--start-ups N] [--keep]\n";
    std::string game, reference, floor;
    std::vector<Screen> screens = {{"1920x1080", QSize(1920, 1080), 1, {}},
                                   {"3840x2160", QSize(3840, 2160), 1, {}},
                                   {"7680x4320", QSize(7680, 4320), 1, {}}};
    int rounds = 5;
    int extraStartUps = 0;
    bool keep = false;
    for (int i = 1; i < argc; ++i) {
        const std::string argument = argv[i];
        if (argument == "--game" && i + 1 < argc)
            game = argv[++i];
        else if (argument == "--reference" && i + 1 < argc)
            reference = argv[++i];
        else if (argument == "--floor" && i + 1 < argc)
            floor = argv[++i];
        else if (argument == "--ratio2")
            screens.push_back({"3840x2160@2", QSize(3840, 2160), 2, {"QT_FONT_DPI=192"}});
        else if (argument == "--rounds" && i + 1 < argc)
            rounds = std::max(1, std::atoi(argv[++i]));
        else if (argument == "--start-ups" && i + 1 < argc)
            extraStartUps = std::max(0, std::atoi(argv[++i]));
        else if (argument == "--keep")
            keep = true;
        else {
            std::fprintf(stderr, usage, argv[0]);
            return 2;
        }
    }
    if (game.empty() || reference.empty() || floor.empty()) {
        std::fprintf(stderr, usage, argv[0]);
        return 2;
    }
    std::vector<Goal> goals;
    std::map<std::string, double> laterClient; // per screen, for the ratio 2 goal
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
        useTheHandsOnce(server.Display(), work / "xdotool.log");
        const double handCpu = answerServerCpu(screen, server, work / "xdotool.log");
        std::ofstream trace(work / "events.log");
        std::vector<double> referenceStartUps, referenceRest, referenceWaiting;
        std::vector<double> startUps, rest, waiting, waitingCpu, peak, intervals, firstIntervals,
            gaps;
        // Per question (first, later): client CPU, X server CPU, bytes; the game's and the floor's.
        std::vector<std::vector<double>> client(QuestionsPerRun), serverCpu(QuestionsPerRun),
            bytes(QuestionsPerRun);
        std::vector<std::vector<double>> floorClient(QuestionsPerRun), floorServer(QuestionsPerRun),
            floorBytes(QuestionsPerRun);
        bool incomplete = false;
        for (int round = 0; round < rounds; ++round) {
            AtRest referenceAtRest;
            referenceStartUps.push_back(
                timeStartUp(reference, screen, work, server, x, &referenceAtRest));
            referenceRest.push_back(referenceAtRest.megabytes);
            referenceWaiting.push_back(referenceAtRest.cpuPerSecond);
            // The floor and the game take turns in the order they start each round.
            const auto runFloor = [&] {
                const std::vector<QuestionCpu> questions =
                    playFloor(floor, screen, work, server, x);
                if (questions.empty()) {
                    std::fprintf(stderr, "%s: the floor client did not run through (see %s)\n",
                                 screen.name.c_str(), work.c_str());
                    incomplete = true;
                }
                for (size_t question = 0; question < questions.size(); ++question) {
                    floorClient[question].push_back(questions[question].client);
                    floorServer[question].push_back(questions[question].server);
                    floorBytes[question].push_back(questions[question].bytes);
                }
            };
            if (round % 2 == 0)
                runFloor();
            trace << "# game " << round + 1 << ", level " << round % 3 << "\n";
            const GameRun result =
                playTwoQuestions(game, screen, round % 3, work, server, x, trace);
            if (round % 2 == 1)
                runFloor();
            if (!result.complete) {
                std::fprintf(stderr,
                             "%s: level %d did not run through %d questions (see %s, "
                             "events.log)\n",
                             screen.name.c_str(), round % 3, QuestionsPerRun, work.c_str());
                incomplete = true;
                continue;
            }
            startUps.push_back(result.startUp);
            rest.push_back(result.restMegabytes);
            waiting.push_back(result.waitingMegabytes);
            waitingCpu.push_back(result.waitingCpuPerSecond);
            peak.push_back(result.peakMegabytes);
            for (int question = 0; question < QuestionsPerRun; ++question) {
                const QuestionCpu& measured = result.questions[size_t(question)];
                client[size_t(question)].push_back(measured.client);
                // The benchmark's hand answers within every question: its part is taken off.
                serverCpu[size_t(question)].push_back(measured.server - handCpu);
                bytes[size_t(question)].push_back(measured.bytes);
            }
            intervals.insert(intervals.end(), result.intervals.begin(), result.intervals.end());
            firstIntervals.insert(firstIntervals.end(), result.firstIntervals.begin(),
                                  result.firstIntervals.end());
            gaps.insert(gaps.end(), result.smokeGaps.begin(), result.smokeGaps.end());
        }
        // Start-up alone, in pairs whose order alternates, each start after the X server and
        // the system have settled from the last program's end.
        std::vector<double> moreStartUps, moreReferenceStartUps;
        const auto settle = [] { std::this_thread::sleep_for(std::chrono::milliseconds(500)); };
        for (int pair = 0; pair < extraStartUps; ++pair)
            for (int turn = 0; turn < 2; ++turn) {
                const bool referenceTurn = (turn == 0) == (pair % 2 == 0);
                settle();
                (referenceTurn ? moreReferenceStartUps : moreStartUps)
                    .push_back(
                        timeStartUp(referenceTurn ? reference : game, screen, work, server, x));
            }
        trace.close();
        server.Stop();
        // A game that did not run through keeps the folder, its logs and the event trace.
        if (keep || incomplete)
            std::fprintf(stderr, "%s: work folder kept in %s\n", screen.name.c_str(), work.c_str());
        else
            std::filesystem::remove_all(work);
        std::printf("## %s, %zu games of %d questions (levels 0, 1, 2 in turn), median (worst)\n",
                    screen.name.c_str(), startUps.size(), QuestionsPerRun);
        std::printf("| measure | zivo | against | ratio |\n|---|---|---|---|\n");
        const Figure firstClient = figureOf(client[0], floorClient[0]);
        const Figure laterClientFigure = figureOf(client[1], floorClient[1]);
        const Figure firstServer = figureOf(serverCpu[0], floorServer[0]);
        const Figure laterServer = figureOf(serverCpu[1], floorServer[1]);
        const Figure laterBytes = figureOf(bytes[1], floorBytes[1]);
        const Figure waitingFigure = figureOf(waitingCpu, referenceWaiting);
        Figure startUp = figureOf(startUps, referenceStartUps);
        printFigure("client CPU, first question", firstClient, "ms", "floor");
        printFigure("client CPU, later question", laterClientFigure, "ms", "floor");
        printFigure("X server CPU, first question", firstServer, "ms", "floor");
        printFigure("X server CPU, later question", laterServer, "ms", "floor");
        printFigure("bytes written, first question", figureOf(bytes[0], floorBytes[0]), "KB",
                    "floor", 1.0 / 1024);
        printFigure("bytes written, later question", laterBytes, "KB", "floor", 1.0 / 1024);
        printFigure("CPU waiting for an answer, per second", waitingFigure, "ms",
                    "reference at 10 wake-ups/s");
        printFigure("exec to three windows mapped", startUp, "ms", "reference");
        if (extraStartUps > 0) {
            startUp = figureOf(moreStartUps, moreReferenceStartUps);
            printFigure("exec to three windows mapped, starts alone", startUp, "ms", "reference");
        }
        std::printf("| X server CPU of the benchmark's answer alone, taken off | %.2f ms | | |\n",
                    handCpu);
        std::printf("| RSS at rest | %.1f MB | reference %.1f MB | %.2f |\n", percentile(rest, 0.5),
                    percentile(referenceRest, 0.5),
                    percentile(rest, 0.5) / std::max(1e-9, percentile(referenceRest, 0.5)));
        std::printf("| RSS waiting for the first answer / peak | %.1f / %.1f MB | | |\n",
                    percentile(waiting, 0.5), percentile(peak, 1.0));
        std::printf("| line-up intervals, both questions, min / median / p95 / max | %.1f / %.1f / "
                    "%.1f / %.1f ms | | |\n",
                    percentile(intervals, 0), percentile(intervals, 0.5),
                    percentile(intervals, 0.95), percentile(intervals, 1));
        std::printf("| first interval of each line-up |");
        for (double interval : firstIntervals)
            std::printf(" %.1f", interval);
        std::printf(" ms | | |\n| line-up vanishing to smoke, after the countdown and after the "
                    "answer, both questions, median / max | %.1f / %.1f ms | | |\n\n",
                    percentile(gaps, 0.5), percentile(gaps, 1));
        std::fflush(stdout);
        const std::string on = " (" + screen.name + ")";
        goals.push_back(
            {"client CPU, later question <= 1.5 x floor" + on, laterClientFigure.ratio(), 1.5});
        goals.push_back({"client CPU, first question <= 2 x floor" + on, firstClient.ratio(), 2.0});
        goals.push_back(
            {"X server CPU, later question <= 1.2 x floor" + on, laterServer.ratio(), 1.2});
        goals.push_back(
            {"bytes to the X server, later question <= 1.5 x floor" + on, laterBytes.ratio(), 1.5});
        goals.push_back(
            {"CPU waiting <= reference at 10 wake-ups/s" + on, waitingFigure.ratio(), 1.0});
        goals.push_back({"start-up <= 1.0 x reference" + on, startUp.ratio(), 1.0});
        laterClient[screen.name] = laterClientFigure.median;
    }
    if (laterClient.count("3840x2160@2") != 0 && laterClient.count("3840x2160") != 0)
        goals.push_back({"client CPU, later question, ratio 2 within 15 % of ratio 1 (4K)",
                         laterClient["3840x2160@2"] / std::max(1e-9, laterClient["3840x2160"]),
                         1.15});
    std::printf("## Goals\n| goal | ratio | met |\n|---|---|---|\n");
    int met = 0;
    for (const Goal& goal : goals) {
        std::printf("| %s | %.2f | %s |\n", goal.what.c_str(), goal.measured,
                    goal.met() ? "yes" : "no");
        met += goal.met() ? 1 : 0;
    }
    std::printf("\n%d of %zu goals met\n", met, goals.size());
    return 0;
}
