/*
 * Watches application focus changes. When the focus vanishes because the focused control was
 * disabled, it records that control and settles the focus once the event loop has turned. The
 * focus goes back to the control itself, to the next Tab control of its window, or to the home
 * window. The end of an exchange runs the same settle step, so a control that was off only for the
 * exchange gets its focus back.
 */
#include "ui/FocusKeeper.h"

#include <QApplication>
#include <QTimer>
#include <QWidget>

#include "session/PedalSession.h"

namespace {

constexpr int kModalRecheck = 100;  // ms

bool TakesTabFocus(const QWidget& widget) {
    // StrongFocus and WheelFocus include the TabFocus bit, so they count too.
    return widget.isEnabled() && widget.isVisible() && (widget.focusPolicy() & Qt::TabFocus);
}

}  // namespace

QWidget* NextFocusableControl(QWidget& from) {
    QWidget* window = from.window();
    for (QWidget* next = from.nextInFocusChain(); next && next != &from;
         next = next->nextInFocusChain())
        if (next->window() == window && TakesTabFocus(*next)) return next;
    return nullptr;
}

FocusKeeper::FocusKeeper(PedalSession& session, QObject* parent)
    : QObject(parent), session_(session) {
    connect(qApp, &QApplication::focusChanged, this, &FocusKeeper::focusChanged);
    connect(&session_, &PedalSession::exchangeFinished, this, &FocusKeeper::settleLater);
}

void FocusKeeper::focusChanged(QWidget* old, QWidget* now) {
    // Only focus lost to no widget, by a control now disabled, counts.
    if (now || !old || old->isEnabled()) return;
    stranded_ = old;
    settleLater();
}

// Qt moves the focus on by itself where it can; the keeper looks once it has.
void FocusKeeper::settleLater() { QTimer::singleShot(0, this, &FocusKeeper::settle); }

void FocusKeeper::settle() {
    // During an exchange the stranded control is kept, and exchangeFinished runs settle again.
    if (!stranded_ || session_.exchangeRunning()) return;
    // A message box open meanwhile has the focus; the keeper looks again once it closed.
    if (QApplication::activeModalWidget()) {
        QTimer::singleShot(kModalRecheck, this, &FocusKeeper::settle);
        return;
    }
    QWidget* const control = stranded_;
    stranded_ = nullptr;
    QWidget* window = control->window();
    // The window's focus is already elsewhere, so nothing is moved.
    if (window->focusWidget() && window->focusWidget() != control) return;
    if (TakesTabFocus(*control)) {
        control->setFocus(Qt::OtherFocusReason);
        return;
    }
    if (QWidget* next = NextFocusableControl(*control)) {
        next->setFocus(Qt::TabFocusReason);
        return;
    }
    // The home window is used only if it is another window and is visible.
    if (!home_ || home_ == window || !home_->isVisible()) return;
    home_->activateWindow();
    home_->raise();
    QWidget* target = home_->focusWidget();
    if (!target || !TakesTabFocus(*target)) target = NextFocusableControl(*home_);
    if (target) target->setFocus(Qt::TabFocusReason);
}
