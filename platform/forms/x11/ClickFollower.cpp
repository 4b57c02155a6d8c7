/*
 * Hands the X input focus to another program's active window when a mouse press lands on it while
 * this program still has the focus. Start asks the server for raw presses and arms ExtensionEvent,
 * which drops everything until then and passes on the presses that count.
 */
#include "platform/forms/x11/ClickFollower.h"

#include "platform/forms/x11/Connection.h"
#include "platform/forms/x11/OwnWindows.h"
#include "platform/forms/x11/Reply.h"

#include <QGuiApplication>

// Built without the input extension's library, the program follows no presses.
#if defined(ZIVO_HAVE_XCB_XINPUT)
#include <xcb/xinput.h>
#endif

namespace forms::x11 {

void ClickFollower::Start() {
#if defined(ZIVO_HAVE_XCB_XINPUT)
    if (started_)
        return;
    xcb_connection_t* connection = connection_.get();
    const xcb_query_extension_reply_t* input = xcb_get_extension_data(connection, &xcb_input_id);
    // Without the extension started_ stays false, so a later call asks again.
    if (input == nullptr || !input->present)
        return;
    started_ = true;
    inputOpcode_ = input->major_opcode;
    // The request reads the mask word directly behind its header, whose 1 counts the 32-bit words
    // that follow.
    struct {
        xcb_input_event_mask_t head;
        std::uint32_t bits;
    } mask{{XCB_INPUT_DEVICE_ALL_MASTER, 1}, XCB_INPUT_XI_EVENT_MASK_RAW_BUTTON_PRESS};
    xcb_input_xi_select_events(connection, connection_.Root(), 1, &mask.head);
    connection_.Flush();
#endif
}

void ClickFollower::ExtensionEvent(const xcb_generic_event_t& event) {
#if defined(ZIVO_HAVE_XCB_XINPUT)
    if (!started_)
        return;
    const auto& generic = reinterpret_cast<const xcb_ge_generic_event_t&>(event);
    // The server assigns the opcode at run time, and other extensions send generic events too.
    if (generic.extension != inputOpcode_ || generic.event_type != XCB_INPUT_RAW_BUTTON_PRESS)
        return;
    const auto& press = reinterpret_cast<const xcb_input_raw_button_press_event_t&>(event);
    // The wheel turns what is under the pointer without giving it the keyboard.
    if (press.detail >= 1 && press.detail <= 3)
        followPress();
#else
    (void)event;
#endif
}

void ClickFollower::followPress() {
    if (QGuiApplication::focusWindow() == nullptr)
        return;
    xcb_connection_t* connection = connection_.get();
    // The child is the root's direct child under the pointer, often a window manager's frame and
    // not the program's window inside it; hence the climb from the active window below.
    const Reply<xcb_query_pointer_reply_t> pointer(xcb_query_pointer_reply(
        connection, xcb_query_pointer(connection, connection_.Root()), nullptr));
    if (!pointer || pointer->child == XCB_WINDOW_NONE ||
        OwnWindow(QGuiApplication::topLevelWindows(), pointer->child) != nullptr)
        return;
    const xcb_window_t active = connection_.ActiveWindow();
    if (active == XCB_WINDOW_NONE || topLevelOf(active) != pointer->child)
        return;
    xcb_set_input_focus(connection, XCB_INPUT_FOCUS_PARENT, active, XCB_CURRENT_TIME);
    connection_.Flush();
}

xcb_window_t ClickFollower::topLevelOf(xcb_window_t window) const {
    xcb_connection_t* connection = connection_.get();
    // For a window inside a frame, the first pass moves to the frame and the second returns it,
    // its parent being the root. Each level costs a round trip, and 64 bounds them. The root
    // itself has no parent, so it ends as none.
    for (int depth = 0; depth < 64 && window != XCB_WINDOW_NONE; ++depth) {
        const Reply<xcb_query_tree_reply_t> tree(
            xcb_query_tree_reply(connection, xcb_query_tree(connection, window), nullptr));
        if (!tree)
            return XCB_WINDOW_NONE;
        if (tree->parent == connection_.Root())
            return window;
        window = tree->parent;
    }
    return XCB_WINDOW_NONE;
}

} // namespace forms::x11
