#pragma once
// A device context: a persistent drawing surface plus a clip region. Windows and picture boxes
// each own one; what is drawn into it stays until it is cleared.
//
// The surface remembers the colour it was last cleared to and the bounding box of everything
// drawn since, so clearing a large surface touches only the pixels that were drawn. The image is
// the same as after a full fill.

#include "platform/Win32Types.h"

#include <QColor>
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
    const QImage& image() const { return image_; }
    qreal devicePixelRatio() const { return image_.devicePixelRatio(); }
    // Logical size in pixels.
    QSize size() const { return logicalSize_; }

    // Resizes the surface, keeping what lies inside both sizes; new pixels take fillColour.
    void resize(QSize logicalSize, qreal devicePixelRatio, int dotsPerInch, QColor fillColour);
    // Fills the whole surface, whatever the clip region.
    void clear(QColor colour);

    void selectClip(const QRegion* region);
    const std::optional<QRegion>& clip() const { return clip_; }

    // Draws with a painter that is clipped to the clip region. bounds (logical pixels) must hold
    // every pixel the drawing may change.
    void draw(const QRect& bounds, const std::function<void(QPainter&)>& drawing);

    // Called with the logical rectangle that changed.
    std::function<void(const QRect&)> changed;

private:
    void markDrawn(const QRect& bounds);

    HDC handle_ = 0;
    QImage image_;
    QSize logicalSize_;
    std::optional<QRegion> clip_;
    QColor clearedColour_;
    QRect drawnSinceClear_;
};

// Block copy between two device contexts, logical pixels; only SRCCOPY is supported.
BOOL BitBlt(HDC destination, int x, int y, int width, int height, HDC source, int sourceX,
            int sourceY, DWORD rasterOperation);
int SelectClipRgn(HDC context, HRGN region);
HBRUSH CreateBrushIndirect(const LOGBRUSH* brush);
BOOL FillRgn(HDC context, HRGN region, HBRUSH brush);

QColor ColourFromColorRef(COLORREF colour);
COLORREF ColorRefFromColour(const QColor& colour);

DeviceContext* DeviceContextOf(HDC context);

} // namespace win32
