#include "platform/forms/Accessibility.h"

#include "platform/forms/Form.h"

#include <QAbstractItemView>
#include <QAccessibleWidget>
#include <QComboBox>
#include <QLabel>
#include <QTimer>

namespace forms {
namespace {

// Marks a text line made a notice.
const char* const NoticeProperty = "zivoNotice";

void (*announcementObserver)(QObject&) = nullptr;

// Screen readers read a notification when it is shown, whether or not it has the focus; that is
// how what a window or a text line newly shows reaches the player, who cannot see it appear.
QAccessible::Role qtRoleOf(AccessibleRole role) {
    switch (role) {
    case AccessibleRole::Window:
        return QAccessible::Window;
    case AccessibleRole::Picture:
        return QAccessible::Graphic;
    case AccessibleRole::Text:
    case AccessibleRole::Balloon:
        return QAccessible::Notification;
    case AccessibleRole::Dialog:
        return QAccessible::Dialog;
    }
    return QAccessible::Window;
}

class FormAccessible final : public QAccessibleWidget {
public:
    explicit FormAccessible(Form* form)
        : QAccessibleWidget(form, qtRoleOf(form->GetAccessibleRole())) {}

    Form* form() const { return static_cast<Form*>(widget()); }

    QAccessible::Role role() const override { return qtRoleOf(form()->GetAccessibleRole()); }

    // A window's caption is often an internal title; only a dialog is read by its caption.
    QString text(QAccessible::Text kind) const override {
        if (kind == QAccessible::Name) {
            const QString name = form()->accessibleName();
            if (!name.isEmpty() || form()->GetAccessibleRole() != AccessibleRole::Dialog)
                return name;
        }
        return QAccessibleWidget::text(kind);
    }

    // Pictures, texts and balloons are read as a whole; their drawing surfaces are no parts a
    // person can work.
    int childCount() const override {
        return holdsControls() ? QAccessibleWidget::childCount() : 0;
    }
    QAccessibleInterface* child(int index) const override {
        return holdsControls() ? QAccessibleWidget::child(index) : nullptr;
    }
    int indexOfChild(const QAccessibleInterface* child) const override {
        return holdsControls() ? QAccessibleWidget::indexOfChild(child) : -1;
    }

private:
    bool holdsControls() const {
        const AccessibleRole role = form()->GetAccessibleRole();
        return role == AccessibleRole::Window || role == AccessibleRole::Dialog;
    }
};

// A text line read by its text, as a notification.
class NoticeAccessible final : public QAccessibleWidget {
public:
    explicit NoticeAccessible(QLabel* line) : QAccessibleWidget(line, QAccessible::Notification) {}

    QString text(QAccessible::Text kind) const override {
        if (kind == QAccessible::Name)
            return static_cast<QLabel*>(widget())->text();
        return QAccessibleWidget::text(kind);
    }
};

QAccessibleInterface* formInterface(const QString&, QObject* object) {
    if (auto* form = qobject_cast<Form*>(object))
        return new FormAccessible(form);
    if (auto* line = qobject_cast<QLabel*>(object); line && line->property(NoticeProperty).toBool())
        return new NoticeAccessible(line);
    return nullptr;
}

// Tells a screen reader that the open list's current entry has the focus, once the list has it.
class OpenedEntryReader final : public QObject {
public:
    explicit OpenedEntryReader(QAbstractItemView* view) : QObject(view), view_(view) {
        view->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject*, QEvent* event) override {
        if (event->type() == QEvent::FocusIn)
            // After the list's own news of its focus, which a screen reader reads first.
            QTimer::singleShot(0, this, [this] { readCurrentEntry(); });
        return false;
    }

private:
    void readCurrentEntry() {
        const int row = view_->currentIndex().row();
        if (row < 0 || !view_->isVisible() || !view_->hasFocus())
            return;
        QAccessibleEvent focus(view_, QAccessible::Focus);
        focus.setChild(row);
        QAccessible::updateAccessibility(&focus);
    }

    QAbstractItemView* view_;
};

} // namespace

void ReadEntryWhenOpened(QComboBox& list) {
    new OpenedEntryReader(list.view());
}

void MakeNotice(QLabel& line) {
    detail::InstallFormAccessibility();
    line.setProperty(NoticeProperty, true);
    // The toolkit may have described the line already, as a plain label, while it was made;
    // that description is dropped so that the next one is made as a notice.
    QAccessibleInterface* described = QAccessible::queryAccessibleInterface(&line);
    if (described != nullptr && described->role() != QAccessible::Notification)
        QAccessible::deleteAccessibleInterface(QAccessible::uniqueId(described));
}

void ShowText(QLabel& line, const QString& text) {
    if (line.text() == text)
        return;
    line.setText(text);
    if (line.property(NoticeProperty).toBool())
        Announce(line);
}

void Announce(QObject& notice) {
    auto* widget = qobject_cast<QWidget*>(&notice);
    if (widget == nullptr || !widget->isVisible())
        return;
    // A notice is read when it is shown: telling that it shows again reads its present text.
    QAccessibleEvent shown(&notice, QAccessible::ObjectShow);
    QAccessible::updateAccessibility(&shown);
    if (announcementObserver != nullptr)
        announcementObserver(notice);
}

namespace detail {

void SetAnnouncementObserver(void (*observer)(QObject&)) {
    announcementObserver = observer;
}

void KeepAccessibleForLateScreenReaders() {
    // On Linux the toolkit looks at the accessibility bus's status (is a screen reader or other
    // assistive technology running?) once, when its bridge starts, and never again: a screen
    // reader started after that would find no game. So the bridge joins the bus whenever the
    // session has one, also one that appears later. Until a screen reader listens, the bridge
    // sends next to nothing: it tells only of the kinds of events that a listener has asked for.
    // Someone who set the variable keeps their choice.
    if (!qEnvironmentVariableIsSet("QT_LINUX_ACCESSIBILITY_ALWAYS_ON"))
        qputenv("QT_LINUX_ACCESSIBILITY_ALWAYS_ON", "1");
}

void InstallFormAccessibility() {
    static const bool installed = [] {
        QAccessible::installFactory(formInterface);
        return true;
    }();
    (void)installed;
}

} // namespace detail
} // namespace forms
