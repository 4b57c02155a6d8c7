/*
 * Runs child processes, among them a private Xvfb server, and reads windows, properties, shapes
 * and pixels from an X display through xcb. PrivateXServer starts Xvfb through ChildProcess,
 * learns the display number over a pipe and stores it in the form XConnection takes. XConnection's
 * queries build on one another: ClientWindows uses Window, which uses the property readers, which
 * use Atom. They need a connection that opened, and they report a failed request with an empty or
 * fallback value.
 */
#include "tests/x11/XSession.h"

#include <xcb/shape.h>

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <sstream>
#include <thread>

extern char** environ;

namespace x11test {
namespace {

template <typename T> struct FreeReply {
    void operator()(T* reply) const { std::free(reply); }
};
template <typename T> using Reply = std::unique_ptr<T, FreeReply<T>>;

// "DISPLAY=:5" gives "DISPLAY"; an entry without an equals sign is returned whole.
std::string VariableName(const std::string& entry) {
    return entry.substr(0, entry.find('='));
}

} // namespace

// Searches the folders of PATH as the calling process sees it, or two standard folders when it is
// unset. Empty entries are skipped.
bool IsInstalled(const std::string& program) {
    const char* path = std::getenv("PATH");
    std::stringstream folders(path != nullptr ? path : "/usr/bin:/bin");
    std::string folder;
    while (std::getline(folders, folder, ':'))
        if (!folder.empty() && access((folder + "/" + program).c_str(), X_OK) == 0)
            return true;
    return false;
}

// The condition is tested before the deadline, so it runs at least once even with a zero timeout,
// and once more after the last sleep. The wait can overrun by one sleep and the condition's own
// time.
bool WaitUntil(const std::function<bool()>& condition, std::chrono::milliseconds timeout) {
    const auto deadline = std::chrono::steady_clock::now() + timeout;
    for (;;) {
        if (condition())
            return true;
        if (std::chrono::steady_clock::now() >= deadline)
            return false;
        std::this_thread::sleep_for(20ms);
    }
}

// ChildProcess ---------------------------------------------------------------------------------

ChildProcess::~ChildProcess() {
    Stop();
}

// True means the fork succeeded, not that the program runs: a failed exec shows up later as exit
// code 127 with a message in the log. An earlier child must have ended first, because its pid_ is
// overwritten.
bool ChildProcess::Start(const std::vector<std::string>& arguments,
                         const std::vector<std::string>& environment,
                         const std::filesystem::path& log, int keepOpen) {
    std::vector<std::string> variables;
    for (char** entry = environ; *entry != nullptr; ++entry) {
        const std::string text = *entry;
        bool replaced = false;
        // An inherited variable that the caller also sets is dropped, since with two entries of
        // one name the program could read the old value.
        for (const std::string& extra : environment)
            replaced = replaced || VariableName(extra) == VariableName(text);
        if (!replaced)
            variables.push_back(text);
    }
    variables.insert(variables.end(), environment.begin(), environment.end());

    // The pointers refer to strings in `arguments` and `variables`, which stay alive until exec.
    // Both arrays are built before the fork so that the child need not allocate memory, which
    // could deadlock if another thread held the allocator's lock.
    std::vector<char*> argv;
    for (const std::string& argument : arguments)
        argv.push_back(const_cast<char*>(argument.c_str()));
    argv.push_back(nullptr);
    std::vector<char*> envp;
    for (const std::string& variable : variables)
        envp.push_back(const_cast<char*>(variable.c_str()));
    envp.push_back(nullptr);

    // Opened before the fork so that a failure can be returned to the caller. Close-on-exec
    // applies to this descriptor but not to the copies dup2 makes for output and errors.
    const int logFile = open(log.c_str(), O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0644);
    if (logFile < 0)
        return false;
    const pid_t pid = fork();
    if (pid == 0) {
        const int input = open("/dev/null", O_RDONLY);
        dup2(input, 0);
        dup2(logFile, 1);
        dup2(logFile, 2);
        // Leaves the child its three standard streams and, if asked, one more descriptor, whose
        // close-on-exec flag is cleared. With keepOpen 7, descriptors 3 to 6 and 8 upwards are
        // closed. With 3, the first range is empty and that call closes nothing.
        if (keepOpen > 2) {
            fcntl(keepOpen, F_SETFD, 0);
            close_range(3, unsigned(keepOpen) - 1, 0);
            close_range(unsigned(keepOpen) + 1, ~0u, 0);
        } else {
            close_range(3, ~0u, 0);
        }
        // Returns only on failure. The message then goes to the log through descriptor 2, and
        // _exit leaves without running the parent's exit handlers in this copy of it.
        execvpe(argv[0], argv.data(), envp.data());
        std::fprintf(stderr, "cannot start %s: %s\n", argv[0], std::strerror(errno));
        _exit(127);
    }
    close(logFile);
    if (pid < 0)
        return false;
    pid_ = pid;
    status_.reset();
    return true;
}

// A child's exit status can be collected just once, so it is kept in status_ and later calls
// answer from there. WNOHANG makes waitpid return at once while the child still runs.
bool ChildProcess::Running() {
    if (pid_ < 0 || status_)
        return false;
    int status = 0;
    const pid_t done = waitpid(pid_, &status, WNOHANG);
    if (done == pid_)
        status_ = status;
    return !status_;
}

// Gives the raw wait status, to be read with WIFEXITED and its kin, or nothing on a timeout or
// when no child was started.
std::optional<int> ChildProcess::WaitForExit(std::chrono::milliseconds timeout) {
    WaitUntil([this] { return !Running(); }, timeout);
    return status_;
}

// Asks with SIGTERM, then forces with SIGKILL after three seconds. The test is whether a status
// exists, so an exit with code 0 counts as ended. The second wait collects the killed child.
void ChildProcess::Stop() {
    if (pid_ < 0 || !Running())
        return;
    kill(pid_, SIGTERM);
    if (!WaitForExit(3s)) {
        kill(pid_, SIGKILL);
        WaitForExit(3s);
    }
}

// A timeout, a death by signal, a non-zero code and a failed exec all give false. After a timeout
// the destructor stops the child.
bool RunToEnd(const std::vector<std::string>& arguments,
              const std::vector<std::string>& environment, const std::filesystem::path& log,
              std::chrono::milliseconds timeout) {
    ChildProcess process;
    if (!process.Start(arguments, environment, log))
        return false;
    const std::optional<int> status = process.WaitForExit(timeout);
    return status && WIFEXITED(*status) && WEXITSTATUS(*status) == 0;
}

// WindowInfo -----------------------------------------------------------------------------------

std::string Describe(const WindowInfo& window) {
    char text[256];
    std::snprintf(text, sizeof text, "0x%x %dx%d+%d+%d%s%s pid %u class \"%s\" name \"%s\"",
                  unsigned(window.id), window.geometry.width(), window.geometry.height(),
                  window.geometry.x(), window.geometry.y(), window.viewable ? " viewable" : "",
                  window.overrideRedirect ? " override-redirect" : "", unsigned(window.pid),
                  window.className.c_str(), window.name.c_str());
    return text;
}

// XConnection ----------------------------------------------------------------------------------

XConnection::XConnection(const std::string& display) {
    int screenNumber = 0;
    // xcb_connect returns an object even when it fails, and that too must be disconnected.
    // connection_ is set once a screen has been found, so the early returns leave it untouched.
    xcb_connection_t* connection = xcb_connect(display.c_str(), &screenNumber);
    if (xcb_connection_has_error(connection)) {
        xcb_disconnect(connection);
        return;
    }
    xcb_screen_iterator_t screens = xcb_setup_roots_iterator(xcb_get_setup(connection));
    for (int i = 0; i < screenNumber && screens.rem > 0; ++i)
        xcb_screen_next(&screens);
    if (screens.rem == 0) {
        xcb_disconnect(connection);
        return;
    }
    connection_ = connection;
    root_ = screens.data->root;
    screenSize_ = QSize(screens.data->width_in_pixels, screens.data->height_in_pixels);
}

XConnection::~XConnection() {
    if (connection_ != nullptr)
        xcb_disconnect(connection_);
}

xcb_atom_t XConnection::Atom(const std::string& name) {
    Reply<xcb_intern_atom_reply_t> reply(xcb_intern_atom_reply(
        connection_, xcb_intern_atom(connection_, 0, std::uint16_t(name.size()), name.c_str()),
        nullptr));
    return reply ? reply->atom : xcb_atom_t(XCB_ATOM_NONE);
}

std::string XConnection::AtomName(xcb_atom_t atom) {
    Reply<xcb_get_atom_name_reply_t> reply(
        xcb_get_atom_name_reply(connection_, xcb_get_atom_name(connection_, atom), nullptr));
    if (!reply)
        return {};
    return std::string(xcb_get_atom_name_name(reply.get()),
                       std::size_t(xcb_get_atom_name_name_length(reply.get())));
}

// The limit of 4096 counts four-byte units, but the returned length is in bytes, hence the
// division by 4. A missing property has format 0 and gives an empty list, as does one of another
// width.
std::vector<std::uint32_t> XConnection::Property32(xcb_window_t window, const std::string& name) {
    Reply<xcb_get_property_reply_t> reply(xcb_get_property_reply(
        connection_,
        xcb_get_property(connection_, 0, window, Atom(name), XCB_GET_PROPERTY_TYPE_ANY, 0, 4096),
        nullptr));
    if (!reply || reply->format != 32)
        return {};
    const auto* values = static_cast<const std::uint32_t*>(xcb_get_property_value(reply.get()));
    return std::vector<std::uint32_t>(values,
                                      values + xcb_get_property_value_length(reply.get()) / 4);
}

// Built from pointer and length, so zeros inside the value survive; Window needs them to split
// WM_CLASS.
std::string XConnection::TextProperty(xcb_window_t window, const std::string& name) {
    Reply<xcb_get_property_reply_t> reply(xcb_get_property_reply(
        connection_,
        xcb_get_property(connection_, 0, window, Atom(name), XCB_GET_PROPERTY_TYPE_ANY, 0, 4096),
        nullptr));
    if (!reply || reply->format != 8)
        return {};
    return std::string(static_cast<const char*>(xcb_get_property_value(reply.get())),
                       std::size_t(xcb_get_property_value_length(reply.get())));
}

// Geometry is relative to the parent, so the window's corner is translated to the root. The window
// may vanish between requests, so each of these replies is checked.
std::optional<WindowInfo> XConnection::Window(xcb_window_t window) {
    const auto attributesCookie = xcb_get_window_attributes(connection_, window);
    const auto geometryCookie = xcb_get_geometry(connection_, window);
    Reply<xcb_get_window_attributes_reply_t> attributes(
        xcb_get_window_attributes_reply(connection_, attributesCookie, nullptr));
    Reply<xcb_get_geometry_reply_t> geometry(
        xcb_get_geometry_reply(connection_, geometryCookie, nullptr));
    if (!attributes || !geometry)
        return std::nullopt; // the window is gone
    Reply<xcb_translate_coordinates_reply_t> origin(xcb_translate_coordinates_reply(
        connection_, xcb_translate_coordinates(connection_, window, root_, 0, 0), nullptr));
    if (!origin)
        return std::nullopt;

    WindowInfo info;
    info.id = window;
    info.geometry = QRect(origin->dst_x, origin->dst_y, geometry->width, geometry->height);
    info.viewable = attributes->map_state == XCB_MAP_STATE_VIEWABLE;
    info.overrideRedirect = attributes->override_redirect != 0;
    info.name = TextProperty(window, "_NET_WM_NAME");
    if (info.name.empty())
        info.name = TextProperty(window, "WM_NAME");
    // WM_CLASS holds the instance and the class, each closed by a zero. For "xterm", zero,
    // "XTerm", zero, the zeros are at 5 and 11, so 5 characters are taken from 6. Without the
    // second zero, the rest of the text is taken.
    const std::string wmClass = TextProperty(window, "WM_CLASS");
    const std::size_t instanceEnd = wmClass.find('\0');
    if (instanceEnd != std::string::npos)
        info.className =
            wmClass.substr(instanceEnd + 1, wmClass.find('\0', instanceEnd + 1) - instanceEnd - 1);
    const std::vector<std::uint32_t> pid = Property32(window, "_NET_WM_PID");
    info.pid = pid.empty() ? 0 : pid.front();
    return info;
}

// A window with a class counts as a client and is not searched further. One without is entered
// while depth is below 2, so clients are found up to three levels below the root. Windows that are
// not viewable are listed too.
std::vector<WindowInfo> XConnection::ClientWindows() {
    std::vector<WindowInfo> windows;
    const std::function<void(xcb_window_t, int)> visit = [&](xcb_window_t parent, int depth) {
        Reply<xcb_query_tree_reply_t> tree(
            xcb_query_tree_reply(connection_, xcb_query_tree(connection_, parent), nullptr));
        if (!tree)
            return;
        const xcb_window_t* children = xcb_query_tree_children(tree.get());
        const int count = xcb_query_tree_children_length(tree.get());
        for (int i = 0; i < count; ++i) {
            std::optional<WindowInfo> info = Window(children[i]);
            if (!info)
                continue;
            if (!info->className.empty())
                windows.push_back(*info);
            else if (depth < 2)
                visit(children[i], depth + 1); // a frame: its client is further down
        }
    };
    visit(root_, 0);
    return windows;
}

// Coordinates are relative to the window itself. An unshaped window gives its full rectangle, and
// an empty region means a request failed.
QRegion XConnection::BoundingShape(xcb_window_t window) {
    Reply<xcb_shape_query_extents_reply_t> extents(xcb_shape_query_extents_reply(
        connection_, xcb_shape_query_extents(connection_, window), nullptr));
    Reply<xcb_get_geometry_reply_t> geometry(
        xcb_get_geometry_reply(connection_, xcb_get_geometry(connection_, window), nullptr));
    if (!extents || !geometry)
        return {};
    if (!extents->bounding_shaped)
        return QRegion(0, 0, geometry->width, geometry->height);
    Reply<xcb_shape_get_rectangles_reply_t> reply(xcb_shape_get_rectangles_reply(
        connection_, xcb_shape_get_rectangles(connection_, window, XCB_SHAPE_SK_BOUNDING),
        nullptr));
    if (!reply)
        return {};
    QRegion shape;
    const xcb_rectangle_t* rectangles = xcb_shape_get_rectangles_rectangles(reply.get());
    const int count = xcb_shape_get_rectangles_rectangles_length(reply.get());
    for (int i = 0; i < count; ++i)
        shape += QRect(rectangles[i].x, rectangles[i].y, rectangles[i].width, rectangles[i].height);
    return shape;
}

QImage XConnection::Screenshot() {
    const int width = screenSize_.width();
    const int height = screenSize_.height();
    QImage image(width, height, QImage::Format_RGB32);
    // Strips keep each request well under the server's request size limit.
    constexpr int StripHeight = 64;
    // A height of 1080 takes 16 strips of 64 rows and a last one of 56. No grab is held, so strips
    // may show different moments.
    for (int top = 0; top < height; top += StripHeight) {
        const int rows = std::min(StripHeight, height - top);
        Reply<xcb_get_image_reply_t> reply(xcb_get_image_reply(
            connection_,
            xcb_get_image(connection_, XCB_IMAGE_FORMAT_Z_PIXMAP, root_, 0, std::int16_t(top),
                          std::uint16_t(width), std::uint16_t(rows), ~0u),
            nullptr));
        if (!reply || reply->depth != 24 ||
            xcb_get_image_data_length(reply.get()) < width * rows * 4)
            return {};
        const std::uint8_t* data = xcb_get_image_data(reply.get());
        for (int row = 0; row < rows; ++row)
            std::memcpy(image.scanLine(top + row), data + std::size_t(row) * width * 4,
                        std::size_t(width) * 4);
    }
    return image;
}

// The property lists x, y, width and height per desktop, and the first desktop's are used: 0, 0,
// 1920, 1050 gives 1050. Without it, the screen's full height stands in.
int XConnection::WorkAreaBottom() {
    const std::vector<std::uint32_t> area = Property32(root_, "_NET_WORKAREA");
    if (area.size() >= 4)
        return int(area[1] + area[3]);
    return screenSize_.height();
}

// PrivateXServer -------------------------------------------------------------------------------

bool PrivateXServer::Start(const std::filesystem::path& workFolder, QSize size,
                           std::string& error) {
    // Both ends close on exec; ChildProcess::Start lifts that for the write end alone, passed as
    // keepOpen.
    int pipeEnds[2];
    if (pipe2(pipeEnds, O_CLOEXEC) != 0) {
        error = "no pipe";
        return false;
    }
    const std::string screen =
        std::to_string(size.width()) + "x" + std::to_string(size.height()) + "x24";
    // With -displayfd the server picks a free display number itself and writes it to that
    // descriptor. The depth of 24 is what Screenshot requires.
    const bool started =
        server_.Start({"Xvfb", "-displayfd", std::to_string(pipeEnds[1]), "-screen", "0", screen,
                       "-dpi", "96", "-nolisten", "tcp", "-noreset"},
                      {}, workFolder / "xvfb.log", pipeEnds[1]);
    // The parent's copy has to go, or the read below would not see the end of the pipe when Xvfb
    // exits.
    close(pipeEnds[1]);
    if (!started) {
        close(pipeEnds[0]);
        error = "Xvfb could not be started";
        return false;
    }
    // Xvfb writes the display number once it accepts connections.
    std::string number;
    const auto deadline = std::chrono::steady_clock::now() + 20s;
    // The number may arrive in pieces, so reading goes on until the newline. Polling in steps of
    // 100 ms lets the deadline be checked while nothing arrives.
    while (number.find('\n') == std::string::npos && std::chrono::steady_clock::now() < deadline) {
        pollfd ready{pipeEnds[0], POLLIN, 0};
        if (poll(&ready, 1, 100) <= 0)
            continue;
        char buffer[32];
        const ssize_t count = read(pipeEnds[0], buffer, sizeof buffer);
        if (count <= 0)
            break;
        number.append(buffer, std::size_t(count));
    }
    close(pipeEnds[0]);
    if (number.find('\n') == std::string::npos) {
        error = "Xvfb did not report a display (see " + (workFolder / "xvfb.log").string() + ")";
        server_.Stop();
        return false;
    }
    // "12" and a newline become ":12".
    display_ = ":" + number.substr(0, number.find('\n'));
    return true;
}

} // namespace x11test
