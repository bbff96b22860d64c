#pragma once

#include <QByteArray>
#include <QString>
#include <optional>

#include "cli/CommandContext.h"

// Files the tool writes and reads, where "-" stands for standard output or input.
namespace varkunda::cli {

inline const QString kStandardStreamName = QStringLiteral("-");

// The file as a message names it: its path, or "standard output" for "-".
QString OutputName(const QString& path);

// Writes `bytes` to the file at `path`, whole or not at all (on failure the file is as it
// was), or to standard output for "-". On failure: "Error saving file: ", exit status 4.
std::optional<int> WriteWholeFile(CommandContext& context, const QString& path,
                                  const QByteArray& bytes);

// Binary data is not written to a terminal: "-" is refused, before anything is sent, while
// standard output is one. `command` leads the message.
std::optional<int> RefuseBinaryOnTerminal(CommandContext& context, const QString& path,
                                          const QString& command);

// At most `limit` bytes of the file at `path`, or of standard input for "-", read to its
// end or to the limit; nothing, with `error` set to the system's words, when it cannot be
// read.
std::optional<QByteArray> ReadAtMost(CommandContext& context, const QString& path, qint64 limit,
                                     QString& error);

}  // namespace varkunda::cli
