/*
 * Parses one command's own options and arguments with Qt's command-line parser, prints that
 * command's help, writes failures to the error stream and matches typed words in any case.
 * ParseCommand first checks whether the tool is only gathering syntax. Otherwise it describes the
 * parser, keeps negative numbers from reading as options, puts the program and command name in
 * front and checks how many positional arguments were given. CommandHelp builds a throwaway parser
 * from the same syntax, so its text is the one --help prints.
 */
#include "cli/CommandContext.h"

#include <QRegularExpression>

namespace varkunda::cli {

namespace {

// Shared by Describe and ParseCommand, so that isSet can test the very option that was added.
const QCommandLineOption kHelpOption(QStringList{QStringLiteral("h"), QStringLiteral("help")},
                                     QStringLiteral("Shows this help."));

void Describe(QCommandLineParser& parser, const CommandSyntax& syntax) {
    parser.setApplicationDescription(syntax.description);
    parser.addOption(kHelpOption);
    parser.addOptions(syntax.options);
    for (const QString& argument : syntax.arguments) parser.addPositionalArgument(argument, {});
}

// The usage line names the command as well.
QString HelpText(const QCommandLineParser& parser, const QString& name) {
    // Every " [options]" gains the command's name in front; for "preset save" the usage line reads
    // "... preset save [options] ...".
    return parser.helpText().replace(QStringLiteral(" [options]"),
                                     QLatin1Char(' ') + name + QStringLiteral(" [options]"));
}

}  // namespace

int CommandContext::Fail(int status, const QString& message) const {
    err << program << ": " << message << Qt::endl;
    return status;
}

QString CommandHelp(const CommandSyntax& syntax) {
    QCommandLineParser parser;
    Describe(parser, syntax);
    return HelpText(parser, syntax.name);
}

std::optional<int> ParseCommand(CommandContext& context, QCommandLineParser& parser,
                                const CommandSyntax& syntax, const QStringList& arguments) {
    // While syntax is being gathered, the syntax is copied out and kDone is returned before the
    // parser is touched, so the command stops before doing anything.
    if (context.described) {
        *context.described = syntax;
        return exitstatus::kDone;
    }
    Describe(parser, syntax);
    QStringList withName = arguments;
    // A negative number ("-90") is an argument, never an option.
    static const QRegularExpression negativeNumber(QStringLiteral("-[0-9].*"));
    // The match must cover the whole word, so "-90" and "-9x" count but "x-9" does not; after the
    // inserted "--" every word, options too, is positional.
    const auto firstNegative = withName.indexOf(negativeNumber);
    if (firstNegative >= 0) withName.insert(firstNegative, QStringLiteral("--"));
    // The parser takes the first element as the program's name, so the real arguments start after
    // it.
    withName.prepend(context.program + QLatin1Char(' ') + syntax.name);
    if (!parser.parse(withName))
        return context.Fail(exitstatus::kUsage,
                            syntax.name + QStringLiteral(": ") + parser.errorText());
    if (parser.isSet(kHelpOption)) {
        context.out << HelpText(parser, syntax.name);
        return exitstatus::kDone;
    }
    const auto given = parser.positionalArguments().size();
    const auto most = syntax.arguments.size();
    // Repeated {A, B}: 4 given is whole, 3 is not; plain {A, B, C} with one optional: 1 given
    // fails below, 2 or 3 pass.
    const bool whole = syntax.repeated ? given > 0 && given % most == 0 : given <= most;
    if (!whole || given < most - syntax.optionalArguments)
        return context.Fail(exitstatus::kUsage,
                            QStringLiteral("%1: expected %2; see %3 %1 --help")
                                .arg(syntax.name,
                                     syntax.arguments.isEmpty() ? QStringLiteral("no arguments")
                                                                : syntax.arguments.join(u' '),
                                     context.program));
    return std::nullopt;
}

// Returns the listed spelling, not the typed one, so "SET" yields "set".
std::optional<QString> WordOf(const QString& text, const QStringList& words) {
    for (const QString& word : words)
        if (text.compare(word, Qt::CaseInsensitive) == 0) return word;
    return std::nullopt;
}

}  // namespace varkunda::cli
