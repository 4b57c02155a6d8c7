#include "platform/forms/Accessibility.h"

#include "platform/forms/Form.h"
#include "platform/forms/MenuAccessibility.h"
#include "platform/forms/Reading.h"

#include <QAbstractItemView>
#include <QAccessibleWidget>
#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QPointer>
#include <QTimer>

#include <vector>

namespace forms {
namespace {

// Marks a text line made a notice, and holds what Tell gave it to say.
const char* const NoticeProperty = "zivoNotice";
const char* const ToldProperty = "zivoTold";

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

// A part of a picture (Form::AccessibleParts): read by its name, with no parts of its own. Not
// an object's interface, so that the window's own stays the one found for the window.
class PartAccessible final : public QAccessibleInterface {
public:
    PartAccessible(Form* form, int index) : form_(form), index_(index) {}

    bool isValid() const override {
        return form_ != nullptr && index_ < int(form_->AccessibleParts().size());
    }
    QObject* object() const override { return nullptr; }
    QWindow* window() const override { return form_ ? form_->windowHandle() : nullptr; }
    QAccessibleInterface* parent() const override {
        return form_ ? QAccessible::queryAccessibleInterface(form_.data()) : nullptr;
    }
    QAccessibleInterface* child(int) const override { return nullptr; }
    int childCount() const override { return 0; }
    int indexOfChild(const QAccessibleInterface*) const override { return -1; }
    QAccessibleInterface* childAt(int, int) const override { return nullptr; }
    QString text(QAccessible::Text kind) const override {
        return kind == QAccessible::Name && isValid()
                   ? SpokenForm(form_->AccessibleParts()[std::size_t(index_)].name)
                   : QString();
    }
    void setText(QAccessible::Text, const QString&) override {}
    QRect rect() const override {
        if (!isValid())
            return {};
        const QRect place = form_->AccessibleParts()[std::size_t(index_)].place;
        return QRect(form_->mapToGlobal(place.topLeft()), place.size());
    }
    QAccessible::Role role() const override { return QAccessible::Graphic; }
    QAccessible::State state() const override {
        QAccessible::State state;
        state.invisible = form_ == nullptr || !form_->isVisible();
        return state;
    }

private:
    QPointer<Form> form_;
    int index_;
};

class FormAccessible final : public QAccessibleWidget {
public:
    explicit FormAccessible(Form* form)
        : QAccessibleWidget(form, qtRoleOf(form->GetAccessibleRole())) {}
    ~FormAccessible() override { forgetParts(); }

    Form* form() const { return static_cast<Form*>(widget()); }

    QAccessible::Role role() const override { return qtRoleOf(form()->GetAccessibleRole()); }

    // A window's caption is often an internal title; only a dialog is read by its caption.
    QString text(QAccessible::Text kind) const override {
        if (kind == QAccessible::Name) {
            const QString name = form()->accessibleName();
            if (!name.isEmpty() || form()->GetAccessibleRole() != AccessibleRole::Dialog)
                return SpokenForm(name);
        }
        return SpokenForm(QAccessibleWidget::text(kind));
    }

    // Texts and balloons are read as a whole, and a picture by its parts; their drawing
    // surfaces are no parts a person can work.
    int childCount() const override {
        if (holdsControls())
            return QAccessibleWidget::childCount();
        return int(form()->AccessibleParts().size());
    }
    QAccessibleInterface* child(int index) const override {
        if (holdsControls())
            return QAccessibleWidget::child(index);
        if (index < 0 || index >= childCount())
            return nullptr;
        return QAccessible::accessibleInterface(partIds()[std::size_t(index)]);
    }
    int indexOfChild(const QAccessibleInterface* child) const override {
        if (holdsControls())
            return QAccessibleWidget::indexOfChild(child);
        const auto& ids = partIds();
        for (std::size_t index = 0; index < ids.size(); ++index)
            if (QAccessible::accessibleInterface(ids[index]) == child)
                return int(index);
        return -1;
    }

private:
    bool holdsControls() const {
        const AccessibleRole role = form()->GetAccessibleRole();
        return role == AccessibleRole::Window || role == AccessibleRole::Dialog;
    }

    // One interface for each part, made again when the parts are.
    const std::vector<QAccessible::Id>& partIds() const {
        if (madeFor_ != form()->AccessibleParts()) {
            forgetParts();
            madeFor_ = form()->AccessibleParts();
            for (int index = 0; index < int(madeFor_.size()); ++index)
                partIds_.push_back(
                    QAccessible::registerAccessibleInterface(new PartAccessible(form(), index)));
        }
        return partIds_;
    }
    void forgetParts() const {
        for (const QAccessible::Id id : partIds_)
            QAccessible::deleteAccessibleInterface(id);
        partIds_.clear();
        madeFor_.clear();
    }

    mutable std::vector<AccessiblePart> madeFor_;
    mutable std::vector<QAccessible::Id> partIds_;
};

// A text line read by its text, as a notification.
class NoticeAccessible final : public QAccessibleWidget {
public:
    explicit NoticeAccessible(QLabel* line) : QAccessibleWidget(line, QAccessible::Notification) {}

    QString text(QAccessible::Text kind) const override {
        if (kind == QAccessible::Name) {
            const QVariant told = widget()->property(ToldProperty);
            if (told.isValid())
                return told.toString();
            return SpokenForm(static_cast<QLabel*>(widget())->text());
        }
        return SpokenForm(QAccessibleWidget::text(kind));
    }
};

QAccessibleInterface* formInterface(const QString&, QObject* object) {
    if (QAccessibleInterface* menuPart = detail::MenuInterface(object))
        return menuPart;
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
    line.setProperty(ToldProperty, QVariant());
    line.setText(text);
    if (line.property(NoticeProperty).toBool())
        Announce(line);
}

void Tell(QLabel& line, const QString& reading) {
    line.setProperty(ToldProperty, reading);
    Announce(line);
}

void AnnounceShownNotices() {
    std::vector<QWidget*> lines;
    for (QWidget* window : QApplication::topLevelWidgets()) {
        auto* form = qobject_cast<Form*>(window);
        if (form == nullptr || !form->isVisible())
            continue;
        const AccessibleRole role = form->GetAccessibleRole();
        if (role == AccessibleRole::Text || role == AccessibleRole::Balloon)
            Announce(*form);
        for (QLabel* line : form->findChildren<QLabel*>())
            if (line->property(NoticeProperty).toBool() && line->isVisible())
                lines.push_back(line);
    }
    for (QWidget* line : lines)
        Announce(*line);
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
    // Someone who set the variable keeps their choice. The toolkit takes any value, "0" and the
    // empty one too, as "on": those are taken out, so that they mean "off" as they say, and the
    // bridge starts only when a screen reader runs at the start.
    const QByteArray chosen = qgetenv("QT_LINUX_ACCESSIBILITY_ALWAYS_ON");
    if (!qEnvironmentVariableIsSet("QT_LINUX_ACCESSIBILITY_ALWAYS_ON"))
        qputenv("QT_LINUX_ACCESSIBILITY_ALWAYS_ON", "1");
    else if (chosen.isEmpty() || chosen == "0")
        qunsetenv("QT_LINUX_ACCESSIBILITY_ALWAYS_ON");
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
