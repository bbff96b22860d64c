#pragma once

#include <QString>
#include <QStringList>
#include <array>
#include <chrono>
#include <cstdint>
#include <string>
#include <vector>

#include "link/Transport.h"
#include "protocol/Parameters.h"
#include "protocol/StatusReply.h"

// What a restore changes and sends: the backup against the pedal's status now. The
// editor and the command-line tool restore through this one plan, with the messages the
// editor sends anyway (parameters and their store, assignments, footswitch, tuning, MIDI
// channel, instrument range, bypass storage). The live bypass is not restored: it is the
// pedal's state of the moment, not one of its settings.
namespace pedalbackup {

// The pedal's address of each parameter, in parameter order.
using ParameterAddresses = std::array<std::uint16_t, varkunda::protocol::kParameterCount>;
ParameterAddresses AddressesOf(const varkunda::protocol::AddressTable& table);

// One value that differs, in the player's words: "Dry", "512", "300".
struct Difference {
    QString field;
    QString pedal;
    QString backup;
};
std::vector<Difference> Differences(const varkunda::protocol::StatusReply& pedal,
                                    const varkunda::protocol::StatusReply& backup,
                                    const ParameterAddresses& addresses);
// "Dry: 512 -> 300", one line each.
QStringList DifferenceLines(const std::vector<Difference>& differences);

// Why the backup does not belong to the pedal's firmware or algorithm; empty when it does.
QString VersionMismatch(const varkunda::protocol::StatusReply& pedal,
                        const varkunda::protocol::StatusReply& backup);

// Why the backup's assignments cannot be sent to this algorithm (a control assigned to an
// address that is none of its choices), naming the control; empty when they can.
QString AssignmentFault(const varkunda::protocol::StatusReply& backup,
                        const ParameterAddresses& addresses);

struct PlannedMessage {
    std::string hexText;
    varkunda::link::PurgeFirst purge = varkunda::link::PurgeFirst::No;
    std::chrono::milliseconds pauseAfter{0};
};

// The messages that set the pedal to the backup, only for what differs: each differing
// parameter, then the store of the assignable ones when any parameter differed, then
// the settings that differ.
std::vector<PlannedMessage> RestoreMessages(const varkunda::protocol::StatusReply& pedal,
                                            const varkunda::protocol::StatusReply& backup,
                                            const ParameterAddresses& addresses);

}  // namespace pedalbackup
