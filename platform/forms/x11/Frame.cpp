#include "platform/forms/x11/Frame.h"

#include "platform/forms/x11/Connection.h"
#include "platform/forms/x11/ServerGrab.h"
#include "platform/win32/DevicePixels.h"

#include <QImage>
#include <QPoint>
#include <QRegion>
#include <QWidget>
#include <QWindow>

#include <xcb/shape.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <vector>

namespace forms::x11 {
namespace {

// A window has an X window once the toolkit created its native window.
bool onServer(const QWidget& window) {
    return window.isWindow() && window.testAttribute(Qt::WA_WState_Created);
}

} // namespace

void Frame::SetOutline(QWidget& window, const QRegion& outline) {
    QWindow* handle = window.windowHandle();
    if (handle == nullptr)
        return;
    // The outline goes to the native window alone. As the toolkit's mask it would also cut
    // every paint and flush into the outline's rectangles, hundreds of transfers for a window
    // cut to ten figures; the window system clips one transfer of the outline's box as well.
    handle->setMask(outline);
    matchDeviceShape(window, outline);
}

// At a fractional device pixel ratio the toolkit rounds each rectangle of a window's outline on
// its own, so the outline it sends can miss or add a device pixel along an edge. This sends the
// outline again, mapped to device pixels as the window's pictures are.
void Frame::matchDeviceShape(QWidget& window, const QRegion& outline) {
    if (!onServer(window) || outline.isEmpty())
        return;
    const double ratio = window.devicePixelRatioF();
    if (ratio == std::floor(ratio))
        return;
    std::vector<xcb_rectangle_t> rectangles;
    for (const QRect& rect : win32::DeviceRegion(outline, ratio))
        rectangles.push_back({std::int16_t(rect.x()), std::int16_t(rect.y()),
                              std::uint16_t(rect.width()), std::uint16_t(rect.height())});
    xcb_shape_rectangles(connection_.get(), XCB_SHAPE_SO_SET, XCB_SHAPE_SK_BOUNDING,
                         XCB_CLIP_ORDERING_YX_BANDED, xcb_window_t(window.winId()), 0, 0,
                         std::uint32_t(rectangles.size()), rectangles.data());
}

void Frame::StandOnDeviceRow(QWidget& window, int deviceTop) {
    if (!onServer(window))
        return;
    const std::uint32_t top = std::uint32_t(deviceTop);
    xcb_configure_window(connection_.get(), xcb_window_t(window.winId()), XCB_CONFIG_WINDOW_Y,
                         &top);
}

void Frame::BeginStep(QWidget& window) {
    grab_.Begin(onServer(window));
}

void Frame::EndStep() {
    grab_.End();
}

std::optional<std::uint32_t> Frame::putPixels(QWidget& window, const QImage& pixels,
                                              const QPoint& at) {
    if (!onServer(window) || pixels.isNull() || pixels.format() != QImage::Format_RGB32)
        return std::nullopt;
    xcb_connection_t* connection = connection_.get();
    const xcb_screen_t& screen = connection_.Screen();
    // The pixels are 32-bit words of blue, green, red and padding: what a 24-bit true-colour
    // screen of a little-endian server takes as they are.
    if (screen.root_depth != 24 ||
        connection_.Setup().image_byte_order != XCB_IMAGE_ORDER_LSB_FIRST)
        return std::nullopt;
    if (context_ == 0) {
        context_ = xcb_generate_id(connection);
        xcb_create_gc(connection, context_, screen.root, 0, nullptr);
    }
    // Rows in bands that keep each request well under the server's size limit.
    const int rowsPerBand = std::max(1, (64 * 1024) / std::max(1, pixels.width()));
    std::optional<std::uint32_t> first;
    for (int top = 0; top < pixels.height(); top += rowsPerBand) {
        const int rows = std::min(rowsPerBand, pixels.height() - top);
        std::vector<std::uint8_t> data(size_t(pixels.width()) * size_t(rows) * 4);
        for (int y = 0; y < rows; ++y)
            std::memcpy(data.data() + size_t(y) * size_t(pixels.width()) * 4,
                        pixels.constScanLine(top + y), size_t(pixels.width()) * 4);
        const xcb_void_cookie_t cookie = xcb_put_image(
            connection, XCB_IMAGE_FORMAT_Z_PIXMAP, xcb_window_t(window.winId()), context_,
            std::uint16_t(pixels.width()), std::uint16_t(rows), std::int16_t(at.x()),
            std::int16_t(at.y() + top), 0, 24, std::uint32_t(data.size()), data.data());
        if (!first)
            first = cookie.sequence;
    }
    return first;
}

bool Frame::PutPixels(QWidget& window, const QImage& pixels, const QPoint& at) {
    return putPixels(window, pixels, at).has_value();
}

bool Frame::PutWholePicture(QWidget& window, const QImage& pixels, const QPoint& at) {
    const std::optional<std::uint32_t> sequence = putPixels(window, pixels, at);
    if (sequence)
        exposures_.PictureAt(window, *sequence);
    return sequence.has_value();
}

bool Frame::ExposuresAnswered(const QWidget& window) const {
    return onServer(window) && exposures_.Answered(window);
}

} // namespace forms::x11
