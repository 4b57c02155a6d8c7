#pragma once
// Requests the program makes about one of its own windows: to the window manager before the
// window is first mapped, to the X server for its pixels. And the notices of the program's own
// requests that it drops unread.

#include <xcb/xcb.h>

class QWidget;

namespace forms::x11 {

class Connection;

// Puts the skip-taskbar, skip-pager, above and sticky states on the window. The toolkit keeps
// states that others set on an unmapped window and adds its own when it maps it, so the request
// goes out ahead of the map. Makes the native window if there is none yet.
void KeepOutOfTaskbar(const Connection& connection, QWidget& window);

// Asks the server for backing store while the window is mapped.
void KeepContentsWhenCovered(const Connection& connection, QWidget& window);

// The toolkit reads a window's _NET_WM_STATE back from the server at every change of it, a round
// trip each, to learn what a window manager made of the window. No window manager handles a
// window that bypasses it, so its state holds only what the program put there: whether the
// notice is of such a change, which is then dropped unread.
bool IsOwnStateNotice(const Connection& connection, const xcb_property_notify_event_t& notice);

} // namespace forms::x11
