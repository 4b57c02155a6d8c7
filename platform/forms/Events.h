#pragma once
// Processing of pending window events: all of them on demand (DoEvents), or all but user input
// while the program waits (ServeWindowSystem).

#include <functional>

namespace forms {

// Lets newly shown windows be painted, delivers the user input held back by the last waits, runs
// the handlers they deferred, handles every pending window event, then runs the hook (tests put a
// scripted player there). Right after a wait, whose last pass handled the window events, it sends
// only what the program posted and asked since.
void DoEvents();

// The hook runs at the end of every DoEvents; an empty function removes it.
void SetDoEventsHook(std::function<void()> hook);

// Serves the window system for this long: paints, exposes, accessibility requests, window-manager
// messages and Qt's own deferred work are handled as they arrive, and the thread sleeps in
// between. User input that arrives meanwhile (and a request to close a window) is held for the
// next DoEvents, so no handler of the game runs inside a wait and the order of the game's steps
// stays as it is. Held input goes only to the control it was made on, and is dropped when that
// control is no longer shown and enabled; keys are held after the accessibility bridge has
// offered them to a screen reader.
void ServeWindowSystem(int milliseconds);

// True while ServeWindowSystem runs.
bool ServingWindowSystem();

// Runs a handler of the game at once; inside a wait it runs at the next DoEvents instead. Controls
// can be worked by other means than input events (an assistive technology pressing a button), and
// the game's handlers must still run only where the game processes events.
void RunHandler(std::function<void()> handler);

} // namespace forms
