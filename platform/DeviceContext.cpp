/*
 * Keeps each context's drawing in an image and serves the Win32-style calls that copy, clip and
 * fill through handles. Those functions look up their handles first and then paint through
 * DeviceContext::draw, which limits the work to the bounds and the clip, marks the area as drawn
 * and reports it through changed. The class relies on one rule: every pixel outside
 * drawnSinceClear_ has the colour clearedColour_, which lets clear repaint only what was drawn. A
 * context needs a resize before it can show anything, because until then its image is null and
 * draw and clear do nothing.
 */
#include "platform/DeviceContext.h"

#include "platform/HandleTable.h"

#include <algorithm>
#include <cmath>

namespace win32 {

// The handle stands for this object's address, so the object must stay where it is until the
// destructor releases the handle.
DeviceContext::DeviceContext() : handle_(detail::NewDeviceContext(this)) {}

DeviceContext::~DeviceContext() {
    detail::Release(handle_);
}

void DeviceContext::resize(QSize logicalSize, qreal devicePixelRatio, int dotsPerInch,
                           QColor fillColour) {
    // Negative sizes become 0. The early return below compares only size and pixel ratio, so a
    // call that changes just the fill colour or the resolution has no effect.
    logicalSize = logicalSize.expandedTo(QSize(0, 0));
    if (logicalSize == logicalSize_ && devicePixelRatio == image_.devicePixelRatio() &&
        !image_.isNull())
        return;
    // Rounds up so that a partly covered device pixel still gets storage: 27 logical pixels at a
    // ratio of 1.25 are 33.75 and take 34.
    const QSize deviceSize(int(std::ceil(logicalSize.width() * devicePixelRatio)),
                           int(std::ceil(logicalSize.height() * devicePixelRatio)));
    // At least one pixel is allocated even for an empty logical size, because a null image means
    // that no resize has happened yet.
    QImage resized(deviceSize.expandedTo(QSize(1, 1)), QImage::Format_RGB32);
    resized.setDevicePixelRatio(devicePixelRatio);
    // An inch is 0.0254 metres, so 96 dots per inch become 3780 per metre.
    const int dotsPerMeter = int(std::lround(dotsPerInch / 0.0254));
    resized.setDotsPerMeterX(dotsPerMeter);
    resized.setDotsPerMeterY(dotsPerMeter);
    resized.fill(fillColour);
    // The old picture is kept only at an unchanged ratio; otherwise the new surface holds nothing
    // but the fill colour.
    if (!image_.isNull() && image_.devicePixelRatio() == devicePixelRatio) {
        QPainter painter(&resized);
        painter.setCompositionMode(QPainter::CompositionMode_Source);
        painter.drawImage(QPoint(0, 0), image_);
    }
    // Must be worked out before the fields change. If the old surface was not entirely in
    // fillColour, the whole new one counts as drawn, so the next clear repaints all of it.
    const bool wasUniform = drawnSinceClear_.isEmpty() && clearedColour_ == fillColour;
    image_ = resized;
    logicalSize_ = logicalSize;
    if (!wasUniform)
        drawnSinceClear_ = QRect(QPoint(0, 0), logicalSize_);
    clearedColour_ = fillColour;
    if (changed)
        changed(QRect(QPoint(0, 0), logicalSize_));
}

void DeviceContext::clear(QColor colour) {
    if (image_.isNull())
        return;
    const QRect all(QPoint(0, 0), logicalSize_);
    // A new colour has to reach every pixel, while the same colour need only cover the drawn box;
    // with nothing drawn there is no work and changed is not called.
    if (colour != clearedColour_) {
        image_.fill(colour);
    } else if (!drawnSinceClear_.isEmpty()) {
        QPainter painter(&image_);
        painter.setCompositionMode(QPainter::CompositionMode_Source);
        painter.fillRect(drawnSinceClear_, colour);
    } else {
        return;
    }
    // Taken before the two fields are overwritten, since it depends on their old values.
    const QRect touched = colour != clearedColour_ ? all : drawnSinceClear_;
    clearedColour_ = colour;
    drawnSinceClear_ = QRect();
    if (changed)
        changed(touched);
}

// Keeps its own copy of the region, so the caller's may change or go away afterwards. A null
// pointer lifts the clip, whereas an empty region blocks all drawing.
void DeviceContext::selectClip(const QRegion* region) {
    if (region == nullptr)
        clip_.reset();
    else
        clip_ = *region;
}

void DeviceContext::draw(const QRect& bounds, const std::function<void(QPainter&)>& drawing) {
    if (image_.isNull())
        return;
    // Cuts the bounds to the surface and to the clip's bounding box; when nothing is left, drawing
    // is never called.
    QRect touched = bounds & QRect(QPoint(0, 0), logicalSize_);
    if (clip_)
        touched &= clip_->boundingRect();
    if (touched.isEmpty())
        return;
    {
        // Paint through a view of only the rows the drawing may change. A painter with a clip
        // region keeps one entry per row of its device, so painting on the whole surface would
        // make every clipped drawing cost as much as the surface is high.
        const int ratio = int(image_.devicePixelRatio());
        const int firstRow = touched.top() * ratio;
        const int rowCount = std::min(touched.height() * ratio, image_.height() - firstRow);
        // The view shares image_'s pixels instead of copying them, so what is painted into it
        // lands in the surface.
        QImage rows(image_.bits() + qsizetype(firstRow) * image_.bytesPerLine(), image_.width(),
                    rowCount, image_.bytesPerLine(), image_.format());
        rows.setDevicePixelRatio(image_.devicePixelRatio());
        // Text drawn through the view takes the size it was measured at on the whole surface.
        rows.setDotsPerMeterX(image_.dotsPerMeterX());
        rows.setDotsPerMeterY(image_.dotsPerMeterY());
        QPainter painter(&rows);
        // Row 0 of the view is logical row touched.top(), so this shift lets drawing and clip keep
        // surface coordinates: with a top of 10, y 12 lands at y 2 of the view. It must precede
        // setClipRegion, which uses the shifted coordinates.
        painter.translate(0, -touched.top());
        if (clip_)
            painter.setClipRegion(*clip_);
        drawing(painter);
    }
    // The painter has ended with the block above, so a listener called from here finds the drawing
    // finished.
    markDrawn(touched);
}

void DeviceContext::markDrawn(const QRect& bounds) {
    drawnSinceClear_ |= bounds;
    if (changed)
        changed(bounds);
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
    // An empty copy succeeds without drawing, but only after the handles and the operation have
    // been accepted.
    if (width <= 0 || height <= 0)
        return 1;
    // QPainter takes the source rectangle in the image's own pixels and the target in logical
    // ones, so only the source is scaled: at ratio 2, a width of 26 reads 52 pixels.
    const qreal ratio = from->devicePixelRatio();
    const QRectF sourceRect(sourceX * ratio, sourceY * ratio, width * ratio, height * ratio);
    const QRect targetRect(x, y, width, height);
    const QImage& sourceImage = from->image();
    target->draw(targetRect, [&](QPainter& painter) {
        painter.setCompositionMode(QPainter::CompositionMode_Source);
        painter.drawImage(QRectF(targetRect), sourceImage, sourceRect);
    });
    return 1;
}

// Handle 0 removes the clip, while an unknown handle is an error and leaves the clip as it was.
int SelectClipRgn(HDC context, HRGN region) {
    DeviceContext* target = detail::FindDeviceContext(context);
    if (target == nullptr)
        return RGN_ERROR;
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
    return clip->rectCount() == 1 ? SIMPLEREGION : COMPLEXREGION;
}

HBRUSH CreateBrushIndirect(const LOGBRUSH* brush) {
    if (brush == nullptr || brush->lbStyle != BS_SOLID)
        return 0;
    return detail::NewBrush(ColourFromColorRef(brush->lbColor));
}

BOOL FillRgn(HDC context, HRGN region, HBRUSH brush) {
    DeviceContext* target = detail::FindDeviceContext(context);
    const QRegion* area = detail::FindRegion(region);
    const QColor* colour = detail::FindBrush(brush);
    if (target == nullptr || area == nullptr || colour == nullptr)
        return 0;
    const QRegion fill = *area;
    const QColor solid = *colour;
    target->draw(fill.boundingRect(), [&](QPainter& painter) {
        painter.setCompositionMode(QPainter::CompositionMode_Source);
        // Intersecting keeps the fill inside the clip that draw has already set; replacing it
        // would paint outside. Without a clip there is nothing to intersect with.
        painter.setClipRegion(fill, target->clip() ? Qt::IntersectClip : Qt::ReplaceClip);
        painter.fillRect(fill.boundingRect(), solid);
    });
    return 1;
}

// Red is in the lowest byte: 0xFF8000 gives red 0, green 128 and blue 255.
QColor ColourFromColorRef(COLORREF colour) {
    return QColor(int(colour & 0xFF), int((colour >> 8) & 0xFF), int((colour >> 16) & 0xFF));
}

COLORREF ColorRefFromColour(const QColor& colour) {
    return RGB(colour.red(), colour.green(), colour.blue());
}

} // namespace win32
