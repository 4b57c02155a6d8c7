/*
 * Gives a screen reader a tree of a pop-up menu and its items. MenuInterface chooses one of two
 * wrappers by the kind of object, and the wrappers reach one another through
 * QAccessible::queryAccessibleInterface rather than by making each other directly. The levels
 * alternate: a menu's children are its actions, an action's only possible child is its submenu,
 * and that submenu's parent is the action that opens it. Names pass through SpokenForm on their
 * way out.
 */
#include "platform/forms/MenuAccessibility.h"

#include "platform/forms/Reading.h"

#include <QAccessibleWidget>
#include <QAction>
#include <QMenu>
#include <QPointer>

namespace forms::detail {
namespace {

// An action can be attached to several objects, such as a tool bar and a menu; the first menu
// among them wins, and null means no menu holds it.
QMenu* menuHolding(QAction* item) {
    for (QObject* holder : item->associatedObjects())
        if (auto* menu = qobject_cast<QMenu*>(holder))
            return menu;
    return nullptr;
}

class MenuItemAccessible final : public QAccessibleInterface, public QAccessibleActionInterface {
public:
    MenuItemAccessible(QMenu* menu, QAction* item) : menu_(menu), item_(item) {}

    bool isValid() const override { return menu_ != nullptr && item_ != nullptr; }
    QObject* object() const override { return item_; }
    QWindow* window() const override { return menu_ ? menu_->windowHandle() : nullptr; }
    QAccessibleInterface* parent() const override {
        return menu_ ? QAccessible::queryAccessibleInterface(menu_.data()) : nullptr;
    }
    QAccessibleInterface* child(int index) const override {
        return index == 0 && submenu() != nullptr ? QAccessible::queryAccessibleInterface(submenu())
                                                  : nullptr;
    }
    int childCount() const override { return submenu() != nullptr ? 1 : 0; }
    int indexOfChild(const QAccessibleInterface* child) const override {
        // The last test matters when an interface's object is gone: its null would otherwise equal
        // the null of an item without a submenu and give 0.
        return child != nullptr && child->object() == submenu() && submenu() != nullptr ? 0 : -1;
    }
    QAccessibleInterface* childAt(int, int) const override { return nullptr; }
    QString text(QAccessible::Text kind) const override {
        if (kind != QAccessible::Name || !isValid())
            return QString();
        QString caption = item_->text();
        // The mnemonic mark goes before the reading rule sees the caption: "&New" is read as
        // "New".
        caption.remove(QLatin1Char('&'));
        return SpokenForm(caption);
    }
    void setText(QAccessible::Text, const QString&) override {}
    QRect rect() const override {
        if (!isValid())
            return {};
        // The geometry is in the menu's own coordinates, so its corner is mapped to the screen
        // while its size stays.
        const QRect place = menu_->actionGeometry(item_);
        return QRect(menu_->mapToGlobal(place.topLeft()), place.size());
    }
    QAccessible::Role role() const override {
        return item_ && item_->isSeparator() ? QAccessible::Separator : QAccessible::MenuItem;
    }
    QAccessible::State state() const override {
        QAccessible::State state;
        if (!isValid()) {
            state.invalid = true;
            return state;
        }
        state.invisible = !item_->isVisible() || !menu_->isVisible();
        state.disabled = !item_->isEnabled();
        state.focusable = !item_->isSeparator();
        // The highlighted item counts as focused. Since isValid has passed, item_ is not null here
        // and cannot match a menu with nothing highlighted.
        state.focused = menu_->activeAction() == item_;
        state.hasPopup = submenu() != nullptr;
        return state;
    }
    void* interface_cast(QAccessible::InterfaceType type) override {
        return type == QAccessible::ActionInterface ? static_cast<QAccessibleActionInterface*>(this)
                                                    : nullptr;
    }

    // Offers one action at most. doAction checks the name against this list, so a disabled item, a
    // separator or an item whose menu is gone refuses every request.
    QStringList actionNames() const override {
        if (!isValid() || item_->isSeparator() || !item_->isEnabled())
            return {};
        return {submenu() != nullptr ? showMenuAction() : pressAction()};
    }
    void doAction(const QString& name) override {
        if (!actionNames().contains(name))
            return;
        // For an item with a submenu, making it active is all that is done; a plain item is
        // triggered as well.
        menu_->setActiveAction(item_);
        if (submenu() == nullptr)
            item_->trigger();
    }
    QStringList keyBindingsForAction(const QString&) const override { return {}; }

private:
    QMenu* submenu() const { return item_ ? item_->menu() : nullptr; }

    // Both pointers clear themselves when their object is destroyed, which may happen while this
    // interface is still held; isValid then turns false.
    QPointer<QMenu> menu_;
    QPointer<QAction> item_;
};

class MenuAccessible final : public QAccessibleWidget {
public:
    explicit MenuAccessible(QMenu* menu) : QAccessibleWidget(menu, QAccessible::PopupMenu) {}

    QMenu* menu() const { return static_cast<QMenu*>(widget()); }

    // Hidden actions and separators are counted too. child and indexOfChild use the same list, so
    // their indexes agree with this count.
    int childCount() const override { return int(menu()->actions().size()); }
    QAccessibleInterface* child(int index) const override {
        const QList<QAction*> items = menu()->actions();
        return index >= 0 && index < items.size()
                   ? QAccessible::queryAccessibleInterface(items[index])
                   : nullptr;
    }
    int indexOfChild(const QAccessibleInterface* child) const override {
        return child != nullptr ? int(menu()->actions().indexOf(child->object())) : -1;
    }
    QAccessibleInterface* childAt(int x, int y) const override {
        QAction* item = menu()->actionAt(menu()->mapFromGlobal(QPoint(x, y)));
        return item != nullptr ? QAccessible::queryAccessibleInterface(item) : nullptr;
    }
    // Having a menuAction does not by itself make a menu a submenu; another menu must hold that
    // action. Otherwise the widget's usual parent is given.
    QAccessibleInterface* parent() const override {
        // A submenu belongs to the item that opens it.
        if (QAction* opener = menu()->menuAction(); opener != nullptr && menuHolding(opener))
            return QAccessible::queryAccessibleInterface(opener);
        return QAccessibleWidget::parent();
    }
    QString text(QAccessible::Text kind) const override {
        return SpokenForm(QAccessibleWidget::text(kind));
    }
};

} // namespace

// Makes a new object at each call. An action gets one only if a menu holds it at that moment, and
// the interface stays tied to that menu.
QAccessibleInterface* MenuInterface(QObject* object) {
    if (auto* menu = qobject_cast<QMenu*>(object))
        return new MenuAccessible(menu);
    if (auto* item = qobject_cast<QAction*>(object))
        if (QMenu* menu = menuHolding(item))
            return new MenuItemAccessible(menu, item);
    return nullptr;
}

} // namespace forms::detail
