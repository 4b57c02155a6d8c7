#pragma once
// Follows presses on other programs' windows, for the keyboard's sake. The program's windows
// bypass the window manager, which therefore may not notice that the program took the keyboard
// from its active window, and then leaves a press on that window to the window alone, as one on
// a window that has the keyboard already: the keyboard would stay with the program. While one of
// the program's windows has the keyboard, a press on the window manager's active window gives
// that window the keyboard; presses on any other window the window manager handles itself.
//
// The presses are the X input extension's raw presses, which reach every client that asks for
// them on the root window, whatever window they are made on.

#include <xcb/xcb.h>

#include <cstdint>

namespace forms::x11 {

class Connection;

class ClickFollower {
public:
    explicit ClickFollower(const Connection& connection) : connection_(connection) {}

    // From now on presses are followed. Asking again changes nothing; where the server has no
    // input extension, nothing is followed.
    void Start();

    // Hands the follower an event of an extension (XCB_GE_GENERIC).
    void ExtensionEvent(const xcb_generic_event_t& event);

private:
    void followPress();
    // The child of the root window that holds the window: its frame, when a window manager
    // framed it.
    xcb_window_t topLevelOf(xcb_window_t window) const;

    const Connection& connection_;
    bool started_ = false;
    // The input extension's major opcode, which its events carry; 0 until started.
    std::uint8_t inputOpcode_ = 0;
};

} // namespace forms::x11
