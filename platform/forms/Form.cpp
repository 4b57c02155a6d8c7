#include "platform/forms/Form.h"

#include "platform/DevicePixels.h"
#include "platform/forms/NativeFrame.h"
#include "platform/forms/NativeWindow.h"
#include "platform/forms/PictureBox.h"
#include "platform/forms/Screen.h"

#include <QCloseEvent>
#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QEventLoop>
#include <QGuiApplication>
#include <QImage>
#include <QMouseEvent>
#include <QPainter>
#include <QPointer>
#include <QTimer>
#include <QWindow>

#include <algorithm>
#include <cmath>
#include <utility>

namespace forms {
namespace {

// Controls of the toolkit's own (buttons, lists, labels), not canvases.
bool HasControls(const QWidget& window) {
    for (const QObject* child : window.children())
        if (child->isWidgetType() && qobject_cast<const Canvas*>(child) == nullptr &&
            !static_cast<const QWidget*>(child)->isWindow())
            return true;
    return false;
}

std::vector<Form*>& loaded() {
    static std::vector<Form*> forms;
    return forms;
}

// Forms shown but not yet painted.
std::vector<Form*>& awaitingPaint() {
    static std::vector<Form*> forms;
    return forms;
}

// Forms hidden whose windows are still mapped.
std::vector<Form*>& hiding() {
    static std::vector<Form*> forms;
    return forms;
}

// A held hide is done within a frame of the screen at the latest, whatever loop runs meanwhile.
constexpr int HideHoldMilliseconds = 16;

QTimer& hideDeadline() {
    static QTimer* timer = [] {
        auto* deadline = new QTimer(QCoreApplication::instance());
        deadline->setSingleShot(true);
        deadline->setTimerType(Qt::PreciseTimer);
        QObject::connect(deadline, &QTimer::timeout, [] { FinishHeldHides(); });
        return deadline;
    }();
    return *timer;
}

std::vector<std::function<void()>>& afterFirstWindows() {
    static std::vector<std::function<void()>> tasks;
    return tasks;
}

void forget(std::vector<Form*>& forms, Form* form) {
    forms.erase(std::remove(forms.begin(), forms.end(), form), forms.end());
}

Qt::WindowFlags flagsFor(FormStyle style) {
    if (style == FormStyle::FixedDialog)
        return Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
               Qt::WindowCloseButtonHint | Qt::MSWindowsFixedSizeDialogHint;
    // The window manager neither places nor decorates these windows: they stand exactly where
    // the game puts them, also over a taskbar's reserved edge, and above other windows.
    return Qt::Window | Qt::FramelessWindowHint | Qt::Tool | Qt::WindowStaysOnTopHint |
           Qt::X11BypassWindowManagerHint | Qt::NoDropShadowWindowHint;
}

int buttonCode(Qt::MouseButton button) {
    switch (button) {
    case Qt::LeftButton:
        return LeftButton;
    case Qt::RightButton:
        return RightButton;
    case Qt::MiddleButton:
        return MiddleButton;
    default:
        return 0;
    }
}

int shiftCode(Qt::KeyboardModifiers modifiers) {
    return (modifiers & Qt::ShiftModifier ? 1 : 0) | (modifiers & Qt::ControlModifier ? 2 : 0) |
           (modifiers & Qt::AltModifier ? 4 : 0);
}

// Asks a form to hand on what it holds (see holdsChanges).
const QEvent::Type CommitEvent = QEvent::Type(QEvent::registerEventType());

// How long a newly shown window may take to be exposed before the program goes on.
constexpr int ExposeWaitMilliseconds = 100;

} // namespace

Form::Form(const QString& name, FormStyle style)
    : Canvas(nullptr), style_(style),
      accessibleRole_(style == FormStyle::FixedDialog ? AccessibleRole::Dialog
                                                      : AccessibleRole::Window) {
    detail::InstallFormAccessibility();
    setObjectName(name);
    setWindowFlags(flagsFor(style));
    setAttribute(Qt::WA_DeleteOnClose, false);
    setAttribute(Qt::WA_QuitOnClose, false);
    loaded().push_back(this);
}

Form::~Form() {
    runUnloadCleanups();
    forget(loaded(), this);
    forget(awaitingPaint(), this);
    forget(hiding(), this);
}

void Form::prepareNativeWindow() {
    if (nativePrepared_)
        return;
    nativePrepared_ = true;
    // The skip-taskbar state must be on the window before it is first mapped.
    detail::KeepOutOfTaskbar(this);
    if (showsFrames()) {
        winId();
        setOutline(outline());
        windowHandle()->installEventFilter(this);
        if (HasControls(*this))
            detail::KeepContentsWhenCovered(this);
    }
}

// On a window system the outline goes to the native window alone. As the toolkit's mask it would
// also cut every paint and flush into the outline's rectangles, hundreds of transfers for a
// window cut to ten figures; the window system clips one transfer of the outline's box as well.
void Form::setOutline(const QRegion& outline) {
    if (!showsFrames()) {
        Canvas::setOutline(outline);
        return;
    }
    if (QWindow* window = windowHandle()) {
        window->setMask(outline);
        detail::MatchDeviceShape(this, outline);
    }
}

QRect Form::outlineBox() const {
    return outline().isEmpty() ? rect() : outline().boundingRect() & rect();
}

void Form::SetVisible(bool visible) {
    if (unloaded_)
        return;
    if (!visible) {
        heldShow_ = false;
        heldRaise_ = false;
        forget(awaitingPaint(), this);
        if (heldHide_)
            return;
        if (holdsHide()) {
            heldHide_ = true;
            hiding().push_back(this);
            if (!hideDeadline().isActive())
                hideDeadline().start(HideHoldMilliseconds);
            return;
        }
        applyHeldChanges();
        Canvas::setVisible(false);
        return;
    }
    if (heldHide_) {
        // Shown again before it left the screen: it stays, with what changed meanwhile.
        heldHide_ = false;
        forget(hiding(), this);
        requestCommit();
        return;
    }
    if (Visible())
        return;
    prepareNativeWindow();
    awaitingPaint().push_back(this);
    if (showsFrames()) {
        // Mapped with its first outline and picture at the next processing of events.
        heldShow_ = true;
        QCoreApplication::postEvent(this, new QEvent(CommitEvent));
        return;
    }
    Canvas::setVisible(true);
}

void Form::setVisible(bool visible) {
    if (unloaded_) {
        // An unloaded form is never shown again, but still hides.
        if (!visible)
            Canvas::setVisible(false);
        return;
    }
    SetVisible(visible);
}

void Form::Show() {
    if (unloaded_)
        return;
    if (Visible()) {
        raiseWindow();
        return;
    }
    SetVisible(true);
    raiseWindow();
}

void Form::raiseWindow() {
    if (heldShow_)
        heldRaise_ = true;
    else
        raise();
}

void WaitForNewWindowsPainted() {
    if (awaitingPaint().empty())
        return;
    // Sleeps until the window system sends something, rather than asking again and again: the
    // paint comes after a round trip to the display server. The timer ends the wait at the
    // deadline.
    const QDeadlineTimer deadline(ExposeWaitMilliseconds);
    QTimer wake;
    wake.setSingleShot(true);
    wake.start(ExposeWaitMilliseconds);
    while (!awaitingPaint().empty() && !deadline.hasExpired())
        QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents |
                                        QEventLoop::WaitForMoreEvents);
    awaitingPaint().clear();
    for (auto& task : std::exchange(afterFirstWindows(), {}))
        task();
}

