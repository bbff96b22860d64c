/*
 * Runs one command line. A completion request is answered first. Otherwise the options before the
 * command are parsed, and the first positional word picks a command from the catalogue, which
 * receives the remaining words. RunCli sets up the context and program name around Run. After the
 * command, it flushes stdout and turns a failed write into the bad-input status, but only when the
 * command itself succeeded.
 */
#include "cli/CliRun.h"

#include <QCommandLineParser>
#include <QFileInfo>

#include "cli/CommandCatalogue.h"
#include "cli/CommandContext.h"
#include "cli/CommandsHelp.h"
#include "cli/Completion.h"
#include "cli/DeviceErrorText.h"

namespace varkunda::cli {

namespace {

// Help, the help of every command, or the version: the exit status when one was asked for.
std::optional<int> Answered(CommandContext& context, const QCommandLineParser& parser,
                            const GlobalOptions& options) {
    // Called only when no command was given; help, then help-all, then version, take precedence in
    // that order.
    if (parser.isSet(options.help)) {
        context.out << parser.helpText();
        return exitstatus::kDone;
    }
    if (parser.isSet(options.helpAll)) {
        context.out << parser.helpText() << u'\n' << CommandsHelp(CommandSyntaxes());
        return exitstatus::kDone;
    }
    if (parser.isSet(options.version)) {
        context.out
            << QStringLiteral("varkunda-cli %1\n").arg(QStringLiteral(VARKUNDA_VERSION_TEXT));
        return exitstatus::kDone;
    }
    return std::nullopt;
}

int Run(CommandContext& context, const QStringList& arguments) {
    QTextStream& out = context.out;
    // Everything after the completion word is the line so far, with the last word being completed.
    // For example, "assign I" completes "I" after ["assign"]. An empty list completes an empty
    // word.
    if (arguments.value(1) == kCompleteCommand) {
        const QStringList words = arguments.mid(2);
        out << CompletionLines(
            Complete(words.mid(0, words.size() - 1), words.value(words.size() - 1)));
        return exitstatus::kDone;
    }

    QCommandLineParser parser;
    const GlobalOptions options;
    DescribeTool(parser, options);
    // Options after the command stay positional, so the command's own options reach it untouched.
    if (!parser.parse(arguments)) {
        // --device without its value is told as every other unreadable device choice.
        if (arguments.size() > 1 && arguments.last() == QStringLiteral("--device"))
            return context.Fail(
                exitstatus::kUsage,
                DeviceErrorText({.kind = link::LinkErrorKind::DeviceChoiceMissing}, {}));
        return context.Fail(exitstatus::kUsage, parser.errorText());
    }

    const QStringList positional = parser.positionalArguments();
    if (positional.isEmpty()) {
        if (auto answered = Answered(context, parser, options)) return *answered;
        return context.Fail(exitstatus::kUsage,
                            QStringLiteral("no command given; see %1 --help").arg(context.program));
    }
    // The device choice is overwritten only when given, so the context's default holds otherwise.
    // The serial is always set, and is empty when absent.
    if (parser.isSet(options.device)) context.deviceChoice = parser.value(options.device);
    context.serial = parser.value(options.serial);

    const auto name = WordOf(positional.first(), CommandNames());
    if (!name)
        return context.Fail(
            exitstatus::kUsage,
            QStringLiteral("unknown command \"%1\": use %2")
                .arg(positional.first(), CommandNames().join(QStringLiteral(", "))));
    // The command gets the words after its name.
    return Commands().at(*name)(context, positional.mid(1));
}

}  // namespace

int RunCli(const QStringList& arguments, QTextStream& out, QTextStream& err,
           const CliInjection& injection) {
    // The program name starts as "varkunda-cli" and becomes the file name of the first argument,
    // e.g. "/usr/bin/vk" gives "vk".
    CommandContext context{out, err, injection, QStringLiteral("varkunda-cli"), {}, {}};
    if (!arguments.isEmpty()) context.program = QFileInfo(arguments.first()).fileName();
    const int status = Run(context, arguments);
    // Data that did not reach stdout (a full disk, a closed file) is no success.
    out.flush();
    // A failing command keeps its own status. Only a success whose stdout write failed becomes the
    // bad-input status. The device may be null, which leaves the error text empty.
    if (status != exitstatus::kDone || out.status() != QTextStream::WriteFailed) return status;
    return context.Fail(exitstatus::kBadInputFile,
                        QStringLiteral("Error writing standard output: ") +
                            (out.device() ? out.device()->errorString() : QString()));
}

}  // namespace varkunda::cli
