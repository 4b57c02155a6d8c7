/*
 * Sits between the X server and Qt as the application's native event filter and passes each event
 * on to the part that keeps track of it. Exposes may be withheld from Qt, key events feed the
 * repeat record, and property, unmap, destroy and configure notices keep the window manager's
 * areas current. Work that must wait for closed windows is queued in waiting_ and let go when a
 * property notice on the root shows that the client list no longer holds them.
 */
#include "platform/forms/x11/Desktop.h"

#include "platform/forms/x11/Reply.h"
#include "platform/forms/x11/WindowRequests.h"

#include <QApplication>
#include <QByteArray>
#include <QCoreApplication>
#include <QMetaObject>
#include <QWidget>

#include <algorithm>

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
    // X key codes fit in eight bits. Without the range check the cast would cut 264 to 8 and
    // answer for another key.
    return nativeScanCode < 256 &&
           keys_.IsRepeat(std::uint8_t(nativeScanCode), xcb_timestamp_t(timestamp));
}

std::vector<xcb_window_t> Desktop::managedNow() const {
    std::vector<xcb_window_t> managed;
    const xcb_atom_t list = connection_[Atom::ClientList];
    if (list == XCB_ATOM_NONE)
        return managed;
    const Reply<xcb_get_property_reply_t> reply(xcb_get_property_reply(
        connection_.get(),
        xcb_get_property(connection_.get(), 0, connection_.Root(), list, XCB_ATOM_WINDOW, 0, 4096),
        nullptr));
    // No reply or no such property gives an empty list, so callers take every window as let go.
    // The length below is in bytes, four to a window id.
    if (!reply || reply->format != 32)
        return managed;
    const auto* windows = static_cast<const xcb_window_t*>(xcb_get_property_value(reply.get()));
    managed.assign(windows, windows + xcb_get_property_value_length(reply.get()) / 4);
    return managed;
}

void Desktop::AfterClosedWindowsAreLetGo(std::function<void()> work) {
    const std::vector<xcb_window_t> managed = managedNow();
    Waiting waiting{{}, std::move(work)};
    for (QWidget* window : QApplication::topLevelWidgets()) {
        // internalWinId gives 0 for a widget with no native window, where winId would create one.
        const auto id = xcb_window_t(window->internalWinId());
        if (id != 0 && !window->isVisible() &&
            std::find(managed.begin(), managed.end(), id) != managed.end())
            waiting.closed.push_back(id);
    }
    if (!waiting.closed.empty()) {
        waiting_.push_back(std::move(waiting));
        return;
    }
    const xcb_atom_t mark = connection_[Atom::ServerTime];
    if (mark == XCB_ATOM_NONE) {
        waiting.work();
        return;
    }
    // An entry with no closed windows is held by nothing, so the first notice for the root's
    // ServerTime or ClientList property releases it. It is queued before the request that brings
    // the notice.
    waiting_.push_back(std::move(waiting));
    xcb_change_property(connection_.get(), XCB_PROP_MODE_APPEND, connection_.Root(), mark,
                        XCB_ATOM_INTEGER, 32, 0, nullptr);
    connection_.Flush();
}

void Desktop::releaseLetGo(const std::vector<xcb_window_t>& managed) {
    std::vector<std::function<void()>> ready;
    for (auto it = waiting_.begin(); it != waiting_.end();) {
        // With 5 and 9 closed, a list of 9 and 12 still holds the entry, and a list of 12 alone
        // frees it.
        const bool held = std::any_of(it->closed.begin(), it->closed.end(), [&](xcb_window_t id) {
            return std::find(managed.begin(), managed.end(), id) != managed.end();
        });
        if (held) {
            ++it;
            continue;
        }
        // The work leaves waiting_ before it runs, so it may itself ask for another wait.
        ready.push_back(std::move(it->work));
        it = waiting_.erase(it);
    }
    if (ready.empty())
        return;
    // Qt takes the notice's time after this filter has seen it: the work waits for the events
    // Qt is handling now.
    QMetaObject::invokeMethod(
        QCoreApplication::instance(),
        [ready = std::move(ready)] {
            for (const std::function<void()>& work : ready)
                work();
        },
        Qt::QueuedConnection);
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
        // managedNow waits for the server's answer, so it is asked only while some work is
        // waiting.
        if (notice.window == connection_.Root() && !waiting_.empty()) {
            if (notice.atom == connection_[Atom::ServerTime] ||
                notice.atom == connection_[Atom::ClientList])
                releaseLetGo(managedNow());
        }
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
