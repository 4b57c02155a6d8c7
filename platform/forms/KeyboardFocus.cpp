#include "platform/forms/KeyboardFocus.h"

#include "platform/forms/ClickInProgress.h"
#include "platform/forms/Events.h"
#include "platform/forms/Form.h"
#include "platform/forms/NativeDesktop.h"

#include <QApplication>
#include <QEvent>
#include <QGuiApplication>
#include <QPointer>

namespace forms {
namespace {

class ClickFocus final : public QObject {
public:
    QPointer<Form> home;

    bool eventFilter(QObject* receiver, QEvent* event) override {
        // Input held by a wait is seen again when it is delivered.
        if (event->type() != QEvent::MouseButtonPress || !home || ServingWindowSystem())
            return false;
        auto* widget = qobject_cast<QWidget*>(receiver);
        auto* form = widget != nullptr ? qobject_cast<Form*>(widget->window()) : nullptr;
        if (form != nullptr && form->IsBorderless() && QApplication::activeWindow() != home)
            TakeKeyboardFocus(*home);
        return false;
    }
};

ClickFocus& clickFocus() {
    static ClickFocus* instance = [] {
        auto* filter = new ClickFocus;
        filter->setParent(qApp);
        qApp->installEventFilter(filter);
        return filter;
    }();
    return *instance;
}

} // namespace

// For a window the window manager manages, the toolkit asks the window manager to make it the
// active window, with the time of the player's latest input; the window manager decides.
void TakeKeyboardFocus(Form& form) {
    form.activateWindow();
}

void SetKeyboardHome(Form* home) {
    clickFocus().home = home;
}

bool HasKeyboardFocus() {
    return QGuiApplication::focusWindow() != nullptr;
}

KeyboardFocusReturn::KeyboardFocusReturn()
    : hadFocus_(HasKeyboardFocus() || ClickInProgress::Any()) {}

KeyboardFocusReturn::~KeyboardFocusReturn() {
    Form* home = clickFocus().home;
    if (!hadFocus_ || home == nullptr || !home->isVisible())
        return;
    // The window manager decides, and may hand the keys on itself when a dialog goes (Xfwm4
    // gives them to the top window of the dialog's layer), stamped with the time of the latest
    // event it saw. A request it handles before it has let go of the dialog is lost to that
    // choice, and the server ignores a request stamped earlier than the focus's last change: the
    // toolkit stamps ours with the time of the player's key press, which the program's own answer
    // to that press may already have passed. So the request goes once the window manager has let
    // go of the dialog, stamped with the time of its word of that.
    CurrentNativeDesktop().AfterClosedWindowsAreLetGo([home = QPointer<Form>(home)] {
        if (home && home->isVisible())
            TakeKeyboardFocus(*home);
    });
    if (home->focusWidget() == nullptr)
        home->setFocus(Qt::OtherFocusReason);
}

} // namespace forms
