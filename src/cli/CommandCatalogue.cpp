/*
 * Holds the table of commands by name and builds the tool's parser description and every command's
 * syntax from it. Because std::map keeps the names sorted, CommandNames, CommandSyntaxes and the
 * tool's description all list the commands alphabetically.
 */
#include "cli/CommandCatalogue.h"

#include "cli/Commands.h"

namespace varkunda::cli {

const std::map<QString, Command>& Commands() {
    // Built once, on the first call, and shared by every caller afterwards.
    static const std::map<QString, Command> commands = {
        {QStringLiteral("list"), ListCommand},
        {QStringLiteral("status"), StatusCommand},
        {QStringLiteral("get"), GetCommand},
        {QStringLiteral("set"), SetCommand},
        {QStringLiteral("save"), SaveCommand},
        {QStringLiteral("preset"), PresetCommand},
        {QStringLiteral("presets"), PresetsCommand},
        {QStringLiteral("midi"), MidiCommand},
        {QStringLiteral("range"), RangeCommand},
        {QStringLiteral("erase-settings"), EraseSettingsCommand},
        {QStringLiteral("upload"), UploadCommand},
        {QStringLiteral("tuning-data"), TuningDataCommand},
        {QStringLiteral("eeprom"), EepromCommand},
        {QStringLiteral("tuning"), TuningCommand},
        {QStringLiteral("footswitch"), FootswitchCommand},
        {QStringLiteral("upgrade"), UpgradeCommand},
        {QStringLiteral("assign"), AssignCommand},
        {QStringLiteral("log"), LogCommand},
        {QStringLiteral("doctor"), DoctorCommand},
        {QStringLiteral("backup"), BackupCommand},
        {QStringLiteral("restore"), RestoreCommand},
        {QStringLiteral("diff"), DiffCommand},
    };
    return commands;
}

QStringList CommandNames() {
    QStringList names;
    for (const auto& [name, command] : Commands()) names << name;
    return names;
}

std::vector<CommandSyntax> CommandSyntaxes() {
    // Each command is called with no words and a context carrying a pointer to `syntax`, and the
    // syntax it leaves there is collected. Anything it prints lands in this discarded string.
    QString ignored;
    QTextStream out(&ignored);
    QTextStream err(&ignored);
    std::vector<CommandSyntax> syntaxes;
    for (const auto& [name, command] : Commands()) {
        CommandSyntax syntax;
        CommandContext context{out, err, {}, QStringLiteral("varkunda-cli"), {}, {}, &syntax};
        command(context, {});
        syntaxes.push_back(std::move(syntax));
    }
    return syntaxes;
}

void DescribeTool(QCommandLineParser& parser, const GlobalOptions& options) {
    parser.setApplicationDescription(
        QStringLiteral("The Varkunda TZ5 from a terminal. Commands: ") +
        CommandNames().join(QStringLiteral(", ")) +
        QStringLiteral(". Each command has its own --help."));
    // Everything after the command word is kept positional, so the tool-level options are read
    // only before the command.
    parser.setOptionsAfterPositionalArgumentsMode(QCommandLineParser::ParseAsPositionalArguments);
    parser.addOptions(options.all());
    parser.addPositionalArgument(QStringLiteral("command"), QStringLiteral("The command to run."),
                                 QStringLiteral("COMMAND [ARGS]"));
}

}  // namespace varkunda::cli
