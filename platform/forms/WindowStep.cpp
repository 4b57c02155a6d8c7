#include "platform/forms/WindowStep.h"

#include "platform/win32/DevicePixels.h"
#include "platform/forms/ChangedBand.h"
#include "platform/forms/NativeFrame.h"
#include "platform/forms/PaintWait.h"
#include "platform/forms/WindowSystemTiming.h"

#include <QCoreApplication>
#include <QEvent>
#include <QImage>
#include <QPainter>
#include <QTimer>
#include <QWidget>
#include <QWindow>

#include <cmath>
#include <utility>
#include <vector>

namespace forms {
namespace {

// Asks a window's step to hand on what it holds.
const QEvent::Type CommitEvent = QEvent::Type(QEvent::registerEventType());

// Windows hidden whose pictures are still on the screen.
std::vector<WindowStep*>& hiding() {
    static std::vector<WindowStep*> steps;
    return steps;
}

QTimer& hideDeadline() {
    static QTimer* timer = [] {
        auto* deadline = new QTimer(QCoreApplication::instance());
        deadline->setSingleShot(true);
        deadline->setTimerType(Qt::PreciseTimer);
        QObject::connect(deadline, &QTimer::timeout, [] { WindowStep::FinishHeldHides(); });
        return deadline;
    }();
    return *timer;
}

} // namespace

WindowStep::WindowStep(Window& window) : window_(window) {}

WindowStep::~WindowStep() {
    std::erase(hiding(), this);
}

bool WindowStep::IsCommit(const QEvent* event) {
    return event->type() == CommitEvent;
}

bool WindowStep::visibleAsSet() const {
    return (window_.widget().isVisible() && hold_ != Hold::Hide) || hold_ == Hold::Show;
}

void WindowStep::setVisible(bool visible) {
    QWidget& widget = window_.widget();
    if (!visible) {
        raiseHeld_ = false;
        detail::StopAwaitingPaint(&widget);
        if (hold_ == Hold::Hide)
            return;
        hold_ = Hold::None;
        if (holdsHide()) {
            hold_ = Hold::Hide;
            hiding().push_back(this);
            if (!hideDeadline().isActive())
                hideDeadline().start(timing::HideHoldMilliseconds);
            return;
        }
        applyHeldChanges();
        forgetPicture();
        window_.mapNow(false);
        return;
    }
    if (hold_ == Hold::Hide) {
        // Shown again before it left the screen: it stays, with what changed meanwhile.
        hold_ = Hold::None;
        std::erase(hiding(), this);
        requestCommit();
        return;
    }
    if (visibleAsSet())
        return;
    detail::AwaitPaint(&widget);
    // Mapped with its first outline and picture at the next commit.
    hold_ = Hold::Show;
    QCoreApplication::postEvent(&widget, new QEvent(CommitEvent));
}

void WindowStep::raise() {
    if (hold_ == Hold::Show)
        raiseHeld_ = true;
    else
        window_.widget().raise();
}

bool WindowStep::holdsChanges() const {
    return visibleAsSet() || hold_ == Hold::Hide;
}

bool WindowStep::holdsHide() {
    return window_.mayHoldHide() && window_.widget().isVisible() && decideOwnPictures();
}

void WindowStep::finishHide() {
    hold_ = Hold::None;
    picturePending_ = false;
    forgetPicture();
    window_.mapNow(false);
    applyHeldChanges();
}

void WindowStep::FinishHeldHides() {
    hideDeadline().stop();
    for (WindowStep* step : std::exchange(hiding(), {}))
        step->finishHide();
}

void WindowStep::drop() {
    hold_ = Hold::None;
    raiseHeld_ = false;
    picturePending_ = false;
    heldPlace_.reset();
    heldShape_.reset();
    forgetPicture();
    std::erase(hiding(), this);
    detail::StopAwaitingPaint(&window_.widget());
}

QRect WindowStep::placement(const QRect& current) const {
    return heldPlace_ ? *heldPlace_ : current;
}

void WindowStep::place(const QRect& pixels) {
    if (!holdsChanges()) {
        heldPlace_.reset();
        window_.placeNow(pixels);
        return;
    }
    if (heldPlace_ ? pixels == *heldPlace_ : window_.standsAt(pixels))
        return;
    heldPlace_ = pixels;
    // The drawing surface takes the new size at once; the window takes it with its picture.
    window_.resizeImage();
    requestCommit();
}

void WindowStep::applyShape(const QRegion* shape) {
    if (!holdsChanges()) {
        heldShape_.reset();
        window_.shapeNow(shape);
        return;
    }
    heldShape_ = shape != nullptr ? std::optional<QRegion>(*shape) : std::nullopt;
    requestCommit();
}

bool WindowStep::decideOwnPictures() {
    const bool own = CurrentNativeFrame().PutsPictures() && window_.showsImageAlone();
    // The toolkit's window buffer missed the pictures put straight: it is painted again whole.
    if (ownPictures_ && !own)
        window_.widget().update();
    ownPictures_ = own;
    return own;
}

void WindowStep::requestCommit() {
    if (!decideOwnPictures()) {
        window_.widget().update();
        return;
    }
    if (picturePending_)
        return;
    picturePending_ = true;
    QCoreApplication::postEvent(&window_.widget(), new QEvent(CommitEvent));
}

bool WindowStep::imageChanged() {
    if (hold_ == Hold::Hide)
        return true; // put whole if it is shown again
    if (decideOwnPictures() && visibleAsSet()) {
        requestCommit();
        return true;
    }
    return false;
}

void WindowStep::applyHeldChanges() {
    if (heldPlace_) {
        const QRect pixels = *heldPlace_;
        heldPlace_.reset();
        window_.placeNow(pixels);
    }
    if (heldShape_) {
        const std::optional<QRegion> shape = *heldShape_;
        heldShape_.reset();
        window_.shapeNow(shape ? &*shape : nullptr);
    }
}

void WindowStep::commit() {
    if (hold_ == Hold::Hide)
        return; // the changes go on with the hide
    const bool picturePending = std::exchange(picturePending_, false);
    if (hold_ != Hold::Show && !heldPlace_ && !heldShape_ && !picturePending)
        return;
    QWidget& widget = window_.widget();
    WholeStep step(widget);
    applyHeldChanges();
    const bool mapping = hold_ == Hold::Show;
    if (mapping) {
        FinishHeldHides();
        hold_ = Hold::None;
        forgetPicture();
        window_.mapNow(true);
        if (raiseHeld_)
            widget.raise();
        raiseHeld_ = false;
    }
    // The toolkit paints and flushes an exposed window at once, within the step. It does not paint
    // a window it has not seen exposed yet (one mapped a moment ago); that one's picture goes
    // straight to the window.
    const bool exposed =
        !mapping && widget.windowHandle() != nullptr && widget.windowHandle()->isExposed();
    const QRect box = window_.outlineBox();
    if ((exposed && !decideOwnPictures()) || !putFrame(box))
        widget.repaint(box);
}

// A window just mapped shows what lies beneath it until the toolkit paints it at its first
// expose; putting its picture straight after the map, in the same step, shows both together.
bool WindowStep::putFrame(const QRect& area) {
    QWidget& widget = window_.widget();
    NativeFrame& frame = CurrentNativeFrame();
    if (!frame.PutsPictures())
        return false;
    const double ratio = widget.devicePixelRatioF();
    const QRect outlineBox = window_.outlineBox();
    const QRect box = area & outlineBox;
    if (box.isEmpty())
        return true;
    const bool ownPictures = decideOwnPictures();
    if (ownPictures || ratio != std::floor(ratio)) {
        // The persistent image alone, in device pixels: at a fractional ratio the toolkit's
        // rendering does not fall on whole device pixels, the surface does (child controls follow
        // at the toolkit's paint).
        const QRect device = win32::DeviceRect(box, ratio);
        QImage pixels(device.size(), QImage::Format_RGB32);
        pixels.setDevicePixelRatio(ratio);
        {
            QPainter painter(&pixels);
            painter.translate(-device.left() / ratio, -device.top() / ratio);
            window_.paintImage(painter, box);
        }
        // A window with controls has them painted at its expose: that one must come through.
        if (ownPictures && box == outlineBox)
            return putWholePicture(pixels, device.topLeft());
        forgetPicture();
        return frame.PutPixels(widget, pixels, device.topLeft());
    }
    forgetPicture();
    QImage pixels(box.size() * int(ratio), QImage::Format_RGB32);
    pixels.setDevicePixelRatio(ratio);
    widget.render(&pixels, QPoint(), QRegion(box), QWidget::RenderFlags(QWidget::DrawChildren));
    return frame.PutPixels(widget, pixels, box.topLeft() * int(ratio));
}

bool WindowStep::putWholePicture(const QImage& pixels, const QPoint& at) {
    QWidget& widget = window_.widget();
    NativeFrame& frame = CurrentNativeFrame();
    const QRect area(at, pixels.size());
    const QRegion outline = window_.outlineShape();
    const bool stillShown =
        !shownPicture_.isNull() && !outline.isEmpty() && !shownOutline_.isEmpty();
    QRect band = area;
    if (stillShown) {
        band = ChangedBand(shownPicture_, shownArea_, pixels, area);
        // Where the outline grew the window has shown nothing yet.
        const QRegion added = outline - shownOutline_;
        band |= win32::DeviceRect(added.boundingRect(), widget.devicePixelRatioF()) & area;
    }
    shownPicture_ = pixels;
    shownArea_ = area;
    shownOutline_ = outline;
    // The line-up adds one figure a step: the figures already shown need not travel again. With
    // the rest of the window as it was, the band completes the whole picture.
    const bool put =
        band.isEmpty() ||
        (stillShown && band != area
             ? frame.PutWholePicture(widget, pixels.copy(band.translated(-area.topLeft())),
                                     band.topLeft())
             : frame.PutWholePicture(widget, pixels, at));
    if (!put)
        forgetPicture();
    return put;
}

void WindowStep::forgetPicture() {
    shownPicture_ = QImage();
    shownArea_ = QRect();
    shownOutline_ = QRegion();
}

bool WindowStep::answerExpose() {
    QWidget& widget = window_.widget();
    if (!widget.windowHandle()->isExposed() || !decideOwnPictures())
        return false;
    if (!CurrentNativeFrame().ExposuresAnswered(widget)) {
        // What the window system lost is not known here: the picture goes whole.
        forgetPicture();
        if (!putFrame(window_.outlineBox()))
            return false;
    }
    detail::StopAwaitingPaint(&widget);
    return true;
}

} // namespace forms
