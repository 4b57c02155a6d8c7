#pragma once
// The program's one connection to the X server, the one Qt opened, taken once when the room
// opens, with what every part of the room reads from it: the screen and its root window, the
// atoms, and the window manager's active window.

#include "platform/forms/x11/Atoms.h"

#include <xcb/xcb.h>

namespace forms::x11 {

class Connection {
public:
    // `screen` is the connection's first screen, the one Qt shows the program's windows on.
    Connection(xcb_connection_t* connection, const xcb_screen_t& screen);

    xcb_connection_t* get() const { return connection_; }
    const xcb_setup_t& Setup() const { return *xcb_get_setup(connection_); }
    const xcb_screen_t& Screen() const { return screen_; }
    xcb_window_t Root() const { return screen_.root; }
    xcb_atom_t operator[](Atom atom) const { return atoms_[atom]; }

    // The window that the window manager counts as active (_NET_ACTIVE_WINDOW on the root), read
    // now: none when it names none.
    xcb_window_t ActiveWindow() const;

    void Flush() const { xcb_flush(connection_); }

private:
    xcb_connection_t* connection_;
    const xcb_screen_t& screen_;
    Atoms atoms_;
};

} // namespace forms::x11
