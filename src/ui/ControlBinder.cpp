/*
 * Carries the session's control states, group switches and exchange start and end over to the
 * bound controls. Each Control index holds one Target. apply turns a row's cells into on or off.
 * beginExchange saves each control's own setting in afterExchange_ and switches every control off.
 * While the exchange runs, apply writes into that array instead of the controls, and endExchange
 * puts the array back. The focused widget of the focus window is remembered across the exchange.
 */
#include "ui/ControlBinder.h"

#include <QAction>
#include <QActionGroup>
#include <QWidget>

#include "session/PedalSession.h"

ControlBinder::ControlBinder(PedalSession& session, QObject* parent) : QObject(parent) {
    connect(&session, &PedalSession::controlStateEntered, this,
            [this](EditorState state) { apply(RowOf(state)); });
    connect(&session, &PedalSession::controlGroupSet, this,
            [this](ControlGroup group, bool enabled) { apply(GroupRow(group, enabled)); });
    connect(&session, &PedalSession::exchangeStarted, this, &ControlBinder::beginExchange);
    connect(&session, &PedalSession::exchangeFinished, this, &ControlBinder::endExchange);
}

void ControlBinder::bind(Control control, QAction* action) {
    // Binding the same control again replaces the earlier target. An unbound control keeps an
    // empty Target, which show skips and ownSetting reads as off.
    targets_[IndexOf(control)] = {action, {}, {}, {}};
}

void ControlBinder::bind(Control control, QWidget* widget) {
    targets_[IndexOf(control)] = {{}, widget, {}, {}};
}

void ControlBinder::bind(Control control, QActionGroup* group) {
    targets_[IndexOf(control)] = {{}, {}, group, {}};
}

void ControlBinder::bind(Control control, std::function<void(bool)> setEnabled) {
    targets_[IndexOf(control)] = {{}, {}, {}, std::move(setEnabled)};
}

void ControlBinder::bindFocusWindow(QWidget* window) { focusWindow_ = window; }

// While an exchange runs, the controls stay off and what the row gives them is kept for
// the exchange's end; a window's own switch is set at once.
void ControlBinder::apply(const ControlRow& row) {
    // The check is asked once per row; with none set, WithPedalValues cells give off.
    const bool pedalValues = pedalValuesCheck_ && pedalValuesCheck_();
    for (std::size_t i = 0; i < kControlCount; ++i) {
        if (row[i] == Cell::Keep) continue;
        // Any cell other than On or a WithPedalValues cell with the check true gives off.
        const bool enabled = row[i] == Cell::On || (row[i] == Cell::WithPedalValues && pedalValues);
        const auto control = static_cast<Control>(i);
        if (targets_[i].own)
            targets_[i].own(enabled);
        else if (exchangeRunning_)
            afterExchange_[i] = enabled;
        else
            show(control, enabled);
    }
}

void ControlBinder::beginExchange() {
    exchangeRunning_ = true;
    // This is recorded before the controls go off, because disabling the focused widget takes its
    // focus away.
    focus_ = focusWindow_ ? focusWindow_->focusWidget() : nullptr;
    for (std::size_t i = 0; i < kControlCount; ++i) {
        const auto control = static_cast<Control>(i);
        // This is read before show(false), so the setting restored at the end is the one from
        // before the exchange.
        afterExchange_[i] = ownSetting(control);
        show(control, false);
    }
}

void ControlBinder::endExchange() {
    exchangeRunning_ = false;
    for (std::size_t i = 0; i < kControlCount; ++i)
        show(static_cast<Control>(i), afterExchange_[i]);
    // The focus is given back only if the widget still exists and its restored setting enabled it.
    if (focus_ && focus_->isEnabled()) focus_->setFocus(Qt::OtherFocusReason);
    focus_ = nullptr;
}

// A widget's own setting, not the one it inherits from a disabled parent.
bool ControlBinder::ownSetting(Control control) const {
    const Target& target = targets_[IndexOf(control)];
    if (target.action) return target.action->isEnabled();
    // Qt sets WA_ForceDisabled only through the widget's own setEnabled(false). isEnabled would
    // also read false for a control disabled only through its parent.
    if (target.widget) return !target.widget->testAttribute(Qt::WA_ForceDisabled);
    if (target.group) return target.group->isEnabled();
    return false;
}

void ControlBinder::show(Control control, bool enabled) {
    const Target& target = targets_[IndexOf(control)];
    // A deleted object reads as null through its QPointer and is skipped.
    if (target.action) target.action->setEnabled(enabled);
    if (target.widget) target.widget->setEnabled(enabled);
    if (target.group) target.group->setEnabled(enabled);
}
