#include "effects/EffectWindow.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFrame>
#include <QLabel>
#include <QMouseEvent>
#include <QShowEvent>
#include <QStandardItemModel>
#include <QTimer>
#include <chrono>

#include "core/ConsoleLog.h"
#include "core/EditorContext.h"
#include "core/EffectCatalogue.h"
#include "effects/ArcDial.h"
#include "effects/EditHistory.h"
#include "effects/EffectControls.h"
#include "effects/EffectTexts.h"
#include "effects/ToggleSwitch.h"
#include "platform/Dialogs.h"
#include "session/PedalSession.h"
#include "session/StoredValues.h"
#include "ui/AccessibleRoles.h"
#include "ui/Fonts.h"

namespace protocol = varkunda::protocol;
namespace param = varkunda::protocol::param;

namespace {

// Outline colour of the frames and lines, alpha first.
constexpr QRgb kOutlineColour = 0xFFF8F8FF;
// The longest burst of dial messages, one for each of the 19 parameters (133 bytes),
// crosses the line in 12 ms at 115 200 baud.
constexpr std::chrono::milliseconds kPendingSendsCrossTheLine{20};

}  // namespace

EffectWindow::EffectWindow(EditorContext& context, PedalSession& session,
                           EffectCatalogue& catalogue, EditHistory& history, QWidget* parent)
    : QWidget(parent, Qt::Window),
      context_(context),
      session_(session),
      catalogue_(catalogue),
      history_(history) {
    setObjectName("effectWindow");
    // A window of its own to assistive tools, named by its caption.
    SetAccessibleRole(*this, QAccessible::Window);
    setWindowTitle(effectCaption_);
    setFixedSize(440, 432);
    SetTextFont(*this, text_size::kWindow);
    createComponents();
    // The assignment lists hold the window's longest entries in its narrowest lists.
    for (QComboBox* list : assignLists_) SetTextFont(*list, text_size::kTool);
    fillLists();
    connectHandlers();
    connectSession();
    createUnsavedMarker();
    settled_ = currentValues();
    // Undo and redo work from this window too.
    addActions({history_.undoAction(), history_.redoAction()});
}

EffectWindow::~EffectWindow() = default;

void EffectWindow::fillLists() {
    // Each list of a pair holds items of its own; the texts are the parameter names.
    const auto name = [this](std::size_t parameter) {
        return QString::fromStdString(parameters_.name(parameter));
    };
    const QStringList continuous = {fxtexts::kNotAssigned,       name(param::kInputLevel),
                                    name(param::kHarmonicPitch), name(param::kWaveClip),
                                    name(param::kDryHpf),        name(param::kNoiseGateThreshold)};
    const QStringList onOff = {fxtexts::kNotAssigned, name(param::kDominantNotesCut),
                               name(param::kHighNotesCut), name(param::kLimitRangeUp),
                               name(param::kNoiseGateStatus)};
    assignLists_[0]->addItems(continuous);
    assignLists_[1]->addItems(continuous);
    assignLists_[2]->addItems(onOff);
    assignLists_[3]->addItems(onOff);
    assignLists_[4]->addItems(fxtexts::kRemoteItems);
    for (QComboBox* list : assignLists_) list->setCurrentIndex(0);
    assignmentFlags_.fill(0);

    // The parameter controls got their hints with their places.
    cmbGuitarTuning->setToolTip(fxtexts::kHintGuitarTuning);
    cmbSemitonesVariation->setToolTip(fxtexts::kHintSemitones);
    cmbGuitarTuning->setCurrentIndex(0);
    cmbSemitonesVariation->setCurrentIndex(5);
    tuning_ = 0;
    semitoneVariation_ = 0;
}

