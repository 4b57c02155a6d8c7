/*
 * Writes properties and attributes to the program's own windows, and picks out the notices that
 * changes of their state bring back. The requests go out without waiting for a reply, so an error
 * is not seen here.
 */
#include "platform/forms/x11/WindowRequests.h"

#include "platform/forms/x11/Connection.h"
#include "platform/forms/x11/OwnWindows.h"

#include <QGuiApplication>
#include <QWidget>

#include <array>
#include <cstdint>

namespace forms::x11 {

void KeepOutOfTaskbar(const Connection& connection, QWidget& window) {
    const std::array<xcb_atom_t, 4> states = {
        connection[Atom::WmStateSkipTaskbar], connection[Atom::WmStateSkipPager],
        connection[Atom::WmStateAbove], connection[Atom::WmStateSticky]};
    // Replace mode drops whatever states the property held before. The length counts 32-bit atoms,
    // 4 here, not bytes.
    xcb_change_property(connection.get(), XCB_PROP_MODE_REPLACE, xcb_window_t(window.winId()),
                        connection[Atom::WmState], XCB_ATOM_ATOM, 32, std::uint32_t(states.size()),
                        states.data());
}

void KeepContentsWhenCovered(const Connection& connection, QWidget& window) {
    const std::uint32_t keep = XCB_BACKING_STORE_WHEN_MAPPED;
    xcb_change_window_attributes(connection.get(), xcb_window_t(window.winId()),
                                 XCB_CW_BACKING_STORE, &keep);
}

bool IsOwnStateNotice(const Connection& connection, const xcb_property_notify_event_t& notice) {
    if (notice.atom != connection[Atom::WmState])
        return false;
    // A notice for a window that is not a top-level one of the program, or that a window manager
    // handles, gives false.
    const QWindow* own = OwnWindow(QGuiApplication::topLevelWindows(), notice.window);
    return own != nullptr && own->flags().testFlag(Qt::X11BypassWindowManagerHint);
}

} // namespace forms::x11
