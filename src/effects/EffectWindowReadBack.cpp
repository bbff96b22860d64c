// Setting the effect window from the pedal's status reply.
#include <QCheckBox>
#include <QComboBox>
#include <QScopedValueRollback>
#include <cstdlib>

#include "core/EffectCatalogue.h"
#include "effects/ArcDial.h"
#include "effects/EditHistory.h"
#include "effects/EffectControls.h"
#include "session/PedalSession.h"
#include "effects/EffectWindow.h"
#include "effects/ToggleSwitch.h"
#include "protocol/HexText.h"
#include "protocol/ParameterValues.h"
#include "protocol/Parameters.h"
#include "protocol/StatusReply.h"

namespace protocol = varkunda::protocol;

namespace {

constexpr int kHighestTuning = 8;
constexpr int kLowestSemitone = -5;
constexpr int kHighestSemitone = 3;

// Whether a dial the pedal counts in `steps` points into the span of `step`: the step it
// shows on a read-back, give or take the rounding of the word its move sent.
bool PointsAtStep(int angle, std::uint32_t step, std::uint32_t steps) {
    const int halfStep = ArcDial::kSweep / (2 * static_cast<int>(steps)) + 1;
    const int stepPosition = ArcDial::sweepPosition(protocol::ValueToDialAngle(step, steps));
    return std::abs(ArcDial::sweepPosition(angle) - stepPosition) <= halfStep;
}

// Labels of the parameter print; the last two print the parameter's own name.
constexpr std::array<const char*, 17> kPrintLabels = {"Dry: \t",
                                                      "Sub Mix: ",
                                                      "Sub -1: \t",
                                                      "Sub -2: \t",
                                                      "Wave: \t",
                                                      "LPF: \t",
                                                      "HPF: \t",
                                                      "1st Harmonic: \t",
                                                      "Split: \t",
                                                      "Range: \t",
                                                      "Input Lvl: \t",
                                                      "Harmonic pitch: \t",
                                                      "Clip: \t",
                                                      "Dominant notes cut: \t",
                                                      "High notes cut: \t",
                                                      "Dry HPF: \t",
                                                      "Limit Range UP: \t"};

}  // namespace

void EffectWindow::readTuning(const protocol::StatusReply& reply) {
    const QScopedValueRollback reading(showingPedalValues_, true);
    const int tuning = reply.tuning;
    const int semitones = reply.semitoneVariation;
    log("Current Tuning: " + QString::number(tuning));
    log("Semitones variation: " + QString::fromStdString(protocol::HexByte(
                                      static_cast<std::uint8_t>(reply.semitoneVariation))));
    // A value the lists cannot show leaves list and state as they were, so that Set
    // Tuning sends what the window shows.
    if (tuning <= kHighestTuning) {
        tuning_ = reply.tuning;
        cmbGuitarTuning->setCurrentIndex(tuning);
    } else {
        log("Tuning " + QString::number(tuning) + " is not one of 0 to " +
            QString::number(kHighestTuning) + ": the tuning list is left as it was");
    }
    if (semitones >= kLowestSemitone && semitones <= kHighestSemitone) {
        semitoneVariation_ = reply.semitoneVariation;
        cmbSemitonesVariation->setCurrentIndex(semitones - kLowestSemitone);
    } else {
        log("Semitones variation " + QString::number(semitones) +
            " is not one of -5 to +3: the Semitones list is left as it was");
    }
}

void EffectWindow::readBypass(const protocol::StatusReply& reply) {
    const QScopedValueRollback reading(showingPedalValues_, true);
    if (reply.bypass == 0) swtBypass->setOn(false);
    if (reply.bypass == 1) swtBypass->setOn(true);
}

