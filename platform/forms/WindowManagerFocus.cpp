/*
 * Steers the X11 keyboard focus over the toolkit's own xcb connection. FollowClicksElsewhere
 * installs one ClickWatcher, which hears raw button presses through the native event filter and
 * hands the focus to the window manager's active window when the press landed on it.
 * AwaitWindowManagerAfterClose instead polls that same property until it stops naming a hidden
 * window of the program or a deadline passes. Both return without effect on a platform other than
 * xcb, and their bodies are empty in a build without the matching macro.
 */
#include "platform/forms/WindowManagerFocus.h"

#include "platform/forms/WindowSystemTiming.h"

#if defined(ZIVO_HAVE_XCB)
#include <QAbstractNativeEventFilter>
#include <QByteArray>
#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QGuiApplication>
#include <QPointer>
#include <QWindow>
#include <QtGui/qguiapplication_platform.h>

#include <xcb/xcb.h>

#include <chrono>
#include <cstdlib>
#include <cstring>
#include <thread>
#endif
#if defined(ZIVO_HAVE_XCB_XINPUT)
#include <xcb/xinput.h>
#endif

namespace forms::detail {

#if defined(ZIVO_HAVE_XCB)
namespace {

// A reply that frees itself.
template <typename Reply> struct Owned {
    Reply* reply;
    // xcb allocates replies with malloc and leaves them to the caller; freeing null is harmless.
    // Do not copy an Owned, since both copies would free the same reply.
    ~Owned() { std::free(reply); }
    Reply* operator->() const { return reply; }
    explicit operator bool() const { return reply != nullptr; }
};

} // namespace
#endif

#if defined(ZIVO_HAVE_XCB_XINPUT)
namespace {

// Child of the application object, which deletes it; the base class's destructor then takes the
// filter out again.
class ClickWatcher final : public QObject, public QAbstractNativeEventFilter {
public:
    ClickWatcher(xcb_connection_t* connection, xcb_window_t root, std::uint8_t inputOpcode)
        : QObject(QCoreApplication::instance()), connection_(connection), root_(root),
          inputOpcode_(inputOpcode), activeWindow_(atom("_NET_ACTIVE_WINDOW")) {
        // Raw presses reach every client that asks for them on the root window, whatever
        // window they are made on.
        struct {
            // The request takes a header followed directly by its mask words, so bits must stay
            // right behind head; the 1 in the header counts those 32-bit words.
            xcb_input_event_mask_t head;
            std::uint32_t bits;
        } mask{{XCB_INPUT_DEVICE_ALL_MASTER, 1}, XCB_INPUT_XI_EVENT_MASK_RAW_BUTTON_PRESS};
        xcb_input_xi_select_events(connection_, root_, 1, &mask.head);
        // No reply is awaited here, so without the flush the request could linger in the output
        // buffer.
        xcb_flush(connection_);
        QCoreApplication::instance()->installNativeEventFilter(this);
    }

    // Returns false on every path, so the toolkit still handles each event it would have handled
    // without the watcher.
    bool nativeEventFilter(const QByteArray& type, void* message, qintptr*) override {
        if (type != "xcb_generic_event_t")
            return false;
        const auto* event = static_cast<const xcb_generic_event_t*>(message);
        // The top bit only marks events sent by another client, so it is masked off before
        // comparing.
        if ((event->response_type & 0x7f) != XCB_GE_GENERIC)
            return false;
        const auto* generic = reinterpret_cast<const xcb_ge_generic_event_t*>(event);
        // All generic events share one type; the extension's opcode, assigned by the server at run
        // time, tells whose event_type this is.
        if (generic->extension != inputOpcode_ || generic->event_type != XCB_INPUT_RAW_BUTTON_PRESS)
            return false;
        const auto* press = reinterpret_cast<const xcb_input_raw_button_press_event_t*>(event);
        // The wheel turns what is under the pointer without giving it the keyboard.
        if (press->detail >= 1 && press->detail <= 3)
            followPress();
        return false;
    }

private:
    // The 0 lets the server create the atom if it is new, so a window manager started later will
    // use the same one; none results only when the request fails.
    xcb_atom_t atom(const char* name) {
        const Owned<xcb_intern_atom_reply_t> reply{xcb_intern_atom_reply(
            connection_, xcb_intern_atom(connection_, 0, std::uint16_t(std::strlen(name)), name),
            nullptr)};
        return reply ? xcb_atom_t(reply->atom) : xcb_atom_t(XCB_ATOM_NONE);
    }

    void followPress() {
        if (QGuiApplication::focusWindow() == nullptr)
            return;
        // A raw press does not name the window it hit, so the pointer's place is asked for. The
        // child in the reply is a direct child of the root, often a window manager's frame.
        const Owned<xcb_query_pointer_reply_t> pointer{
            xcb_query_pointer_reply(connection_, xcb_query_pointer(connection_, root_), nullptr)};
        if (!pointer || pointer->child == XCB_WINDOW_NONE || isOwn(pointer->child))
            return;
        const xcb_window_t active = windowManagersActive();
        // The property names the client window, the pointer query its frame, so both are compared
        // at the root's level. With client A inside frame F, topLevelOf(A) goes from A to F, finds
        // the root as F's parent and returns F.
        if (active == XCB_WINDOW_NONE || topLevelOf(active) != pointer->child)
            return;
        xcb_set_input_focus(connection_, XCB_INPUT_FOCUS_PARENT, active, XCB_CURRENT_TIME);
        xcb_flush(connection_);
    }

    bool isOwn(xcb_window_t window) const {
        // The handle is tested first because winId() would create a native window for one that has
        // none yet.
        for (const QWindow* own : QGuiApplication::topLevelWindows())
            if (own->handle() != nullptr && xcb_window_t(own->winId()) == window)
                return true;
        return false;
    }

