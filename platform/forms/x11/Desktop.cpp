#include "platform/forms/x11/Desktop.h"

#include "platform/forms/x11/WindowRequests.h"

#include <QByteArray>
#include <QCoreApplication>

namespace forms::x11 {

Desktop::Desktop(xcb_connection_t* connection, const xcb_screen_t& screen)
    : connection_(connection, screen), grab_(connection_), frame_(connection_, grab_),
      areas_(connection_) {
    QCoreApplication::instance()->installNativeEventFilter(this);
}

void Desktop::KeepOutOfTaskbar(QWidget& window) {
    x11::KeepOutOfTaskbar(connection_, window);
}

void Desktop::KeepContentsWhenCovered(QWidget& window) {
    x11::KeepContentsWhenCovered(connection_, window);
}

bool Desktop::IsRepeatedKeyPress(quint32 nativeScanCode, quint64 timestamp) const {
    return nativeScanCode < 256 &&
           keys_.IsRepeat(std::uint8_t(nativeScanCode), xcb_timestamp_t(timestamp));
}

bool Desktop::nativeEventFilter(const QByteArray& type, void* message, qintptr*) {
    if (type != "xcb_generic_event_t")
        return false;
    const auto& event = *static_cast<const xcb_generic_event_t*>(message);
    // The top bit marks an event that another client sent.
    switch (event.response_type & 0x7f) {
    case XCB_EXPOSE:
        return frame_.DropExpose(event);
    case XCB_KEY_PRESS:
        keys_.Pressed(reinterpret_cast<const xcb_key_press_event_t&>(event));
        return false;
    case XCB_KEY_RELEASE:
        keys_.Released(reinterpret_cast<const xcb_key_release_event_t&>(event));
        return false;
    case XCB_PROPERTY_NOTIFY: {
        const auto& notice = reinterpret_cast<const xcb_property_notify_event_t&>(event);
        areas_.PropertyChanged(notice);
        return IsOwnStateNotice(connection_, notice);
    }
    case XCB_UNMAP_NOTIFY:
        areas_.WindowGone(reinterpret_cast<const xcb_unmap_notify_event_t&>(event).window);
        return false;
    case XCB_DESTROY_NOTIFY:
        areas_.WindowGone(reinterpret_cast<const xcb_destroy_notify_event_t&>(event).window);
        return false;
    case XCB_CONFIGURE_NOTIFY:
        areas_.WindowConfigured(reinterpret_cast<const xcb_configure_notify_event_t&>(event));
        return false;
    default:
        return false;
    }
}

} // namespace forms::x11
