#pragma once
// What the Win32 calls of this layer need of the window system beneath them: a wait that keeps
// the program's windows served (Sleep), and the primary screen's work area (GetSystemMetrics).
// The forms toolkit, which knows the window system, supplies both when it configures the
// application object; until then a wait only sleeps and the work area is unknown.

namespace win32 {

struct WindowSystem {
    // Handles the window system's events, other than user input, for this long.
    void (*serve)(int milliseconds) = nullptr;
    // The bottom edge of the primary screen's work area in pixels, measured from that screen's
    // top, as every place of the game is.
    int (*workAreaBottom)() = nullptr;
};

void ConnectWindowSystem(const WindowSystem& windowSystem);
const WindowSystem& ConnectedWindowSystem();

} // namespace win32
