// Builds the effect window's components at their places in the 440 x 432 client area.
#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QFrame>
#include <QLabel>
#include <QRadioButton>
#include <QTimer>
#include <map>

#include "effects/ArcDial.h"
#include "effects/EffectControls.h"
#include "effects/EffectTexts.h"
#include "effects/EffectWindow.h"
#include "effects/ToggleSwitch.h"
#include "protocol/ValueEncoding.h"
#include "ui/AccessibleRoles.h"

namespace {

constexpr int kComboHeight = 22;
constexpr int kPitchRowsShown = 12;

QLabel* makeLabel(QWidget* parent, const char* name, const QString& text, QRect place,
                  Qt::Alignment alignment = Qt::AlignLeft | Qt::AlignVCenter) {
    auto* label = new QLabel(text, parent);
    label->setObjectName(name);
    label->setGeometry(place);
    label->setAlignment(alignment);
    return label;
}

QComboBox* makeList(QWidget* parent, const char* name, QRect place) {
    auto* list = new QComboBox(parent);
    list->setObjectName(name);
    list->setGeometry(place);
    return list;
}

ToggleSwitch* makeSwitch(QWidget* parent, const char* name, QRect place) {
    auto* control = new ToggleSwitch({}, parent);
    control->setObjectName(name);
    control->setGeometry(place);
    return control;
}

// A frame or line drawn only by its outline, so the window's style shows through.
// Assistive tools hear a frame as a group of controls named `caption`, a line as a
// separator.
QFrame* makeOutline(QWidget* parent, const char* name, QRect place, const QString& caption = {}) {
    auto* frame = new QFrame(parent);
    SetAccessibleRole(*frame, caption.isEmpty() ? QAccessible::Separator : QAccessible::Grouping);
    frame->setAccessibleName(caption);
    frame->setObjectName(name);
    frame->setGeometry(place);
    frame->setFrameShape(QFrame::NoFrame);
    frame->setAutoFillBackground(false);
    return frame;
}

QLabel* makeTitle(QWidget* parent, const char* name, const QString& text, QRect place) {
    QLabel* title = makeLabel(parent, name, text, place);
    QFont bold = title->font();
    bold.setBold(true);
    title->setFont(bold);
    return title;
}

// The label names the control for assistive tools, which also tie the two together.
void nameBy(QLabel* label, QWidget* control) {
    label->setBuddy(control);
    control->setAccessibleName(label->text());
}

// The radio buttons share their captions: each one's name says which press it is for,
// and Tab reaches a pair at its selected button, as a radio group is entered; the arrow
// keys move within the pair.
void nameChoices(QButtonGroup* group, const QString& press) {
    for (QAbstractButton* button : group->buttons())
        button->setAccessibleName(press + QStringLiteral(": ") + button->text());
    const auto tabToChecked = [group] {
        for (QAbstractButton* button : group->buttons())
            button->setFocusPolicy(button->isChecked() ? Qt::StrongFocus : Qt::ClickFocus);
    };
    QObject::connect(group, &QButtonGroup::buttonToggled, group, tabToChecked);
    tabToChecked();
}

}  // namespace

