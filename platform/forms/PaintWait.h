#pragma once
// The wait for windows just shown to be painted, and the work that waits for the first of them.

#include <functional>

class QWidget;

namespace forms {

// Lets every window made visible since the last call be exposed and painted, handling no user
// input meanwhile; gives up after timing::ExposeWaitMilliseconds (WindowSystemTiming.h) so that
// a window never exposed cannot hang the program. Then runs the tasks given to
// RunWhenFirstWindowsShown.
void WaitForNewWindowsPainted();

// Runs a task once the first windows shown have been painted (or given up on): work that need
// not keep the program's first windows from the screen.
void RunWhenFirstWindowsShown(std::function<void()> task);

namespace detail {

// A window made visible, to be waited for until it is painted.
void AwaitPaint(const QWidget* window);
// The window was painted, hidden or destroyed: it is waited for no longer.
void StopAwaitingPaint(const QWidget* window);

} // namespace detail
} // namespace forms
