#pragma once
// A device context: a persistent drawing surface plus a clip region. Windows and picture boxes
// each own one; what is drawn into it stays until it is cleared.
//
// The surface is the colour it was last cleared to, except inside one stored block of device
// pixels that holds everything drawn since: a screen-wide stage that shows ten small figures
// stores ten small figures. Drawing grows the block to the bounding box of what is drawn;
// clearing lets it go. Logical pixels map to device pixels by DevicePixels.h, for pictures,
// fills, copies and clip regions alike.

#include "platform/win32/Win32Types.h"

#include <QColor>
#include <QFont>
#include <QImage>
#include <QPainter>
#include <QRegion>

#include <functional>
#include <optional>

namespace win32 {

class DeviceContext {
public:
    DeviceContext();
    ~DeviceContext();
    DeviceContext(const DeviceContext&) = delete;
    DeviceContext& operator=(const DeviceContext&) = delete;

    HDC handle() const { return handle_; }
    qreal devicePixelRatio() const { return ratio_; }
    // Logical size in pixels.
    QSize size() const { return logicalSize_; }
    // Size in device pixels.
    QSize deviceSize() const;

    // Resizes the surface, keeping what lies inside both sizes; new pixels take fillColour.
    void resize(QSize logicalSize, qreal devicePixelRatio, int dotsPerInch, QColor fillColour);
    // Fills the whole surface, whatever the clip region.
    void clear(QColor colour);

    void selectClip(const QRegion* region);
    const std::optional<QRegion>& clip() const { return clip_; }

    // Drawing, in logical pixels, inside the clip region.
    // A picture at its natural size, nearest-neighbour.
    void paintPicture(const QImage& picture, QPoint at);
    // The logical rectangle target from source's pixels starting at sourceAt.
    void copyFrom(const DeviceContext& source, const QRect& target, QPoint sourceAt);
    void fillRegion(const QRegion& area, QColor colour);
    // Draws with a painter in logical pixels; bounds must hold every pixel the drawing may change.
    void draw(const QRect& bounds, const std::function<void(QPainter&)>& drawing);

    // Paints a logical rectangle of the surface with a painter whose device is a window's
    // (device pixels at this surface's ratio): one copy of the stored block and a few fills.
    void paintOnto(QPainter& painter, const QRect& area) const;

    // A device with this surface's resolution, for measuring text.
    const QPaintDevice* metricsDevice() const { return &metricsDevice_; }
    // What the surface keeps in memory: the stored block's logical area and its device pixels.
    QRect storedArea() const { return storedArea_; }
    const QImage& storedPixels() const { return stored_; }

    // Called with the logical rectangle that changed.
    std::function<void(const QRect&)> changed;

private:
    QRect surface() const { return QRect(QPoint(0, 0), logicalSize_); }
    QRegion deviceClip(const QRect& logicalBounds) const;
    // Grows the stored block to hold logical area; the new pixels take the background colour.
    void store(const QRect& area);
    void touched(const QRect& area);
    // The device pixels that show logical area, with the partial last column and row.
    QRect deviceArea(const QRect& logical) const;

    HDC handle_ = 0;
    QSize logicalSize_;
    qreal ratio_ = 1.0;
    QImage metricsDevice_;
    std::optional<QRegion> clip_;
    QColor clearedColour_ = Qt::white;
    QRect storedArea_;
    QImage stored_;
};

// Block copy between two device contexts, logical pixels; only SRCCOPY is supported.
BOOL BitBlt(HDC destination, int x, int y, int width, int height, HDC source, int sourceX,
            int sourceY, DWORD rasterOperation);
int SelectClipRgn(HDC context, HRGN region);
HBRUSH CreateBrushIndirect(const LOGBRUSH* brush);
BOOL FillRgn(HDC context, HRGN region, HBRUSH brush);

QColor ColourFromColorRef(COLORREF colour);

DeviceContext* DeviceContextOf(HDC context);

} // namespace win32
