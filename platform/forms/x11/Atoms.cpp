/*
 * Interns every name of the table and stores each result at its name's position, sending all the
 * requests before the first reply is read, so the server's delay is paid once.
 */
#include "platform/forms/x11/Atoms.h"

#include "platform/forms/x11/Reply.h"

#include <cstdint>
#include <cstring>
#include <iterator>

namespace forms::x11 {
namespace {

// In the order of Atom.
constexpr const char* Names[] = {
    "_NET_WM_STATE",
    "_NET_WM_STATE_SKIP_TASKBAR",
    "_NET_WM_STATE_SKIP_PAGER",
    "_NET_WM_STATE_ABOVE",
    "_NET_WM_STATE_STICKY",
    "_NET_ACTIVE_WINDOW",
    "_NET_WORKAREA",
    "_NET_CURRENT_DESKTOP",
    "_NET_CLIENT_LIST",
    "_NET_WM_STRUT_PARTIAL",
    "_NET_WM_STRUT",
    "_ZIVO_SERVER_TIME",
};
static_assert(std::size(Names) == std::size_t(Atom::Count), "every atom has its name");

} // namespace

Atoms::Atoms(xcb_connection_t* connection) {
    std::array<xcb_intern_atom_cookie_t, std::size(Names)> cookies{};
    // The 0 has the server create a name it does not know yet, so the atom is usable before any
    // other program names it.
    for (std::size_t i = 0; i < cookies.size(); ++i)
        cookies[i] = xcb_intern_atom(connection, 0, std::uint16_t(std::strlen(Names[i])), Names[i]);
    for (std::size_t i = 0; i < cookies.size(); ++i) {
        const Reply<xcb_intern_atom_reply_t> reply(
            xcb_intern_atom_reply(connection, cookies[i], nullptr));
        // A failed reply empties its own entry alone.
        atoms_[i] = reply ? reply->atom : xcb_atom_t(XCB_ATOM_NONE);
    }
}

} // namespace forms::x11
