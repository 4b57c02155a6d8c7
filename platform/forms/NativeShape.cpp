/*
 * Sends a window's mask to the X server as its bounding shape, each rectangle mapped to device
 * pixels by win32::DeviceRegion. The tests ahead of the request pick out the windows for which the
 * toolkit's own outline stands.
 */
#include "platform/forms/NativeShape.h"

#include "platform/DevicePixels.h"

#include <QWidget>

#include <cmath>
#include <vector>

#if defined(ZIVO_HAVE_XCB)
#include <QGuiApplication>
#include <QtGui/qguiapplication_platform.h>
#include <xcb/shape.h>
#include <xcb/xcb.h>
#endif

namespace forms::detail {

void MatchDeviceShape(QWidget* window) {
#if defined(ZIVO_HAVE_XCB)
    // winId() would create a native window for a widget that has none yet, so such a widget is
    // turned away first.
    if (window == nullptr || !window->isWindow() || window->mask().isEmpty() ||
        !window->testAttribute(Qt::WA_WState_Created))
        return;
    const double ratio = window->devicePixelRatioF();
    if (ratio == std::floor(ratio) || QGuiApplication::platformName() != QLatin1String("xcb"))
        return;
    auto* x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
    xcb_connection_t* connection = x11 != nullptr ? x11->connection() : nullptr;
    if (connection == nullptr)
        return;
    std::vector<xcb_rectangle_t> rectangles;
    for (const QRect& rect : win32::DeviceRegion(window->mask(), ratio))
        rectangles.push_back({std::int16_t(rect.x()), std::int16_t(rect.y()),
                              std::uint16_t(rect.width()), std::uint16_t(rect.height())});
    // SO_SET replaces the old shape rather than adding to it. YX_BANDED promises the server sorted
    // bands, so the rectangles must keep the region's order.
    xcb_shape_rectangles(connection, XCB_SHAPE_SO_SET, XCB_SHAPE_SK_BOUNDING,
                         XCB_CLIP_ORDERING_YX_BANDED, xcb_window_t(window->winId()), 0, 0,
                         std::uint32_t(rectangles.size()), rectangles.data());
#else
    (void)window;
#endif
}

} // namespace forms::detail
