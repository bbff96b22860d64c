/*
 * Routes whole-file writes and bounded reads either to a path on disk or, when the path is "-", to
 * the standard output or input device injected into the command context. WriteWholeFile sends disk
 * paths to filewrite::ReplaceFile and "-" to WriteStandardOutput. Each save failure becomes a
 * context.Fail with kBadInputFile and a message that names the file through OutputName.
 * RefuseBinaryOnTerminal is checked before anything is written to "-". ReadAtMost keeps reading
 * until the limit or an empty read, so piped input that arrives in pieces is gathered whole.
 */
#include "cli/StandardStreams.h"

#include <QFile>

#include "platform/FileWrites.h"

namespace varkunda::cli {

namespace {

bool IsStandardStream(const QString& path) { return path == kStandardStreamName; }

// Every save failure shares one exit status and prefix, and "-" appears in the message as
// "standard output".
int SaveFailed(CommandContext& context, const QString& path, const QString& why) {
    return context.Fail(exitstatus::kBadInputFile,
                        QStringLiteral("Error saving file: %1: %2").arg(OutputName(path), why));
}

std::optional<int> WriteStandardOutput(CommandContext& context, const QByteArray& bytes) {
    QIODevice* output = context.injection.standardOutput;
    if (!output) return SaveFailed(context, kStandardStreamName, QStringLiteral("not available"));
    context.out.flush();  // what was said before comes first
    // A short write counts as a failure. A file device is also flushed, so buffered bytes that
    // cannot be delivered are reported here with the device's error text.
    const bool written = output->write(bytes) == bytes.size();
    if (auto* file = qobject_cast<QFileDevice*>(output); written && (!file || file->flush()))
        return std::nullopt;
    return SaveFailed(context, kStandardStreamName, output->errorString());
}

}  // namespace

QString OutputName(const QString& path) {
    return IsStandardStream(path) ? QStringLiteral("standard output") : path;
}

std::optional<int> WriteWholeFile(CommandContext& context, const QString& path,
                                  const QByteArray& bytes) {
    if (IsStandardStream(path)) return WriteStandardOutput(context, bytes);
    QString error;
    if (filewrite::ReplaceFile(path, bytes, &error)) return std::nullopt;
    return SaveFailed(context, path, error);
}

std::optional<int> RefuseBinaryOnTerminal(CommandContext& context, const QString& path,
                                          const QString& command) {
    if (!IsStandardStream(path) || !context.injection.outIsTerminal) return std::nullopt;
    return context.Fail(exitstatus::kUsage,
                        QStringLiteral("%1: standard output is a terminal, which binary data "
                                       "would garble: give a file, or send - into a pipe")
                            .arg(command));
}

std::optional<QByteArray> ReadAtMost(CommandContext& context, const QString& path, qint64 limit,
                                     QString& error) {
    QFile file(path);
    // input starts as the on-disk file and is swapped for the injected standard input for "-"; in
    // that case the local QFile is never opened.
    QIODevice* input = &file;
    if (IsStandardStream(path)) {
        input = context.injection.standardInput;
        if (!input) {
            error = QStringLiteral("standard input is not available");
            return std::nullopt;
        }
    } else if (!file.open(QIODevice::ReadOnly)) {
        error = file.errorString();
        return std::nullopt;
    }
    // A pipe gives its bytes in pieces: read on to its end.
    QByteArray bytes;
    while (bytes.size() < limit) {
        const QByteArray piece = input->read(limit - bytes.size());
        // An empty piece ends the loop, whether from end of input or from an error; the error is
        // checked below.
        if (piece.isEmpty()) break;
        bytes += piece;
    }
    // Only a QFileDevice is asked for an error. Other devices hand back whatever bytes arrived
    // before the empty read.
    if (auto* device = qobject_cast<QFileDevice*>(input);
        device && device->error() != QFileDevice::NoError) {
        error = device->errorString();
        return std::nullopt;
    }
    return bytes;
}

}  // namespace varkunda::cli
