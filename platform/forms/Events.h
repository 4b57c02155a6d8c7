#pragma once
// Processing of pending window events on demand.

#include <functional>

namespace forms {

// Handles every pending window event, then runs the hook (tests put a scripted player there).
void DoEvents();
// Handles pending events other than user input, so that windows are exposed and repainted.
void ProcessPaintEvents();
// The hook runs at the end of every DoEvents; an empty function removes it.
void SetDoEventsHook(std::function<void()> hook);

} // namespace forms
