/*
 * Records each control change or preset load as a Step on a QUndoStack, and keeps the A/B
 * comparison beside it. Dial steps share one id, so the stack offers each new dial step to the one
 * before through mergeWith, which joins them when the previous step is still open, the dial is the
 * same, and the move is in the same drag or close enough in time. Undo and redo go through
 * restore, which ends any comparison, closes the open step and has the target put values back.
 * Showing an A/B side sends values through the target but never touches the stack. stepOpen_ is
 * set only by push and cleared by restore, pedalValuesShown, forget and showSide.
 */
#include "effects/EditHistory.h"

#include <QAction>
#include <QActionGroup>
#include <QKeySequence>
#include <QUndoCommand>
#include <utility>

#include "effects/EditTarget.h"
#include "protocol/ParameterValues.h"

namespace {

// QUndoStack calls mergeWith only between steps with the same id that is not -1, so only dial
// steps ever merge.
constexpr int kDialGestureId = 1;
const QString kPresetStepName = QStringLiteral("Load Preset");

}  // namespace

// One step. Pushed after the change it records has been made, so its first redo does
// nothing. A dial's step takes in the next change of the same dial during its drag or
// less than kGestureGap after the last one.
class EditHistory::Step : public QUndoCommand {
  public:
    // drag_ and joinsLast_ are taken before push sets stepOpen_: joinsLast_ says whether the step
    // before this one was still open, and drag_ is the press count while the pointer is down, 0
    // otherwise.
    Step(EditHistory& history, const QString& name, std::optional<std::size_t> dial,
         const EditedValues& before, const EditedValues& after, bool immediately)
        : QUndoCommand(name),
          history_(history),
          dial_(dial),
          before_(before),
          after_(after),
          immediately_(immediately),
          time_(history.now()),
          drag_(history.pressed_ ? history.presses_ : 0),
          joinsLast_(history.stepOpen_) {}

    int id() const override { return dial_ ? kDialGestureId : -1; }

    bool mergeWith(const QUndoCommand* other) override {
        const auto& next = static_cast<const Step&>(*other);
        if (!next.joinsLast_ || next.dial_ != dial_) return false;
        const bool sameDrag = next.drag_ != 0 && next.drag_ == drag_;
        // The gap is measured from the latest merged move. Moves at 1000, 1500 and 2050 ms form
        // one step, because time_ moves to 1500 after the second. A move at 2650 ms starts a new
        // step, since 600 is not below kGestureGap.
        if (!sameDrag && next.time_ - time_ >= kGestureGap) return false;
        after_ = next.after_;
        time_ = next.time_;
        drag_ = next.drag_;
        // An obsolete step is dropped by QUndoStack after the merge, so turning a dial back to its
        // start leaves no step.
        setObsolete(after_ == before_);  // turned back to where it started
        return true;
    }

    void undo() override {
        history_.restore(before_, immediately_);
        emit history_.retraced(QStringLiteral("Undo ") + text());
    }
    void redo() override {
        // QUndoStack::push calls redo at once. The change is already made by then, so the first
        // redo only clears recorded_.
        if (std::exchange(recorded_, false)) return;
        history_.restore(after_, immediately_);
        emit history_.retraced(QStringLiteral("Redo ") + text());
    }

  private:
    EditHistory& history_;
    std::optional<std::size_t> dial_;
    EditedValues before_;
    EditedValues after_;
    bool immediately_;
    std::chrono::milliseconds time_;
    int drag_;
    bool joinsLast_;
    bool recorded_ = true;
};

EditHistory::EditHistory(Clock clock, QObject* parent)
    : QObject(parent), clock_(std::move(clock)) {
    actions_ = new QActionGroup(this);
    // With no exclusion, the group's four actions stay independent and can be checked or enabled
    // separately.
    actions_->setExclusionPolicy(QActionGroup::ExclusionPolicy::None);
    undo_ = stack_.createUndoAction(actions_, QStringLiteral("Undo"));
    undo_->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_Z));
    redo_ = stack_.createRedoAction(actions_, QStringLiteral("Redo"));
    redo_->setShortcut(QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_Z));
    keepA_ = new QAction(QStringLiteral("Keep as A"), actions_);
    compare_ = new QAction(QStringLiteral("Compare A/B"), actions_);
    compare_->setEnabled(false);
    for (QAction* action : {undo_, redo_, keepA_, compare_}) {
        action->setShortcutContext(Qt::WindowShortcut);
        actions_->addAction(action);
    }
    connect(keepA_, &QAction::triggered, this, &EditHistory::keepA);
    connect(compare_, &QAction::triggered, this, &EditHistory::compareAB);
}

