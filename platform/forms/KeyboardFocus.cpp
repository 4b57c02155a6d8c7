#include "platform/forms/KeyboardFocus.h"

#include "platform/forms/ClickInProgress.h"
#include "platform/forms/Events.h"
#include "platform/forms/Form.h"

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
    // The request follows the close of the menu or dialog on the connection, so the window
    // manager hears it after the close and has the last word: no wait for its own choice.
    TakeKeyboardFocus(*home);
    if (home->focusWidget() == nullptr)
        home->setFocus(Qt::OtherFocusReason);
}

} // namespace forms
