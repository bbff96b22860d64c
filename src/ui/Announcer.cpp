#include "ui/Announcer.h"

#include <QAccessible>
#include <QApplication>
#include <QTimer>
#include <QWidget>

#include "ui/AccessibleRoles.h"

namespace {

constexpr const char* kNotificationName = "announcement";
// Screen readers drop what a window says while windows are still being activated or a
// message box is being read; the announcement comes once that has settled.
constexpr int kDeliveryDelayMs = 300;

// An empty, unpainted point in the window's corner: it is there only to be shown.
QWidget* NotificationOf(QWidget& window) {
    if (auto* existing = window.findChild<QWidget*>(kNotificationName, Qt::FindDirectChildrenOnly))
        return existing;
    auto* notification = new QWidget(&window);
    notification->setObjectName(kNotificationName);
    SetAccessibleRole(*notification, QAccessible::Notification);
    notification->setGeometry(0, 0, 1, 1);
    notification->setFocusPolicy(Qt::NoFocus);
    notification->setAttribute(Qt::WA_TransparentForMouseEvents);
    notification->setEnabled(false);  // it takes no input
    notification->hide();
    return notification;
}

}  // namespace

Announcer::Announcer(QObject* parent) : QObject(parent) {}

void Announcer::announce(const QString& text) {
    if (text.trimmed().isEmpty()) return;
    emit announced(text);
    QTimer::singleShot(kDeliveryDelayMs, this, [this, text] { deliver(text); });
}

void Announcer::deliver(const QString& text) {
    QWidget* window = QApplication::activeWindow();
    if (!window) window = home_;
    if (!window) return;
#if QT_VERSION >= QT_VERSION_CHECK(6, 8, 0)
    QAccessibleAnnouncementEvent event(window, text);
    QAccessible::updateAccessibility(&event);
#else
    // Shown again with its new name, the notification is read out once more.
    QWidget* notification = NotificationOf(*window);
    notification->hide();
    notification->setAccessibleName(text);
    notification->show();
#endif
}
