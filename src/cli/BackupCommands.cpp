// The whole-pedal backup: backup, restore, diff.

#include <QFileInfo>

#include "cli/BuiltinAddresses.h"
#include "cli/Commands.h"
#include "cli/PedalBackups.h"
#include "cli/PedalSession.h"
#include "cli/StandardStreams.h"
#include "pedalbackup/RestorePlan.h"

namespace varkunda::cli {

namespace {

// diff's exit status when the pedal and the file differ.
constexpr int kDiffers = 1;

// Reads at most one byte more than the largest backup, so an oversized file is caught without
// reading it whole. The first fault wins: the read error, then the size, then the parser's fault.
// On failure it sets `status` through Fail and returns nullopt.
std::optional<pedalbackup::PedalBackup> ReadBackupFile(CommandContext& context,
                                                       const QString& command, const QString& path,
                                                       int& status) {
    QString why;
    const auto bytes = ReadAtMost(context, path, pedalbackup::kLargestBackupFile + 1, why);
    if (bytes && bytes->size() > pedalbackup::kLargestBackupFile)
        why = QStringLiteral("the file is larger than any backup");
    pedalbackup::BackupRead read;
    if (why.isEmpty()) read = pedalbackup::ParseBackup(*bytes);
    if (read.backup) return read.backup;
    status = context.Fail(exitstatus::kBadInputFile,
                          QStringLiteral("%1: %2: %3; nothing was sent")
                              .arg(command, path, why.isEmpty() ? read.fault : why));
    return std::nullopt;
}

// Turns the builtin address table into the backup's addresses. If the table cannot be read, it
// sets `status` and returns nullopt.
std::optional<pedalbackup::ParameterAddresses> Addresses(CommandContext& context, int& status) {
    QString error;
    const auto table = BuiltinParameterAddresses(error);
    if (!table) {
        status = context.Fail(exitstatus::kBadInputFile, error);
        return std::nullopt;
    }
    return pedalbackup::AddressesOf(*table);
}

void PrintDifferences(CommandContext& context,
                      const std::vector<pedalbackup::Difference>& differences) {
    for (const QString& line : pedalbackup::DifferenceLines(differences))
        context.out << line << '\n';
    // Flushed so that the list is out before anything later goes to err.
    context.out.flush();
}

// Sends the messages in order and stops at the first one that fails, returning its status. A
// message with a pause waits that long before the next is sent.
std::optional<int> SendPlan(PedalSession& session,
                            const std::vector<pedalbackup::PlannedMessage>& messages) {
    for (const auto& message : messages) {
        if (auto failed = session.Send(message.hexText, message.purge)) return failed;
        if (message.pauseAfter.count() > 0)
            session.transport().environment().sleep(message.pauseAfter);
    }
    return std::nullopt;
}

}  // namespace

int BackupCommand(CommandContext& context, const QStringList& arguments) {
    QCommandLineParser parser;
    if (auto end = ParseCommand(
            context, parser,
            {.name = QStringLiteral("backup"),
             .description = QStringLiteral(
                 "Writes everything the pedal holds that the editor can read (its state, "
                 "settings and settings EEPROM) as one backup file; - or no FILE for standard "
                 "output."),
             .arguments = {QStringLiteral("FILE")},
             .optionalArguments = 1,
             .values = {{.file = true}}},
            arguments))
        return *end;
    // With no FILE, the backup goes to the standard stream name.
    const QString path = parser.positionalArguments().value(0, kStandardStreamName);
    int status = exitstatus::kDone;
    auto session = PedalSession::CreateLinked(context, status);
    if (!session) return status;
    const auto backup = TakeBackup(context, *session, status);
    if (!backup) return status;
    return WriteWholeFile(context, path, pedalbackup::BackupJson(*backup))
        .value_or(exitstatus::kDone);
}

int DiffCommand(CommandContext& context, const QStringList& arguments) {
    QCommandLineParser parser;
    if (auto end = ParseCommand(
            context, parser,
            {.name = QStringLiteral("diff"),
             .description = QStringLiteral(
                 "Lists every value in which the pedal differs from a backup file, as "
                 "\"name: pedal -> backup\". Exit status 0 when they are equal, 1 when they "
                 "differ."),
             .arguments = {QStringLiteral("FILE")},
             .values = {{.file = true}}},
            arguments))
        return *end;
    int status = exitstatus::kDone;
    // The file and the address table are checked before linking, so a bad file fails without
    // opening the pedal.
    const auto backup =
        ReadBackupFile(context, QStringLiteral("diff"), parser.positionalArguments().at(0), status);
    if (!backup) return status;
    const auto addresses = Addresses(context, status);
    if (!addresses) return status;
    auto session = PedalSession::CreateLinked(context, status);
    if (!session) return status;
    const auto pedal = session->RequestStatus(status);
    if (!pedal) return status;
    const QString mismatch = pedalbackup::VersionMismatch(*pedal, backup->status);
    // A version mismatch is only warned about here; the diff still runs.
    if (!mismatch.isEmpty()) context.err << "diff: " << mismatch << Qt::endl;
    const auto differences = pedalbackup::Differences(*pedal, backup->status, *addresses);
    PrintDifferences(context, differences);
    return differences.empty() ? exitstatus::kDone : kDiffers;
}

int RestoreCommand(CommandContext& context, const QStringList& arguments) {
    QCommandLineParser parser;
    const QCommandLineOption yes(QStringLiteral("yes"),
                                 QStringLiteral("Confirms the restore; without it the values "
                                                "that would change are listed and nothing is "
                                                "sent."));
    const QCommandLineOption force(
        QStringLiteral("force"),
        QStringLiteral("Restores a backup of another firmware or algorithm number too."));
    if (auto end = ParseCommand(
            context, parser,
            {.name = QStringLiteral("restore"),
             .description = QStringLiteral(
                 "Sets the pedal to a backup file: checks the file, keeps a backup of the pedal "
                 "first, sends only what differs, then reads the pedal again to check it."),
             .arguments = {QStringLiteral("FILE")},
             .options = {yes, force},
             .values = {{.file = true}}},
            arguments))
        return *end;
    const QString path = parser.positionalArguments().at(0);
    int status = exitstatus::kDone;
    const auto backup = ReadBackupFile(context, QStringLiteral("restore"), path, status);
    if (!backup) return status;
    const auto addresses = Addresses(context, status);
    if (!addresses) return status;
    // A backup whose assignments do not fit the builtin addresses is refused before any link is
    // opened.
    if (const QString fault = pedalbackup::AssignmentFault(backup->status, *addresses);
        !fault.isEmpty())
        return context.Fail(exitstatus::kBadInputFile,
                            QStringLiteral("restore: %1: %2; nothing was sent").arg(path, fault));
    auto session = PedalSession::CreateLinked(context, status);
    if (!session) return status;
    const auto pedal = session->RequestStatus(status);
    if (!pedal) return status;
    const QString mismatch = pedalbackup::VersionMismatch(*pedal, backup->status);
    // A firmware or algorithm mismatch stops the restore unless --force is given.
    if (!mismatch.isEmpty() && !parser.isSet(force))
        return context.Fail(
            exitstatus::kUsage,
            QStringLiteral("restore: %1: nothing was sent; confirm with --force").arg(mismatch));
    const auto differences = pedalbackup::Differences(*pedal, backup->status, *addresses);
    // When nothing differs, no rolling backup is taken and nothing is sent.
    if (differences.empty()) {
        context.err << "The pedal already holds the backup's values: nothing was sent." << Qt::endl;
        return exitstatus::kDone;
    }
    PrintDifferences(context, differences);
    // Without --yes the differences are listed and the command ends with the usage status, as a
    // dry run.
    if (!parser.isSet(yes))
        return context.Fail(exitstatus::kUsage,
                            QStringLiteral("restore: nothing was sent; confirm with --yes"));
    // The pedal's current state is kept as a rolling backup before anything is sent; if that
    // fails, its status ends the restore.
    if (auto failed = KeepRollingBackup(context, *session, QStringLiteral("restore")))
        return *failed;
    // The plan is built from the status read before the restore, so only the differing values are
    // sent.
    if (auto failed =
            SendPlan(*session, pedalbackup::RestoreMessages(*pedal, backup->status, *addresses)))
        return *failed;
    // The pedal is read again, and any value still differing is listed, joined by "; ", with the
    // no-answer status.
    const auto after = session->RequestStatus(status);
    if (!after) return status;
    const auto left = pedalbackup::Differences(*after, backup->status, *addresses);
    if (!left.empty())
        return context.Fail(exitstatus::kNoAnswer,
                            QStringLiteral("These values did not take: ") +
                                pedalbackup::DifferenceLines(left).join(QStringLiteral("; ")));
    context.err << "Restored and checked" << Qt::endl;
    return exitstatus::kDone;
}

}  // namespace varkunda::cli
