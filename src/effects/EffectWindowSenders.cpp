// The effect window's change handlers: each control sends its parameter to the pedal.
#include <QCheckBox>
#include <QComboBox>
#include <QScopedValueRollback>
#include <QSignalBlocker>
#include <QTimer>
#include <algorithm>

#include "core/ConsoleLog.h"
#include "core/EditorContext.h"
#include "effects/ArcDial.h"
#include "effects/EditHistory.h"
#include "effects/EffectControls.h"
#include "effects/EffectTexts.h"
#include "effects/EffectWindow.h"
#include "effects/ToggleSwitch.h"
#include "platform/Dialogs.h"
#include "protocol/HexText.h"
#include "protocol/Messages.h"
#include "protocol/ParameterValues.h"
#include "protocol/Parameters.h"
#include "session/PedalSession.h"

namespace protocol = varkunda::protocol;

namespace {

constexpr int kSendDelayMs = 100;

}  // namespace

void EffectWindow::parameterControlChanged(std::size_t parameter) {
    effect_controls::VisitComponent(
        *this, effect_controls::ControlOf(parameter),
        [&](ArcDial* dial) { dialChanged(dial, parameter); },
        [&](ToggleSwitch* toggle) { switchChanged(toggle, parameter); },
        [&](QCheckBox* box) { noteCutChanged(box, parameter); },
        [&](QComboBox* list) { pitchListChanged(list, parameter); });

    // A change that sent a new value is the player's edit, unless a status reply, the
    // history or a preset load is moving the controls.
    const EditedValues after = currentValues();
    const EditedValues before = std::exchange(settled_, after);
    valuesChanged();
    if (showingPedalValues_ || restoring_ || sendImmediately_ || after.values == before.values)
        return;
    history_.recordControlChange(parameter, before, after);
}

EditedValues EffectWindow::currentValues() const {
    EditedValues current;
    current.values = parameters_.values();
    for (const effect_controls::EffectControl& control : effect_controls::Controls()) {
        if (const auto* dial = std::get_if<ArcDial * EffectWindow::*>(&control.member))
            current.angles[control.parameter] = (this->**dial)->angle();
    }
    return current;
}

void EffectWindow::restoreValues(const EditedValues& target, bool immediately) {
    const QScopedValueRollback restoring(restoring_, true);
    const QScopedValueRollback sendNow(sendImmediately_, immediately);
    const EditedValues current = currentValues();
    for (const effect_controls::EffectControl& control : effect_controls::Controls()) {
        const std::size_t parameter = control.parameter;
        if (target.values[parameter] == current.values[parameter] &&
            target.angles[parameter] == current.angles[parameter])
            continue;
        parameters_.value(parameter) = target.values[parameter];
        QWidget* component = nullptr;
        effect_controls::VisitComponent(*this, control,
                                        [&](QWidget* widget) { component = widget; });
        {
            // Moved quietly, then its handler runs once, even where the control shows
            // no difference.
            const QSignalBlocker quiet(component);
            if (auto* dial = qobject_cast<ArcDial*>(component))
                dial->setAngle(target.angles[parameter]);
            else
                showParameterValue(control);
        }
        parameterControlChanged(parameter);
    }
    settled_ = currentValues();
    valuesChanged();
}

// Dials. While a reply is shown they stay silent, so the parameters keep exactly what
// the pedal reported.
void EffectWindow::dialChanged(ArcDial* dial, std::size_t parameter) {
    if (showingPedalValues_) return;
    parameters_.value(parameter) = sendDialParameter(dial, parameter);
    holdDialReading(dial, parameter);
}

// The dial reads the value its parameter holds, which its angle may show only to a
// degree; a word the parameter cannot hold leaves the reading of the angle.
void EffectWindow::holdDialReading(ArcDial* dial, std::size_t parameter) {
    if (const auto value = protocol::PlayerValue(parameter, parameters_.value(parameter)))
        dial->holdReading(*value);
}

