/*
 * Compares a backup's StatusReply with the pedal's current one and turns what differs into
 * readable rows and into the messages that set the pedal back. Equality is by meaning, not by raw
 * bytes: parameter words match when they decode to the same player value, assignment flags match
 * as zero or nonzero, and a MIDI channel of 255 matches 0. AddressesOf maps the algorithm's
 * address table into parameter order, and that array feeds the assignment texts, the assignment
 * check and the parameter messages.
 */
#include "pedalbackup/RestorePlan.h"

#include <algorithm>

#include "protocol/Assignments.h"
#include "protocol/HexText.h"
#include "protocol/Messages.h"
#include "protocol/ParameterValues.h"

namespace pedalbackup {
namespace {

namespace protocol = varkunda::protocol;
using protocol::StatusReply;

// Setting messages, including the parameter store, wait this long after sending. The single
// parameter messages keep PlannedMessage's default of no pause.
constexpr std::chrono::milliseconds kPauseAfterSetting{100};
constexpr std::uint8_t kMidiOmniHigh = 255;
constexpr std::array<const char*, protocol::kAssignControlCount> kControlNames = {
    "Control I", "Control II", "Control III", "Control IV", "Remote"};
// The tuning list as the effect window shows it.
constexpr std::array<const char*, 9> kTuningNames = {
    "No Tuning Selected", "Standard (EADGBE)", "Drop D (DADGBE)", "DADGAD",     "open D (DADF#AD)",
    "Blues G (DGDGBD)",   "Open A (EAC#EAE)",  "Open C (CGCGCE)", "Bass Guitar"};

QString Text(const std::string& text) { return QString::fromStdString(text); }

// Different words still match when the first decodes to a player value equal to the second's. If
// the first does not decode, only identical words match.
bool SameParameterValue(std::size_t parameter, std::uint32_t a, std::uint32_t b) {
    if (a == b) return true;
    const auto valueA = protocol::PlayerValue(parameter, a);
    return valueA && valueA == protocol::PlayerValue(parameter, b);
}

// Any flag but 0 is set: the assign message sends it as 01.
bool SameAssignment(const StatusReply& a, const StatusReply& b, std::size_t control) {
    // The field must match even when both flags are 0, so two unassigned controls with different
    // fields count as different.
    return (a.assignmentFlags[control] != 0) == (b.assignmentFlags[control] != 0) &&
           a.assignmentFields[control] == b.assignmentFields[control];
}

bool SameAssignments(const StatusReply& a, const StatusReply& b) {
    for (std::size_t k = 0; k < protocol::kAssignControlCount; ++k)
        if (!SameAssignment(a, b, k)) return false;
    return true;
}

// The pedal reports omni as 255 and takes it as 0. So 255 becomes 0 and every other channel is
// sent unchanged, which means 0 and 255 never cause a message.
std::uint8_t MidiChannelToSend(std::uint8_t reported) {
    return reported == kMidiOmniHigh ? 0 : reported;
}

// An unset flag and the not-assigned field read the same. The two remote fields are tested for
// every control, then the assignable parameters by address. A field matching none is shown as its
// hex address.
QString AssignmentText(std::uint8_t flag, std::uint16_t field,
                       const ParameterAddresses& addresses) {
    if (flag == 0 || field == protocol::kNotAssigned) return QStringLiteral("Not Assigned");
    if (field == protocol::kRemoteBypass) return QStringLiteral("Bypass");
    if (field == protocol::kRemotePresetChange) return QStringLiteral("Preset");
    for (std::size_t i = 0; i < addresses.size(); ++i)
        if (protocol::kParameterInfo[i].assignable && addresses[i] == field)
            return QLatin1String(protocol::kParameterInfo[i].name);
    return QStringLiteral("address %1").arg(Text(protocol::HexWord16(field)));
}

// A mode that DecodeFootswitchMode cannot decode is shown as its number instead of the two press
// actions.
QString FootswitchText(std::uint8_t mode) {
    const auto choice = protocol::DecodeFootswitchMode(mode);
    if (!choice) return QStringLiteral("mode %1").arg(mode);
    return QStringLiteral("short press %1, long press %2")
        .arg(choice->shortPressChangesPreset ? QStringLiteral("preset") : QStringLiteral("bypass"),
             choice->longPressBypasses ? QStringLiteral("bypass") : QStringLiteral("preset"));
}

QString TuningText(std::uint8_t tuning) {
    return tuning < kTuningNames.size() ? QLatin1String(kTuningNames[tuning])
                                        : QStringLiteral("tuning %1").arg(tuning);
}

QString SemitoneText(std::int8_t semitones) {
    return semitones > 0 ? QStringLiteral("+%1").arg(semitones) : QString::number(semitones);
}

// Both 0 and 255 show as OMNI, so Differences lists no MIDI row between them.
QString MidiText(std::uint8_t channel) {
    return MidiChannelToSend(channel) == 0 ? QStringLiteral("OMNI") : QString::number(channel);
}

QString RangeText(std::uint8_t range) {
    if (range == protocol::kInstrumentRangeStandard) return QStringLiteral("Standard");
    if (range == protocol::kInstrumentRangeLow) return QStringLiteral("Low");
    return QStringLiteral("range %1").arg(range);
}

// Only 1 means storing; any other byte reads as not storing, which is also how RestoreMessages
// sends it.
QString BypassStorageText(std::uint8_t store) {
    return store == 1 ? QStringLiteral("Store Bypass Status")
                      : QStringLiteral("Do Not Store Bypass Status");
}

PlannedMessage Setting(std::string text,
                       varkunda::link::PurgeFirst purge = varkunda::link::PurgeFirst::No) {
    return {std::move(text), purge, kPauseAfterSetting};
}

}  // namespace

// kParameterInfo gives each parameter's slot in the algorithm's table. The result holds the
// addresses in parameter order, so index i is parameter i's address.
ParameterAddresses AddressesOf(const protocol::AddressTable& table) {
    ParameterAddresses addresses{};
    for (std::size_t i = 0; i < addresses.size(); ++i)
        addresses[i] = table[static_cast<std::size_t>(protocol::kParameterInfo[i].slot)];
    return addresses;
}

// Parameters and assignments are compared by meaning and pushed directly. Settings go through add,
// which compares their display texts, so values that show alike, such as MIDI 0 and 255, give no
// row. The live bypass is never compared.
std::vector<Difference> Differences(const StatusReply& pedal, const StatusReply& backup,
                                    const ParameterAddresses& addresses) {
    std::vector<Difference> differences;
    const auto add = [&](const QString& field, const QString& now, const QString& then) {
        if (now != then) differences.push_back({field, now, then});
    };
    for (std::size_t i = 0; i < protocol::kParameterCount; ++i)
        if (!SameParameterValue(i, pedal.parameters[i], backup.parameters[i]))
            differences.push_back({QLatin1String(protocol::kParameterInfo[i].name),
                                   Text(protocol::WordValueText(i, pedal.parameters[i])),
                                   Text(protocol::WordValueText(i, backup.parameters[i]))});
    for (std::size_t k = 0; k < protocol::kAssignControlCount; ++k) {
        if (!SameAssignment(pedal, backup, k))
            differences.push_back(
                {QLatin1String(kControlNames[k]),
                 AssignmentText(pedal.assignmentFlags[k], pedal.assignmentFields[k], addresses),
                 AssignmentText(backup.assignmentFlags[k], backup.assignmentFields[k], addresses)});
    }
    add(QStringLiteral("Footswitch"), FootswitchText(pedal.footswitchMode),
        FootswitchText(backup.footswitchMode));
    add(QStringLiteral("Tuning"), TuningText(pedal.tuning), TuningText(backup.tuning));
    add(QStringLiteral("Semitone variation"), SemitoneText(pedal.semitoneVariation),
        SemitoneText(backup.semitoneVariation));
    add(QStringLiteral("MIDI channel"), MidiText(pedal.midiChannel), MidiText(backup.midiChannel));
    add(QStringLiteral("Instrument range"), RangeText(pedal.instrumentRange),
        RangeText(backup.instrumentRange));
    add(QStringLiteral("Bypass storage"), BypassStorageText(pedal.storeBypassStatus),
        BypassStorageText(backup.storeBypassStatus));
    return differences;
}

QStringList DifferenceLines(const std::vector<Difference>& differences) {
    QStringList lines;
    for (const Difference& difference : differences)
        lines << QStringLiteral("%1: %2 -> %3")
                     .arg(difference.field, difference.pedal, difference.backup);
    return lines;
}

// Compares firmware by number and algorithm by its version text; the effect number is not
// compared. When both reasons are present, they are joined with "; ".
QString VersionMismatch(const StatusReply& pedal, const StatusReply& backup) {
    QStringList reasons;
    if (pedal.firmware != backup.firmware)
        reasons << QStringLiteral("the backup is of firmware %1 and the pedal runs firmware %2")
                       .arg(backup.firmware)
                       .arg(pedal.firmware);
    if (pedal.AlgorithmVersionText() != backup.AlgorithmVersionText())
        reasons << QStringLiteral("the backup is of algorithm %1 and the pedal runs algorithm %2")
                       .arg(Text(backup.AlgorithmVersionText()),
                            Text(pedal.AlgorithmVersionText()));
    return reasons.join(QStringLiteral("; "));
}

// Checks each control's field whatever its flag, and stops at the first one not allowed. For the
// Remote control, only fields listed in kRemoteFields pass. For the others, the field may be
// not-assigned or the address of one of the control's choices.
QString AssignmentFault(const StatusReply& backup, const ParameterAddresses& addresses) {
    for (std::size_t k = 0; k < protocol::kAssignControlCount; ++k) {
        const std::uint16_t field = backup.assignmentFields[k];
        bool allowed = field == protocol::kNotAssigned;
        if (k == protocol::kRemote) {
            allowed =
                std::ranges::find(protocol::kRemoteFields, field) != protocol::kRemoteFields.end();
        } else {
            for (std::size_t choice : protocol::AssignmentChoicesOf(k))
                allowed = allowed || addresses[choice] == field;
        }
        if (!allowed)
            return QStringLiteral("\"assignments: %1: field\" %2 is none of the choices of %1")
                .arg(QLatin1String(kControlNames[k]), Text(protocol::HexWord16(field)));
    }
    return {};
}

// Builds messages in a fixed order: differing parameters, then one store, then assignments,
// footswitch, tuning, MIDI channel, instrument range and bypass storage. A differing parameter
// whose word WordToSend refuses is left out, and a footswitch mode that does not decode sends
// nothing.
std::vector<PlannedMessage> RestoreMessages(const StatusReply& pedal, const StatusReply& backup,
                                            const ParameterAddresses& addresses) {
    std::vector<PlannedMessage> messages;
    for (std::size_t i = 0; i < protocol::kParameterCount; ++i) {
        if (SameParameterValue(i, pedal.parameters[i], backup.parameters[i])) continue;
        const auto word = protocol::WordToSend(i, backup.parameters[i]);
        if (word) messages.push_back({protocol::SetParameterMessage(addresses[i], *word)});
    }
    // At this point messages holds only parameter messages, so the store follows only when at
    // least one was made. It carries every assignable parameter from the backup and purges first.
    // Each value is in its sendable form or, failing that, its raw word.
    if (!messages.empty()) {
        std::array<std::uint32_t, protocol::kAssignableParameterCount> stored{};
        for (std::size_t k = 0; k < stored.size(); ++k)
            stored[k] = protocol::WordToSend(protocol::kFirstAssignableIndex + k,
                                             backup.parameters[protocol::kFirstAssignableIndex + k])
                            .value_or(backup.parameters[protocol::kFirstAssignableIndex + k]);
        messages.push_back(
            Setting(protocol::StoreParametersMessage(stored), varkunda::link::PurgeFirst::Yes));
    }
    if (!SameAssignments(pedal, backup))
        messages.push_back(
            Setting(protocol::AssignMessage(backup.assignmentFlags, backup.assignmentFields)));
    if (pedal.footswitchMode != backup.footswitchMode) {
        if (const auto choice = protocol::DecodeFootswitchMode(backup.footswitchMode))
            messages.push_back(Setting(protocol::FootswitchMessage(choice->shortPressChangesPreset,
                                                                   choice->longPressBypasses)));
    }
    // Tuning and semitone travel in one message, so a change in either sends both, with a purge
    // first.
    if (pedal.tuning != backup.tuning || pedal.semitoneVariation != backup.semitoneVariation)
        messages.push_back(Setting(protocol::TuningMessage(backup.tuning, backup.semitoneVariation),
                                   varkunda::link::PurgeFirst::Yes));
    if (MidiChannelToSend(pedal.midiChannel) != MidiChannelToSend(backup.midiChannel))
        messages.push_back(
            Setting(protocol::MidiChannelMessage(MidiChannelToSend(backup.midiChannel))));
    if (pedal.instrumentRange != backup.instrumentRange)
        messages.push_back(Setting(protocol::InstrumentRangeMessage(backup.instrumentRange)));
    if (pedal.storeBypassStatus != backup.storeBypassStatus)
        messages.push_back(
            Setting(protocol::StoreBypassStatusMessage(backup.storeBypassStatus == 1)));
    return messages;
}

}  // namespace pedalbackup
