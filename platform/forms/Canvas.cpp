#include "platform/forms/Canvas.h"

#include "platform/win32/DevicePixels.h"
#include "platform/win32/Rounding.h"
#include "platform/forms/Fonts.h"
#include "platform/forms/NativeFrame.h"
#include "platform/forms/Screen.h"

#include <QFontMetrics>
#include <QPaintEvent>
#include <QPainter>
#include <QTransform>

#include <algorithm>
#include <cmath>

namespace forms {
namespace {

// The system's button-face grey, the toolkit's default background.
constexpr win32::COLORREF DefaultBackColour = win32::RGB(240, 240, 240);

QString defaultFontName() {
    return QStringLiteral("ＭＳ Ｐゴシック");
}

} // namespace

Canvas::Canvas(QWidget* parent)
    : QWidget(parent), backColour_(DefaultBackColour),
      fontName_(defaultFontName()) {
    setAttribute(Qt::WA_OpaquePaintEvent);
    setAttribute(Qt::WA_NoSystemBackground);
    context_.changed = [this](const QRect& area) { surfaceChanged(area); };
    updateFont();
    resizeSurface();
}

Canvas::~Canvas() {
    ReleaseHandles();
}

void Canvas::surfaceChanged(const QRect& area) {
    update(area.adjusted(-1, -1, 1, 1));
    if (drawnIntoParent())
        static_cast<Canvas*>(parentWidget())->surfaceChanged(area.translated(pos()));
}

bool Canvas::drawnIntoParent() const {
    return !isWindow() && !outline_.isEmpty() &&
           qobject_cast<const Canvas*>(parentWidget()) != nullptr && isVisibleTo(parentWidget());
}

// The toolkit cuts a control to its outline by its own scaling of rectangles, which at a
// fractional ratio falls a device pixel beside the rule the window's own outline and pictures
// follow (an outline drawn that way shows white gaps and stray black pixels), and it paints the
// control after its window, a moment after the window appears. So a shaped control is drawn here,
// into its window's picture, cut to its outline mapped by the same rule as everything else.
void Canvas::paintSurface(QPainter& painter, const QRect& area) const {
    context_.paintOnto(painter, area);
    const double ratio = context_.devicePixelRatio();
    for (const QObject* child : children()) {
        const auto* control = qobject_cast<const Canvas*>(child);
        if (control == nullptr || !control->drawnIntoParent())
            continue;
        const QRect placed = control->geometry();
        const QRect inside = area & placed;
        if (inside.isEmpty())
            continue;
        painter.save();
        // The clip in device pixels, then back to logical ones for the copy.
        painter.setWorldTransform(QTransform::fromScale(1 / ratio, 1 / ratio), true);
        painter.setClipRegion(
            win32::DeviceRegion(control->outline_.translated(placed.topLeft()) & inside, ratio),
            Qt::IntersectClip);
        painter.setWorldTransform(QTransform::fromScale(ratio, ratio), true);
        painter.translate(placed.topLeft());
        control->context_.paintOnto(painter, inside.translated(-placed.topLeft()));
        painter.restore();
    }
}

void Canvas::ResetToNew() {
    renewWindowHandle();
    backColour_ = DefaultBackColour;
    foreColour_ = 0;
    autoRedraw_ = false;
    fontName_ = defaultFontName();
    fontSize_ = 9.0;
    fontBold_ = false;
    updateFont();
    applyShape(nullptr);
    Cls();
}

void Canvas::ReleaseHandles() {
    releaseWindowHandle();
    for (Canvas* child : findChildren<Canvas*>(Qt::FindDirectChildrenOnly))
        child->ReleaseHandles();
}

int Canvas::pixelsX(float twips) const {
    return win32::TwipsToPixels(twips, Screen::TwipsPerPixelX());
}
int Canvas::pixelsY(float twips) const {
    return win32::TwipsToPixels(twips, Screen::TwipsPerPixelY());
}

// A window's place is measured from the primary screen's top-left corner; a child's from its
// parent's.
QPoint Canvas::origin() const {
    return isWindow() ? Screen::Primary().geometry.topLeft() : QPoint();
}

float Canvas::Left() const {
    return float(placement().x() - origin().x()) * Screen::TwipsPerPixelX();
}
float Canvas::Top() const {
    return float(placement().y() - origin().y()) * Screen::TwipsPerPixelY();
}
float Canvas::Width() const {
    return float(placement().width()) * Screen::TwipsPerPixelX();
}
float Canvas::Height() const {
    return float(placement().height()) * Screen::TwipsPerPixelY();
}

void Canvas::place(const QRect& pixels) {
    // A move keeps a framed window's frame where it is asked to stand, as a change of size
    // keeps its place.
    if (pixels.size() == size())
        move(pixels.topLeft());
    else if (pixels.topLeft() == pos())
        resize(pixels.size());
    else
        setGeometry(pixels);
}

void Canvas::SetLeft(float twips) {
    place(QRect(QPoint(origin().x() + pixelsX(twips), placement().y()), placement().size()));
}
void Canvas::SetTop(float twips) {
    place(QRect(QPoint(placement().x(), origin().y() + pixelsY(twips)), placement().size()));
}
void Canvas::SetWidth(float twips) {
    place(QRect(placement().topLeft(), QSize(std::max(0, pixelsX(twips)), placement().height())));
}
void Canvas::SetHeight(float twips) {
    place(QRect(placement().topLeft(), QSize(placement().width(), std::max(0, pixelsY(twips)))));
}

void Canvas::Move(float left, float top) {
    place(QRect(origin() + QPoint(pixelsX(left), pixelsY(top)), placement().size()));
}

void Canvas::Move(float left, float top, float width, float height) {
    place(QRect(origin() + QPoint(pixelsX(left), pixelsY(top)),
                QSize(std::max(0, pixelsX(width)), std::max(0, pixelsY(height)))));
}

void Canvas::SetBackColor(win32::COLORREF colour) {
    // As in the toolkit this stands in for, a new background colour clears the image.
    backColour_ = colour;
    Cls();
}

void Canvas::SetFontName(const QString& name) {
    fontName_ = name;
    updateFont();
}

void Canvas::SetFontSize(double points) {
    fontSize_ = points;
    updateFont();
}

void Canvas::SetFontBold(bool bold) {
    fontBold_ = bold;
    updateFont();
}

void Canvas::updateFont() {
    font_ = MakeFont(fontName_, fontSize_, fontBold_);
    setFont(font_);
}

void Canvas::resizeSurface() {
    context_.resize(placement().size(), Screen::DevicePixelRatio(), Screen::LogicalDotsPerInch(),
                    win32::ColourFromColorRef(backColour_));
}

win32::HDC Canvas::hDC() {
    resizeSurface();
    return context_.handle();
}

void Canvas::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    resizeSurface();
}