void EffectWindow::connectHandlers() {
    for (const effect_controls::EffectControl& control : effect_controls::Controls()) {
        const std::size_t parameter = control.parameter;
        const auto changed = [this, parameter] { parameterControlChanged(parameter); };
        effect_controls::VisitComponent(
            *this, control,
            [&](ArcDial* dial) {
                connect(dial, &ArcDial::changed, this, changed);
                dial->installEventFilter(this);
            },
            [&](ToggleSwitch* toggle) { connect(toggle, &ToggleSwitch::switched, this, changed); },
            [&](QCheckBox* box) { connect(box, &QCheckBox::toggled, this, changed); },
            [&](QComboBox* list) { connect(list, &QComboBox::currentIndexChanged, this, changed); });
    }
    connect(sendTimer_, &QTimer::timeout, this, &EffectWindow::sendPendingDialMessages);
    connect(swtBypass, &ToggleSwitch::switched, this, &EffectWindow::bypassSwitched);
    chkDominantNoteCut->installEventFilter(this);
    connect(cmbGuitarTuning, &QComboBox::currentIndexChanged, this, &EffectWindow::tuningChosen);
    connect(cmbSemitonesVariation, &QComboBox::currentIndexChanged, this,
            &EffectWindow::semitonesChosen);
    for (std::size_t control = 0; control < assignLists_.size(); ++control)
        connect(assignLists_[control], &QComboBox::currentIndexChanged, this,
                [this, control] { assignmentChanged(control); });
}

// The window shows what the session reads and holds nothing of a pedal no longer linked.
void EffectWindow::connectSession() {
    connect(&session_, &PedalSession::exchangeStarted, this, [this] { setBusy(true); });
    connect(&session_, &PedalSession::exchangeFinished, this, [this] { setBusy(false); });
    connect(&session_, &PedalSession::linked, this, &EffectWindow::forgetPedalValues);
    connect(&session_, &PedalSession::unlinked, this, [this] {
        pendingDialMessages_.clear();
        sendTimer_->stop();
        forgetPedalValues();
    });
    connect(&session_, &PedalSession::pedalValuesUnavailable, this,
            &EffectWindow::closeForOtherPedal);
}

void EffectWindow::open() {
    if (isVisible()) close();
    show();
    effectCaption_ = catalogue_.loadedName();
    updateCaption();
    enableControls(session_.isLinked());
}

void EffectWindow::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    // Restoring a minimised window is no new show: the image is read once per show.
    if (!event->spontaneous()) showForEffect();
}

void EffectWindow::showForEffect() {
    setFrameColours();
    const QString effect = catalogue_.loadedName();
    // Another effect's edits and A are not this one's.
    if (effect != pedalValuesEffect_)
        forgetPedalValues();
    else
        history_.endComparison();
    if (!effect.isEmpty()) effectCaption_ = effect;
    updateCaption();
    if (!catalogue_.loadImage(effect)) return;
    log("filecontent (first 128 bytes): " + catalogue_.imageText().left(256));
    loadParameterAddresses();
}

bool EffectWindow::loadParameterAddresses() {
    std::string error;
    if (parameters_.LoadParameterAddresses(catalogue_.imageText().toStdString(), &error))
        return true;
    const QString text = "The effect image \"" + catalogue_.loadedName() +
                         "\" holds no valid parameter address table (" +
                         QString::fromStdString(error) +
                         "). The parameter addresses are left as they were.";
    log(text);
    context_.dialogs.showMessage(text);
    return false;
}

void EffectWindow::setFrameColours() {
    const QString colour = QColor::fromRgba(kOutlineColour).name(QColor::HexArgb);
    for (QFrame* outline : outlines_) {
        const bool line = outline->width() <= 1 || outline->height() <= 1;
        outline->setStyleSheet(
            QString("QFrame#%1 { border: 1px solid %2; border-radius: %3px; background: "
                    "transparent; }")
                .arg(outline->objectName(), colour, line ? "0" : "4"));
    }
}

// Only the window's own controls: a message box open over the window is a child of it
// too, and one switched off with them could never be answered.
void EffectWindow::enableControls(bool enabled) {
    for (QWidget* child : findChildren<QWidget*>()) {
        if (child->window() != this) continue;
        child->setEnabled(enabled);
        if (auto* list = qobject_cast<QComboBox*>(child)) {
            if (auto* model = qobject_cast<QStandardItemModel*>(list->model())) {
                for (int row = 0; row < model->rowCount(); ++row)
                    model->item(row)->setEnabled(enabled);
            }
        }
    }
}

