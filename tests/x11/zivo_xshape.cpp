// zivo-xshape: prints the client windows of an X server with their geometry, their
// _NET_WM_STATE and their bounding shape, as the real-X11 tests read them.
//
//     zivo-xshape [--display NAME] [--all] [--name TEXT] [WINDOW-ID...]
//
// By default every viewable client window is listed; --all lists unmapped ones too, --name keeps
// the windows whose name contains TEXT, and window ids (0x... or decimal) select windows by id.
// The shape is printed as y-x banded rectangles (left, top, right, bottom), window-relative.
// The exit status is 1 when no window matched, 2 when the display cannot be opened.

#include "tests/x11/XSession.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

using namespace x11test;

namespace {

void Print(XConnection& x, const WindowInfo& window) {
    std::printf("%s\n", Describe(window).c_str());
    std::string states;
    for (std::uint32_t atom : x.Property32(window.id, "_NET_WM_STATE"))
        states += (states.empty() ? "" : ", ") + x.AtomName(atom);
    std::printf("  _NET_WM_STATE: %s\n", states.empty() ? "(none)" : states.c_str());
    const QRegion shape = x.BoundingShape(window.id);
    std::printf("  shape: %d rectangles, %lld pixels\n", int(shape.rectCount()), [&] {
        long long pixels = 0;
        for (const QRect& r : shape)
            pixels += (long long)(r.width()) * r.height();
        return pixels;
    }());
    for (const QRect& r : shape)
        std::printf("    (%d, %d, %d, %d)\n", r.left(), r.top(), r.right() + 1, r.bottom() + 1);
}

} // namespace

int main(int argc, char** argv) {
    std::string display;
    std::string name;
    bool all = false;
    std::vector<xcb_window_t> ids;
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--display") == 0 && i + 1 < argc) {
            display = argv[++i];
        } else if (std::strcmp(argv[i], "--name") == 0 && i + 1 < argc) {
            name = argv[++i];
        } else if (std::strcmp(argv[i], "--all") == 0) {
            all = true;
        } else if (argv[i][0] != '-') {
            ids.push_back(xcb_window_t(std::strtoul(argv[i], nullptr, 0)));
        } else {
            std::fprintf(
                stderr,
                "usage: zivo-xshape [--display NAME] [--all] [--name TEXT] [WINDOW-ID...]\n");
            return 2;
        }
    }
    XConnection x(display);
    if (!x.Connected()) {
        std::fprintf(stderr, "zivo-xshape: cannot open display \"%s\"\n", display.c_str());
        return 2;
    }
    std::vector<WindowInfo> windows;
    if (!ids.empty()) {
        for (xcb_window_t id : ids)
            if (auto window = x.Window(id))
                windows.push_back(*window);
    } else {
        for (const WindowInfo& window : x.ClientWindows())
            if ((all || window.viewable) &&
                (name.empty() || window.name.find(name) != std::string::npos))
                windows.push_back(window);
    }
    for (const WindowInfo& window : windows)
        Print(x, window);
    return windows.empty() ? 1 : 0;
}
