#include "platform/forms/Form.h"

#include "platform/forms/ClickInProgress.h"
#include "platform/forms/NativeDesktop.h"
#include "platform/forms/NativeFrame.h"
#include "platform/forms/PictureBox.h"
#include "platform/forms/Screen.h"
#include "platform/forms/TaskbarRows.h"

#include <QCloseEvent>
#include <QCoreApplication>
#include <QEventLoop>
#include <QMouseEvent>
#include <QPointer>
#include <QWindow>

#include <algorithm>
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

void forget(std::vector<Form*>& forms, Form* form) {
    forms.erase(std::remove(forms.begin(), forms.end(), form), forms.end());
}

Qt::WindowFlags flagsFor(FormStyle style) {
    if (style == FormStyle::FixedDialog)
        return Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
               Qt::WindowCloseButtonHint | Qt::MSWindowsFixedSizeDialogHint;
    // Undecorated, as a utility window (which window managers neither shadow nor list), above
    // the others; its place is asked as the program's own, which window managers keep.
    if (style == FormStyle::KeyboardPanel)
        return Qt::Window | Qt::FramelessWindowHint | Qt::Tool | Qt::WindowStaysOnTopHint |
               Qt::NoDropShadowWindowHint;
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

} // namespace

Form::Form(const QString& name, FormStyle style, WindowReuse reuse)
    : Canvas(nullptr), style_(style), reuse_(reuse),
      accessibleRole_(style == FormStyle::FixedDialog ? AccessibleRole::Dialog
                                                      : AccessibleRole::Window) {
    setObjectName(name);
    setWindowFlags(flagsFor(style));
    setAttribute(Qt::WA_DeleteOnClose, false);
    setAttribute(Qt::WA_QuitOnClose, false);
    loaded().push_back(this);
}

Form::~Form() {
    runUnloadCleanups();
    forget(loaded(), this);
    step_.drop();
}

void Form::prepareNativeWindow() {
    if (nativePrepared_)
        return;
    nativePrepared_ = true;
    // The skip-taskbar state must be on the window before it is first mapped.
    NativeDesktop& desktop = CurrentNativeDesktop();
    desktop.KeepOutOfTaskbar(*this);
    winId();
    setOutline(outline());
    windowHandle()->installEventFilter(this);
    // The X server keeps the pixels of a window with controls while it is covered, so that the
    // controls' own places are whole the moment a list closes over them.
    if (HasControls(*this))
        desktop.KeepContentsWhenCovered(*this);
}

void Form::setOutline(const QRegion& outline) {
    CurrentNativeFrame().SetOutline(*this, outline);
}

QRect Form::outlineBox() const {
    return outline().isEmpty() ? rect() : outline().boundingRect() & rect();
}

void Form::SetVisible(bool visible) {
    if (unloaded_)
        return;
    if (visible)
        prepareNativeWindow();
    step_.setVisible(visible);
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
    SetVisible(true);
    step_.raise();
}