// While busy (an exchange with the pedal runs) the window takes no input. Going busy
// sends the dial changes still waiting for the send timer first: written inside the
// exchange they would be cut by its purge.
void EffectWindow::setBusy(bool busy) {
    if (busy == busy_) return;
    busy_ = busy;
    if (busy) {
        if (flushPendingChanges()) session_.pause(kPendingSendsCrossTheLine);
        enabledBeforeBusy_ = !testAttribute(Qt::WA_ForceDisabled);
        setEnabled(false);
    } else {
        setEnabled(enabledBeforeBusy_);
    }
}

// A reply refused by a gate, or one whose effect the editor does not know, is not shown.
void EffectWindow::closeForOtherPedal() {
    forgetPedalValues();
    if (isVisible()) close();
}

bool EffectWindow::eventFilter(QObject* watched, QEvent* event) {
    if (watched == chkDominantNoteCut && event->type() == QEvent::MouseButtonPress &&
        static_cast<QMouseEvent*>(event)->button() == Qt::RightButton)
        log("Right mouse button clicked!");
    // A drag of a dial is one step of the history however long it takes.
    if (qobject_cast<ArcDial*>(watched)) {
        if (event->type() == QEvent::MouseButtonPress) history_.dialPressed();
        if (event->type() == QEvent::MouseButtonRelease) history_.dialReleased();
    }
    return QWidget::eventFilter(watched, event);
}

QString EffectWindow::controlName(std::size_t parameter) const {
    const effect_controls::EffectControl& control = effect_controls::ControlOf(parameter);
    if (*control.text) return QString::fromLatin1(control.text);
    if (control.caption) return QString::fromLatin1(control.caption->text);
    return QString::fromLatin1(varkunda::protocol::kParameterInfo.at(parameter).name);
}

bool EffectWindow::isDial(std::size_t parameter) const {
    return std::holds_alternative<ArcDial * EffectWindow::*>(
        effect_controls::ControlOf(parameter).member);
}

void EffectWindow::log(const QString& text) const { context_.console.print(text); }

// ---- What the pedal keeps, and the preset shown ----

void EffectWindow::valuesChanged() {
    if (holdsPedalValues_) session_.storedValues().playing(parameters_.values());
    updateCaption();
}

void EffectWindow::showPreset(const QString& name) {
    presetName_ = name;
    presetValues_ = parameters_.values();
    updateCaption();
}

void EffectWindow::setComparisonMark(const QString& mark) {
    comparisonMark_ = mark;
    updateCaption();
}

void EffectWindow::updateCaption() {
    QString caption = effectCaption_;
    if (!presetName_.isEmpty()) {
        caption += QStringLiteral(" - ") + presetName_;
        for (std::size_t i = 0; i < parameters_.size(); ++i) {
            if (!StoredValues::SameValue(i, presetValues_[i], parameters_.value(i))) {
                caption += QStringLiteral("*");
                break;
            }
        }
    }
    setWindowTitle(caption + comparisonMark_);
}

// Between the middle column's switches and the noise gate, where the window has room.
void EffectWindow::createUnsavedMarker() {
    unsavedMarker_ = new QLabel(QStringLiteral("\u25CF ") + unsaved_text::kMarker, this);
    unsavedMarker_->setObjectName(QStringLiteral("unsavedMarker"));
    unsavedMarker_->setGeometry(136, 198, 140, 36);
    unsavedMarker_->setWordWrap(true);
    unsavedMarker_->setAccessibleName(unsaved_text::kMarker);
    unsavedMarker_->hide();
    connect(&session_.storedValues(), &StoredValues::changed, this, &EffectWindow::showUnsaved);
}

void EffectWindow::showUnsaved() {
    const StoredValues& stored = session_.storedValues();
    const QString description = unsaved_text::MarkerDescription(stored.unsavedNames());
    unsavedMarker_->setToolTip(description);
    unsavedMarker_->setAccessibleDescription(description);
    unsavedMarker_->setVisible(stored.unsaved());
}
