#pragma once
// What windows and picture boxes share: geometry in twips, a persistent image with its device
// context, colours, a font and a drawing position, and a window handle that can take a shape.

#include "platform/win32/DeviceContext.h"
#include "platform/win32/WindowShape.h"

#include <QFont>
#include <QWidget>

namespace forms {

class Canvas : public QWidget, public win32::WindowTarget {
    Q_OBJECT
public:
    explicit Canvas(QWidget* parent = nullptr);
    ~Canvas() override;

    // Geometry in twips. Setting converts to whole pixels; reading gives those pixels in twips.
    // A window's left and top are measured from the primary screen's top-left corner.
    float Left() const;
    float Top() const;
    float Width() const;
    float Height() const;
    void SetLeft(float twips);
    void SetTop(float twips);
    void SetWidth(float twips);
    void SetHeight(float twips);
    void Move(float left, float top);
    void Move(float left, float top, float width, float height);

    win32::COLORREF BackColor() const { return backColour_; }
    void SetBackColor(win32::COLORREF colour);
    win32::COLORREF ForeColor() const { return foreColour_; }
    void SetForeColor(win32::COLORREF colour) { foreColour_ = colour; }

    bool AutoRedraw() const { return autoRedraw_; }
    void SetAutoRedraw(bool on) { autoRedraw_ = on; }

    QString FontName() const { return fontName_; }
    void SetFontName(const QString& name);
    double FontSize() const { return fontSize_; }
    void SetFontSize(double points);
    bool FontBold() const { return fontBold_; }
    void SetFontBold(bool bold);
    const QFont& DrawingFont() const { return font_; }

    float CurrentX() const { return currentX_; }
    float CurrentY() const { return currentY_; }
    void SetCurrentX(float twips) { currentX_ = twips; }
    void SetCurrentY(float twips) { currentY_ = twips; }

    // Fills the persistent image with the background colour; the drawing position goes to 0, 0.
    void Cls();
    // Draws a picture at natural size with its top-left corner at x, y twips, inside the device
    // context's clip region.
    void PaintPicture(const QImage& picture, float x, float y, win32::DWORD rasterOperation);
    // A one-pixel line from (x1, y1) up to, not including, (x2, y2), in twips.
    void Line(float x1, float y1, float x2, float y2, win32::COLORREF colour);
    // Prints text with the top of its character cell at the drawing position, then moves the
    // drawing position to the start of the next line.
    void Print(const QString& text);
    // The width of text in the drawing font, in whole pixels given as twips.
    float TextWidth(const QString& text) const;

    win32::HWND hWnd() const { return targetHandle(); }
    // The device context of the persistent image, sized to the window.
    win32::HDC hDC();

    // Lets go of the window handle, the shape and the device context's handle owner, at unload.
    void ReleaseHandles();
    // A canvas kept after its unload, used again: a new window handle, no shape, the colours,
    // font and drawing position of a new canvas, and its image cleared.
    void ResetToNew();

protected:
    // Where the window stands, in pixels of its parent (of the screen, for a form). A form shown
    // on a window system may hold a new place until its new picture is ready.
    virtual QRect placement() const { return QRect(pos(), size()); }
    virtual void place(const QRect& pixels);
    void resizeSurface();
    // Paints the persistent image over a logical area (device pixels at the surface's ratio),
    // with the shaped controls that stand in it drawn in by the same device-pixel rule.
    void paintSurface(QPainter& painter, const QRect& area) const;

    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void applyShape(const QRegion* shape) override;
    // The outline the window shows, in its pixels; empty when it has none.
    const QRegion& outline() const { return outline_; }
    // Cuts the window to outline (empty: no outline). A control takes it as the toolkit's mask.
    virtual void setOutline(const QRegion& outline);
    virtual void paintDecoration(QPainter&) {}
    // The persistent image changed over a logical rectangle: the window is to show it.
    virtual void surfaceChanged(const QRect& area);

private:
    // A shown control cut to an outline inside another canvas: that canvas draws it into its own
    // picture, and the control shows that picture.
    bool drawnIntoParent() const;
    void updateFont();
    QPoint origin() const;
    int pixelsX(float twips) const;
    int pixelsY(float twips) const;

    win32::DeviceContext context_;
    QRegion outline_;
    win32::COLORREF backColour_;
    win32::COLORREF foreColour_ = 0;
    bool autoRedraw_ = false;
    QString fontName_;
    double fontSize_ = 9.0;
    bool fontBold_ = false;
    QFont font_;
    float currentX_ = 0;
    float currentY_ = 0;
};

} // namespace forms
