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
#include "protocol/StatusReply.h"
#include "session/PedalSession.h"
#include "session/SessionTexts.h"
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
void EffectCommands::showChosenEffect() {
    EffectCatalogue& catalogue = session_.catalogue();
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
    const std::string text =
        varkunda::protocol::StoreParametersMessage(window_.parameters().assignableValues());
    log("Store settings message (HEX): " + QString::fromStdString(text));
    log(QString::number(text.size() / 2));
    if (context_.dialogs.askYesNo("Save Parameters to pedal?") == Dialogs::Answer::No)
        return SendOutcome::Declined;
    if (!session_.send(text, PurgeFirst::Yes).ok()) return SendOutcome::NotSent;
    session_.pause(kPauseAfterWrite);
    return SendOutcome::Sent;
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

void EffectCommands::log(const QString& text) { context_.console.print(text); }
