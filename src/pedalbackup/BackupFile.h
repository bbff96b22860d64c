#pragma once

#include <QByteArray>
#include <QDateTime>
#include <QString>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "protocol/StatusReply.h"

// The whole-pedal backup: everything the editor reads from the pedal in one text file
// (JSON, words in hexadecimal), the same for the editor and the command-line tool.
namespace pedalbackup {

inline constexpr int kFormatVersion = 1;
inline const QString kFormatName = QStringLiteral("varkunda-pedal-backup");
// The settings EEPROM kept in the file, for the record: the pedal's own messages bring
// the values back, the dump is never written to the pedal.
inline const QString kEepromAddress = QStringLiteral("50");

struct PedalBackup {
    varkunda::protocol::StatusReply status;
    std::vector<std::uint8_t> eeprom;  // the EEPROM at kEepromAddress, 16 384 bytes
    QString serial;
    QDateTime taken;
    QString editorVersion;
};

QByteArray BackupJson(const PedalBackup& backup);

struct BackupRead {
    std::optional<PedalBackup> backup;
    QString fault;  // why nothing was read: names the field that failed its check
};

// Reads a backup and checks every value: a parameter word its parameter cannot hold, a
// setting outside what the pedal takes, a value that does not match its word, a missing
// or malformed field refuse the whole file.
BackupRead ParseBackup(const QByteArray& bytes);

// A backup larger than this is no backup and is not read whole.
inline constexpr qint64 kLargestBackupFile = 1024 * 1024;

}  // namespace pedalbackup