void RunWhenFirstWindowsShown(std::function<void()> task) {
    afterFirstWindows().push_back(std::move(task));
}

void Form::ShowModal() {
    if (unloaded_)
        return;
    setWindowModality(Qt::ApplicationModal);
    // Unloading the form while it is shown, or inside its loop, may delete it before this returns.
    const QPointer<Form> self(this);
    Show();
    if (!self || !Visible())
        return;
    QEventLoop loop;
    modalLoop_ = &loop;
    loop.exec(QEventLoop::DialogExec);
    if (self)
        modalLoop_ = nullptr;
}

void Form::hideEvent(QHideEvent* event) {
    Canvas::hideEvent(event);
    if (modalLoop_ != nullptr)
        modalLoop_->quit();
}

// On a window system that shows frames, a shown window changes its place, its outline and its
// picture in one step. The game sets them one after another (size, outline, then picture), and
// the toolkit would send each to the display server at its next flush, so the screen could show
// the old picture in the new outline, or the old one cut by the new size, for an event pass. A
// shown window therefore holds a new place and outline, and hands them on, with the paint of its
// new picture, in one step that the display shows whole. A hidden window has no frame to keep
// whole and takes them at once.
bool Form::showsFrames() {
    static const bool frames = QGuiApplication::platformName() != QLatin1String("offscreen") &&
                               QGuiApplication::platformName() != QLatin1String("minimal");
    return frames;
}

bool Form::holdsChanges() const {
    return showsFrames() && (Visible() || heldHide_);
}