void EffectWindow::createComponents() {
    // Right: three framed groups.
    QFrame* harmonic = makeOutline(this, "frameHarmonic", {279, 8, 153, 72}, "1st Harmonic");
    QFrame* tracking =
        makeOutline(this, "frameTracking", {279, 83, 153, 120}, "Tracking Functions");
    QLabel* trackingTitle =
        makeTitle(tracking, "lblTrackingFunctions", "Tracking Functions", {6, 2, 141, 18});
    cmbGuitarTuning = makeList(tracking, "cmbGuitarTuning", {6, 21, 141, kComboHeight});
    cmbGuitarTuning->addItems(fxtexts::kGuitarTuningItems);
    nameBy(trackingTitle, cmbGuitarTuning);
    QLabel* semitones = makeLabel(tracking, "lblSemitones", "Semitones", {6, 47, 70, kComboHeight});
    cmbSemitonesVariation = makeList(tracking, "cmbSemitonesVariation", {87, 47, 60, kComboHeight});
    cmbSemitonesVariation->addItems(fxtexts::kSemitoneItems);
    cmbSemitonesVariation->setCurrentIndex(5);
    nameBy(semitones, cmbSemitonesVariation);
    QFrame* noiseGate = makeOutline(this, "frameNoiseGate", {279, 206, 153, 62}, "Noise Gate");
    QLabel* noiseGateTitle = makeTitle(noiseGate, "lblNoiseGate", "Noise Gate", {6, 4, 80, 18});

    // The parameter controls: the left block of dials, the middle column of switches
    // with two more dials beside them, and the controls inside the groups.
    const std::map<effect_controls::Group, QWidget*> groups = {
        {effect_controls::Group::Window, this},
        {effect_controls::Group::Harmonic, harmonic},
        {effect_controls::Group::Tracking, tracking},
        {effect_controls::Group::NoiseGate, noiseGate}};
    for (const effect_controls::EffectControl& control : effect_controls::Controls())
        createParameterControl(control, groups.at(control.group));
    nameBy(noiseGateTitle, swtNoiseGateStatus);

    // Bypass sends no parameter: it sits among the parameter switches.
    QLabel* bypass = makeLabel(this, "lblBypass", "Bypass", {136, 108, 64, 14});
    swtBypass = makeSwitch(this, "swtBypass", {136, 123, 40, 22});
    nameBy(bypass, swtBypass);

    // The rows of dials end at y 262, so the rule between the controls and the
    // assignments runs just below them.
    outlines_ = {harmonic, tracking, noiseGate,
                 makeOutline(this, "lineHorizontal", {8, 269, 424, 1}),
                 makeOutline(this, "lineVertical", {279, 276, 1, 150})};

    // Assignments of the pedal's four controls and the remote footswitch.
    QWidget* assign = new QWidget(this);
    SetAccessibleRole(*assign, QAccessible::Grouping);
    assign->setAccessibleName(QStringLiteral("Assign Controls"));
    assign->setObjectName("grpAssignControls");
    assign->setGeometry(15, 272, 260, 156);
    makeTitle(assign, "lblAssignControls", "Assign Controls", {0, 2, 200, 18});
    QLabel* controlI = makeLabel(assign, "lblControlI", "Control I", {0, 22, 128, 16});
    QComboBox* controlIList = makeList(assign, "cmbAssignControlI", {0, 38, 128, kComboHeight});
    QLabel* controlII = makeLabel(assign, "lblControlII", "Control II", {0, 64, 128, 16});
    QComboBox* controlIIList = makeList(assign, "cmbAssignControlII", {0, 80, 128, kComboHeight});
    QLabel* controlIII = makeLabel(assign, "lblControlIII", "Control III", {134, 22, 126, 16});
    QComboBox* controlIIIList =
        makeList(assign, "cmbAssignControlIII", {134, 38, 126, kComboHeight});
    QLabel* controlIV = makeLabel(assign, "lblControlIV", "Control IV", {134, 64, 126, 16});
    QComboBox* controlIVList =
        makeList(assign, "cmbAssignControlIV", {134, 80, 126, kComboHeight});
    QLabel* remote =
        makeLabel(assign, "lblRemoteFootswitch", "Remote Footswitch", {0, 106, 128, 16});
    QComboBox* remoteList = makeList(assign, "cmbAssignRemote", {0, 122, 128, kComboHeight});
    nameBy(controlI, controlIList);
    nameBy(controlII, controlIIList);
    nameBy(controlIII, controlIIIList);
    nameBy(controlIV, controlIVList);
    nameBy(remote, remoteList);
    assignLists_ = {controlIList, controlIIList, controlIIIList, controlIVList, remoteList};

    // The pedal's own footswitch: what a long and a short press do.
    makeLabel(this, "lblFootswitchLongPress", "Footswitch Long Press:", {289, 283, 145, 18});
    chkBypassLongPress = new QRadioButton("Bypass", this);
    chkBypassLongPress->setObjectName("chkBypassLongPress");
    chkBypassLongPress->setGeometry(297, 302, 130, 20);
    chkChangePresetLongPress = new QRadioButton("Change Preset", this);
    chkChangePresetLongPress->setObjectName("chkChangePresetLongPress");
    chkChangePresetLongPress->setGeometry(297, 323, 130, 20);
    auto* longPressGroup = new QButtonGroup(this);
    longPressGroup->setObjectName("longPressGroup");
    longPressGroup->addButton(chkBypassLongPress);
    longPressGroup->addButton(chkChangePresetLongPress);
    chkChangePresetLongPress->setChecked(true);
    nameChoices(longPressGroup, QStringLiteral("Long press"));

    makeLabel(this, "lblFootswitchShortPress", "Footswitch Short Press:", {289, 358, 145, 18});
    chkBypassShortPress = new QRadioButton("Bypass", this);
    chkBypassShortPress->setObjectName("chkBypassShortPress");
    chkBypassShortPress->setGeometry(297, 377, 130, 20);
    chkChangePresetShortPress = new QRadioButton("Change Preset", this);
    chkChangePresetShortPress->setObjectName("chkChangePresetShortPress");
    chkChangePresetShortPress->setGeometry(297, 398, 130, 20);
    auto* shortPressGroup = new QButtonGroup(this);
    shortPressGroup->setObjectName("shortPressGroup");
    shortPressGroup->addButton(chkBypassShortPress);
    shortPressGroup->addButton(chkChangePresetShortPress);
    chkBypassShortPress->setChecked(true);
    nameChoices(shortPressGroup, QStringLiteral("Short press"));

    setReadingOrder();

    sendTimer_ = new QTimer(this);
    sendTimer_->setObjectName("sendTimer");
    sendTimer_->setSingleShot(true);
    sendTimer_->setTimerType(Qt::PreciseTimer);
}