void Form::ShowModal() {
    if (unloaded_)
        return;
    setWindowModality(Qt::ApplicationModal);
    // Unloading the form while it is shown, or inside its loop, may delete it before this returns.
    const QPointer<Form> self(this);
    Show();
    if (!self || !VisibleAsSet())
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

QRect Form::placement() const {
    return step_.placement(standing());
}

void Form::place(const QRect& pixels) {
    // The row is worked out where the game places the window, for the screen it places it on.
    if (style_ == FormStyle::Borderless)
        deviceTop_ = StandingDeviceTop(pixels.top());
    step_.place(pixels);
}

bool Form::standsAt(const QRect& pixels) const {
    if (onOwnRow_)
        return onOwnRow_->place == pixels && onOwnRow_->row == deviceTop_;
    return Canvas::placement() == pixels && !deviceTop_;
}

void Form::placeNow(const QRect& pixels) {
    if (onOwnRow_ && standsAt(pixels))
        return;
    const bool wasOnOwnRow = std::exchange(onOwnRow_, std::nullopt).has_value();
    Canvas::place(pixels);
    if (deviceTop_)
        standOnDeviceRow(pixels);
    else if (wasOnOwnRow && isWindow())
        // The toolkit's row is right again, but a place it already holds moves nothing.
        CurrentNativeFrame().StandOnDeviceRow(*this, ToolkitDeviceTop(pixels.top()));
}

void Form::mapNow(bool visible) {
    Canvas::setVisible(visible);
    // The toolkit places a window moved while it was hidden as it maps it.
    if (visible && deviceTop_)
        standOnDeviceRow(standing());
}

void Form::standOnDeviceRow(const QRect& pixels) {
    // A hidden window takes its place from the toolkit when it is mapped.
    if (!deviceTop_ || !testAttribute(Qt::WA_WState_Created) || !isVisible())
        return;
    CurrentNativeFrame().StandOnDeviceRow(*this, *deviceTop_);
    onOwnRow_ = OwnRow{pixels, *deviceTop_};
}

void Form::applyShape(const QRegion* shape) {
    step_.applyShape(shape);
}

void Form::surfaceChanged(const QRect& area) {
    if (!step_.imageChanged())
        Canvas::surfaceChanged(area);
}

bool Form::showsImageAlone() const {
    if (!IsBorderless())
        return false;
    for (const QObject* child : children()) {
        const auto* control = qobject_cast<const QWidget*>(child);
        if (control != nullptr && !control->isWindow() && control->isVisibleTo(this) &&
            control->geometry().intersects(rect()))
            return false;
    }
    return true;
}

// A window that puts its own pictures is also shown by them when the window system exposes it:
// the toolkit would send its window buffer, which never saw those pictures.
bool Form::eventFilter(QObject* watched, QEvent* event) {
    const bool exposing = event->type() == QEvent::Expose || event->type() == QEvent::Paint;
    if (exposing && watched == windowHandle() && !unloaded_ && step_.answerExpose())
        return true;
    return Canvas::eventFilter(watched, event);
}

bool Form::event(QEvent* event) {
    if (WindowStep::IsCommit(event)) {
        if (!unloaded_)
            step_.commit();
        return true;
    }
    if (event->type() == QEvent::UpdateRequest)
        step_.commit();
    return Canvas::event(event);
}

void Form::paintEvent(QPaintEvent* event) {
    Canvas::paintEvent(event);
    detail::StopAwaitingPaint(this);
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
    step_.drop();
    OnUnload();
    runUnloadCleanups();
    forget(loaded(), this);
    Canvas::setVisible(false);
    if (modalLoop_ != nullptr)
        modalLoop_->quit();
    ReleaseHandles();
    if (reuse_ == WindowReuse::KeepForNextLoad && CurrentNativeFrame().KeepsWindows()) {
        // Nothing of this load reaches the next: its controls go, and so do the steps and
        // paints it still has on the way.
        for (QWidget* control : findChildren<QWidget*>(Qt::FindDirectChildrenOnly))
            if (!control->isWindow()) {
                control->setParent(nullptr);
                control->deleteLater();
            }
        QCoreApplication::removePostedEvents(this);
        detail::KeepSpare(*this);
        return;
    }
    // Deleting at once could pull the window from under the handler that unloads it (a button's
    // click); the game deletes it at its next processing of events.
    deleteLater();
}

void Form::Reload() {
    unloaded_ = false;
    tag_.clear();
    setWindowModality(Qt::NonModal);
    ResetToNew();
    loaded().push_back(this);
    Design();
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
    const ClickInProgress click;
    const QPointF position = event->position();
    MouseDown(buttonCode(event->button()), shiftCode(event->modifiers()),
              float(position.x()) * Screen::TwipsPerPixelX(),
              float(position.y()) * Screen::TwipsPerPixelY());
}

void Form::closeEvent(QCloseEvent* event) {
    event->ignore();
    CloseRequested();
}

std::vector<Form*> LoadedForms() {
    return loaded();
}

} // namespace forms
