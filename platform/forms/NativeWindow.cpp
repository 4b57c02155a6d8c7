#include "platform/forms/NativeWindow.h"

#include <QWidget>

#if defined(ZIVO_HAVE_XCB)
#include "platform/forms/XcbEvents.h"

#include <QAbstractNativeEventFilter>
#include <QByteArray>
#include <QCoreApplication>
#include <QGuiApplication>
#include <QPointer>
#include <QWindow>
#include <QtGui/qguiapplication_platform.h>
#include <xcb/xcb.h>

#include <cstdlib>
#include <cstring>
#include <vector>
#endif

namespace forms::detail {

#if defined(ZIVO_HAVE_XCB)
namespace {

// The atoms a window needs before it is mapped, asked for once, in one round trip.
struct TaskbarAtoms {
    xcb_atom_t state = XCB_ATOM_NONE;
    xcb_atom_t skipTaskbar = XCB_ATOM_NONE;
    xcb_atom_t skipPager = XCB_ATOM_NONE;
};

const TaskbarAtoms& taskbarAtoms(xcb_connection_t* connection) {
    static const TaskbarAtoms atoms = [connection] {
        const char* const names[] = {"_NET_WM_STATE", "_NET_WM_STATE_SKIP_TASKBAR",
                                     "_NET_WM_STATE_SKIP_PAGER"};
        xcb_intern_atom_cookie_t cookies[3];
        for (int i = 0; i < 3; ++i)
            cookies[i] =
                xcb_intern_atom(connection, 0, std::uint16_t(std::strlen(names[i])), names[i]);
        xcb_atom_t found[3] = {XCB_ATOM_NONE, XCB_ATOM_NONE, XCB_ATOM_NONE};
        for (int i = 0; i < 3; ++i) {
            xcb_intern_atom_reply_t* reply = xcb_intern_atom_reply(connection, cookies[i], nullptr);
            if (reply != nullptr)
                found[i] = reply->atom;
            std::free(reply);
        }
        return TaskbarAtoms{found[0], found[1], found[2]};
    }();
    return atoms;
}

// The toolkit reads a window's _NET_WM_STATE back from the server at every change of it, a round
// trip each, to learn what a window manager made of the window. No window manager handles a
// window that bypasses it, so its state holds only what the program put there, and the notices
// of those changes are dropped unread.
class OwnStateNotices : public QObject, public QAbstractNativeEventFilter {
public:
    OwnStateNotices(QObject* application, xcb_atom_t state) : QObject(application), state_(state) {
        QCoreApplication::instance()->installNativeEventFilter(this);
    }

    bool nativeEventFilter(const QByteArray& type, void* message, qintptr*) override {
        const xcb_generic_event_t* event = XcbEventOfKind(type, message, XCB_PROPERTY_NOTIFY);
        if (event == nullptr)
            return false;
        const auto* notice = reinterpret_cast<const xcb_property_notify_event_t*>(event);
        if (notice->atom != state_)
            return false;
        for (const QWindow* window : QGuiApplication::topLevelWindows())
            if (window->handle() != nullptr && xcb_window_t(window->winId()) == notice->window)
                return window->flags().testFlag(Qt::X11BypassWindowManagerHint);
        return false;
    }

private:
    xcb_atom_t state_;
};

void dropOwnStateNotices(xcb_atom_t state) {
    static QPointer<OwnStateNotices> filter;
    if (filter.isNull())
        filter = new OwnStateNotices(QCoreApplication::instance(), state);
}

} // namespace
#endif

void KeepOutOfTaskbar(QWidget* window) {
#if defined(ZIVO_HAVE_XCB)
    auto* x11 = qGuiApp ? qGuiApp->nativeInterface<QNativeInterface::QX11Application>() : nullptr;
    if (x11 == nullptr || window == nullptr ||
        QGuiApplication::platformName() != QLatin1String("xcb"))
        return;
    xcb_connection_t* connection = x11->connection();
    if (connection == nullptr)
        return;
    const xcb_window_t id = xcb_window_t(window->winId());
    const TaskbarAtoms& atoms = taskbarAtoms(connection);
    dropOwnStateNotices(atoms.state);
    const std::vector<xcb_atom_t> states = {atoms.skipTaskbar, atoms.skipPager};
    // Qt keeps states that others set on an unmapped window and adds its own when it maps it.
    // The request goes out with the map, ahead of it.
    xcb_change_property(connection, XCB_PROP_MODE_REPLACE, id, atoms.state, XCB_ATOM_ATOM, 32,
                        std::uint32_t(states.size()), states.data());
#else
    (void)window;
#endif
}

void KeepContentsWhenCovered(QWidget* window) {
#if defined(ZIVO_HAVE_XCB)
    auto* x11 = qGuiApp ? qGuiApp->nativeInterface<QNativeInterface::QX11Application>() : nullptr;
    if (x11 == nullptr || window == nullptr ||
        QGuiApplication::platformName() != QLatin1String("xcb"))
        return;
    xcb_connection_t* connection = x11->connection();
    if (connection == nullptr)
        return;
    const std::uint32_t keep = XCB_BACKING_STORE_WHEN_MAPPED;
    xcb_change_window_attributes(connection, xcb_window_t(window->winId()), XCB_CW_BACKING_STORE,
                                 &keep);
#else
    (void)window;
#endif
}

void GiveInputFocus(QWidget* window) {
#if defined(ZIVO_HAVE_XCB)
    auto* x11 = qGuiApp ? qGuiApp->nativeInterface<QNativeInterface::QX11Application>() : nullptr;
    if (x11 == nullptr || window == nullptr || !window->isVisible() ||
        !window->windowFlags().testFlag(Qt::X11BypassWindowManagerHint) ||
        QGuiApplication::platformName() != QLatin1String("xcb"))
        return;
    xcb_connection_t* connection = x11->connection();
    if (connection == nullptr)
        return;
    xcb_set_input_focus(connection, XCB_INPUT_FOCUS_PARENT, xcb_window_t(window->winId()),
                        XCB_CURRENT_TIME);
    xcb_flush(connection);
#else
    (void)window;
#endif
}

} // namespace forms::detail
