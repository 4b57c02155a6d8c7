#pragma once
// What the real-X11 tests need of the X server and of the programs they start: child processes
// with a deadline, a private Xvfb on a free display, and queries the game's own code never makes
// (the windows on the screen with their geometry, properties and bounding shapes, and the
// screen's pixels). Everything is read from the X server, so a test sees what a person would.

#include <QImage>
#include <QRect>
#include <QRegion>

#include <xcb/xcb.h>

#include <sys/types.h>

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace x11test {

using namespace std::chrono_literals;

// True when an executable of this name is on PATH.
bool IsInstalled(const std::string& program);

// Polls `condition` every few milliseconds until it holds or `timeout` has passed; returns
// whether it held.
bool WaitUntil(const std::function<bool()>& condition, std::chrono::milliseconds timeout);

// A program started by a test, with its standard output and error in a log file. Destroying it
// stops the program (SIGTERM, then SIGKILL) if it still runs.
class ChildProcess {
public:
    ChildProcess() = default;
    ChildProcess(const ChildProcess&) = delete;
    ChildProcess& operator=(const ChildProcess&) = delete;
    ~ChildProcess();

    // Starts `arguments` (the first is looked up on PATH) with the test's environment plus
    // `environment` ("NAME=value" entries, replacing variables of the same name). `keepOpen` is
    // a descriptor the program inherits under its own number; every other descriptor of the
    // test is closed in the child.
    bool Start(const std::vector<std::string>& arguments,
               const std::vector<std::string>& environment, const std::filesystem::path& log,
               int keepOpen = -1);

    pid_t Pid() const { return pid_; }
    bool Running();
    // The wait status once the program has ended within `timeout`.
    std::optional<int> WaitForExit(std::chrono::milliseconds timeout);
    void Stop();

private:
    pid_t pid_ = -1;
    std::optional<int> status_;
};

// Runs a program to its end (at most `timeout`) and returns whether it exited with status 0.
bool RunToEnd(const std::vector<std::string>& arguments,
              const std::vector<std::string>& environment, const std::filesystem::path& log,
              std::chrono::milliseconds timeout);

// A top-level client window as the X server has it.
struct WindowInfo {
    xcb_window_t id = 0;
    QRect geometry; // in root coordinates
    bool viewable = false;
    bool overrideRedirect = false;
    std::string name;      // _NET_WM_NAME, else WM_NAME
    std::string className; // the class part of WM_CLASS
    std::uint32_t pid = 0; // _NET_WM_PID, 0 when the window has none
};
std::string Describe(const WindowInfo& window);

// One connection to an X server.
class XConnection {
public:
    explicit XConnection(const std::string& display);
    XConnection(const XConnection&) = delete;
    XConnection& operator=(const XConnection&) = delete;
    ~XConnection();

    bool Connected() const { return connection_ != nullptr; }
    xcb_connection_t* Raw() const { return connection_; }
    xcb_window_t Root() const { return root_; }
    QSize ScreenSize() const { return screenSize_; }

    // Client windows: the children of the root, and for windows a window manager has framed, the
    // client inside the frame. Windows without WM_CLASS (Qt's helper windows, frames) are left out.
    std::vector<WindowInfo> ClientWindows();
    std::optional<WindowInfo> Window(xcb_window_t window);

    // The bounding shape in window coordinates; the whole window when it is not shaped.
    QRegion BoundingShape(xcb_window_t window);

    // The screen as it is now.
    QImage Screenshot();

    xcb_atom_t Atom(const std::string& name);
    std::string AtomName(xcb_atom_t atom);
    // A property of 32-bit items (CARDINAL, ATOM, WINDOW); empty when it is not set.
    std::vector<std::uint32_t> Property32(xcb_window_t window, const std::string& name);
    std::string TextProperty(xcb_window_t window, const std::string& name);

    // The bottom edge of the work area: the first desktop's _NET_WORKAREA when a window
    // manager publishes one, else the bottom of the screen.
    int WorkAreaBottom();

private:
    xcb_connection_t* connection_ = nullptr;
    xcb_window_t root_ = 0;
    QSize screenSize_;
};

// Xvfb on a display that it chooses itself (-displayfd), at 96 DPI.
class PrivateXServer {
public:
    // Starts the server and waits until it accepts connections; on failure `error` says why.
    bool Start(const std::filesystem::path& workFolder, QSize size, std::string& error);
    const std::string& Display() const { return display_; }
    pid_t Pid() const { return server_.Pid(); }
    void Stop() { server_.Stop(); }

private:
    ChildProcess server_;
    std::string display_;
};

} // namespace x11test
