#pragma once

#include <QString>
#include <QStringList>

// What the shell's completion offers for the word being typed: commands, options,
// sub-commands, choices and parameter names from the tool's own syntax.
namespace varkunda::cli {

// The hidden command the completion function calls: varkunda-cli __complete WORDS... CURRENT
inline const QString kCompleteCommand = QStringLiteral("__complete");

struct Completion {
    QStringList words{};  // what fits, each beginning as `current` does in any case
    bool files = false;   // file names fit as well
};

// What may stand for `current`, the word being typed, after the words `before` (those
// after the program's name). An option's value given as "--option=value" keeps its
// "--option=" in front; so does a device choice its "serial:".
Completion Complete(const QStringList& before, const QString& current);

// The completion function's reading of it: a word a line, then ":files" when file names fit.
QString CompletionLines(const Completion& completion);

}  // namespace varkunda::cli
