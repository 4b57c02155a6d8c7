#pragma once

class QWidget;

namespace forms::detail {

// Asks the window manager, before the window is first mapped, to keep it out of the taskbar and
// the pager. Does nothing where there is no such request to make.
void KeepOutOfTaskbar(QWidget* window);

// Asks the X server to keep the window's pixels while other windows cover it, and to put them
// back itself when they go: a control's pop-up list that closes leaves no trace for as long as
// the window would take to paint the uncovered part again. Does nothing elsewhere.
void KeepContentsWhenCovered(QWidget* window);

// Gives a shown window that bypasses the window manager the input focus; no window manager will.
// Does nothing for other windows, or where there is no such request to make.
void GiveInputFocus(QWidget* window);

} // namespace forms::detail
