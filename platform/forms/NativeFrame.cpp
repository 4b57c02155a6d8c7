#include "platform/forms/NativeFrame.h"

#include "platform/win32/DevicePixels.h"

#include <QGuiApplication>
#include <QImage>
#include <QPoint>
#include <QRegion>
#include <QWidget>
#include <QWindow>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <optional>
#include <unordered_map>
#include <vector>

#if defined(ZIVO_HAVE_XCB)
#include "platform/forms/XcbEvents.h"

#include <QAbstractNativeEventFilter>
#include <QByteArray>
#include <QCoreApplication>
#include <QGuiApplication>
#include <QPointer>
#include <QWindow>
#include <QtGui/qguiapplication_platform.h>
#include <xcb/shape.h>
#include <xcb/xcb.h>
#endif

namespace forms {

#if defined(ZIVO_HAVE_XCB)
namespace {

xcb_connection_t* connectionFor(const QWidget* window) {
    if (window == nullptr || !window->isWindow() || !window->testAttribute(Qt::WA_WState_Created) ||
        QGuiApplication::platformName() != QLatin1String("xcb"))
        return nullptr;
    auto* x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
    return x11 != nullptr ? x11->connection() : nullptr;
}

// At a fractional device pixel ratio the toolkit rounds each rectangle of a window's outline on
// its own, so the outline it sends can miss or add a device pixel along an edge. This sends the
// outline again, mapped to device pixels as the window's pictures are.
void matchDeviceShape(QWidget* window, const QRegion& outline) {
    xcb_connection_t* connection = connectionFor(window);
    if (connection == nullptr || outline.isEmpty())
        return;
    const double ratio = window->devicePixelRatioF();
    if (ratio == std::floor(ratio))
        return;
    std::vector<xcb_rectangle_t> rectangles;
    for (const QRect& rect : win32::DeviceRegion(outline, ratio))
        rectangles.push_back({std::int16_t(rect.x()), std::int16_t(rect.y()),
                              std::uint16_t(rect.width()), std::uint16_t(rect.height())});
    xcb_shape_rectangles(connection, XCB_SHAPE_SO_SET, XCB_SHAPE_SK_BOUNDING,
                         XCB_CLIP_ORDERING_YX_BANDED, xcb_window_t(window->winId()), 0, 0,
                         std::uint32_t(rectangles.size()), rectangles.data());
}

// Puts the pixels and gives the sequence number of the first request that carries them.
std::optional<std::uint32_t> putPixels(QWidget* window, const QImage& pixels, const QPoint& at) {
    xcb_connection_t* connection = connectionFor(window);
    if (connection == nullptr || pixels.isNull() || pixels.format() != QImage::Format_RGB32)
        return std::nullopt;
    const xcb_setup_t* setup = xcb_get_setup(connection);
    const xcb_screen_t* screen = xcb_setup_roots_iterator(setup).data;
    // The pixels are 32-bit words of blue, green, red and padding: what a 24-bit true-colour
    // screen of a little-endian server takes as they are.
    if (screen == nullptr || screen->root_depth != 24 ||
        setup->image_byte_order != XCB_IMAGE_ORDER_LSB_FIRST)
        return std::nullopt;
    static xcb_gcontext_t context = 0;
    if (context == 0) {
        context = xcb_generate_id(connection);
        xcb_create_gc(connection, context, screen->root, 0, nullptr);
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
            connection, XCB_IMAGE_FORMAT_Z_PIXMAP, xcb_window_t(window->winId()), context,
            std::uint16_t(pixels.width()), std::uint16_t(rows), std::int16_t(at.x()),
            std::int16_t(at.y() + top), 0, 24, std::uint32_t(data.size()), data.data());
        if (!first)
            first = cookie.sequence;
    }
    return first;
}

// For each window whose whole picture was put, the first request of the latest one. An expose
// event carries the number of the last request the server had handled when it made the event.
class AnsweredExposures : public QObject, public QAbstractNativeEventFilter {
public:
    explicit AnsweredExposures(QObject* application) : QObject(application) {
        QCoreApplication::instance()->installNativeEventFilter(this);
    }

    void PictureAt(QWidget* window, std::uint32_t sequence) {
        std::erase_if(pictures_, [](const auto& entry) { return entry.second.window.isNull(); });
        const auto [found, added] = pictures_.try_emplace(xcb_window_t(window->winId()),
                                                          Picture{window, sequence, sequence});
        if (!added) {
            found->second.window = window;
            found->second.sequence = sequence;
        }
    }

    bool Answered(const QWidget* window) const {
        const auto found = pictures_.find(xcb_window_t(window->winId()));
        return found != pictures_.end() && found->second.window == window &&
               precedes(found->second.lastExpose, found->second.sequence);
    }

