#pragma once

#include <QObject>
#include <QPointer>
#include <array>
#include <functional>

#include "session/ControlStates.h"

class PedalSession;
class QAction;
class QActionGroup;
class QWidget;

// Puts the rows of the control-state table on the controls: each command binds the
// controls it owns, and the binder applies every row the session enters. An exchange
// with the pedal lies over whatever state is entered: while it runs every bound control
// is off, and when it ends the controls get back what they had before, or what a state
// entered meanwhile gave them. A window with a switch of its own (the effect window,
// the console's tools) is bound by that switch and is never reached into.
class ControlBinder : public QObject {
    Q_OBJECT

public:
    explicit ControlBinder(PedalSession& session, QObject* parent = nullptr);

    void bind(Control control, QAction* action);
    void bind(Control control, QWidget* widget);
    void bind(Control control, QActionGroup* group);
    // A window's own switch; it keeps its setting under the window's busy state.
    void bind(Control control, std::function<void(bool enabled)> setEnabled);
    // The window whose keyboard focus an exchange gives back when it ends.
    void bindFocusWindow(QWidget* window);
    // Whether the effect window holds values read from the linked pedal; the commands
    // that send those values are enabled only then.
    void setPedalValuesCheck(std::function<bool()> check) { pedalValuesCheck_ = std::move(check); }

    // Applies a row of the table (also what the session's states and groups do).
    void apply(const ControlRow& row);

private:
    struct Target {
        QPointer<QAction> action;
        QPointer<QWidget> widget;
        QPointer<QActionGroup> group;
        std::function<void(bool)> own;
    };

    void beginExchange();
    void endExchange();
    bool ownSetting(Control control) const;
    void show(Control control, bool enabled);

    std::array<Target, kControlCount> targets_{};
    std::function<bool()> pedalValuesCheck_;
    bool exchangeRunning_ = false;
    // While an exchange runs: what the bound controls show when it ends.
    std::array<bool, kControlCount> afterExchange_{};
    QPointer<QWidget> focusWindow_;
    QPointer<QWidget> focus_;
};
