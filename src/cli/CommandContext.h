#pragma once

#include <QCommandLineOption>
#include <QCommandLineParser>
#include <QString>
#include <QStringList>
#include <QTextStream>
#include <functional>
#include <optional>
#include <vector>

#include "cli/CliRun.h"

namespace varkunda::cli {

struct CommandSyntax;

// What every command is given: the streams, the global options and the test injection.
struct CommandContext {
    QTextStream& out;
    QTextStream& err;
    CliInjection injection;
    QString program;
    std::optional<QString> deviceChoice;  // --device, else VARKUNDA_DEVICE
    QString serial;                       // --serial: one of several bridges
    // Set while the tool gathers its commands' syntax (the help of them all, completion):
    // a command then only says how it is called, and runs nothing.
    CommandSyntax* described = nullptr;

    // One message line on stderr; returns `status`.
    int Fail(int status, const QString& message) const;
};

// What may stand at an argument's place, for completion.
struct ArgumentValues {
    QStringList words{};     // sub-commands and choices
    bool file = false;       // a file's name
    bool parameter = false;  // a parameter's name
    // Words that depend on the argument before this one (a control's choices).
    std::function<QStringList(const QString& before)> wordsAfter{};
};

// A command's own options and arguments, with --help. Nothing when the command goes on;
// otherwise its exit status (help printed, or a usage error on stderr).
struct CommandSyntax {
    QString name{};  // "set", "preset save"
    QString description{};
    QStringList arguments{};               // names of the positional arguments, in order
    int optionalArguments = 0;             // how many of the last ones may be left out
    bool repeated = false;                 // the arguments may be given again, as a whole group
    QList<QCommandLineOption> options{};   // besides -h, --help
    std::vector<ArgumentValues> values{};  // what each argument takes, as far as known
};
std::optional<int> ParseCommand(CommandContext& context, QCommandLineParser& parser,
                                const CommandSyntax& syntax, const QStringList& arguments);

// The command's --help text.
QString CommandHelp(const CommandSyntax& syntax);

// The word of `words` that `text` is, in any case: commands, sub-commands and choices are
// taken as typed in any case. Nothing when it is none of them.
std::optional<QString> WordOf(const QString& text, const QStringList& words);

}  // namespace varkunda::cli
