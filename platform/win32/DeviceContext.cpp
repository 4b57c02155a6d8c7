/*
 * Keeps a drawing surface as one background colour plus a block of stored device pixels, and
 * offers it through handle-based calls. Each drawing method follows the same path: deviceClip
 * turns the request into device pixels, store grows the block to hold them, the pixels are written
 * row by row, and touched reports the logical rectangle. Since store may replace the block and
 * move its origin, origins and row pointers are taken after it. paintOnto goes the other way, from
 * block and background to a window's painter.
 */
#include "platform/win32/DeviceContext.h"

#include "platform/win32/DevicePixels.h"
#include "platform/win32/HandleTable.h"
#include "platform/win32/ScaledPictures.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <utility>

namespace win32 {
namespace {

// Needs an image of 32-bit pixels. constScanLine never detaches, so reading leaves shared pixels
// shared.
const QRgb* row(const QImage& image, int y) {
    return reinterpret_cast<const QRgb*>(image.constScanLine(y));
}

// The rows of an image to write in. Each row taken from the image to write in is checked for
// pixels shared with another image; these rows are checked once, when they are taken together.
class WritableRows {
public:
    // bits() detaches the image here. The pointer is good only while the image keeps this buffer,
    // so rows must be taken again after store replaces stored_.
    explicit WritableRows(QImage& image) : first_(image.bits()), stride_(image.bytesPerLine()) {}
    QRgb* operator[](int y) const {
        return reinterpret_cast<QRgb*>(first_ + qsizetype(y) * stride_);
    }

private:
    uchar* first_;
    qsizetype stride_;
};

// A picture already in the surface's format comes back as a shared QImage, without copying its
// pixels.
QImage opaquePixels(const QImage& picture) {
    return picture.format() == QImage::Format_RGB32 ? picture
                                                    : picture.convertToFormat(QImage::Format_RGB32);
}

} // namespace

// The handle leads back to this address, which is why the class cannot be copied and the
// destructor must release the handle.
DeviceContext::DeviceContext() : handle_(detail::NewDeviceContext(this)) {}

DeviceContext::~DeviceContext() {
    detail::Release(handle_);
}

// Rounded up so that a fraction of a pixel is still covered: 101 logical pixels at ratio 1.5 are
// 151.5, giving 152.
QSize DeviceContext::deviceSize() const {
    return QSize(int(std::ceil(logicalSize_.width() * ratio_)),
                 int(std::ceil(logicalSize_.height() * ratio_)));
}

void DeviceContext::resize(QSize logicalSize, qreal devicePixelRatio, int dotsPerInch,
                           QColor fillColour) {
    logicalSize = logicalSize.expandedTo(QSize(0, 0));
    // metricsDevice_ is null only before the first resize, so that call always goes through.
    // Later, a call with the same size and ratio returns here, leaving the background colour and
    // text resolution as they were.
    if (logicalSize == logicalSize_ && devicePixelRatio == ratio_ && !metricsDevice_.isNull())
        return;
    // Stored pixels fit only the ratio they were drawn at, so a new ratio drops them and the whole
    // surface shows fillColour.
    if (devicePixelRatio != ratio_) {
        stored_ = QImage();
        storedArea_ = QRect();
    } else if (fillColour != clearedColour_ && !logicalSize_.isEmpty()) {
        // What was there keeps its colour; only the new pixels take the new one.
        store(surface() & QRect(QPoint(0, 0), logicalSize));
    }
    // Shrinking cuts the block to what is still inside. The copy's rectangle is relative to the
    // block's own corner, because stored_ starts at storedArea_ and not at the surface's origin.
    const QRect kept = storedArea_ & QRect(QPoint(0, 0), logicalSize);
    if (kept != storedArea_) {
        const QRect oldDevice = DeviceRect(storedArea_, ratio_);
        const QRect newDevice = DeviceRect(kept, ratio_);
        stored_ =
            kept.isEmpty() ? QImage() : stored_.copy(newDevice.translated(-oldDevice.topLeft()));
        storedArea_ = kept;
    }
    logicalSize_ = logicalSize;
    ratio_ = devicePixelRatio;
    clearedColour_ = fillColour;
    metricsDevice_ = QImage(1, 1, QImage::Format_RGB32);
    metricsDevice_.setDevicePixelRatio(ratio_);
    // An inch is 0.0254 metres: 96 dots per inch give 3779.5, rounded to 3780.
    const int dotsPerMeter = int(std::lround(dotsPerInch / 0.0254));
    metricsDevice_.setDotsPerMeterX(dotsPerMeter);
    metricsDevice_.setDotsPerMeterY(dotsPerMeter);
    touched(surface());
}

void DeviceContext::clear(QColor colour) {
    // Already one plain colour, so nothing changes and no repaint is asked for.
    if (colour == clearedColour_ && storedArea_.isEmpty())
        return;
    // With the background unchanged only the stored block can look different. The area is read
    // before the block is dropped, or it would be empty.
    const QRect area = colour == clearedColour_ ? storedArea_ : surface();
    stored_ = QImage();
    storedArea_ = QRect();
    clearedColour_ = colour;
    touched(area);
}

// Null lifts the clip, while an empty region keeps everything from being drawn. The region is
// copied, so later changes to the caller's do not matter here.
void DeviceContext::selectClip(const QRegion* region) {
    if (region == nullptr)
        clip_.reset();
    else
        clip_ = *region;
}

// The surface bounds and clip are applied in logical pixels first, and only the result is mapped
// to device pixels. An empty result tells the callers to stop before they store anything.
QRegion DeviceContext::deviceClip(const QRect& logicalBounds) const {
    QRegion area(logicalBounds & surface());
    if (clip_)
        area &= *clip_;
    return DeviceRegion(area, ratio_);
}

void DeviceContext::store(const QRect& area) {
    // The block is always one rectangle, so the gaps between drawings are stored too: a block at
    // (10, 10) of 5 by 5 joined by an equal one at (30, 12) becomes 25 by 7.
    const QRect wanted = (storedArea_ | area) & surface();
    if (wanted == storedArea_ || area.isEmpty())
        return;
    const QRect device = DeviceRect(wanted, ratio_);
    QImage grown(device.size().expandedTo(QSize(1, 1)), QImage::Format_RGB32);
    // Filled before the old pixels are copied in, so that pixels not yet drawn keep looking like
    // the background.
    grown.fill(clearedColour_);
    if (!stored_.isNull()) {
        const QPoint at = DeviceRect(storedArea_, ratio_).topLeft() - device.topLeft();
        const qsizetype bytes = qsizetype(stored_.width()) * qsizetype(sizeof(QRgb));
        const WritableRows rows(grown);
        for (int y = 0; y < stored_.height(); ++y)
            std::memcpy(rows[y + at.y()] + at.x(), row(std::as_const(stored_), y), size_t(bytes));
    }
    stored_ = grown;
    storedArea_ = wanted;
}

// Runs after the pixels are written, so a listener that paints at once sees the new ones.
void DeviceContext::touched(const QRect& area) {
    if (changed && !area.isEmpty())
        changed(area);
}

QRect DeviceContext::deviceArea(const QRect& logical) const {
    const QRect inside = logical & surface();
    QRect device = DeviceRect(inside, ratio_);
    if (device.isEmpty())
        return device;
    // The last partial device column and row belong to no logical pixel; they show the
    // background.
    const QSize whole = deviceSize();
    // At width 101 and ratio 1.5 the right edge moves out to device column 151, the last of 152.
    // Areas that stop short of the surface's edge are not extended.
    if (inside.right() == logicalSize_.width() - 1)
        device.setRight(whole.width() - 1);
    if (inside.bottom() == logicalSize_.height() - 1)
        device.setBottom(whole.height() - 1);
    return device;
}

void DeviceContext::paintPicture(const QImage& picture, QPoint at) {
    // Parts of the picture beyond the surface, as with a negative position, are cut off here.
    const QRect target = QRect(at, picture.size()) & surface();
    const QRegion device = deviceClip(target);
    if (device.isEmpty())
        return;
    store(LogicalRectOver(device.boundingRect(), ratio_));
    // At ratio 1 the picture's rows are its device rows; otherwise they come scaled once and kept
    // (a picture that is not kept in the surface's format is converted and scaled each time).
    QImage made;
    const QImage* source = &picture;
    if (picture.format() != QImage::Format_RGB32)
        source = &(made = opaquePixels(picture));
    if (ratio_ != 1.0)
        source = source == &made ? &(made = ScaledPictureUncached(made, at, ratio_))
                                 : &ScaledPicture(picture, at, ratio_);
    // The corner of the whole picture, not of its visible part: at ratio 1 and x = -3, device
    // column 0 reads picture column 3.
    const QPoint sourceOrigin = DeviceRect(QRect(at, picture.size()), ratio_).topLeft();
    const QPoint origin = DeviceRect(storedArea_, ratio_).topLeft();
    const WritableRows rows(stored_);
    for (const QRect& rect : device)
        for (int y = rect.top(); y <= rect.bottom(); ++y)
            std::memcpy(rows[y - origin.y()] + (rect.left() - origin.x()),
                        row(*source, y - sourceOrigin.y()) + (rect.left() - sourceOrigin.x()),
                        size_t(rect.width()) * sizeof(QRgb));
    touched(LogicalRectOver(device.boundingRect(), ratio_));
}

void DeviceContext::copyFrom(const DeviceContext& source, const QRect& target, QPoint sourceAt) {
    const QRegion device = deviceClip(target);
    if (device.isEmpty())
        return;
    const QRect logical = LogicalRectOver(device.boundingRect(), ratio_);
    store(logical);
    // Added to a target position this gives the source position, both in logical pixels.
    const QPoint offset = sourceAt - target.topLeft();
    const double sourceRatio = source.ratio_;
    const QRect sourceStored = DeviceRect(source.storedArea_, sourceRatio);
    const QRect sourceSurface = source.surface();
    const QPoint origin = DeviceRect(storedArea_, ratio_).topLeft();
    const QRgb background = source.clearedColour_.rgb();
    const WritableRows rows(stored_);
    // The device pixel of the source that stands where device pixel (x, y) of this surface does.
    auto sourcePixel = [&](int device, int offsetLogical, double ratio, double fromRatio) {
        // Finds the logical pixel, shifts it, and takes the same place inside the source's pixel,
        // held to that pixel's last column or row. From ratio 2 to 1 with offset 10, device 7 is
        // logical 3, place 1; logical 13 has only place 0, so source device pixel 13 is read.
        const int logicalPixel = LogicalPixelOf(device, ratio);
        const int within = device - DeviceEdge(logicalPixel, ratio);
        const int from = logicalPixel + offsetLogical;
        const int first = DeviceEdge(from, fromRatio);
        return std::pair<int, int>(
            from, first + std::min(within, DeviceEdge(from + 1, fromRatio) - first - 1));
    };
    if (offset.isNull() && sourceRatio == ratio_) {
        // Source and target share their device pixels: copy rows, with the source's background
        // where it stores nothing.
        for (const QRect& rect : device) {
            const QRect from = rect & sourceStored;
            for (int y = rect.top(); y <= rect.bottom(); ++y) {
                // Shifted back by the origin so that it can be indexed by the surface's device
                // column; from below is shifted in the same way.
                QRgb* to = rows[y - origin.y()] - origin.x();
                if (from.isEmpty() || y < from.top() || y > from.bottom()) {
                    std::fill_n(to + rect.left(), rect.width(), background);
                    continue;
                }
                // Background, stored pixels, background: for columns 0 to 9 with 4 to 6 stored,
                // that is 4 filled, 3 copied and 3 filled. A part that is not there has count 0.
                std::fill_n(to + rect.left(), from.left() - rect.left(), background);
                std::memcpy(to + from.left(),
                            row(source.stored_, y - sourceStored.top()) +
                                (from.left() - sourceStored.left()),
                            size_t(from.width()) * sizeof(QRgb));
                std::fill_n(to + from.right() + 1, rect.right() - from.right(), background);
            }
        }
        touched(logical);
        return;
    }
    for (const QRect& rect : device) {
        for (int y = rect.top(); y <= rect.bottom(); ++y) {
            const auto [logicalY, sourceY] = sourcePixel(y, offset.y(), ratio_, sourceRatio);
            QRgb* to = rows[y - origin.y()] - origin.x();
            const bool rowStored =
                sourceY >= sourceStored.top() && sourceY <= sourceStored.bottom();
            // Null marks a row the source does not store; its pixels take the source's background.
            const QRgb* from =
                rowStored ? row(source.stored_, sourceY - sourceStored.top()) - sourceStored.left()
                          : nullptr;
            for (int x = rect.left(); x <= rect.right(); ++x) {
                const auto [logicalX, sourceX] = sourcePixel(x, offset.x(), ratio_, sourceRatio);
                // No source pixel exists here, so the target's pixel stays as it is.
                if (!sourceSurface.contains(logicalX, logicalY))
                    continue;
                const bool stored = from != nullptr && sourceX >= sourceStored.left() &&
                                    sourceX <= sourceStored.right();
                to[x] = stored ? from[sourceX] : background;
            }
        }
    }
    touched(logical);
}

void DeviceContext::fillRegion(const QRegion& area, QColor colour) {
    // The bounding rectangle alone would fill the holes and notches of the region, so the region
    // itself is mapped and intersected as well.
    const QRegion device = deviceClip(area.boundingRect()) & DeviceRegion(area, ratio_);
    if (device.isEmpty())
        return;
    const QRect logical = LogicalRectOver(device.boundingRect(), ratio_);
    store(logical);
    const QPoint origin = DeviceRect(storedArea_, ratio_).topLeft();
    // rgb() sets the alpha byte to 255, as Format_RGB32 expects, so a translucent colour fills as
    // a solid one.
    const QRgb solid = colour.rgb();
    const WritableRows rows(stored_);
    for (const QRect& rect : device)
        for (int y = rect.top(); y <= rect.bottom(); ++y)
            std::fill_n(rows[y - origin.y()] + (rect.left() - origin.x()), rect.width(), solid);
    touched(logical);
}

// The callback must not draw into this same context, because the origin is worked out before it
// runs.
void DeviceContext::draw(const QRect& bounds, const std::function<void(QPainter&)>& drawing) {
    const QRegion device = deviceClip(bounds);
    if (device.isEmpty())
        return;
    const QRect logical = LogicalRectOver(device.boundingRect(), ratio_);
    store(logical);
    const QPoint origin = DeviceRect(storedArea_, ratio_).topLeft();
    // Draw on a copy of the block's pixels and take back only those inside the clip region, so
    // that the clip maps to device pixels as outlines do.
    const QRect area = DeviceRect(logical, ratio_);
    // The copy starts with the pixels already there, so blending and antialiased edges mix with
    // them.
    QImage canvas = stored_.copy(area.translated(-origin));
    canvas.setDevicePixelRatio(ratio_);
    canvas.setDotsPerMeterX(metricsDevice_.dotsPerMeterX());
    canvas.setDotsPerMeterY(metricsDevice_.dotsPerMeterY());
    {
        // The painter lives only in this block, so it has ended before the canvas is read.
        QPainter painter(&canvas);
        // Moves the surface's origin to where it lies relative to the canvas. The device edge
        // divided by the ratio is used, not the logical edge, since the edge sits on a whole
        // device pixel: column 4 at ratio 1.5 shifts by 2.67.
        painter.translate(-area.left() / ratio_, -area.top() / ratio_);
        drawing(painter);
    }
    const qsizetype pixelBytes = qsizetype(sizeof(QRgb));
    const WritableRows rows(stored_);
    for (const QRect& rect : device)
        for (int y = rect.top(); y <= rect.bottom(); ++y)
            std::memcpy(rows[y - origin.y()] + (rect.left() - origin.x()),
                        row(std::as_const(canvas), y - area.top()) + (rect.left() - area.left()),
                        size_t(rect.width() * pixelBytes));
    touched(logical);
}

void DeviceContext::paintOnto(QPainter& painter, const QRect& area) const {
    const QRect logical = area & surface();
    if (logical.isEmpty())
        return;
    painter.save();
    // Combined with the painter's own transform, this makes one unit one device pixel, so stored
    // pixels are drawn unscaled.
    painter.setWorldTransform(QTransform::fromScale(1 / ratio_, 1 / ratio_), true);
    const QRect device = deviceArea(logical);
    const QRect storedDevice = DeviceRect(storedArea_, ratio_);
    const QRect copied = device & storedDevice;
    if (!copied.isEmpty())
        painter.drawImage(copied.topLeft(), stored_, copied.translated(-storedDevice.topLeft()));
    // Taking one rectangle out of another leaves at most four, so the background needs few fills.
    for (const QRect& rect : QRegion(device) - QRegion(copied))
        painter.fillRect(rect, clearedColour_);
    painter.restore();
}

DeviceContext* DeviceContextOf(HDC context) {
    return detail::FindDeviceContext(context);
}

BOOL BitBlt(HDC destination, int x, int y, int width, int height, HDC source, int sourceX,
            int sourceY, DWORD rasterOperation) {
    DeviceContext* target = detail::FindDeviceContext(destination);
    const DeviceContext* from = detail::FindDeviceContext(source);
    if (target == nullptr || from == nullptr || rasterOperation != SRCCOPY)
        return 0;
    // An empty or negative size counts as success and draws nothing; the copy is never mirrored.
    if (width <= 0 || height <= 0)
        return 1;
    target->copyFrom(*from, QRect(x, y, width, height), QPoint(sourceX, sourceY));
    return 1;
}

int SelectClipRgn(HDC context, HRGN region) {
    DeviceContext* target = detail::FindDeviceContext(context);
    if (target == nullptr)
        return RGN_ERROR;
    // Zero means no clip, whereas an unknown handle is an error and leaves the present clip in
    // place.
    if (region == 0) {
        target->selectClip(nullptr);
        return SIMPLEREGION;
    }
    const QRegion* clip = detail::FindRegion(region);
    if (clip == nullptr)
        return RGN_ERROR;
    target->selectClip(clip);
    if (clip->isEmpty())
        return NULLREGION;
    // The result describes the region passed in, not what remains of it within the surface.
    return clip->rectCount() == 1 ? SIMPLEREGION : COMPLEXREGION;
}

HBRUSH CreateBrushIndirect(const LOGBRUSH* brush) {
    // Only solid brushes exist here, so a brush is no more than its colour; other styles give 0.
    if (brush == nullptr || brush->lbStyle != BS_SOLID)
        return 0;
    return detail::NewBrush(ColourFromColorRef(brush->lbColor));
}

BOOL FillRgn(HDC context, HRGN region, HBRUSH brush) {
    DeviceContext* target = detail::FindDeviceContext(context);
    const QRegion* area = detail::FindRegion(region);
    const QColor* colour = detail::FindBrush(brush);
    // All three handles are checked first, so a failed call has changed nothing.
    if (target == nullptr || area == nullptr || colour == nullptr)
        return 0;
    target->fillRegion(*area, *colour);
    return 1;
}

QColor ColourFromColorRef(COLORREF colour) {
    // Red is the lowest byte: 0x00FF8040 gives red 64, green 128 and blue 255. The top byte is
    // ignored.
    return QColor(int(colour & 0xFF), int((colour >> 8) & 0xFF), int((colour >> 16) & 0xFF));
}

} // namespace win32
