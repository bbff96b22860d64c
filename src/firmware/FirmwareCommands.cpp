#include "firmware/FirmwareCommands.h"

#include <QAction>
#include <QDateTime>

#include "backup/PedalBackups.h"
#include "core/EditorContext.h"
#include "firmware/EraseSettingsTexts.h"
#include "firmware/FirmwareUpgradeDialog.h"
#include "firmware/UpgradeHistoryWindow.h"
#include "link/BootloaderEntry.h"
#include "platform/Dialogs.h"
#include "platform/KnownFolders.h"
#include "platform/UpgradeHistory.h"
#include "platform/UpgradeJournal.h"
#include "presets/PresetFiles.h"
#include "protocol/Messages.h"
#include "session/PedalSession.h"
#include "session/SendReports.h"
#include "ui/ControlBinder.h"
#include "ui/MenuItems.h"

namespace {
const QString kEnterBootloaderQuestion = QStringLiteral(
    "To enter Firmware Upgrade Mode keep SHIFT button on the pedal pressed while clicking YES.");
const QString kBootloaderEntered = QStringLiteral(
    "Connection to bootloader succeeded. Release SHIFT button and go to Firmware Upgrade menu "
    "and click Start Firmware Upgrade.");
const QString kBootloaderNotEntered = QStringLiteral("Connection to bootloader failed");
}  // namespace

FirmwareCommands::FirmwareCommands(EditorContext& context, PedalSession& session,
                                   EffectSettings& effects, FirmwareUpgradeDialog& upgradeDialog,
                                   ControlBinder& controls, QObject* parent)
    : QObject(parent),
      context_(context),
      session_(session),
      effects_(effects),
      upgradeDialog_(upgradeDialog) {
    uploadSelected_ = new QAction(QStringLiteral("Upload Selected"), this);
    loadFromFile_ = new QAction(QStringLiteral("Load Effect From File"), this);
    upgradeMode_ = new QAction(QStringLiteral("Upgrade Mode"), this);
    upgradeMode_->setCheckable(true);
    startUpgrade_ = new QAction(QStringLiteral("Start Firmware Upgrade"), this);
    eraseSettings_ = new QAction(QStringLiteral("Erase Settings"), this);
    upgradeHistory_ = new QAction(QStringLiteral("Upgrade History"), this);
    connect(upgradeHistory_, &QAction::triggered, this, &FirmwareCommands::showUpgradeHistory);
    connect(uploadSelected_, &QAction::triggered, this, &FirmwareCommands::uploadSelected);
    connect(loadFromFile_, &QAction::triggered, this, &FirmwareCommands::uploadFromFile);
    ConnectWithoutAutoCheck(upgradeMode_, this, [this] { toggleUpgradeMode(); });
    connect(startUpgrade_, &QAction::triggered, this, &FirmwareCommands::startFirmwareUpgrade);
    connect(eraseSettings_, &QAction::triggered, this, &FirmwareCommands::eraseSettings);

    // The mark shows whether the editor is on its way to the bootloader or there.
    connect(&session_, &PedalSession::bootloaderLinkArmedChanged, this,
            &FirmwareCommands::showUpgradeMode);
    connect(&session_, &PedalSession::stateChanged, this, &FirmwareCommands::showUpgradeMode);

    controls.bind(Control::UploadSelected, uploadSelected_);
    controls.bind(Control::LoadEffectFromFile, loadFromFile_);
    controls.bind(Control::UpgradeMode, upgradeMode_);
    controls.bind(Control::StartFirmwareUpgrade, startUpgrade_);
    controls.bind(Control::EraseSettings, eraseSettings_);
}

QList<MenuEntry> FirmwareCommands::menuEntries() const {
    return {{MenuName::File, 30, loadFromFile_},
            {MenuName::FirmwareUpgrade, 10, upgradeMode_},
            {MenuName::FirmwareUpgrade, 20, startUpgrade_},
            {MenuName::FirmwareUpgrade, 30, eraseSettings_},
            {MenuName::Info, 60, upgradeHistory_}};
}

QList<ButtonEntry> FirmwareCommands::buttonEntries() const {
    return {{MainButton::UploadSelected, uploadSelected_}};
}

void FirmwareCommands::showUpgradeMode() {
    upgradeMode_->setChecked(session_.bootloaderLinkArmed() || session_.inBootloader());
}

