#pragma once
// What the toolkit asks of the window system beyond what Qt offers: a frame for each top-level
// window (NativeFrame.h), requests made on a window before and after it is mapped, the keyboard
// between the program's windows and the window manager's, and the work area the window manager
// publishes. On X11 the program speaks to the X server itself for these (platform/forms/x11/);
// elsewhere the toolkit's own desktop does nothing that Qt does not, and the program still works,
// only without those refinements.

#include "platform/forms/WorkArea.h"

#include <optional>

class QWidget;

namespace forms {

class NativeFrame;

class NativeDesktop {
public:
    virtual ~NativeDesktop() = default;

    // The frame that the window system's own windows get, when no other is put in use
    // (CurrentNativeFrame in NativeFrame.h).
    virtual NativeFrame& Frame() = 0;

    // Asks the window manager, before the window is first mapped, to keep it out of the taskbar
    // and the pager.
    virtual void KeepOutOfTaskbar(QWidget& window) = 0;

    // Asks the display server to keep the window's pixels while other windows cover it, and to
    // put them back itself when they go: a control's pop-up list that closes leaves no trace for
    // as long as the window would take to paint the uncovered part again.
    virtual void KeepContentsWhenCovered(QWidget& window) = 0;

    // Gives a shown window that bypasses the window manager the input focus; no window manager
    // will. Does nothing for other windows.
    virtual void GiveInputFocus(QWidget& window) = 0;

    // From now on, while one of the program's windows has the keyboard, a press of a mouse
    // button on the window that the window manager counts as active gives that window the
    // keyboard. The program's windows bypass the window manager, which therefore may not notice
    // that the program took the keyboard from that window, and then leaves the press to the
    // window alone, as one on a window that has the keyboard already. Presses on any other
    // window the window manager handles itself. Asking again changes nothing.
    virtual void FollowClicksElsewhere() = 0;

    // When one of the program's windows that the window manager handles (a dialog) has just
    // closed, waits a moment for the window manager to give the keyboard to another window, as
    // it does, so that the program can then take it back for its own windows. Returns at once
    // when the window manager's active window is none of the program's closed windows.
    virtual void AwaitWindowManagerAfterClose() = 0;

    // What the window manager publishes about the space left free for windows, in the root
    // window's pixels; nothing where it publishes nothing the program can read.
    virtual std::optional<detail::WindowManagerAreas> PublishedAreas() = 0;
};

// The window system's desktop while the application lives (see OpenNativeDesktop in
// WindowSystemChoice.h), otherwise the toolkit's own.
NativeDesktop& CurrentNativeDesktop();

} // namespace forms