// Builds a parameter control in its group: the component of its kind, its caption, its
// hint, and its state until a pedal's values arrive.
void EffectWindow::createParameterControl(const effect_controls::EffectControl& control,
                                             QWidget* group) {
    QWidget* created = nullptr;
    effect_controls::VisitComponent(
        *this, control,
        [&](ArcDial*& dial) {
            created = dial = new ArcDial(control.text, group);
            dial->setAngle(control.angle);
            const std::uint32_t fullScale =
                varkunda::protocol::kParameterInfo[control.parameter].fullScale;
            if (fullScale != varkunda::protocol::kDialFullScale)
                dial->setPedalSteps(static_cast<int>(fullScale));
        },
        [&](ToggleSwitch*& toggle) { created = toggle = new ToggleSwitch({}, group); },
        [&](QCheckBox*& box) { created = box = new QCheckBox(control.text, group); },
        [&](QComboBox*& list) {
            created = list = new QComboBox(group);
            list->addItems(fxtexts::kHarmonicPitchItems);
            list->setMaxVisibleItems(kPitchRowsShown);
            list->setCurrentIndex(-1);
        });
    created->setObjectName(control.name);
    created->setGeometry(control.place);
    created->setEnabled(control.enabled);
    created->setAccessibleName(control.text);
    if (control.hint) {
        created->setToolTip(*control.hint);
        created->setAccessibleDescription(*control.hint);
    }
    if (const auto& caption = control.caption) {
        QLabel* label =
            makeLabel(group, caption->name, caption->text, caption->place,
                      caption->wrapped ? Qt::AlignCenter : Qt::AlignLeft | Qt::AlignVCenter);
        label->setWordWrap(caption->wrapped);
        nameBy(label, created);
    }
}

// Tab runs through the window as it reads: the left block of dials row by row, the
// middle column with the two dials beside it, the three groups on the right, then the
// assignments in the order of the pedal's controls and the footswitch choices.
void EffectWindow::setReadingOrder() {
    const std::initializer_list<QWidget*> order = {dialDry,
                                                   dialMinus1Oct,
                                                   dialSubMix,
                                                   dialMinus2Oct,
                                                   dialLowPass,
                                                   dialHighPass,
                                                   dialRange,
                                                   dialDryHPF,
                                                   swtWave,
                                                   dialInputLevel,
                                                   swtSplit,
                                                   dialClipWave,
                                                   swtBypass,
                                                   swtLimitRange,
                                                   dial1stHarmonic,
                                                   cmbVariableWavePitch,
                                                   cmbGuitarTuning,
                                                   cmbSemitonesVariation,
                                                   chkDominantNoteCut,
                                                   chkHighNoteCut,
                                                   swtNoiseGateStatus,
                                                   dialNoiseGateThreshold,
                                                   assignLists_[0],
                                                   assignLists_[1],
                                                   assignLists_[2],
                                                   assignLists_[3],
                                                   assignLists_[4],
                                                   chkBypassLongPress,
                                                   chkChangePresetLongPress,
                                                   chkBypassShortPress,
                                                   chkChangePresetShortPress};
    QWidget* previous = nullptr;
    for (QWidget* control : order) {
        if (previous) setTabOrder(previous, control);
        previous = control;
    }
}
