/*
 * Keeps a stack of open steps and a count of the grabbing ones, so nested steps send one grab and
 * one ungrab.
 */
#include "platform/forms/x11/ServerGrab.h"

#include "platform/forms/x11/Connection.h"

namespace forms::x11 {

void ServerGrab::Begin(bool onServer) {
    grabs_.push_back(onServer);
    if (onServer && depth_++ == 0)
        xcb_grab_server(connection_.get());
}

void ServerGrab::End() {
    if (grabs_.empty())
        return;
    const bool grabbed = grabs_.back();
    grabs_.pop_back();
    if (!grabbed || --depth_ > 0)
        return;
    xcb_ungrab_server(connection_.get());
    // Other programs stay blocked until the ungrab leaves the output buffer.
    connection_.Flush();
}

} // namespace forms::x11
