#pragma once
// What the toolkit asks of the window system beyond what Qt offers: a frame for each top-level
// window (NativeFrame.h), requests made on a window before and after it is mapped, and the work
// area the window manager publishes. On X11 the program speaks to the X server itself for these
// (platform/forms/x11/); elsewhere the toolkit's own desktop does nothing that Qt does not, and the
// program still works, only without those refinements.

#include "platform/forms/WorkArea.h"

#include <QtGlobal>

#include <functional>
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
    // and the pager, above other windows and on every desktop.
    virtual void KeepOutOfTaskbar(QWidget& window) = 0;

    // Asks the display server to keep the window's pixels while other windows cover it, and to
    // put them back itself when they go: a control's pop-up list that closes leaves no trace for
    // as long as the window would take to paint the uncovered part again.
    virtual void KeepContentsWhenCovered(QWidget& window) = 0;

    // Whether the key press of this native scan code and time was the window system's repeat of
    // a held key, where the toolkit may not have marked it so (see KeyRepeat.h).
    virtual bool IsRepeatedKeyPress(quint32 nativeScanCode, quint64 timestamp) const = 0;

    // What the window manager publishes about the space left free for windows, in the root
    // window's pixels; nothing where it publishes nothing the program can read.
    virtual std::optional<detail::WindowManagerAreas> PublishedAreas() = 0;

    // Runs `work` once the window manager has let go of every window of the program that is
    // closed but that it still manages, and the toolkit's reading of the display server's clock
    // has caught up with that: a request that `work` makes then reaches the window manager after
    // what it does itself when those windows go, and carries a time no earlier than that. Where
    // there is nothing to wait for, `work` runs now.
    virtual void AfterClosedWindowsAreLetGo(std::function<void()> work) = 0;

    // Sends the display server what the program and the toolkit have asked of it so far, which
    // would otherwise wait for the toolkit's next pass of events.
    virtual void Flush() = 0;
};

// The window system's desktop while the application lives (see OpenNativeDesktop in
// WindowSystemChoice.h), otherwise the toolkit's own.
NativeDesktop& CurrentNativeDesktop();

} // namespace forms
