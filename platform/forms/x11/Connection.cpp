/*
 * Asks the server for the active window each time and waits for the answer; a missing atom, a
 * failed reply or an unset property all come out as XCB_WINDOW_NONE.
 */
#include "platform/forms/x11/Connection.h"

#include "platform/forms/x11/Reply.h"

namespace forms::x11 {

Connection::Connection(xcb_connection_t* connection, const xcb_screen_t& screen)
    : connection_(connection), screen_(screen), atoms_(connection) {}

xcb_window_t Connection::ActiveWindow() const {
    const xcb_atom_t active = atoms_[Atom::ActiveWindow];
    if (active == XCB_ATOM_NONE)
        return XCB_WINDOW_NONE;
    const Reply<xcb_get_property_reply_t> reply(xcb_get_property_reply(
        connection_, xcb_get_property(connection_, 0, Root(), active, XCB_ATOM_WINDOW, 0, 1),
        nullptr));
    // The length is in bytes: one window id takes four.
    if (!reply || reply->format != 32 || xcb_get_property_value_length(reply.get()) < 4)
        return XCB_WINDOW_NONE;
    return *static_cast<const xcb_window_t*>(xcb_get_property_value(reply.get()));
}

} // namespace forms::x11