    xcb_window_t windowManagersActive() {
        if (activeWindow_ == XCB_ATOM_NONE)
            return XCB_WINDOW_NONE;
        const Owned<xcb_get_property_reply_t> reply{xcb_get_property_reply(
            connection_,
            xcb_get_property(connection_, 0, root_, activeWindow_, XCB_ATOM_WINDOW, 0, 1),
            nullptr)};
        // A property that is not set still gives a reply, with format 0 and no value, so a null
        // test alone is not enough before reading four bytes.
        if (!reply || reply->format != 32 || xcb_get_property_value_length(reply.reply) < 4)
            return XCB_WINDOW_NONE;
        return *static_cast<const xcb_window_t*>(xcb_get_property_value(reply.reply));
    }

    // The child of the root window that holds the window: its frame, when a window manager
    // framed it.
    xcb_window_t topLevelOf(xcb_window_t window) {
        // Each step is a round trip to the server, and the bound keeps the walk finite while
        // windows are being reparented. A window destroyed meanwhile yields no reply and ends it.
        for (int depth = 0; depth < 64 && window != XCB_WINDOW_NONE; ++depth) {
            const Owned<xcb_query_tree_reply_t> tree{
                xcb_query_tree_reply(connection_, xcb_query_tree(connection_, window), nullptr)};
            if (!tree)
                return XCB_WINDOW_NONE;
            if (tree->parent == root_)
                return window;
            window = tree->parent;
        }
        return XCB_WINDOW_NONE;
    }

    // Must be declared before activeWindow_, whose initialiser calls atom() and already uses the
    // connection.
    xcb_connection_t* connection_;
    xcb_window_t root_;
    std::uint8_t inputOpcode_;
    xcb_atom_t activeWindow_;
};

} // namespace
#endif

#if defined(ZIVO_HAVE_XCB)
namespace {

xcb_connection_t* x11Connection() {
    if (QGuiApplication::platformName() != QLatin1String("xcb"))
        return nullptr;
    auto* x11 = qGuiApp ? qGuiApp->nativeInterface<QNativeInterface::QX11Application>() : nullptr;
    return x11 != nullptr ? x11->connection() : nullptr;
}

// The window manager's active window names one of the program's windows that is hidden now.
bool activeIsOwnClosed(xcb_connection_t* connection, xcb_window_t root, xcb_atom_t active) {
    const Owned<xcb_get_property_reply_t> reply{xcb_get_property_reply(
        connection, xcb_get_property(connection, 0, root, active, XCB_ATOM_WINDOW, 0, 1), nullptr)};
    if (!reply || reply->format != 32 || xcb_get_property_value_length(reply.reply) < 4)
        return false;
    const xcb_window_t window =
        *static_cast<const xcb_window_t*>(xcb_get_property_value(reply.reply));
    // A dialog whose QWindow is already gone is not found here, which counts as nothing to wait
    // for.
    for (const QWindow* own : QGuiApplication::allWindows())
        if (own->handle() != nullptr && xcb_window_t(own->winId()) == window)
            return !own->isVisible();
    return false;
}

} // namespace
#endif

void AwaitWindowManagerAfterClose() {
#if defined(ZIVO_HAVE_XCB)
    xcb_connection_t* connection = x11Connection();
    if (connection == nullptr)
        return;
    const xcb_screen_t* screen = xcb_setup_roots_iterator(xcb_get_setup(connection)).data;
    const char* const name = "_NET_ACTIVE_WINDOW";
    // The 1 asks for the atom only if it already exists: none means no client has ever named this
    // property, so there is nothing to wait on.
    const Owned<xcb_intern_atom_reply_t> atom{xcb_intern_atom_reply(
        connection, xcb_intern_atom(connection, 1, std::uint16_t(std::strlen(name)), name),
        nullptr)};
    if (screen == nullptr || !atom || atom->atom == XCB_ATOM_NONE)
        return;
    // The window manager learns of the close from the server and answers within a few
    // milliseconds; one that keeps no record of the active window is not waited for at all.
    const QDeadlineTimer deadline(timing::WindowManagerAnswerMilliseconds);
    xcb_flush(connection);
    // Looks before checking the deadline, so a settled case costs one round trip and no sleep. The
    // thread is blocked meanwhile and handles no events.
    while (activeIsOwnClosed(connection, screen->root, atom->atom) && !deadline.hasExpired())
        std::this_thread::sleep_for(
            std::chrono::milliseconds(timing::WindowManagerLookMilliseconds));
#endif
}

void FollowClicksElsewhere() {
#if defined(ZIVO_HAVE_XCB_XINPUT)
    // Becomes null when the application object deletes the watcher, so a later call can install a
    // new one.
    static QPointer<ClickWatcher> watcher;
    if (!watcher.isNull() || QGuiApplication::platformName() != QLatin1String("xcb"))
        return;
    auto* x11 = qGuiApp ? qGuiApp->nativeInterface<QNativeInterface::QX11Application>() : nullptr;
    xcb_connection_t* connection = x11 != nullptr ? x11->connection() : nullptr;
    if (connection == nullptr)
        return;
    // The result belongs to xcb's cache for the connection and must not be freed, hence no Owned.
    const xcb_query_extension_reply_t* input = xcb_get_extension_data(connection, &xcb_input_id);
    if (input == nullptr || !input->present)
        return;
    const xcb_screen_t* screen = xcb_setup_roots_iterator(xcb_get_setup(connection)).data;
    if (screen == nullptr)
        return;
    watcher = new ClickWatcher(connection, screen->root, input->major_opcode);
#endif
}

} // namespace forms::detail
