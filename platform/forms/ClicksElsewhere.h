#pragma once
// Clicks on other programs' windows while the program has the keyboard.

namespace forms::detail {

// From now on, while one of the program's windows has the keyboard, a press of a mouse button
// on the window that the window manager counts as active gives that window the keyboard. The
// program's windows bypass the window manager, which therefore may not notice that the program
// took the keyboard from that window, and then leaves the press to the window alone, as one on
// a window that has the keyboard already. Presses on any other window the window manager
// handles itself. Idempotent; does nothing where there is no such window system.
void FollowClicksElsewhere();

} // namespace forms::detail
