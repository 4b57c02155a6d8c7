#pragma once
// The X events the toolkit hands to native event filters.

#include <QByteArray>

#include <xcb/xcb.h>

#include <cstdint>

namespace forms::detail {

// The event a native event filter was given when it is an X event of `kind` (an XCB_ event
// code), else null.
inline const xcb_generic_event_t* XcbEventOfKind(const QByteArray& type, void* message,
                                                 std::uint8_t kind) {
    if (type != "xcb_generic_event_t")
        return nullptr;
    const auto* event = static_cast<const xcb_generic_event_t*>(message);
    // The top bit marks an event that another client sent.
    return (event->response_type & 0x7f) == kind ? event : nullptr;
}

} // namespace forms::detail
