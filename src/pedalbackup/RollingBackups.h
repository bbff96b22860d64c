#pragma once

#include <QDateTime>
#include <QString>
#include <optional>

#include "pedalbackup/BackupFile.h"

// The backups taken on their own before a step that changes or clears the pedal (an
// erase, a firmware upgrade, a restore): the newest kRollingBackupsKept in
// <application data>/Backups, older ones removed.
namespace pedalbackup {

inline constexpr int kRollingBackupsKept = 20;

// <appData>/Backups.
QString RollingFolder(const QString& appData);

// Writes the backup as a new file, "Pedal backup 2026-12-13 15-51-09-123 before
// erase.json", then removes the oldest of these files beyond kRollingBackupsKept. The
// path written, or nothing with the reason in `error`; files of other names are never
// touched.
std::optional<QString> WriteRollingBackup(const QString& appData, const PedalBackup& backup,
                                          const QString& occasion, QString& error);

}  // namespace pedalbackup