    bool nativeEventFilter(const QByteArray& type, void* message, qintptr*) override {
        const xcb_generic_event_t* event = detail::XcbEventOfKind(type, message, XCB_EXPOSE);
        if (event == nullptr)
            return false;
        const auto* expose = reinterpret_cast<const xcb_expose_event_t*>(event);
        const auto found = pictures_.find(expose->window);
        if (found == pictures_.end() || found->second.window.isNull())
            return false;
        Picture& picture = found->second;
        // The toolkit takes a window for shown at its first expose: that one it must see.
        const QWindow* handle = picture.window->windowHandle();
        if (handle != nullptr && handle->isExposed() &&
            precedes(event->full_sequence, picture.sequence))
            return true;
        picture.lastExpose = event->full_sequence;
        return false;
    }

private:
    static bool precedes(std::uint32_t earlier, std::uint32_t later) {
        return std::int32_t(earlier - later) < 0;
    }

    struct Picture {
        QPointer<QWidget> window;
        std::uint32_t sequence;   // the latest whole picture
        std::uint32_t lastExpose; // the latest expose let through
    };
    std::unordered_map<xcb_window_t, Picture> pictures_;
};

AnsweredExposures& answeredExposures() {
    static QPointer<AnsweredExposures> filter;
    if (filter.isNull())
        filter = new AnsweredExposures(QCoreApplication::instance());
    return *filter;
}

// The X11 frame: outlines through the shape extension, pictures put with the core protocol, and
// steps under a grab of the server.
class X11Frame : public NativeFrame {
public:
    void SetOutline(QWidget& window, const QRegion& outline) override {
        QWindow* handle = window.windowHandle();
        if (handle == nullptr)
            return;
        // The outline goes to the native window alone. As the toolkit's mask it would also cut
        // every paint and flush into the outline's rectangles, hundreds of transfers for a window
        // cut to ten figures; the window system clips one transfer of the outline's box as well.
        handle->setMask(outline);
        matchDeviceShape(&window, outline);
    }

    void BeginStep(QWidget& window) override {
        xcb_connection_t* connection = connectionFor(&window);
        grabs_.push_back(connection != nullptr);
        if (connection != nullptr && grabDepth_++ == 0)
            xcb_grab_server(connection);
    }

    void EndStep() override {
        if (grabs_.empty())
            return;
        const bool grabbed = grabs_.back();
        grabs_.pop_back();
        if (!grabbed || --grabDepth_ > 0)
            return;
        auto* x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
        if (x11 == nullptr || x11->connection() == nullptr)
            return;
        xcb_ungrab_server(x11->connection());
        xcb_flush(x11->connection());
    }

    bool PutsPictures() const override { return true; }

    bool PutPixels(QWidget& window, const QImage& pixels, const QPoint& at) override {
        return putPixels(&window, pixels, at).has_value();
    }

    bool PutWholePicture(QWidget& window, const QImage& pixels, const QPoint& at) override {
        const std::optional<std::uint32_t> sequence = putPixels(&window, pixels, at);
        if (sequence)
            answeredExposures().PictureAt(&window, *sequence);
        return sequence.has_value();
    }

    bool ExposuresAnswered(const QWidget& window) const override {
        return connectionFor(&window) != nullptr && answeredExposures().Answered(&window);
    }

private:
    std::vector<bool> grabs_;
    int grabDepth_ = 0;
};

} // namespace
#endif

namespace {

// Where no picture can go straight to a window: the toolkit paints every picture, and the
// outline is the toolkit's mask.
class ToolkitFrame : public NativeFrame {
public:
    void SetOutline(QWidget& window, const QRegion& outline) override {
        if (outline.isEmpty())
            window.clearMask();
        else
            window.setMask(outline);
    }
    void BeginStep(QWidget&) override {}
    void EndStep() override {}
    bool PutsPictures() const override { return false; }
    bool PutPixels(QWidget&, const QImage&, const QPoint&) override { return false; }
    bool PutWholePicture(QWidget&, const QImage&, const QPoint&) override { return false; }
    bool ExposuresAnswered(const QWidget&) const override { return false; }
};

std::unique_ptr<NativeFrame>& frameInUse() {
    static std::unique_ptr<NativeFrame> frame;
    return frame;
}

} // namespace

NativeFrame& CurrentNativeFrame() {
    std::unique_ptr<NativeFrame>& frame = frameInUse();
    if (!frame) {
#if defined(ZIVO_HAVE_XCB)
        if (QGuiApplication::platformName() == QLatin1String("xcb"))
            frame = std::make_unique<X11Frame>();
#endif
        if (!frame)
            frame = std::make_unique<ToolkitFrame>();
    }
    return *frame;
}

void UseNativeFrame(std::unique_ptr<NativeFrame> frame) {
    frameInUse() = std::move(frame);
}

} // namespace forms
