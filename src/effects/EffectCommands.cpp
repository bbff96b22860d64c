#include "effects/EffectCommands.h"

#include <QAction>
#include <QRect>
#include <chrono>
#include <string>

#include "core/ConsoleLog.h"
#include "core/EditorContext.h"
#include "core/EffectCatalogue.h"
#include "effects/EditHistory.h"
#include "effects/EffectWindow.h"
#include "platform/Dialogs.h"
#include "protocol/Messages.h"
#include "protocol/ParameterValues.h"
#include "protocol/StatusReply.h"
#include "session/PedalSession.h"
#include "session/SessionTexts.h"
#include "session/StoredValues.h"
#include "ui/ControlBinder.h"

namespace {

using varkunda::link::PurgeFirst;

constexpr std::chrono::milliseconds kPauseAfterWrite{100};

}  // namespace

EffectCommands::EffectCommands(EditorContext& context, PedalSession& session,
                               EffectWindow& window, EditHistory& history,
                               ControlBinder& controls, std::function<QRect()> anchor,
                               QObject* parent)
    : QObject(parent),
      context_(context),
      session_(session),
      window_(window),
      history_(history),
      anchor_(std::move(anchor)) {
    saveParameters_ = new QAction(QStringLiteral("Save Parameters"), this);
    assign_ = new QAction(QStringLiteral("Assign"), this);
    setFootswitchMode_ = new QAction(QStringLiteral("Set Footswitch Mode"), this);
    editSeparator_ = new QAction(this);
    editSeparator_->setSeparator(true);
    connect(saveParameters_, &QAction::triggered, this,
            [this] { session_.statusLine().showSent(sent_words::kParameters, saveParameters()); });
    connect(assign_, &QAction::triggered, this,
            [this] { session_.statusLine().showSent(sent_words::kAssignments, assign()); });
    connect(setFootswitchMode_, &QAction::triggered, this, [this] {
        session_.statusLine().showSent(sent_words::kFootswitchMode, setFootswitchMode());
    });
    connect(&window_, &EffectWindow::openRequested, this, &EffectCommands::openWindow);
    session_.storedValues().setQuestion([this] { return askToSaveChanges(); });

    controls.bind(Control::SaveParameters, saveParameters_);
    controls.bind(Control::Assign, assign_);
    controls.bind(Control::SetFootswitchMode, setFootswitchMode_);
    controls.bind(Control::EditHistory, history_.actions());
    controls.bind(Control::EffectWindowControls,
                  [this](bool enabled) { window_.enableControls(enabled); });
}

QList<MenuEntry> EffectCommands::menuEntries() const {
    return {{MenuName::Edit, 10, history_.undoAction()},
            {MenuName::Edit, 20, history_.redoAction()},
            {MenuName::Edit, 30, editSeparator_},
            {MenuName::Edit, 40, history_.keepAAction()},
            {MenuName::Edit, 50, history_.compareAction()}};
}

QList<ButtonEntry> EffectCommands::buttonEntries() const {
    return {{MainButton::SaveParameters, saveParameters_},
            {MainButton::Assign, assign_},
            {MainButton::SetFootswitchMode, setFootswitchMode_}};
}

// The algorithm check needs the version of the last status reply; before the first
// reply it is not known yet and the window opens as it does without a pedal. An entry
// whose image cannot be loaded opens nothing: the window would show this name over the
// parameter addresses of the effect loaded before.
//
// The window forgets the pedal's values when it opens for another effect, so changes
// the pedal does not keep are asked about first; Cancel puts the list's selection back.
void EffectCommands::showChosenEffect() {
    EffectCatalogue& catalogue = session_.catalogue();
    const int chosen = catalogue.selectedIndex();
    const bool otherEffect = chosen >= 0 && chosen < catalogue.names().size() &&
                             catalogue.names().at(chosen) != catalogue.loadedName();
    if (otherEffect && !session_.storedValues().mayLeave()) {
        catalogue.select(static_cast<int>(catalogue.names().indexOf(catalogue.loadedName())));
        return;
    }
    if (!catalogue.loadSelected()) return;
    const QString& algorithmText = session_.identity().algorithmText;
    if (!session_.isLinked() || algorithmText.isEmpty()) {
        openWindow();
        return;
    }
    const auto algorithm = varkunda::protocol::ParseDecimalDigits(algorithmText.toStdString());
    if (algorithm && *algorithm >= catalogue.requiredAlgorithm()) {
        openWindow();
        return;
    }
    if (window_.isVisible()) window_.close();
    const QString request = session_text::AlgorithmUploadRequest(catalogue.requiredAlgorithm());
    context_.dialogs.showMessage(
        algorithm ? request
                  : session_text::UnreadableAlgorithmVersion(algorithmText) +
                        QStringLiteral("\r\n") + request);
    session_.setControlGroup(ControlGroup::MainButtons, false);
}

