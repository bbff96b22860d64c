#pragma once

#include <QString>
#include <optional>

#include "pedalbackup/BackupFile.h"

class PedalSession;
struct EditorContext;

// Taking the whole-pedal backup in the editor, and the rolling backup kept before a step
// that changes or clears the pedal.
namespace pedalbackups {

struct BackupTaken {
    std::optional<pedalbackup::PedalBackup> backup;
    QString failure;  // why there is none; empty when the pedal went away (it had its message)
};

// Reads the pedal's state and its settings EEPROM, without showing anything.
BackupTaken TakeBackup(PedalSession& session);

// Whether a failed backup asks the player, or the player has already agreed to go on
// without one (the pedal's values could not be read a moment before).
enum class OnFailure { Ask, GoOn };

// The backup kept before the `occasion` ("erase", "upgrade", "restore") among the rolling
// backups in the application data folder. When it cannot be taken the player is told why
// and asked whether to go on without it (No unless they say Yes). True: go on; false also
// when the pedal went away meanwhile.
bool KeepBackupBefore(EditorContext& context, PedalSession& session, const QString& occasion,
                      OnFailure onFailure = OnFailure::Ask);

}  // namespace pedalbackups
