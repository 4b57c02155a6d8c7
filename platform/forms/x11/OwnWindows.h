#pragma once
// Which of the program's windows an X window is. Qt knows its windows by their native ids, which
// on X11 are the X windows' ids.

#include <QList>
#include <QWindow>

#include <xcb/xcb.h>

namespace forms::x11 {

// The window of `windows` (Qt's top-level windows, or all its windows) that is the X window `id`,
// or null when none is.
inline const QWindow* OwnWindow(const QList<QWindow*>& windows, xcb_window_t id) {
    for (const QWindow* window : windows)
        if (window->handle() != nullptr && xcb_window_t(window->winId()) == id)
            return window;
    return nullptr;
}

} // namespace forms::x11