// Unticking only unticks: the pedal is not sent into a bootloader the editor would then
// ignore. Without a linked pedal on firmware 9 or newer the tick arms the legacy way.
void FirmwareCommands::toggleUpgradeMode() {
    if (upgradeMode_->isChecked()) {
        session_.armBootloaderLink(false);
        upgradeMode_->setChecked(false);
        return;
    }
    // A pedal already in its bootloader runs no firmware to ask in, and the bootloader
    // would read the firmware's messages as commands: the tick only shows where it is.
    if (session_.inBootloader()) {
        showUpgradeMode();
        return;
    }
    if (!session_.isLinked() ||
        session_.identity().firmware() < varkunda::link::kFirstFirmwareWithBootloaderMessage) {
        session_.armBootloaderLink(true);
        return;
    }
    enterBootloader();
}

// The question comes before anything is sent: a No leaves the pedal as it was, not in
// bypass. The pedal goes to bypass only on its way into the bootloader.
void FirmwareCommands::enterBootloader() {
    upgradeMode_->setChecked(true);
    if (context_.dialogs.askYesNo(kEnterBootloaderQuestion) == Dialogs::Answer::No ||
        !pedalbackups::KeepBackupBefore(context_, session_, QStringLiteral("upgrade"))) {
        showUpgradeMode();
        return;
    }
    session_.send(varkunda::protocol::BypassMessage(true));
    const bool entered = !session_.enterBootloader();
    showUpgradeMode();
    if (!session_.isLinked()) return;
    context_.dialogs.showMessage(entered ? kBootloaderEntered : kBootloaderNotEntered);
}

void FirmwareCommands::startFirmwareUpgrade() { upgradeDialog_.show(); }

void FirmwareCommands::showUpgradeHistory() {
    if (!historyWindow_) {
        historyWindow_ = new UpgradeHistoryWindow(
            UpgradeHistoryFolder(UpgradesFolder(context_.folders.appData())));
        historyWindow_->setParent(&upgradeDialog_, Qt::Window);
    }
    historyWindow_->reload();
    historyWindow_->show();
    historyWindow_->raise();
    historyWindow_->activateWindow();
}

void FirmwareCommands::eraseSettings() {
    bool savePresetFirst = true;
    if (context_.dialogs.askYesNoWithCheckBox(erasetexts::Warning(), erasetexts::SavePresetFirst(),
                                              savePresetFirst) == Dialogs::Answer::No)
        return;
    bool agreedWithoutBackup = false;
    if (savePresetFirst && !backUpBeforeErase(agreedWithoutBackup)) return;
    if (!RequireLinkedPedal(context_, session_, QStringLiteral("Erasing the EEPROM"))) return;
    // The whole pedal is kept as well; a player who agreed to erase unread values is not
    // asked a second time when it cannot be.
    if (!pedalbackups::KeepBackupBefore(context_, session_, QStringLiteral("erase"),
                                        agreedWithoutBackup ? pedalbackups::OnFailure::GoOn
                                                            : pedalbackups::OnFailure::Ask))
        return;
    const auto sent = session_.eraseEeprom(QStringLiteral("50"));
    if (!sent.ok())
        ReportSendFailure(context_, session_, QStringLiteral("The EEPROM was not erased"), sent);
}

// The dated preset that lets the player bring the sound back after the erase. A pedal
// whose values cannot be read is erased only on the player's word; one that went away
// has had its own message.
bool FirmwareCommands::backUpBeforeErase(bool& agreedWithoutBackup) {
    const bool accepted = session_.requestStatus() == PedalSession::StatusEnd::Accepted;
    if (!session_.isLinked()) return false;
    const auto values = presets::PedalValues(effects_, accepted);
    if (!values) {
        agreedWithoutBackup = context_.dialogs.askYesNoDefaultNo(
                                  erasetexts::EraseWithoutBackup()) == Dialogs::Answer::Yes;
        return agreedWithoutBackup;
    }
    const bool saved =
        presets::MakeFolder(context_) &&
        presets::WriteFile(context_,
                           presets::DatedFilePath(context_.folders, QDateTime::currentDateTime()),
                           *values);
    if (!saved) context_.dialogs.showMessage(QStringLiteral("The settings were not erased."));
    return saved;
}
