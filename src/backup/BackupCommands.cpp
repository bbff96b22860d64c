/*
 * Provides two File menu actions: one saves the linked pedal's status as a JSON backup file, the
 * other restores such a file. A restore runs as a fixed chain: read and check the file, read the
 * pedal's status inside an exchange, ask about version mismatches and list the differences, keep a
 * backup of the current state, send the planned messages in one exchange, then read the pedal
 * again through the session and compare it with the backup. Any failing step shows a message and
 * ends the chain. folder_ remembers the last folder used by both dialogs.
 */
#include "backup/BackupCommands.h"

#include <QAction>
#include <QDateTime>
#include <QDir>
#include <QFile>

#include "backup/PedalBackups.h"
#include "core/ConsoleLog.h"
#include "core/EditorContext.h"
#include "core/SettingsFiles.h"
#include "effects/EffectSettings.h"
#include "frontend/LinkErrorText.h"
#include "link/StatusRequest.h"
#include "platform/Dialogs.h"
#include "platform/FileWrites.h"
#include "platform/KnownFolders.h"
#include "session/PedalSession.h"
#include "session/SendReports.h"
#include "ui/ControlBinder.h"

namespace {
const QString kFilter = QStringLiteral("Pedal backups (*.json);;All files (*)");
// %1 is the file's native path and %2 the reason.
const QString kNotRestored =
    QStringLiteral("The backup was not restored: %1: %2. Nothing was sent.");

QString Native(const QString& path) { return QDir::toNativeSeparators(path); }
}  // namespace

BackupCommands::BackupCommands(EditorContext& context, PedalSession& session,
                               const EffectSettings& effects, ControlBinder& controls,
                               QObject* parent)
    : QObject(parent), context_(context), session_(session), effects_(effects) {
    backUp_ = new QAction(QStringLiteral("Back Up Pedal..."), this);
    restore_ = new QAction(QStringLiteral("Restore Pedal..."), this);
    connect(backUp_, &QAction::triggered, this, &BackupCommands::backUpPedal);
    connect(restore_, &QAction::triggered, this, &BackupCommands::restorePedal);
    // Off in the bootloader, which would read the messages as commands; a restore also
    // waits for the pedal's values in the effect window, whose addresses it sends to.
    controls.bind(Control::BackUpPedal, backUp_);
    controls.bind(Control::RestorePedal, restore_);
}

QList<MenuEntry> BackupCommands::menuEntries() const {
    // Order numbers 40 and 41 put backing up just before restoring, after any lower-numbered File
    // entries from other features.
    return {{MenuName::File, 40, backUp_}, {MenuName::File, 41, restore_}};
}

// documents/KAVRO/Varkunda TZ5/Backups, where the player's own backups go first.
QString BackupCommands::defaultFolder() const {
    return QDir(ProductFolderPath(context_.folders)).filePath(QStringLiteral("Backups"));
}

pedalbackup::ParameterAddresses BackupCommands::addresses() const {
    // Value-initialised, then each slot takes the effect parameter's address at the same index;
    // the checks, the difference list and the restore plan all use this list.
    pedalbackup::ParameterAddresses addresses{};
    for (std::size_t i = 0; i < addresses.size(); ++i)
        addresses[i] = effects_.parameters().address(i);
    return addresses;
}

void BackupCommands::backUpPedal() {
    if (!RequireLinkedPedal(context_, session_, QStringLiteral("Backing up the pedal"))) return;
    const QString folder = folder_.startFolder(defaultFolder());
    // The folder is created so the save dialog can open in it on first use.
    QDir().mkpath(folder);
    const QString suggested = QDir(folder).filePath(QDateTime::currentDateTime().toString(
        QStringLiteral("'Pedal backup' yyyy-MM-dd HH-mm-ss'.json'")));
    const QString path =
        context_.dialogs.saveFileName(QStringLiteral("Back Up Pedal"), suggested, kFilter);
    // A cancelled dialog returns an empty path.
    if (path.isEmpty()) return;
    // The folder is remembered before the backup is taken, so the next dialog starts there even if
    // taking fails.
    folder_.remember(path);
    const auto taken = pedalbackups::TakeBackup(session_);
    if (!taken.backup) {
        // When the pedal became unlinked during the read, no message is shown here.
        if (session_.isLinked())
            context_.dialogs.showMessage(
                QStringLiteral("The pedal was not backed up: %1.").arg(taken.failure));
        return;
    }
    QString error;
    if (!filewrite::ReplaceFile(path, pedalbackup::BackupJson(*taken.backup), &error)) {
        context_.dialogs.showMessage(
            QStringLiteral("The backup was not saved: %1: %2").arg(Native(path), error));
        return;
    }
    context_.dialogs.showMessage(QStringLiteral("File saved successfully: ") + Native(path));
}

