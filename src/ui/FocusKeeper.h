#pragma once

#include <QObject>
#include <QPointer>

class PedalSession;
#include <QWidget>

// Never leaves the keyboard focus stranded on a control that was switched off (by an
// unlink, a lost pedal, a gate): when the focused control is disabled and Qt finds no
// other control for it, the focus goes to the next control of the window that takes it,
// or, when the window has none left, to the home window (the main window). A control
// switched off only for an exchange with the pedal gets the focus back when the exchange
// ends.
class FocusKeeper : public QObject {
    Q_OBJECT

  public:
    explicit FocusKeeper(PedalSession& session, QObject* parent = nullptr);

    void setHomeWindow(QWidget* window) { home_ = window; }

  private:
    void focusChanged(QWidget* old, QWidget* now);
    void settleLater();
    void settle();

    PedalSession& session_;
    QPointer<QWidget> home_;
    QPointer<QWidget> stranded_;  // lost the focus by being switched off
};

// The control after `from` in its window's Tab chain that can take the focus now, if any.
QWidget* NextFocusableControl(QWidget& from);