std::uint32_t EffectWindow::sendDialParameter(ArcDial* dial, std::size_t parameter) {
    // Writing the snapped angle back raises this dial's handler once more; that run
    // finds nothing to snap.
    dial->setAngle(protocol::SnapDialAngle(dial->angle()));
    // A preset load, undo and redo send the value they put back: the angle shows it only
    // to a whole degree, and its re-encoding would move the sound at every load. Dials
    // the pedal counts in steps still go through the angle.
    const bool loadedValue = (sendImmediately_ || restoring_) &&
                             parameters_.info(parameter).fullScale == protocol::kDialFullScale;
    const std::uint32_t value =
        loadedValue ? parameters_.value(parameter) : protocol::DialAngleToValue(dial->angle());
    const std::string text = protocol::SetParameterMessage(parameters_.address(parameter), value);
    log("Send " + QString::fromStdString(parameters_.name(parameter)) +
        " string (standard par): " + QString::fromStdString(text));

    // The newest message of this dial replaces any older one still waiting.
    auto waiting =
        std::find_if(pendingDialMessages_.begin(), pendingDialMessages_.end(),
                     [&](const PendingDialMessage& m) { return m.parameter == parameter; });
    if (sendImmediately_) {
        if (waiting != pendingDialMessages_.end()) pendingDialMessages_.erase(waiting);
        writeMessage(text);
        return value;
    }
    if (waiting != pendingDialMessages_.end())
        waiting->text = text;
    else
        pendingDialMessages_.push_back({parameter, text});
    if (!sendTimer_->isActive()) {
        sendTimer_->setInterval(kSendDelayMs);
        sendTimer_->start();
    }
    return value;
}

// Writes the messages the timer was armed for, one per dial moved meanwhile, each
// holding that dial's latest position. DeviceOutBuffer is filled only now, so a
// message another sender put there in between is never written a second time.
void EffectWindow::sendPendingDialMessages() {
    sendTimer_->stop();
    const std::vector<PendingDialMessage> due = std::move(pendingDialMessages_);
    pendingDialMessages_.clear();
    for (const PendingDialMessage& message : due) writeMessage(message.text);
}

bool EffectWindow::flushPendingChanges() {
    const bool pending = !pendingDialMessages_.empty();
    sendPendingDialMessages();
    return pending;
}

void EffectWindow::writeMessage(const std::string& text) { session_.send(text); }

// Switches send at once (but not while a reply is shown), and keep what they sent as the
// parameter's value so that storing and presets carry what the window shows.
void EffectWindow::switchChanged(ToggleSwitch* control, std::size_t parameter) {
    if (showingPedalValues_) return;
    const std::uint32_t value =
        protocol::EncodeSwitch(parameters_.info(parameter).kind, control->isOn());
    sendSwitchParameter(value, parameter);
    parameters_.value(parameter) = value;
}

void EffectWindow::sendSwitchParameter(std::uint32_t value, std::size_t parameter) {
    const std::string text = protocol::SetParameterMessage(parameters_.address(parameter), value);
    const char* kind = parameters_.isAssignable(parameter) ? " string (assignable par): "
                                                           : " string (standard par): ";
    log("Send " + QString::fromStdString(parameters_.name(parameter)) + kind +
        QString::fromStdString(text));
    writeMessage(text);
}

void EffectWindow::bypassSwitched() {
    if (showingPedalValues_) return;
    writeMessage(protocol::BypassMessage(swtBypass->isOn()));
}

// The note cuts need a tuning: without one the box does not stay checked.
void EffectWindow::noteCutChanged(QCheckBox* box, std::size_t parameter) {
    if (showingPedalValues_) return;
    if (box->isChecked() && cmbGuitarTuning->currentIndex() == 0) {
        context_.dialogs.showMessage(fxtexts::kSetTuningFirst);
        box->setChecked(false);  // runs this handler again, which sends the 0
        return;
    }
    const std::uint32_t value = box->isChecked() ? 1 : 0;
    parameters_.value(parameter) = value;
    writeToDsp("01", parameters_.address(parameter), value);
}

void EffectWindow::writeToDsp(const std::string& prefix, std::uint16_t address,
                              std::uint32_t value) {
    const std::string text = prefix + protocol::HexWord16(address) + protocol::HexWord32(value);
    log("write to DSP msg: " + QString::fromStdString(text));
    writeMessage(text);
}

void EffectWindow::pitchListChanged(QComboBox* list, std::size_t parameter) {
    if (showingPedalValues_) return;
    const int index = list->currentIndex();
    if (index < 0 || index >= static_cast<int>(protocol::HarmonicPitchTable.size())) return;
    const std::uint32_t value = protocol::HarmonicPitchTable[static_cast<std::size_t>(index)];
    const std::string text = protocol::SetParameterMessage(parameters_.address(parameter), value);
    log("Send Harmonic Pitch string: " + QString::fromStdString(text));
    writeMessage(text);
    parameters_.value(parameter) = value;
}

void EffectWindow::tuningChosen() {
    const int index = cmbGuitarTuning->currentIndex();
    if (index >= 0) tuning_ = static_cast<std::uint8_t>(index);
}

void EffectWindow::semitonesChosen() {
    if (cmbSemitonesVariation->currentIndex() < 0) return;
    semitoneVariation_ = static_cast<std::int8_t>(cmbSemitonesVariation->currentText().toInt());
}