EditHistory::~EditHistory() = default;

void EditHistory::recordControlChange(std::size_t parameter, const EditedValues& before,
                                      const EditedValues& after) {
    if (!target_) return;
    const bool dial = target_->isDial(parameter);
    // Non-dial controls get no index, so their id is -1 and each change is its own step.
    push(new Step(*this, target_->controlName(parameter),
                  dial ? std::optional(parameter) : std::nullopt, before, after, false));
}

// A preset that changes nothing is no step.
void EditHistory::recordPresetLoad(const EditedValues& before, const EditedValues& after) {
    endComparison();
    // The comparison is ended first, so loading even an unchanged preset ends it.
    if (before == after) return;
    push(new Step(*this, kPresetStepName, std::nullopt, before, after, true));
}

void EditHistory::push(Step* step) {
    endComparison();
    stack_.push(step);
    stepOpen_ = true;
}

void EditHistory::dialPressed() {
    // Each drag gets its own nonzero number; a drag_ of 0 means no drag and never matches.
    ++presses_;
    pressed_ = true;
}

void EditHistory::dialReleased() { pressed_ = false; }

void EditHistory::restore(const EditedValues& values, bool immediately) {
    endComparison();
    // A change made after an undo or redo starts a new step instead of joining one.
    stepOpen_ = false;
    if (target_) target_->restoreValues(values, immediately);
}

void EditHistory::pedalValuesShown(bool changed) {
    endComparison();
    stepOpen_ = false;
    if (changed) stack_.clear();
}

void EditHistory::forget() {
    endComparison();
    stepOpen_ = false;
    stack_.clear();
    a_.reset();
    compare_->setEnabled(false);
}

void EditHistory::keepA() {
    if (!target_) return;
    endComparison();
    a_ = target_->currentValues();
    compare_->setEnabled(true);
}

// The pedal gets the differing parameters at once, as a loaded preset does.
void EditHistory::compareAB() {
    if (!a_ || !target_) return;
    // With no comparison on, the window's values become B. side_ is then empty, so the first
    // Compare shows A, and later ones alternate B, A, and so on.
    if (!side_) b_ = target_->currentValues();
    showSide(side_ == Side::A ? Side::B : Side::A);
}

void EditHistory::compareWithValues(Side side, const std::vector<std::uint32_t>& values) {
    if (!target_) return;
    if (side == Side::A) {
        if (side_ == Side::A) endComparison();  // the old A is no longer what is shown
        a_ = valuesOf(values);
        compare_->setEnabled(true);
        return;
    }
    if (!a_) a_ = target_->currentValues();
    b_ = valuesOf(values);
    compare_->setEnabled(true);
    showSide(Side::B);
}

void EditHistory::showSide(Side side) {
    side_ = side;
    stepOpen_ = false;
    // Callers have checked target_, and a_ is set on every path here.
    target_->restoreValues(side_ == Side::A ? *a_ : b_, true);
    target_->setComparisonMark(side_ == Side::A ? QStringLiteral(" [A]") : QStringLiteral(" [B]"));
}

// A dial is put where the window puts it for that word; parameters the values do not
// reach keep the window's.
EditedValues EditHistory::valuesOf(const std::vector<std::uint32_t>& values) const {
    EditedValues edited = target_->currentValues();
    for (std::size_t i = 0; i < values.size() && i < edited.values.size(); ++i) {
        if (target_->isDial(i)) {
            edited.angles[i] = varkunda::protocol::DialAngleForWord(i, values[i]);
            // A word that WordToSend maps to nothing is sent as given.
            edited.values[i] = varkunda::protocol::WordToSend(i, values[i]).value_or(values[i]);
        } else {
            edited.values[i] = values[i];
        }
    }
    return edited;
}

void EditHistory::endComparison() {
    if (!side_) return;
    side_.reset();
    if (target_) target_->setComparisonMark(QString());
}

std::chrono::milliseconds EditHistory::now() const {
    // Without a clock, every step's time is 0, so moves of one dial merge for as long as the step
    // stays open.
    return clock_ ? clock_() : std::chrono::milliseconds{0};
}
