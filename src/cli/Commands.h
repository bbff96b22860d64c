/*
 * Declares the entry point of each command. Each takes the shared context and the words after the
 * command's name, and returns the tool's exit status. The definitions live in the command sources;
 * PresetsCommand is the one in LibraryCommand.cpp.
 */
#pragma once

#include <QStringList>

#include "cli/CommandContext.h"

// The commands; each returns the tool's exit status.
namespace varkunda::cli {

int ListCommand(CommandContext& context, const QStringList& arguments);
int StatusCommand(CommandContext& context, const QStringList& arguments);
int GetCommand(CommandContext& context, const QStringList& arguments);
int SetCommand(CommandContext& context, const QStringList& arguments);
int SaveCommand(CommandContext& context, const QStringList& arguments);
int PresetCommand(CommandContext& context, const QStringList& arguments);
// Lists the preset library; it takes no positional arguments, only options.
int PresetsCommand(CommandContext& context, const QStringList& arguments);
int MidiCommand(CommandContext& context, const QStringList& arguments);
int RangeCommand(CommandContext& context, const QStringList& arguments);
int EraseSettingsCommand(CommandContext& context, const QStringList& arguments);
int UploadCommand(CommandContext& context, const QStringList& arguments);
int TuningDataCommand(CommandContext& context, const QStringList& arguments);
int EepromCommand(CommandContext& context, const QStringList& arguments);
int TuningCommand(CommandContext& context, const QStringList& arguments);
int FootswitchCommand(CommandContext& context, const QStringList& arguments);
int UpgradeCommand(CommandContext& context, const QStringList& arguments);
int AssignCommand(CommandContext& context, const QStringList& arguments);
int LogCommand(CommandContext& context, const QStringList& arguments);
int DoctorCommand(CommandContext& context, const QStringList& arguments);
int BackupCommand(CommandContext& context, const QStringList& arguments);
int RestoreCommand(CommandContext& context, const QStringList& arguments);
int DiffCommand(CommandContext& context, const QStringList& arguments);

}  // namespace varkunda::cli
