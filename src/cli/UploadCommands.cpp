// The commands that send images and tables, and the EEPROM tools: upload, tuning-data,
// eeprom.

#include <QFile>
#include <QFileInfo>

#include "cli/Commands.h"
#include "cli/PedalSession.h"
#include "cli/StandardStreams.h"
#include "frontend/AlgorithmFileText.h"
#include "frontend/LinkErrorText.h"
#include "link/AlgorithmUpload.h"
#include "link/EepromTools.h"
#include "link/TuningDataUpload.h"
#include "protocol/AlgorithmFile.h"
#include "protocol/HexText.h"
#include "protocol/Messages.h"
#include "protocol/Tunings.h"

// Declared at global scope and called before the built-in resource file is opened.
void varkundaInitBuiltinResources();

namespace varkunda::cli {

namespace {

// A Qt resource path; the first line of this file is the upload message.
const QString kBuiltinImage = QStringLiteral(":/builtin/VARKUNDA_TZ5_0014");
// The only EEPROM addresses accepted, typed as text and passed on as text.
const QStringList kEepromAddresses = {QStringLiteral("50"), QStringLiteral("51")};

// The built-in algorithm's upload message: the first line of its image.
std::optional<std::string> BuiltinMessage(CommandContext& context, int& status) {
    varkundaInitBuiltinResources();
    QFile image(kBuiltinImage);
    if (!image.open(QIODevice::ReadOnly)) {
        status = context.Fail(exitstatus::kBadInputFile,
                              QStringLiteral("The built-in algorithm image could not be read."));
        return std::nullopt;
    }
    // Only the first line is used, with surrounding whitespace removed.
    return image.readLine().trimmed().toStdString();
}

// The file's upload message after the editor's checks; one byte more than the pedal takes
// is read so that a larger file is seen as such. "-" reads standard input: its length field
// tells a stream cut short from a whole image.
std::optional<std::string> FileMessage(CommandContext& context, const QString& path, int& status) {
    QString why;
    // Reading one byte past kAlgorithmMessageLimit lets the check see an oversize input.
    const auto read =
        ReadAtMost(context, path, static_cast<qint64>(protocol::kAlgorithmMessageLimit) + 1, why);
    if (!read) {
        status = context.Fail(exitstatus::kBadInputFile,
                              QStringLiteral("The effect file could not be read (%1). Nothing was "
                                             "sent.")
                                  .arg(why));
        return std::nullopt;
    }
    const std::vector<std::uint8_t> bytes(read->begin(), read->end());
    // A file's whole size names how far over the limit it is; standard input is only read
    // one byte past the limit.
    const qint64 size = path == QStringLiteral("-") ? read->size() : QFileInfo(path).size();
    // The check gets both the bytes read and the full size, so a large file is judged by its true
    // size rather than by the truncated read.
    const auto check = protocol::CheckAlgorithmFile(bytes, static_cast<std::uint64_t>(size));
    if (!check.ok()) {
        status = context.Fail(exitstatus::kBadInputFile, AlgorithmFileRefusalText(check));
        return std::nullopt;
    }
    // The accepted bytes are sent as hex text.
    return protocol::BytesToHexText(bytes);
}

// How far an image got when its writing stopped part-way; nothing when it did not.
QString PartlySent(const link::SendResult& sent) {
    // Nothing is added when the send succeeded, or when it failed before any byte went out.
    // Otherwise the WriteIncomplete text gives the reached and expected byte counts.
    if (sent.ok() || sent.bytesWritten == 0) return {};
    return LinkErrorText(link::LinkError{.kind = link::LinkErrorKind::WriteIncomplete,
                                         .reached = sent.bytesWritten,
                                         .expected = sent.bytesExpected});
}

int SendAlgorithm(CommandContext& context, const std::string& message,
                  std::chrono::milliseconds bypassPause) {
    int status = exitstatus::kDone;
    auto session = PedalSession::CreateLinked(context, status);
    if (!session) return status;
    // Bypass is switched on and given time to settle before the upload.
    if (auto failed = session->Send(protocol::BypassMessage(true))) return *failed;
    session->transport().environment().sleep(bypassPause);
    const auto result = link::UploadAlgorithm(session->transport(), message);
    if (!result.ok())
        return session->Failure(exitstatus::kNoAnswer, *result.error, PartlySent(result.sent));
    // The pedal's reply bytes are read as Latin-1 and trimmed before they are printed on standard
    // error.
    context.err << QString::fromLatin1(reinterpret_cast<const char*>(result.answer.data()),
                                       static_cast<qsizetype>(result.answer.size()))
                       .trimmed()
                << Qt::endl;
    return exitstatus::kDone;
}

int EepromDump(CommandContext& context, const QString& address, const QString& path) {
    // The terminal check comes before the session opens, so nothing is read from the pedal when
    // the dump could not be shown.
    if (auto refused = RefuseBinaryOnTerminal(context, path, QStringLiteral("eeprom dump")))
        return *refused;
    int status = exitstatus::kDone;
    auto session = PedalSession::CreateLinked(context, status);
    if (!session) return status;
    const auto dump = link::ReadEepromDump(session->transport(), address.toStdString());
    // A failed request reports its send error. A short dump reports its own error or, lacking one,
    // NoReply.
    if (!dump.sent.ok()) return session->Failure(exitstatus::kNoAnswer, *dump.sent.error);
    if (!dump.complete()) {
        return session->Failure(exitstatus::kNoAnswer,
                                dump.error.value_or(link::LinkError{link::LinkErrorKind::NoReply}));
    }
    const QByteArray bytes(reinterpret_cast<const char*>(dump.contents.data()),
                           static_cast<qsizetype>(dump.contents.size()));
    // WriteWholeFile returns nothing on success, which becomes kDone.
    return WriteWholeFile(context, path, bytes).value_or(exitstatus::kDone);
}

}  // namespace

int UploadCommand(CommandContext& context, const QStringList& arguments) {
    QCommandLineParser parser;
    if (auto end = ParseCommand(
            context, parser,
            {.name = QStringLiteral("upload"),
             .description = QStringLiteral(
                 "Installs the built-in algorithm, or the one in FILE.dat (- for standard input), "
                 "and tells the pedal's answer."),
             .arguments = {QStringLiteral("[FILE.dat]")},
             .optionalArguments = 1,
             .values = {{.file = true}}},
            arguments))
        return *end;
    int status = exitstatus::kDone;
    // Any positional argument means a file; "-" is passed on and read from standard input by
    // ReadAtMost.
    const bool fromFile = !parser.positionalArguments().isEmpty();
    const auto message = fromFile
                             ? FileMessage(context, parser.positionalArguments().first(), status)
                             : BuiltinMessage(context, status);
    if (!message) return status;
    // The pause after bypass depends on the source: one length for a file, another for the
    // built-in image.
    return SendAlgorithm(context, *message,
                         fromFile ? link::kBypassBeforeFilePause : link::kBypassBeforeImagePause);
}

int TuningDataCommand(CommandContext& context, const QStringList& arguments) {
    QCommandLineParser parser;
    const QCommandLineOption print(QStringLiteral("print"),
                                   QStringLiteral("Prints the table's digits; sends nothing."));
    if (auto end = ParseCommand(
            context, parser,
            {.name = QStringLiteral("tuning-data"),
             .description =
                 QStringLiteral("Sends the tuning table to the pedal (which stays in bypass)."),
             .options = {print}},
            arguments))
        return *end;
    // The table text is built without a pedal, so --print returns before any session is opened.
    const std::string table = protocol::TuningDataText();
    if (parser.isSet(print)) {
        context.out << QString::fromStdString(table) << '\n';
        return exitstatus::kDone;
    }
    int status = exitstatus::kDone;
    auto session = PedalSession::CreateLinked(context, status);
    if (!session) return status;
    // The tuning table is sent only after the session is linked; a send failure gives kNoAnswer.
    const link::SendResult sent = link::UploadTuningData(session->transport(), table);
    if (!sent.ok()) return session->Failure(exitstatus::kNoAnswer, *sent.error);
    return exitstatus::kDone;
}

int EepromCommand(CommandContext& context, const QStringList& arguments) {
    QCommandLineParser parser;
    const QCommandLineOption yes(
        QStringLiteral("yes"), QStringLiteral("Confirms an erase; nothing is erased without it."));
    const QStringList actions{QStringLiteral("dump"), QStringLiteral("erase")};
    if (auto end = ParseCommand(
            context, parser,
            {.name = QStringLiteral("eeprom"),
             .description = QStringLiteral(
                 "dump 50|51 FILE: writes the EEPROM's 16384 bytes to FILE (- for standard "
                 "output). erase 50|51 --yes: erases it."),
             .arguments = {QStringLiteral("dump|erase"), QStringLiteral("50|51"),
                           QStringLiteral("[FILE]")},
             .optionalArguments = 1,
             .options = {yes},
             .values = {{.words = actions}, {.words = kEepromAddresses}, {.file = true}}},
            arguments))
        return *end;
    const QStringList given = parser.positionalArguments();
    const auto action = WordOf(given.at(0), actions);
    const QString address = given.at(1);
    // Any address other than 50 or 51 is refused before the pedal is contacted.
    if (!kEepromAddresses.contains(address))
        return context.Fail(
            exitstatus::kUsage,
            QStringLiteral("eeprom: \"%1\" is no EEPROM: use 50 or 51").arg(address));
    // dump needs exactly one FILE argument and erase must have none. Any other combination falls
    // through to the usage message at the end.
    if (action == actions[0] && given.size() == 3) return EepromDump(context, address, given.at(2));
    if (action == actions[1] && given.size() == 2) {
        // Without --yes nothing is erased and the pedal is not contacted.
        if (!parser.isSet(yes))
            return context.Fail(exitstatus::kUsage,
                                QStringLiteral("eeprom: nothing was erased; confirm with --yes"));
        int status = exitstatus::kDone;
        auto session = PedalSession::CreateLinked(context, status);
        if (!session) return status;
        const link::SendResult sent =
            link::EraseEeprom(session->transport(), address.toStdString());
        if (!sent.ok()) return session->Failure(exitstatus::kNoAnswer, *sent.error);
        return exitstatus::kDone;
    }
    return context.Fail(exitstatus::kUsage,
                        QStringLiteral("eeprom: use dump 50|51 FILE or erase 50|51 --yes"));
}

}  // namespace varkunda::cli
