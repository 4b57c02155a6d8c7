/*
 * Opens the room on Qt's own connection when the platform is xcb, and gives null when any step
 * finds nothing; the display check makes a separate connection and closes it at once.
 */
#include "platform/forms/x11/Open.h"

#include "platform/forms/x11/Desktop.h"

#include <QGuiApplication>
#include <QtGui/qguiapplication_platform.h>

#include <xcb/xcb.h>

namespace forms::x11 {

std::unique_ptr<NativeDesktop> OpenDesktop() {
    if (qGuiApp == nullptr || QGuiApplication::platformName() != QLatin1String("xcb"))
        return nullptr;
    auto* application = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
    xcb_connection_t* connection = application != nullptr ? application->connection() : nullptr;
    if (connection == nullptr)
        return nullptr;
    const xcb_screen_t* screen = xcb_setup_roots_iterator(xcb_get_setup(connection)).data;
    if (screen == nullptr)
        return nullptr;
    return std::make_unique<Desktop>(connection, *screen);
}

bool DisplayReachable(const QByteArray& name) {
    xcb_connection_t* connection = xcb_connect(name.constData(), nullptr);
    // xcb_connect returns a connection object even on failure, so the error is read from it and it
    // is disconnected either way.
    const bool reached = xcb_connection_has_error(connection) == 0;
    xcb_disconnect(connection);
    return reached;
}

} // namespace forms::x11
