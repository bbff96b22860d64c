/*
 * Adds two accessibility factories to Qt. SetAccessibleRole stores a role number in a dynamic
 * property and, on first use, installs RoleFactory. RoleFactory gives any widget carrying that
 * property a plain QAccessibleWidget with that role. InstallComboBoxAccessibility installs
 * ComboBoxFactory, which gives each non-editable QComboBox an AccessibleComboBox. A function-local
 * static installs each factory at most once per process.
 */
#include "ui/AccessibleRoles.h"

#include <QAbstractItemView>
#include <QAccessibleWidget>
#include <QComboBox>
#include <QWidget>

#include "ui/ReadOnlyAccessibleText.h"

namespace {

constexpr const char* kRoleProperty = "varkundaAccessibleRole";

// Returns nullptr for an object that is not a widget or has no role property, which leaves the
// interface to Qt's other factories.
QAccessibleInterface* RoleFactory(const QString&, QObject* object) {
    auto* widget = qobject_cast<QWidget*>(object);
    if (!widget) return nullptr;
    const QVariant role = widget->property(kRoleProperty);
    if (!role.isValid()) return nullptr;
    return new QAccessibleWidget(widget, static_cast<QAccessible::Role>(role.toInt()));
}

// A closed list read as Qt reads it, plus its chosen entry as the text of the list: the
// screen reader of the desktop takes a list's value from its text when the list does not
// report selected entries.
class AccessibleComboBox : public QAccessibleWidget, public ReadOnlyAccessibleText {
  public:
    // Registers activated(int), the signal through which the user's choice changes the list, as
    // the list's controlling signal.
    explicit AccessibleComboBox(QComboBox* list) : QAccessibleWidget(list, QAccessible::ComboBox) {
        addControllingSignal(QStringLiteral("activated(int)"));
    }

    void* interface_cast(QAccessible::InterfaceType type) override {
        // Text requests are answered by the ReadOnlyAccessibleText base; every other interface
        // type comes from QAccessibleWidget.
        if (type == QAccessible::TextInterface) return static_cast<QAccessibleTextInterface*>(this);
        return QAccessibleWidget::interface_cast(type);
    }

    QString text(QAccessible::Text kind) const override {
        if (kind == QAccessible::Value) return list()->currentText();
        return QAccessibleWidget::text(kind);
    }

    // The entries' view, as Qt's own list has it, so an open list reads its entries.
    int childCount() const override { return 1; }
    QAccessibleInterface* child(int index) const override {
        return index == 0 ? QAccessible::queryAccessibleInterface(list()->view()) : nullptr;
    }
    int indexOfChild(const QAccessibleInterface* child) const override {
        return child && child->object() == list()->view() ? 0 : -1;
    }

    // expanded follows whether the popup view is visible, and collapsed is always its opposite.
    QAccessible::State state() const override {
        QAccessible::State state = QAccessibleWidget::state();
        state.expandable = true;
        state.expanded = list()->view()->isVisible();
        state.collapsed = !state.expanded;
        return state;
    }

    QStringList actionNames() const override {
        return QStringList{showMenuAction(), pressAction()} + QAccessibleWidget::actionNames();
    }
    // Both actions toggle the popup, closing it when it is open and opening it when it is closed;
    // other actions go to the base class.
    void doAction(const QString& action) override {
        if (action == showMenuAction() || action == pressAction()) {
            if (list()->view()->isVisible())
                list()->hidePopup();
            else
                list()->showPopup();
            return;
        }
        QAccessibleWidget::doAction(action);
    }

    // The text: the chosen entry.
    QString spokenText() const override { return list()->currentText(); }

  private:
    QComboBox* list() const { return static_cast<QComboBox*>(widget()); }
};

// Matches the exact class name, so a subclass reported under its own class name keeps its usual
// interface, as does an editable list.
QAccessibleInterface* ComboBoxFactory(const QString& className, QObject* object) {
    if (className != QLatin1String("QComboBox")) return nullptr;
    auto* list = qobject_cast<QComboBox*>(object);
    return list && !list->isEditable() ? new AccessibleComboBox(list) : nullptr;
}

void InstallRoleFactory() {
    // The lambda runs only once, so repeated calls do not install the factory a second time.
    static const bool installed = [] {
        QAccessible::installFactory(RoleFactory);
        return true;
    }();
    (void)installed;
}

}  // namespace

void SetAccessibleRole(QWidget& widget, QAccessible::Role role) {
    InstallRoleFactory();
    // Stored as an int; RoleFactory reads it back and casts it to QAccessible::Role.
    widget.setProperty(kRoleProperty, static_cast<int>(role));
}

void InstallComboBoxAccessibility() {
    static const bool installed = [] {
        QAccessible::installFactory(ComboBoxFactory);
        return true;
    }();
    (void)installed;
}
