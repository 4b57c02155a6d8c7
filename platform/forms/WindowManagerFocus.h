#pragma once
// The keyboard focus between the program's windows, which bypass the window manager, and the
// windows the window manager handles.

namespace forms::detail {

// From now on, while one of the program's windows has the keyboard, a press of a mouse button
// on the window that the window manager counts as active gives that window the keyboard. The
// program's windows bypass the window manager, which therefore may not notice that the program
// took the keyboard from that window, and then leaves the press to the window alone, as one on
// a window that has the keyboard already. Presses on any other window the window manager
// handles itself. Idempotent; does nothing where there is no such window system.
void FollowClicksElsewhere();

// When one of the program's windows that the window manager handles (a dialog) has just closed,
// waits a moment for the window manager to give the keyboard to another window, as it does, so
// that the program can then take it back for its own windows. Returns at once when the window
// manager's active window is none of the program's closed windows.
void AwaitWindowManagerAfterClose();

} // namespace forms::detail
