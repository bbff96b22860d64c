#pragma once

#include <QObject>
#include <QPointer>
#include <QString>
#include <QWidget>

// Says what just happened to a player who listens (Orca, NVDA) without moving the
// keyboard focus: "Undo Dry", "Varkunda TZ5 linked", "Status: parameters sent". Where Qt
// offers announcements to assistive tools they carry the text; elsewhere a notification
// object in the active window shows with the text as its name, which screen readers speak
// as it appears. Every announcement is also emitted as announced(), which is what the
// tests listen to.
class Announcer : public QObject {
    Q_OBJECT

  public:
    explicit Announcer(QObject* parent = nullptr);

    // The window that speaks while none of the editor's windows is active.
    void setHomeWindow(QWidget* window) { home_ = window; }

    void announce(const QString& text);

  signals:
    void announced(const QString& text);

  private:
    void deliver(const QString& text);

    QPointer<QWidget> home_;
};
