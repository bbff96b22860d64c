#pragma once

#include <QString>
#include <QWidget>
#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "effects/EditTarget.h"
#include "effects/EditedValues.h"
#include "effects/EffectSettings.h"
#include "protocol/Parameters.h"
#include "protocol/StatusReply.h"

class ArcDial;
class EditHistory;
class EffectCatalogue;
class PedalSession;
class ToggleSwitch;
class QButtonGroup;
class QCheckBox;
class QComboBox;
class QFrame;
class QLabel;
class QRadioButton;
class QTimer;
struct EditorContext;

namespace effect_controls {
struct EffectControl;
struct Table;
}  // namespace effect_controls

// The effect settings window: one control per effect parameter, the bypass switch, the
// tuning lists, the control assignments and the footswitch choice. Changing a control
// sends the new value to the pedal at once; dials go through a 100 ms send timer so a
// quick turn costs one message. It shows what the session reads from the pedal and
// takes no input while an exchange runs. The window lives for the whole run; closing
// hides it.
class EffectWindow : public QWidget, public EffectSettings, public EditTarget {
    Q_OBJECT

public:
    EffectWindow(EditorContext& context, PedalSession& session, EffectCatalogue& catalogue,
                 EditHistory& history, QWidget* parent = nullptr);
    ~EffectWindow() override;

    // Opens the window for the effect loaded last, or shows it afresh.
    void open();

    // EffectSettings.
    const varkunda::protocol::ParameterSet& parameters() const override { return parameters_; }
    std::uint8_t tuning() const override { return tuning_; }
    std::int8_t semitoneVariation() const override { return semitoneVariation_; }
    bool holdsPedalValues() const override;
    void loadPreset(const std::vector<varkunda::protocol::PresetValue>& values) override;
    void showPreset(const QString& name) override;

    // EditTarget.
    EditedValues currentValues() const override;
    void restoreValues(const EditedValues& target, bool immediately) override;
    QString controlName(std::size_t parameter) const override;
    bool isDial(std::size_t parameter) const override;
    void setComparisonMark(const QString& mark) override;

    // The messages of the Assign and Set Footswitch Mode commands, built from what the
    // window shows; each is logged as it is built.
    std::string assignMessage();
    std::string footswitchMessage();

    // Switches every control of the window on or off (the control-state table's switch).
    void enableControls(bool enabled);

    // Sends the dial changes waiting for the send timer now; true when there were any.
    bool flushPendingChanges();

