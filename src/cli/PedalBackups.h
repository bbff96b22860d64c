#pragma once

#include <QString>
#include <optional>

#include "cli/CommandContext.h"
#include "pedalbackup/BackupFile.h"

namespace varkunda::cli {

class PedalSession;

// Everything the tool reads from the linked pedal: its state and its settings EEPROM.
// Nothing, with the message on stderr and `status` set, when either cannot be read.
std::optional<pedalbackup::PedalBackup> TakeBackup(CommandContext& context, PedalSession& session,
                                                   int& status);

// The backup kept before a step that changes or clears the pedal ("erase", "upgrade",
// "restore"), among the rolling backups in the application data folder. The exit status
// when it could not be taken: the step does not go on without it.
std::optional<int> KeepRollingBackup(CommandContext& context, PedalSession& session,
                                     const QString& occasion);

}  // namespace varkunda::cli