void EffectWindow::readParameters(const protocol::StatusReply& reply) {
    const QScopedValueRollback reading(showingPedalValues_, true);
    bool changed = false;
    for (const effect_controls::EffectControl& control : effect_controls::Controls())
        changed |= !showsReportedValue(control, reply.parameters[control.parameter]);
    const bool samePedalValues = holdsPedalValues_ && pedalValuesEffect_ == catalogue_.loadedName();
    for (std::size_t i = 0; i < parameters_.size(); ++i) parameters_.value(i) = reply.parameters[i];
    for (std::size_t i = 0; i < parameters_.size(); ++i) {
        const QString label = i < kPrintLabels.size()
                                  ? QString(kPrintLabels[i])
                                  : QString::fromStdString(parameters_.name(i)) + ": \t";
        log(label + QString::fromStdString(protocol::HexWord32(parameters_.value(i))));
    }
    applyParametersToWindow(false);
    holdsPedalValues_ = true;
    pedalValuesEffect_ = catalogue_.loadedName();
    valuesChanged();
    if (samePedalValues)
        history_.pedalValuesShown(changed);
    else
        history_.forget();
}

// A dial the pedal counts in steps holds the word its last move sent, not a step.
bool EffectWindow::showsReportedValue(const effect_controls::EffectControl& control,
                                         std::uint32_t reported) {
    if (parameters_.value(control.parameter) == reported) return true;
    const protocol::ParameterInfo& info = parameters_.info(control.parameter);
    bool shown = false;
    effect_controls::VisitComponent(
        *this, control,
        [&](ArcDial* dial) {
            shown = info.fullScale != protocol::kDialFullScale &&
                    PointsAtStep(dial->angle(), reported, info.fullScale);
        },
        [&](ToggleSwitch* toggle) {
            shown = protocol::DecodeSwitch(info.kind, reported) == toggle->isOn();
        },
        [&](QCheckBox* box) {
            shown = protocol::DecodeSwitch(info.kind, reported) == box->isChecked();
        },
        [&](QComboBox*) {});
    return shown;
}

bool EffectWindow::holdsPedalValues() const {
    return holdsPedalValues_ && session_.isLinked();
}

// Nor is a preset shown any longer what the window holds.
void EffectWindow::forgetPedalValues() {
    holdsPedalValues_ = false;
    history_.forget();
    session_.storedValues().playingUnknown();
    presetName_.clear();
    updateCaption();
}

// Sets a control from its parameter's value; a value its kind cannot show leaves a
// switch or the list as it was.
void EffectWindow::showParameterValue(const effect_controls::EffectControl& control) {
    const std::uint32_t value = parameters_.value(control.parameter);
    const protocol::ParameterInfo& info = parameters_.info(control.parameter);
    effect_controls::VisitComponent(
        *this, control,
        [&](ArcDial* dial) {
            dial->setAngle(protocol::DialAngleForWord(control.parameter, value));
            holdDialReading(dial, control.parameter);
        },
        [&](ToggleSwitch* toggle) {
            if (const auto on = protocol::DecodeSwitch(info.kind, value)) toggle->setOn(*on);
        },
        [&](QCheckBox* box) {
            if (const auto checked = protocol::DecodeSwitch(info.kind, value))
                box->setChecked(*checked);
        },
        [&](QComboBox* list) {
            if (const auto entry = protocol::PitchTableIndex(value))
                list->setCurrentIndex(static_cast<int>(*entry));
        });
}

void EffectWindow::applyParametersToWindow(bool sendImmediately) {
    sendImmediately_ = sendImmediately;
    for (const effect_controls::EffectControl& control : effect_controls::Controls())
        showParameterValue(control);
    sendImmediately_ = false;
    settled_ = currentValues();
}

// The pedal's state as the session read it: first the settings, then (after the
// pedal-wide menus have read theirs) the parameter values.
void EffectWindow::showPedalSettings(const protocol::StatusReply& reply, bool effectSelected) {
    if (!effectSelected) return;
    if (!isVisible()) emit openRequested();
    readFootswitchMode(reply);
    readTuning(reply);
    readAssignments(reply);
    readBypass(reply);
}

void EffectWindow::showPedalParameters(const protocol::StatusReply& reply, bool effectSelected) {
    if (effectSelected) readParameters(reply);
}

// The values go to the pedal through the controls, each changed control sending at once.
void EffectWindow::loadPreset(const std::vector<protocol::PresetValue>& values) {
    const EditedValues before = currentValues();
    for (std::size_t i = 0; i < values.size() && i < parameters_.size(); ++i)
        parameters_.value(i) = values[i].value;
    applyParametersToWindow(true);
    history_.recordPresetLoad(before, currentValues());
    valuesChanged();
}