    // The session's status reply: the settings first (footswitch, tuning, assignments,
    // bypass), the parameters last, with the pedal-wide menus read in between. A hidden
    // window asks to be opened first.
    void showPedalSettings(const varkunda::protocol::StatusReply& reply, bool effectSelected);
    void showPedalParameters(const varkunda::protocol::StatusReply& reply, bool effectSelected);

signals:
    void openRequested();

protected:
    void showEvent(QShowEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    friend struct effect_controls::Table;

    // A dial message waiting for the send timer: the latest one of each parameter.
    struct PendingDialMessage {
        std::size_t parameter;
        std::string text;
    };

    void createComponents();
    void createParameterControl(const effect_controls::EffectControl& control, QWidget* group);
    void setReadingOrder();
    void fillLists();
    void connectHandlers();
    void connectSession();
    void showForEffect();
    void setFrameColours();
    bool loadParameterAddresses();

    void readFootswitchMode(const varkunda::protocol::StatusReply& reply);
    void readTuning(const varkunda::protocol::StatusReply& reply);
    void readAssignments(const varkunda::protocol::StatusReply& reply);
    void readBypass(const varkunda::protocol::StatusReply& reply);
    void readParameters(const varkunda::protocol::StatusReply& reply);
    // The window's values are no longer the pedal's.
    void forgetPedalValues();
    void closeForOtherPedal();
    void setBusy(bool busy);

    // Sets every parameter control from the parameters' values; with `sendImmediately`
    // the controls that move send at once, otherwise they send nothing.
    void applyParametersToWindow(bool sendImmediately);
    void parameterControlChanged(std::size_t parameter);
    void dialChanged(ArcDial* dial, std::size_t parameter);
    std::uint32_t sendDialParameter(ArcDial* dial, std::size_t parameter);
    void holdDialReading(ArcDial* dial, std::size_t parameter);
    void sendPendingDialMessages();
    void switchChanged(ToggleSwitch* control, std::size_t parameter);
    void sendSwitchParameter(std::uint32_t value, std::size_t parameter);
    void noteCutChanged(QCheckBox* box, std::size_t parameter);
    void pitchListChanged(QComboBox* list, std::size_t parameter);
    void bypassSwitched();
    void tuningChosen();
    void semitonesChosen();
    void assignmentChanged(std::size_t control);
    void writeToDsp(const std::string& prefix, std::uint16_t address, std::uint32_t value);
    // Every message the window sends to the pedal leaves through here.
    void writeMessage(const std::string& text);
    void showParameterValue(const effect_controls::EffectControl& control);
    // Whether the control shows the value the pedal reports.
    bool showsReportedValue(const effect_controls::EffectControl& control, std::uint32_t reported);

    void log(const QString& text) const;

    // The parameter values changed: the session hears what the pedal plays now, and the
    // caption's "*" follows.
    void valuesChanged();
    // The caption: the effect's name, the preset's with "*" once the values differ from
    // it, then the A/B comparison's mark.
    void updateCaption();
    void createUnsavedMarker();
    void showUnsaved();

    EditorContext& context_;
    PedalSession& session_;
    EffectCatalogue& catalogue_;
    EditHistory& history_;
    varkunda::protocol::ParameterSet parameters_;
    std::uint8_t tuning_ = 0;
    std::int8_t semitoneVariation_ = 0;
    std::array<std::uint8_t, 5> assignmentFlags_{};  // Control I..IV, Remote
    std::uint16_t footswitchMode_ = 0;
    bool sendImmediately_ = false;

    ArcDial* dialDry = nullptr;
    ArcDial* dialMinus1Oct = nullptr;
    ArcDial* dialSubMix = nullptr;
    ArcDial* dialMinus2Oct = nullptr;
    ArcDial* dialLowPass = nullptr;
    ArcDial* dialHighPass = nullptr;
    ArcDial* dialRange = nullptr;
    ArcDial* dialDryHPF = nullptr;
    ArcDial* dialInputLevel = nullptr;
    ArcDial* dialClipWave = nullptr;
    ArcDial* dial1stHarmonic = nullptr;
    ArcDial* dialNoiseGateThreshold = nullptr;
    ToggleSwitch* swtWave = nullptr;
    ToggleSwitch* swtSplit = nullptr;
    ToggleSwitch* swtBypass = nullptr;
    ToggleSwitch* swtLimitRange = nullptr;
    ToggleSwitch* swtNoiseGateStatus = nullptr;
    QCheckBox* chkDominantNoteCut = nullptr;
    QCheckBox* chkHighNoteCut = nullptr;
    QComboBox* cmbVariableWavePitch = nullptr;
    QComboBox* cmbGuitarTuning = nullptr;
    QComboBox* cmbSemitonesVariation = nullptr;
    // Control I..IV, Remote.
    std::array<QComboBox*, 5> assignLists_{};
    QRadioButton* chkBypassShortPress = nullptr;
    QRadioButton* chkChangePresetShortPress = nullptr;
    QRadioButton* chkBypassLongPress = nullptr;
    QRadioButton* chkChangePresetLongPress = nullptr;
    QTimer* sendTimer_ = nullptr;

    std::vector<PendingDialMessage> pendingDialMessages_;
    std::vector<QFrame*> outlines_;
    bool showingPedalValues_ = false;  // a reader is moving the controls
    bool holdsPedalValues_ = false;
    QString pedalValuesEffect_;  // the effect shown when they were read
    bool busy_ = false;
    bool enabledBeforeBusy_ = true;
    // What the window held after the last change of a control: the start of the next
    // edit, since a dial's handler runs after the dial has moved.
    EditedValues settled_;
    bool restoring_ = false;  // restoreValues is moving the controls

    QString effectCaption_ = QStringLiteral("Form1");
    QString presetName_;  // the preset loaded or saved last, none: empty
    std::array<std::uint32_t, varkunda::protocol::kParameterCount> presetValues_{};
    QString comparisonMark_;
    QLabel* unsavedMarker_ = nullptr;
};
