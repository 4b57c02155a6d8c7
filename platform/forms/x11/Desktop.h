#pragma once
// The X11 room: everything the program says to the X server itself, beside what Qt says. It holds
// the one connection, the atoms, the frame of the program's windows, and the one filter of the
// server's events, which hands each event to the part it concerns. The application opens it once
// when it runs on an X server and destroys it with itself (see Open.h).

#include "platform/forms/NativeDesktop.h"
#include "platform/forms/x11/Connection.h"
#include "platform/forms/x11/Frame.h"
#include "platform/forms/x11/KeyRepeats.h"
#include "platform/forms/x11/PublishedAreaReader.h"
#include "platform/forms/x11/ServerGrab.h"

#include <QAbstractNativeEventFilter>

#include <xcb/xcb.h>

#include <functional>
#include <vector>

namespace forms::x11 {

class Desktop final : public NativeDesktop, public QAbstractNativeEventFilter {
public:
    Desktop(xcb_connection_t* connection, const xcb_screen_t& screen);
    Desktop(const Desktop&) = delete;
    Desktop& operator=(const Desktop&) = delete;

    NativeFrame& Frame() override { return frame_; }
    void KeepOutOfTaskbar(QWidget& window) override;
    void KeepContentsWhenCovered(QWidget& window) override;
    std::optional<detail::WindowManagerAreas> PublishedAreas() override { return areas_.Read(); }
    bool IsRepeatedKeyPress(quint32 nativeScanCode, quint64 timestamp) const override;
    // The window manager lists the windows it manages in _NET_CLIENT_LIST on the root and
    // changes the list when it lets one go, and Qt takes its time from the server's notices of
    // property changes. With nothing to wait for, an empty append to a property of the root has
    // the server stamp the present.
    void AfterClosedWindowsAreLetGo(std::function<void()> work) override;
    // The connection is Qt's: this sends Qt's requests as well.
    void Flush() override { connection_.Flush(); }

    // Every event Qt takes from the X server passes here first; true keeps it from Qt.
    bool nativeEventFilter(const QByteArray& type, void* message, qintptr* result) override;

private:
    Connection connection_;
    ServerGrab grab_;
    x11::Frame frame_;
    PublishedAreaReader areas_;
    KeyRepeats keys_;
    struct Waiting {
        std::vector<xcb_window_t> closed; // still listed by the window manager
        std::function<void()> work;
    };
    std::vector<xcb_window_t> managedNow() const;
    // Runs, after the events Qt is handling now, the work of each waiting whose closed windows
    // are all let go.
    void releaseLetGo(const std::vector<xcb_window_t>& managed);
    std::vector<Waiting> waiting_;
};

} // namespace forms::x11
