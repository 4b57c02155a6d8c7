#include "platform/forms/Form.h"

#include "platform/forms/NativeShape.h"
#include "platform/forms/NativeWindow.h"
#include "platform/forms/PictureBox.h"
#include "platform/forms/Screen.h"

#include <QCloseEvent>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QGuiApplication>
#include <QMouseEvent>
#include <QPointer>

#include <algorithm>

namespace forms {
namespace {

std::vector<Form*>& loaded() {
    static std::vector<Form*> forms;
    return forms;
}

// Forms shown but not yet painted.
std::vector<Form*>& awaitingPaint() {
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

// How long a newly shown window may take to be exposed before the program goes on.
constexpr int ExposeWaitMilliseconds = 100;

} // namespace

Form::Form(const QString& name, FormStyle style) : Canvas(nullptr) {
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
}

void Form::prepareNativeWindow() {
    if (nativePrepared_)
        return;
    nativePrepared_ = true;
    // The skip-taskbar state must be on the window before it is first mapped.
    detail::KeepOutOfTaskbar(this);
    detail::MatchDeviceShape(this);
}

void Form::SetVisible(bool visible) {
    if (unloaded_)
        return;
    if (!visible) {
        applyPendingShape();
        forget(awaitingPaint(), this);
        setVisible(false);
        return;
    }
    if (isVisible())
        return;
    prepareNativeWindow();
    awaitingPaint().push_back(this);
    setVisible(true);
}

void Form::Show() {
    if (unloaded_)
        return;
    if (isVisible()) {
        raise();
        return;
    }
    SetVisible(true);
    raise();
    WaitForNewWindowsPainted();
}

void WaitForNewWindowsPainted() {
    if (awaitingPaint().empty())
        return;
    QElapsedTimer timer;
    timer.start();
    while (!awaitingPaint().empty() && timer.elapsed() < ExposeWaitMilliseconds)
        QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents, 5);
    awaitingPaint().clear();
}

void Form::ShowModal() {
    if (unloaded_)
        return;
    setWindowModality(Qt::ApplicationModal);
    // Unloading the form while it is shown, or inside its loop, may delete it before this returns.
    const QPointer<Form> self(this);
    Show();
    if (!self || !isVisible())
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

// On a window system that shows frames, the shape of a shown window changes in the same step
// as its picture: the shape is handed to the window system just before the paint that brings the
// new picture to the screen, so both reach the display server in one batch. Sent at once, the
// shape would go out at the next flush of the connection, one event pass before the picture, and
// the screen would show the old picture in the new outline meanwhile. A hidden window has no
// frame to keep whole and takes its shape at once.
void Form::applyShape(const QRegion* shape) {
    static const bool showsFrames = QGuiApplication::platformName() != QLatin1String("offscreen") &&
                                    QGuiApplication::platformName() != QLatin1String("minimal");
    if (!showsFrames || !isVisible()) {
        pendingShape_.reset();
        Canvas::applyShape(shape);
        return;
    }
    pendingShape_ = shape != nullptr ? std::optional<QRegion>(*shape) : std::nullopt;
    update();
}

void Form::applyPendingShape() {
    if (!pendingShape_)
        return;
    const std::optional<QRegion> shape = *pendingShape_;
    pendingShape_.reset();
    Canvas::applyShape(shape ? &*shape : nullptr);
}

bool Form::event(QEvent* event) {
    if (event->type() == QEvent::UpdateRequest)
        applyPendingShape();
    return Canvas::event(event);
}

void Form::paintEvent(QPaintEvent* event) {
    Canvas::paintEvent(event);
    forget(awaitingPaint(), this);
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
    OnUnload();
    runUnloadCleanups();
    forget(loaded(), this);
    forget(awaitingPaint(), this);
    hide();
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
