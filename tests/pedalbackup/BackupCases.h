/*
 * Builds one sample status reply and a full backup around it, which the backup-file, restore-plan
 * and rolling-backup tests all start from. SampleStatus fills each status field, with parameter
 * words in the order of kAddresses and assignment fields given as addresses from that table.
 * SampleBackup wraps that status with a patterned EEPROM, a serial, a fixed UTC time and an editor
 * version, so files written from it are the same on every run.
 */
#pragma once

// A backup of a pedal that differs from the factory settings in every group of values.

#include <QDateTime>

#include "pedalbackup/BackupFile.h"
#include "protocol/Messages.h"
#include "protocol/Parameters.h"

namespace backupcases {

// The built-in algorithm's addresses, in parameter order.
inline constexpr std::array<std::uint16_t, 19> kAddresses = {
    0x0027, 0x0007, 0x007D, 0x0080, 0x0002, 0x00AF, 0x00BD, 0x007E, 0x00C9, 0x002D,
    0x0041, 0x0037, 0x000B, 0x0052, 0x00C6, 0x001D, 0x000E, 0x0006, 0x00BC};

inline varkunda::protocol::StatusReply SampleStatus() {
    namespace param = varkunda::protocol::param;
    varkunda::protocol::StatusReply status;
    status.firmware = 13;
    status.algorithmLow = 0x14;
    status.footswitchMode = 2;
    status.tuning = 1;
    status.semitoneVariation = -2;
    status.assignmentFlags = {1, 0, 1, 0, 1};
    status.assignmentFields = {kAddresses[param::kInputLevel], 0xFFFF,
                               kAddresses[param::kHighNotesCut], 0xFFFF, 0xFFFE};
    status.storeBypassStatus = 1;
    status.instrumentRange = varkunda::protocol::kInstrumentRangeLow;
    status.midiChannel = 5;
    // Words are in parameter order. For example, Dry's 0x00124000 is shown as 146, Low Pass (index
    // 5) holds step 7, and Input Level's 0x00400000 is shown as 512 in the restore test.
    status.parameters = {0x00124000, 0x00400000, 0x00600000, 0x00200000, 0x00400000, 7,          4,
                         0x00000000, 1,          11,         0x00400000, 0x00400000, 0x00400000, 1,
                         0,          0x00000000, 0,          1,          0x00100000};
    return status;
}

inline pedalbackup::PedalBackup SampleBackup() {
    pedalbackup::PedalBackup backup;
    backup.status = SampleStatus();
    backup.eeprom.resize(varkunda::protocol::kEepromSize);
    for (std::size_t i = 0; i < backup.eeprom.size(); ++i)
        backup.eeprom[i] = static_cast<std::uint8_t>(i * 7);
    backup.serial = QStringLiteral("VKTZ5001");
    // A fixed UTC moment keeps file names predictable: the rolling test adds 23 minutes to
    // 15:51:09 and expects 16-14-09 in the last name.
    backup.taken = QDateTime(QDate(2026, 12, 13), QTime(15, 51, 9), Qt::UTC);
    backup.editorVersion = QStringLiteral("1.4");
    return backup;
}

}  // namespace backupcases
