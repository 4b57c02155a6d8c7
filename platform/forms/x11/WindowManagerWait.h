#pragma once
// The wait for the window manager after one of the program's dialogs closed. A window manager
// gives the keyboard to one of the windows it manages when a dialog closes, never to a window
// that bypasses it; the program takes it back for its own windows once the window manager has,
// or it would take it first and have it taken away.

namespace forms::x11 {

class Connection;

// Waits, for timing::WindowManagerAnswerMilliseconds at most, while the window manager's active
// window is one of the program's windows that is hidden now. A window manager that keeps no
// record of the active window is not waited for at all.
void AwaitWindowManagerAfterClose(const Connection& connection);

} // namespace forms::x11
