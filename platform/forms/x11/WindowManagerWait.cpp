#include "platform/forms/x11/WindowManagerWait.h"

#include "platform/forms/WindowSystemTiming.h"
#include "platform/forms/x11/Connection.h"
#include "platform/forms/x11/OwnWindows.h"

#include <QDeadlineTimer>
#include <QGuiApplication>

#include <chrono>
#include <thread>

namespace forms::x11 {
namespace {

bool activeIsOwnClosed(const Connection& connection) {
    const QWindow* own = OwnWindow(QGuiApplication::allWindows(), connection.ActiveWindow());
    return own != nullptr && !own->isVisible();
}

} // namespace

void AwaitWindowManagerAfterClose(const Connection& connection) {
    // The window manager learns of the close from the server, so the close goes out first.
    const QDeadlineTimer deadline(timing::WindowManagerAnswerMilliseconds);
    connection.Flush();
    while (activeIsOwnClosed(connection) && !deadline.hasExpired())
        std::this_thread::sleep_for(
            std::chrono::milliseconds(timing::WindowManagerLookMilliseconds));
}

} // namespace forms::x11
