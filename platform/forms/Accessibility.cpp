#include "platform/forms/Accessibility.h"

#include "platform/forms/Form.h"

#include <QAccessibleWidget>

namespace forms::detail {
namespace {

QAccessible::Role qtRoleOf(AccessibleRole role) {
    switch (role) {
    case AccessibleRole::Window:
        return QAccessible::Window;
    case AccessibleRole::Picture:
        return QAccessible::Graphic;
    case AccessibleRole::Text:
        return QAccessible::StaticText;
    case AccessibleRole::Balloon:
        return QAccessible::ToolTip;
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

QAccessibleInterface* formInterface(const QString&, QObject* object) {
    if (auto* form = qobject_cast<Form*>(object))
        return new FormAccessible(form);
    return nullptr;
}

} // namespace

void InstallFormAccessibility() {
    static const bool installed = [] {
        QAccessible::installFactory(formInterface);
        return true;
    }();
    (void)installed;
}

} // namespace forms::detail