// A picture hidden on a window system stays on the screen until the next window is mapped, and
// leaves it in the same step: the game hides one picture and builds the next (the line-up gives
// way to smoke), and the screen would show neither for as long as that takes. It leaves when the
// program next waits, or after a frame of the screen, if no window is mapped before.
bool Form::holdsHide() {
    return !unloaded_ && modalLoop_ == nullptr && isVisible() && putsOwnFrames();
}

void Form::finishHide() {
    heldHide_ = false;
    framePending_ = false;
    Canvas::setVisible(false);
    applyHeldChanges();
}

void FinishHeldHides() {
    hideDeadline().stop();
    for (Form* form : std::exchange(hiding(), {}))
        form->finishHide();
}

QRect Form::placement() const {
    return heldPlace_ ? *heldPlace_ : Canvas::placement();
}

void Form::place(const QRect& pixels) {
    if (!holdsChanges()) {
        heldPlace_.reset();
        Canvas::place(pixels);
        return;
    }
    if (pixels == placement())
        return;
    heldPlace_ = pixels;
    // The drawing surface takes the new size at once; the window takes it with its picture.
    resizeSurface();
    requestCommit();
}

void Form::applyShape(const QRegion* shape) {
    if (!holdsChanges()) {
        heldShape_.reset();
        Canvas::applyShape(shape);
        return;
    }
    heldShape_ = shape != nullptr ? std::optional<QRegion>(*shape) : std::nullopt;
    requestCommit();
}

// A borderless window with no control standing in it shows nothing but its persistent image, so
// it puts its pictures straight onto its native window: no painting through the toolkit, no
// transfer through its window buffer, and no round trip to the display server before each
// picture, which the buffer's shared memory takes. When the window system asks for its picture
// again (the window uncovered), it puts it again itself (see eventFilter).
bool Form::putsOwnFrames() {
    bool own = showsFrames() && IsBorderless();
    for (const QObject* child : children()) {
        const auto* control = qobject_cast<const QWidget*>(child);
        if (control != nullptr && !control->isWindow() && control->isVisibleTo(this) &&
            control->geometry().intersects(rect()))
            own = false;
    }
    // A control came to stand in the window: the toolkit takes over, and its window buffer, which
    // missed the pictures put straight, is painted again whole.
    if (ownFrames_ && !own)
        update();
    ownFrames_ = own;
    return own;
}

void Form::requestCommit() {
    if (!putsOwnFrames()) {
        update();
        return;
    }
    if (framePending_)
        return;
    framePending_ = true;
    QCoreApplication::postEvent(this, new QEvent(CommitEvent));
}

void Form::surfaceChanged(const QRect& area) {
    if (heldHide_)
        return; // put whole if it is shown again
    if (putsOwnFrames() && Visible())
        requestCommit();
    else
        Canvas::surfaceChanged(area);
}

void Form::applyHeldChanges() {
    if (heldPlace_) {
        const QRect pixels = *heldPlace_;
        heldPlace_.reset();
        Canvas::place(pixels);
    }
    if (heldShape_) {
        const std::optional<QRegion> shape = *heldShape_;
        heldShape_.reset();
        Canvas::applyShape(shape ? &*shape : nullptr);
    }
}

void Form::commitHeldChanges() {
    if (heldHide_)
        return; // the changes go on with the hide
    const bool framePending = std::exchange(framePending_, false);
    if (!heldShow_ && !heldPlace_ && !heldShape_ && !framePending)
        return;
    detail::WholeStep step(this);
    applyHeldChanges();
    const bool mapping = heldShow_;
    if (mapping) {
        FinishHeldHides();
        heldShow_ = false;
        Canvas::setVisible(true);
        if (heldRaise_)
            raise();
        heldRaise_ = false;
    }
    // The toolkit paints and flushes an exposed window at once, within the step. It does not paint
    // a window it has not seen exposed yet (one mapped a moment ago); that one's picture goes
    // straight to the window.
    const bool exposed = !mapping && windowHandle() != nullptr && windowHandle()->isExposed();
    if ((exposed && !putsOwnFrames()) || !putFrame(outlineBox()))
        repaint(outlineBox());
}

