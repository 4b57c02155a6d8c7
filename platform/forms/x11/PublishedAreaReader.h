#pragma once
// What the window manager publishes about the space left free for windows: the work area of the
// current desktop and the struts of the dock windows. The screen is measured at every move of a
// window, so the reading is kept, and read again only after the server told of a change to any
// of what it was read from.

#include "platform/forms/WorkArea.h"

#include <xcb/xcb.h>

#include <optional>
#include <vector>

namespace forms::x11 {

class Connection;

class PublishedAreaReader {
public:
    // From now on the root window tells of changes to its properties and its size.
    explicit PublishedAreaReader(const Connection& connection);

    const detail::WindowManagerAreas& Read();

    // What the server tells of that may change the reading: a property of the root or of a dock
    // window, a dock window unmapped, gone or moved, the root window's size.
    void PropertyChanged(const xcb_property_notify_event_t& notice);
    void WindowGone(xcb_window_t window);
    void WindowConfigured(const xcb_configure_notify_event_t& notice);

private:
    std::vector<xcb_window_t> candidates();
    std::vector<std::optional<QRect>> placesOf(const std::vector<xcb_window_t>& windows);
    detail::WindowManagerAreas readNow();

    const Connection& connection_;
    std::vector<xcb_window_t> docks_;
    std::optional<detail::WindowManagerAreas> reading_;
};

} // namespace forms::x11
