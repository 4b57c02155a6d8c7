#include "platform/forms/KeyboardFocus.h"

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

void TakeKeyboardFocus(Form& form) {
    NativeDesktop& desktop = CurrentNativeDesktop();
    desktop.FollowClicksElsewhere();
    form.activateWindow();
    desktop.GiveInputFocus(form);
}

void SetKeyboardHome(Form* home) {
    clickFocus().home = home;
}

bool HasKeyboardFocus() {
    return QGuiApplication::focusWindow() != nullptr;
}

KeyboardFocusReturn::KeyboardFocusReturn() : hadFocus_(HasKeyboardFocus()) {}

KeyboardFocusReturn::~KeyboardFocusReturn() {
    Form* home = clickFocus().home;
    if (!hadFocus_ || home == nullptr || !home->isVisible())
        return;
    // A window manager gives the keyboard to one of the windows it manages when a dialog
    // closes, never to a window that bypasses it: that is taken back once it has.
    CurrentNativeDesktop().AwaitWindowManagerAfterClose();
    TakeKeyboardFocus(*home);
    if (home->focusWidget() == nullptr)
        home->setFocus(Qt::OtherFocusReason);
}

} // namespace forms
