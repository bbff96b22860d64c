#pragma once

#include <QCommandLineOption>
#include <QCommandLineParser>
#include <QString>
#include <QStringList>
#include <functional>
#include <map>
#include <vector>

#include "cli/CommandContext.h"

// The tool's commands and its options before the command: what runs them, and what the
// help of them all and the shell's completion are made of.
namespace varkunda::cli {

using Command = std::function<int(CommandContext&, const QStringList&)>;

// By name.
const std::map<QString, Command>& Commands();
QStringList CommandNames();

// Every command's syntax, in the order of their names.
std::vector<CommandSyntax> CommandSyntaxes();

// The options that come before the command.
struct GlobalOptions {
    QCommandLineOption help{QStringList{QStringLiteral("h"), QStringLiteral("help")},
                            QStringLiteral("Shows this help.")};
    QCommandLineOption helpAll{QStringLiteral("help-all"),
                               QStringLiteral("Shows this help and the help of every command.")};
    QCommandLineOption version{QStringList{QStringLiteral("v"), QStringLiteral("version")},
                               QStringLiteral("Shows the version.")};
    QCommandLineOption device{
        QStringLiteral("device"),
        QStringLiteral("The device backend: sim, sim:N (N pedals, 1 to 8), serial, serial:PORT, "
                       "d2xx, d2xx:LIBRARY or auto (default: the environment variable "
                       "VARKUNDA_DEVICE, else auto)."),
        QStringLiteral("choice")};
    QCommandLineOption serial{
        QStringLiteral("serial"),
        QStringLiteral("The serial number of the bridge to use when several are attached."),
        QStringLiteral("serial")};

    QList<QCommandLineOption> all() const { return {help, helpAll, version, device, serial}; }
};

// The parser of the words before the command, with the tool's description.
void DescribeTool(QCommandLineParser& parser, const GlobalOptions& options);

}  // namespace varkunda::cli