void Canvas::Cls() {
    resizeSurface();
    context_.clear(win32::ColourFromColorRef(backColour_));
    currentX_ = 0;
    currentY_ = 0;
}

void Canvas::PaintPicture(const QImage& picture, float x, float y, win32::DWORD rasterOperation) {
    if (rasterOperation != win32::SRCCOPY || picture.isNull())
        return;
    resizeSurface();
    context_.paintPicture(picture, QPoint(pixelsX(x), pixelsY(y)));
}

void Canvas::Line(float x1, float y1, float x2, float y2, win32::COLORREF colour) {
    resizeSurface();
    const QPoint from(pixelsX(x1), pixelsY(y1));
    const QPoint to(pixelsX(x2), pixelsY(y2));
    const int dx = std::abs(to.x() - from.x());
    const int dy = std::abs(to.y() - from.y());
    const int steps = std::max(dx, dy);
    if (steps == 0)
        return;
    // Every pixel from the start up to the last one before the end point, as a line-to draws.
    QRegion pixels;
    for (int i = 0; i < steps; ++i) {
        const int px = from.x() + int(std::lrint(double(to.x() - from.x()) * i / steps));
        const int py = from.y() + int(std::lrint(double(to.y() - from.y()) * i / steps));
        pixels += QRect(px, py, 1, 1);
    }
    context_.fillRegion(pixels, win32::ColourFromColorRef(colour));
    currentX_ = x2;
    currentY_ = y2;
}

void Canvas::Print(const QString& text) {
    resizeSurface();
    const QFontMetrics metrics(font_, context_.metricsDevice());
    const QPoint origin(pixelsX(currentX_), pixelsY(currentY_));
    const QRect bounds(
        origin, QSize(metrics.horizontalAdvance(text) + metrics.maxWidth(), metrics.height()));
    const QColor ink = win32::ColourFromColorRef(foreColour_);
    context_.draw(bounds, [&](QPainter& painter) {
        painter.setFont(font_);
        painter.setPen(ink);
        // Qt draws from the baseline; the cell's top lies one ascent above it.
        painter.drawText(QPoint(origin.x(), origin.y() + metrics.ascent()), text);
    });
    currentX_ = 0;
    currentY_ += float(metrics.height()) * Screen::TwipsPerPixelY();
}

float Canvas::TextWidth(const QString& text) const {
    const QFontMetrics metrics(font_, context_.metricsDevice());
    return float(metrics.horizontalAdvance(text)) * Screen::TwipsPerPixelX();
}

void Canvas::paintEvent(QPaintEvent* event) {
    QPainter painter(this);
    // A shaped window paints only the box of its shape (and the pixel around it that a
    // fractional ratio may round into it), not the rectangle it stands in. Every pixel of the box
    // shows the surface, so painting it whole, clipped to what the event asks for, shows the
    // shape as it is, in one copy however many rectangles the shape has.
    QRect area = event->region().boundingRect();
    if (!outline_.isEmpty()) {
        const double ratio = context_.devicePixelRatio();
        const int rounding = ratio != std::floor(ratio) ? 1 : 0;
        area &= outline_.boundingRect().adjusted(-rounding, -rounding, rounding, rounding);
    }
    if (drawnIntoParent()) {
        // Whatever pixels the toolkit's cut lets through show the window's picture, in which this
        // control is drawn.
        painter.translate(-pos());
        static_cast<const Canvas*>(parentWidget())->paintSurface(painter, area.translated(pos()));
        painter.translate(pos());
    } else {
        paintSurface(painter, area);
    }
    paintDecoration(painter);
}

void Canvas::applyShape(const QRegion* shape) {
    if (shape == nullptr)
        outline_ = QRegion();
    else if (shape->isEmpty())
        // An empty outline means "no outline" to the toolkit; a shape of nothing is a single pixel
        // outside.
        outline_ = QRegion(-1, -1, 1, 1);
    else
        outline_ = *shape;
    setOutline(outline_);
    // The window draws its shaped controls into its picture.
    if (auto* parent = qobject_cast<Canvas*>(parentWidget()); parent != nullptr && !isWindow())
        parent->surfaceChanged(geometry());
}

void Canvas::setOutline(const QRegion& outline) {
    if (outline.isEmpty())
        clearMask();
    else
        setMask(outline);
}

} // namespace forms
