/*
 * Takes a whole-pedal backup by reading the pedal's status and then its settings EEPROM through
 * the session, and keeps such a backup among the rolling backups before a step that changes the
 * pedal. TakeBackup returns either a backup or a failure text. A result with neither means the
 * link was lost. KeepBackupBefore calls TakeBackup, writes the result into the application data
 * folder and reports to the console. When that fails, it asks the player whether to go on, unless
 * the caller already chose to go on.
 */
#include "backup/PedalBackups.h"

#include <QDateTime>
#include <QDir>

#include "core/ConsoleLog.h"
#include "core/EditorContext.h"
#include "frontend/LinkErrorText.h"
#include "link/StatusRequest.h"
#include "pedalbackup/RollingBackups.h"
#include "platform/Dialogs.h"
#include "platform/KnownFolders.h"
#include "protocol/Messages.h"
#include "session/PedalSession.h"

namespace pedalbackups {

// The status is read here, not through the session's request: a backup changes nothing
// the windows show.
BackupTaken TakeBackup(PedalSession& session) {
    varkunda::link::StatusOutcome status;
    {
        // The exchange object lives only for the status request; the block ends it before the
        // EEPROM is read through the session.
        const PedalSession::Exchange exchange(session);
        status = varkunda::link::RequestStatus(session.transport());
    }
    // Once the link is gone, an empty BackupTaken is returned with no failure text, which callers
    // read as the pedal having gone away.
    if (!session.isLinked()) return {};
    if (!status.ok()) return {std::nullopt, LinkErrorText(*status.error)};
    const auto dump =
        session.readEepromDump(pedalbackup::kEepromAddress, varkunda::link::DumpLines::NotLogged);
    if (!session.isLinked()) return {};
    if (!dump.sent.ok()) return {std::nullopt, LinkErrorText(*dump.sent.error)};
    // A dump that came short is reported with how many of the EEPROM's bytes arrived.
    if (!dump.complete())
        return {std::nullopt,
                QStringLiteral("the EEPROM at %1 could not be read (%2 of %3 bytes came)")
                    .arg(pedalbackup::kEepromAddress)
                    .arg(dump.contents.size())
                    .arg(varkunda::protocol::kEepromSize)};
    // The backup records the pedal's serial, the time it was taken and the editor version next to
    // the status and the EEPROM bytes.
    pedalbackup::PedalBackup backup{*status.reply, dump.contents, session.identity().serial,
                                    QDateTime::currentDateTime(),
                                    QStringLiteral(VARKUNDA_VERSION_TEXT)};
    return {std::move(backup), {}};
}

bool KeepBackupBefore(EditorContext& context, PedalSession& session, const QString& occasion,
                      OnFailure onFailure) {
    BackupTaken taken = TakeBackup(session);
    // A lost link ends here with false, before anything is printed or asked.
    if (!session.isLinked()) return false;
    QString failure = taken.failure;
    if (taken.backup) {
        const auto path = pedalbackup::WriteRollingBackup(context.folders.appData(), *taken.backup,
                                                          occasion, failure);
        if (path) {
            context.console.print(QStringLiteral("Backup saved: ") +
                                  QDir::toNativeSeparators(*path));
            return true;
        }
    }
    context.console.print(QStringLiteral("Backup before the %1 failed: %2").arg(occasion, failure));
    // With GoOn the failure is only printed and the step goes ahead.
    if (onFailure == OnFailure::GoOn) return true;
    // Only an explicit Yes goes on; the dialog's default is No.
    return context.dialogs.askYesNoDefaultNo(
               QStringLiteral("The pedal could not be backed up before the %1:\n%2\n\nGo on "
                              "without a backup?")
                   .arg(occasion, failure)) == Dialogs::Answer::Yes;
}

}  // namespace pedalbackups