std::optional<pedalbackup::PedalBackup> BackupCommands::readBackupFile(const QString& path) {
    QFile file(path);
    QString why;
    QByteArray bytes;
    if (!file.open(QIODevice::ReadOnly))
        why = file.errorString();
    else
        bytes = file.read(pedalbackup::kLargestBackupFile + 1);
    if (why.isEmpty() && bytes.size() > pedalbackup::kLargestBackupFile)
        why = QStringLiteral("the file is larger than any backup");
    pedalbackup::BackupRead read;
    if (why.isEmpty()) read = pedalbackup::ParseBackup(bytes);
    // Each check runs only while why is empty, so the first failing step's reason is the one
    // reported.
    if (why.isEmpty() && read.backup)
        why = pedalbackup::AssignmentFault(read.backup->status, addresses());
    if (why.isEmpty() && read.backup) return read.backup;
    // A parse failure leaves both why and read.backup empty, so read.fault gives the reason.
    context_.dialogs.showMessage(kNotRestored.arg(Native(path), why.isEmpty() ? read.fault : why));
    return std::nullopt;
}

// The state before the restore is read here, not through the session's request: the
// windows go on showing the pedal until the restore has been sent and read back.
std::optional<varkunda::protocol::StatusReply> BackupCommands::readPedalStatus() {
    varkunda::link::StatusOutcome status;
    {
        // The block ends the exchange as soon as the request does, before any check or dialog.
        const PedalSession::Exchange exchange(session_);
        status = varkunda::link::RequestStatus(session_.transport());
    }
    // If the pedal was unlinked during the read, the restore ends without a message.
    if (!session_.isLinked()) return std::nullopt;
    if (!status.ok())
        context_.dialogs.showMessage(
            QStringLiteral("The backup was not restored: %1").arg(LinkErrorText(*status.error)));
    return status.reply;
}

void BackupCommands::restorePedal() {
    if (!RequireLinkedPedal(context_, session_, QStringLiteral("Restoring the pedal"))) return;
    const QString path = context_.dialogs.openFileName(
        QStringLiteral("Restore Pedal"), folder_.startFolder(defaultFolder()), kFilter);
    if (path.isEmpty()) return;
    folder_.remember(path);
    const auto backup = readBackupFile(path);
    if (!backup) return;
    const auto pedal = readPedalStatus();
    if (!pedal) return;
    const QString mismatch = pedalbackup::VersionMismatch(*pedal, backup->status);
    // The default answer is No, so pressing Enter does not restore a mismatched backup.
    if (!mismatch.isEmpty() &&
        context_.dialogs.askYesNoDefaultNo(
            QStringLiteral("This backup was not taken of the firmware and algorithm the pedal "
                           "runs: %1.\n\nRestore it all the same?")
                .arg(mismatch)) == Dialogs::Answer::No)
        return;
    const auto differences = pedalbackup::Differences(*pedal, backup->status, addresses());
    // With no differences, nothing is sent and no safety backup is kept.
    if (differences.empty()) {
        context_.dialogs.showMessage(
            QStringLiteral("The pedal already holds the values of this backup. Nothing was sent."));
        return;
    }
    const QString question =
        QStringLiteral("Restoring this backup changes:\n\n%1\n\nRestore the pedal?")
            .arg(pedalbackup::DifferenceLines(differences).join(u'\n'));
    if (context_.dialogs.askYesNo(question) == Dialogs::Answer::No) return;
    // The pedal's current state is kept before anything is sent; if that fails, the restore stops.
    if (!pedalbackups::KeepBackupBefore(context_, session_, QStringLiteral("restore"))) return;
    if (!sendPlan(pedalbackup::RestoreMessages(*pedal, backup->status, addresses()))) return;
    checkRestore(*backup);
}

bool BackupCommands::sendPlan(const std::vector<pedalbackup::PlannedMessage>& messages) {
    // One exchange spans the whole plan.
    const PedalSession::Exchange exchange(session_);
    for (const auto& message : messages) {
        context_.console.print(QString::fromStdString(message.hexText));
        const auto sent = session_.send(message.hexText, message.purge);
        // Stops at the first failed message; earlier messages have already gone out, hence "only
        // in part".
        if (!sent.ok()) {
            ReportSendFailure(context_, session_,
                              QStringLiteral("The backup was restored only in part"), sent);
            return false;
        }
        // A pause runs only when the message asks for a positive one.
        if (message.pauseAfter.count() > 0) session_.pause(message.pauseAfter);
    }
    return true;
}

// The pedal is read through the session's request, so every window shows what it now
// holds, and that same reply is checked against the backup.
void BackupCommands::checkRestore(const pedalbackup::PedalBackup& backup) {
    std::optional<varkunda::protocol::StatusReply> after;
    // The lambda writes the local after by reference; disconnecting right after requestStatus
    // means only a reply delivered during that call is caught.
    const auto capture =
        connect(&session_, &PedalSession::statusReceived, this,
                [&after](const varkunda::protocol::StatusReply& reply) { after = reply; });
    session_.requestStatus();
    disconnect(capture);
    // If the pedal was unlinked during the read, no message is shown.
    if (!session_.isLinked()) return;
    if (!after) {
        context_.dialogs.showMessage(QStringLiteral(
            "The backup was sent, but the pedal could not be read again to check it."));
        return;
    }
    const auto left = pedalbackup::Differences(*after, backup.status, addresses());
    // With no differences left this reports success; otherwise it lists the values the pedal did
    // not take.
    context_.dialogs.showMessage(left.empty() ? QStringLiteral("Restored and checked")
                                              : QStringLiteral("These values did not take:\n\n") +
                                                    pedalbackup::DifferenceLines(left).join(u'\n'));
}
