/*
 * Takes a snapshot of the linked pedal and keeps it among the rolling backups before a step that
 * changes the pedal. The snapshot is its status reply plus a full dump of its settings EEPROM.
 * TakeBackup asks the session for status first, then reads the EEPROM over the same transport. It
 * reports any failure through the session or the context and passes the exit status back through
 * `status`. KeepRollingBackup builds on it and writes the result to the application data folder,
 * so it runs on an already linked session, before anything is sent.
 */
#include "cli/PedalBackups.h"

#include <QDateTime>
#include <QDir>

#include "cli/PedalSession.h"
#include "link/EepromTools.h"
#include "pedalbackup/RollingBackups.h"
#include "platform/AppDataFolder.h"
#include "protocol/Messages.h"

namespace varkunda::cli {

std::optional<pedalbackup::PedalBackup> TakeBackup(CommandContext& context, PedalSession& session,
                                                   int& status) {
    const auto reply = session.RequestStatus(status);
    if (!reply) return std::nullopt;
    const link::EepromDumpResult dump = link::ReadEepromDump(
        session.transport(), pedalbackup::kEepromAddress.toStdString(), link::DumpLines::NotLogged);
    if (!dump.sent.ok()) {
        status = session.Failure(exitstatus::kNoAnswer, *dump.sent.error);
        return std::nullopt;
    }
    // The read can go through at the send level yet return fewer bytes than kEepromSize. Such a
    // short dump is refused, not kept as a partial backup.
    if (!dump.complete()) {
        const QString what =
            QStringLiteral("The EEPROM at %1 could not be read (%2 of %3 bytes came).")
                .arg(pedalbackup::kEepromAddress)
                .arg(dump.contents.size())
                .arg(protocol::kEepromSize);
        // When the dump carries its own link error, Failure reports it, and a lost device turns
        // the status into kNoDevice. Otherwise only the short-read message is told.
        status = dump.error ? session.Failure(exitstatus::kNoAnswer, *dump.error, what)
                            : context.Fail(exitstatus::kNoAnswer, what);
        return std::nullopt;
    }
    return pedalbackup::PedalBackup{*reply, dump.contents, QString::fromStdString(session.serial()),
                                    QDateTime::currentDateTime(),
                                    QStringLiteral(VARKUNDA_VERSION_TEXT)};
}

std::optional<int> KeepRollingBackup(CommandContext& context, PedalSession& session,
                                     const QString& occasion) {
    int status = exitstatus::kDone;
    const auto backup = TakeBackup(context, session, status);
    const QString notDone =
        QStringLiteral("Nothing was done: the backup before the %1 could not be taken")
            .arg(occasion);
    // Only a period closes this message; a write failure below puts the reason in parentheses
    // first.
    if (!backup) return context.Fail(status, notDone + QLatin1Char('.'));
    QString error;
    const auto path = pedalbackup::WriteRollingBackup(AppDataFolder(), *backup, occasion, error);
    if (!path)
        return context.Fail(exitstatus::kBadInputFile,
                            notDone + QStringLiteral(" (") + error + QStringLiteral(")."));
    context.err << "Backup saved: " << QDir::toNativeSeparators(*path) << Qt::endl;
    return std::nullopt;
}

}  // namespace varkunda::cli
