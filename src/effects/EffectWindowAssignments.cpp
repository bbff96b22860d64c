// Assignments of the pedal's controls and remote footswitch, and the footswitch mode.
#include <QComboBox>
#include <QRadioButton>
#include <QScopedValueRollback>
#include <optional>

#include "core/EditorContext.h"
#include "effects/EffectTexts.h"
#include "effects/EffectWindow.h"
#include "platform/Dialogs.h"
#include "protocol/Assignments.h"
#include "protocol/Messages.h"
#include "protocol/StatusReply.h"

namespace protocol = varkunda::protocol;
namespace param = varkunda::protocol::param;

namespace {

using protocol::kControlI;
using protocol::kControlII;
using protocol::kControlIII;
using protocol::kControlIV;
using protocol::kRemote;
using protocol::kRemoteFields;

// Returns the parameter indices that a control's list offers, in list order. List entry 0 means no
// assignment, so choice k sits at list index k + 1.
std::span<const std::size_t> ChoicesOf(std::size_t control) {
    return protocol::AssignmentChoicesOf(control);
}

}  // namespace

// Runs when an assignment list changes. Only controls III and IV can take the note-cut parameters,
// and those need a tuning, so only they are checked.
void EffectWindow::assignmentChanged(std::size_t control) {
    QComboBox* list = assignLists_[control];
    // Index 0 is the empty entry, so any other selection sets the flag that assignMessage sends.
    assignmentFlags_[control] = list->currentIndex() > 0 ? 1 : 0;
    if (control != kControlIII && control != kControlIV) return;
    // While the window shows a read-back, the pedal's own choice stands without a prompt.
    if (showingPedalValues_) return;
    const std::string chosen = list->currentText().toStdString();
    const bool noteCut = chosen == parameters_.name(param::kDominantNotesCut) ||
                         chosen == parameters_.name(param::kHighNotesCut);
    if (noteCut && tuning_ == 0) {
        context_.dialogs.showMessage(fxtexts::kNoTuningForAssign);
        list->setCurrentIndex(0);  // runs this handler again, which clears the flag
    }
}

// Starts every field at kNotAssigned, then matches each selected list's text against the names of
// its control's choices and stores that parameter's address. Text that matches no choice leaves
// the field unassigned.
std::string EffectWindow::assignMessage() {
    std::array<std::uint16_t, 5> fields;
    fields.fill(protocol::kNotAssigned);
    for (std::size_t control = kControlI; control <= kControlIV; ++control) {
        const QComboBox* list = assignLists_[control];
        if (list->currentIndex() <= 0) continue;
        const std::string shown = list->currentText().toStdString();
        for (std::size_t parameter : ChoicesOf(control)) {
            if (parameters_.name(parameter) == shown) {
                fields[control] = parameters_.address(parameter);
                break;
            }
        }
    }
    // An index outside kRemoteFields, such as -1 for an empty list, leaves the remote field
    // unassigned.
    const int remote = assignLists_[kRemote]->currentIndex();
    if (remote >= 0 && remote < static_cast<int>(kRemoteFields.size()))
        fields[kRemote] = kRemoteFields[static_cast<std::size_t>(remote)];

    const std::string text = protocol::AssignMessage(assignmentFlags_, fields);
    // The text holds two characters per byte, so 40 characters are logged as 20 bytes.
    log("lenght of assign message in bytes: " + QString::number(text.size() / 2));
    log("assign message: " + QString::fromStdString(text));
    return text;
}

std::string EffectWindow::footswitchMessage() {
    // Each radio pair sits in an exclusive group, so these two buttons settle the state of the
    // other two.
    const std::string text = protocol::FootswitchMessage(chkChangePresetShortPress->isChecked(),
                                                         chkBypassLongPress->isChecked());
    log("footswitch behaviour message: " + QString::fromStdString(text));
    return text;
}

void EffectWindow::readFootswitchMode(const protocol::StatusReply& reply) {
    // The flag stays true until the function returns, on any path, and then goes back to its
    // earlier value.
    const QScopedValueRollback reading(showingPedalValues_, true);
    footswitchMode_ = reply.footswitchMode;
    log("Footswitch Mode: " + QString::number(footswitchMode_));
    const std::optional<protocol::FootswitchChoice> choice =
        protocol::DecodeFootswitchMode(reply.footswitchMode);
    // A mode that does not decode is still stored and logged, but the buttons keep their state.
    if (!choice) return;
    (choice->shortPressChangesPreset ? chkChangePresetShortPress : chkBypassShortPress)
        ->setChecked(true);
    (choice->longPressBypasses ? chkBypassLongPress : chkChangePresetLongPress)->setChecked(true);
}

void EffectWindow::readAssignments(const protocol::StatusReply& reply) {
    const QScopedValueRollback reading(showingPedalValues_, true);
    std::array<std::optional<std::uint16_t>, 5> fields;
    // A control whose flag is zero goes back to the empty entry; its field stays empty, so the
    // matching below skips it.
    for (std::size_t control = kControlI; control <= kRemote; ++control) {
        if (reply.assignmentFlags[control] != 0)
            fields[control] = reply.assignmentFields[control];
        else
            assignLists_[control]->setCurrentIndex(0);
    }
    // Every assignable parameter is cleared first, so only those matched below stay marked as
    // assigned.
    for (std::size_t k = 0; k < protocol::kAssignableParameterCount; ++k)
        parameters_.assignable(k).is_assigned = false;

    for (std::size_t control = kControlI; control <= kControlIV; ++control) {
        if (!fields[control]) continue;
        const std::span<const std::size_t> choices = ChoicesOf(control);
        for (std::size_t entry = 0; entry < choices.size(); ++entry) {
            const std::size_t parameter = choices[entry];
            if (parameters_.address(parameter) != *fields[control]) continue;
            assignLists_[control]->setCurrentIndex(static_cast<int>(entry) + 1);
            parameters_.assignable(parameter - protocol::kFirstAssignableIndex).is_assigned = true;
        }
    }
    // An empty field compares unequal to both values. A flagged remote field that is neither value
    // leaves the list as it was.
    if (fields[kRemote] == protocol::kRemoteBypass) assignLists_[kRemote]->setCurrentIndex(1);
    if (fields[kRemote] == protocol::kRemotePresetChange) assignLists_[kRemote]->setCurrentIndex(2);
}