// A window just mapped shows what lies beneath it until the toolkit paints it at its first
// expose; putting its picture straight after the map, in the same step, shows both together.
bool Form::putFrame(const QRect& area) {
    const double ratio = devicePixelRatioF();
    const QRect box = area & outlineBox();
    if (box.isEmpty())
        return true;
    const bool ownFrames = putsOwnFrames();
    if (ownFrames || ratio != std::floor(ratio)) {
        // The persistent image alone, in device pixels: at a fractional ratio the toolkit's
        // rendering does not fall on whole device pixels, the surface does (child controls follow
        // at the toolkit's paint).
        const QRect device = win32::DeviceRect(box, ratio);
        QImage pixels(device.size(), QImage::Format_RGB32);
        pixels.setDevicePixelRatio(ratio);
        {
            QPainter painter(&pixels);
            painter.translate(-device.left() / ratio, -device.top() / ratio);
            paintSurface(painter, box);
        }
        // A window with controls has them painted at its expose: that one must come through.
        return ownFrames && box == outlineBox()
                   ? detail::PutWholePicture(this, pixels, device.topLeft())
                   : detail::PutDevicePixels(this, pixels, device.topLeft());
    }
    QImage pixels(box.size() * int(ratio), QImage::Format_RGB32);
    pixels.setDevicePixelRatio(ratio);
    render(&pixels, QPoint(), QRegion(box), RenderFlags(DrawChildren));
    return detail::PutDevicePixels(this, pixels, box.topLeft() * int(ratio));
}

// A window that puts its own pictures is also shown by them when the window system exposes it:
// the toolkit would send its window buffer, which never saw those pictures.
bool Form::eventFilter(QObject* watched, QEvent* event) {
    const bool exposing = event->type() == QEvent::Expose || event->type() == QEvent::Paint;
    if (!exposing || watched != windowHandle() || unloaded_ || !windowHandle()->isExposed() ||
        !putsOwnFrames() || (!detail::ExposuresAnswered(this) && !putFrame(outlineBox())))
        return Canvas::eventFilter(watched, event);
    forget(awaitingPaint(), this);
    return true;
}

bool Form::event(QEvent* event) {
    if (event->type() == CommitEvent) {
        if (!unloaded_)
            commitHeldChanges();
        return true;
    }
    if (event->type() == QEvent::UpdateRequest)
        commitHeldChanges();
    return Canvas::event(event);
}

void Form::paintEvent(QPaintEvent* event) {
    Canvas::paintEvent(event);
    forget(awaitingPaint(), this);
}

void Form::SetAccessibleText(const QString& text) {
    if (accessibleName() != text)
        setAccessibleName(text);
}

void Form::SetUnloadCleanup(const std::string& key, std::function<void(Form&)> action) {
    unloadCleanups_[key] = std::move(action);
}

void Form::runUnloadCleanups() {
    auto cleanups = std::move(unloadCleanups_);
    unloadCleanups_.clear();
    for (auto& entry : cleanups)
        entry.second(*this);
}

void Form::QueryUnload(bool&, int) {}

void Form::MouseDown(int, int, float, float) {}

void Form::Unload() {
    if (unloaded_)
        return;
    bool cancel = false;
    QueryUnload(cancel, 0);
    if (cancel || unloaded_)
        return;
    unloaded_ = true;
    heldShow_ = false;
    heldHide_ = false;
    forget(hiding(), this);
    OnUnload();
    runUnloadCleanups();
    forget(loaded(), this);
    forget(awaitingPaint(), this);
    Canvas::setVisible(false);
    if (modalLoop_ != nullptr)
        modalLoop_->quit();
    ReleaseHandles();
    // Deleting at once could pull the window from under the handler that unloads it (a button's
    // click); the game deletes it at its next processing of events.
    deleteLater();
}

PictureBox* Form::AddPictureBox(const QString& name) {
    if (ControlNamed(name) != nullptr)
        return nullptr;
    auto* box = new PictureBox(this, name);
    box->show();
    return box;
}

PictureBox* Form::PictureBoxNamed(const QString& name) const {
    return findChild<PictureBox*>(name, Qt::FindDirectChildrenOnly);
}

QWidget* Form::ControlNamed(const QString& name) const {
    return findChild<QWidget*>(name, Qt::FindDirectChildrenOnly);
}

void Form::mousePressEvent(QMouseEvent* event) {
    event->accept();
    const QPointF position = event->position();
    MouseDown(buttonCode(event->button()), shiftCode(event->modifiers()),
              float(position.x()) * Screen::TwipsPerPixelX(),
              float(position.y()) * Screen::TwipsPerPixelY());
}

void Form::closeEvent(QCloseEvent* event) {
    event->ignore();
    Unload();
}

std::vector<Form*> LoadedForms() {
    return loaded();
}

Form* FindLoadedForm(const QString& name) {
    for (Form* form : loaded())
        if (form->Name() == name)
            return form;
    return nullptr;
}

} // namespace forms