void EffectCommands::openWindow() {
    if (window_.isVisible()) window_.close();
    const QRect frame = anchor_ ? anchor_() : QRect();
    window_.move(frame.left() + frame.width(), frame.top());
    window_.open();
}

SendOutcome EffectCommands::saveParameters() {
    const std::string text = storeMessage();
    if (context_.dialogs.askYesNo("Save Parameters to pedal?") == Dialogs::Answer::No)
        return SendOutcome::Declined;
    return storeParameters(text);
}

std::string EffectCommands::storeMessage() {
    const std::string text =
        varkunda::protocol::StoreParametersMessage(window_.parameters().assignableValues());
    log("Store settings message (HEX): " + QString::fromStdString(text));
    log(QString::number(text.size() / 2));
    return text;
}

SendOutcome EffectCommands::storeParameters(const std::string& text) {
    if (!session_.send(text, PurgeFirst::Yes).ok()) return SendOutcome::NotSent;
    session_.pause(kPauseAfterWrite);
    return SendOutcome::Sent;
}

// A save that failed lets nothing go on: the values are still only played. A pedal that
// went away has had its own message.
bool EffectCommands::askToSaveChanges() {
    switch (context_.dialogs.askSaveDiscardCancel(unsaved_text::kQuestion)) {
        case Dialogs::SaveChoice::Discard:
            putBackStoredValues();
            return true;
        case Dialogs::SaveChoice::Cancel:
            return false;
        case Dialogs::SaveChoice::Save:
            break;
    }
    const SendOutcome outcome = storeParameters(storeMessage());
    session_.statusLine().showSent(sent_words::kParameters, outcome);
    if (outcome == SendOutcome::Sent) return true;
    if (session_.isLinked()) context_.dialogs.showMessage(unsaved_text::kSaveFailed);
    return false;
}

// The pause after the write is an exchange: nothing else talks to the pedal meanwhile.
SendOutcome EffectCommands::assign() {
    const std::string text = window_.assignMessage();
    if (context_.dialogs.askYesNo("Upload Assignments?") == Dialogs::Answer::No)
        return SendOutcome::Declined;
    if (!session_.send(text).ok()) return SendOutcome::NotSent;
    const PedalSession::Exchange pause(session_);
    session_.pause(kPauseAfterWrite);
    return SendOutcome::Sent;
}

SendOutcome EffectCommands::setFootswitchMode() {
    const std::string text = window_.footswitchMessage();
    log(QString::fromStdString(text));
    return session_.send(text).ok() ? SendOutcome::Sent : SendOutcome::NotSent;
}

// Discarding puts back what the pedal keeps, each parameter sent as undo sends it: the
// pedal then plays what it will play when next switched on, and the window shows it.
void EffectCommands::putBackStoredValues() {
    const StoredValues& storedValues = session_.storedValues();
    if (!storedValues.stored()) return;
    const StoredValues::Values& stored = *storedValues.stored();
    history_.endComparison();
    EditedValues target = window_.currentValues();
    for (std::size_t i : storedValues.unsavedParameters()) {
        target.values[i] = stored[i];
        if (window_.isDial(i))
            target.angles[i] = varkunda::protocol::DialAngleForWord(i, stored[i]);
    }
    window_.restoreValues(target, true);
}

void EffectCommands::log(const QString& text) { context_.console.print(text); }
