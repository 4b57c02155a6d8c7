#pragma once
// Processing of pending window events on demand.

#include <functional>

namespace forms {

// Lets newly shown windows be painted, handles every pending window event, then runs the hook
// (tests put a scripted player there).
void DoEvents();

// The hook runs at the end of every DoEvents; an empty function removes it.
void SetDoEventsHook(std::function<void()> hook);

} // namespace forms
