// The restore's plan: only what differs is sent, with the messages the editor sends for it.

#include <gtest/gtest.h>

#include "BackupCases.h"
#include "pedalbackup/RestorePlan.h"
#include "protocol/Messages.h"
#include "protocol/ParameterValues.h"

namespace {

namespace protocol = varkunda::protocol;
namespace param = protocol::param;
using pedalbackup::Differences;
using pedalbackup::RestoreMessages;

// Reduces planned messages to their hex text, so a plan compares directly with the protocol's
// message builders.
std::vector<std::string> Texts(const std::vector<pedalbackup::PlannedMessage>& messages) {
    std::vector<std::string> texts;
    for (const auto& message : messages) texts.push_back(message.hexText);
    return texts;
}

TEST(RestorePlan, ThePedalAsTheBackupNeedsNothing) {
    const auto backup = backupcases::SampleStatus();
    auto pedal = backup;
    // The same values written another way: OMNI as 255, a step as the level word that sets it,
    // and the live bypass, which a restore leaves alone.
    auto omni = backup;
    // The backup side records OMNI as 0 while the pedal reports 255, so the comparison must treat
    // both as OMNI.
    omni.midiChannel = 0;
    pedal.midiChannel = 255;
    // The pedal holds Low Pass as the level word for step 7, while the backup holds the step
    // number 7 itself.
    pedal.parameters[param::kLowPass] = *protocol::WordFor(param::kLowPass, 7);
    pedal.bypass = 1;
    pedal.assignmentFlags[0] = 2;  // set, as any flag but 0
    // The comparison is against omni rather than backup, so the 0 versus 255 spelling of OMNI is
    // part of the check.
    EXPECT_TRUE(Differences(pedal, omni, backupcases::kAddresses).empty());
    EXPECT_TRUE(RestoreMessages(pedal, omni, backupcases::kAddresses).empty());
}

TEST(RestorePlan, SendsOnlyWhatDiffersAndStoresTheParameters) {
    const auto backup = backupcases::SampleStatus();
    auto pedal = backup;
    pedal.parameters[param::kDry] = 0x00600000;
    pedal.parameters[param::kLowPass] = 12;
    pedal.parameters[param::kInputLevel] = 0x00002000;
    pedal.assignmentFlags[0] = 0;
    pedal.assignmentFields[0] = protocol::kNotAssigned;
    pedal.tuning = 0;
    pedal.midiChannel = 0;

    // The store message carries the backup's nine words starting at kFirstAssignableIndex, not the
    // pedal's.
    std::array<std::uint32_t, 9> stored{};
    std::copy_n(backup.parameters.begin() + protocol::kFirstAssignableIndex, 9, stored.begin());
    // The expected order is: one set message per differing parameter in parameter order (Dry, Low
    // Pass, Input Level), then the store, then the whole assignment table, then tuning with its
    // semitone, then the MIDI channel. Low Pass is sent as the level word for step 7.
    EXPECT_EQ(Texts(RestoreMessages(pedal, backup, backupcases::kAddresses)),
              (std::vector<std::string>{
                  protocol::SetParameterMessage(0x0027, 0x00124000),
                  protocol::SetParameterMessage(0x00AF, *protocol::WordFor(param::kLowPass, 7)),
                  protocol::SetParameterMessage(0x0041, 0x00400000),
                  protocol::StoreParametersMessage(stored),
                  protocol::AssignMessage(backup.assignmentFlags, backup.assignmentFields),
                  protocol::TuningMessage(1, -2), protocol::MidiChannelMessage(5)}));

    // Each line reads "pedal -> backup" on the player's scale. For example, Input Level 0x00002000
    // shows as 1 and 0x00400000 as 512. Control I's flag and field changes give a single line.
    EXPECT_EQ(pedalbackup::DifferenceLines(Differences(pedal, backup, backupcases::kAddresses)),
              (QStringList{"Dry: 768 -> 146", "Low Pass: 12 -> 7", "Input Level: 1 -> 512",
                           "Control I: Not Assigned -> Input Level",
                           "Tuning: No Tuning Selected -> Standard (EADGBE)",
                           "MIDI channel: OMNI -> 5"}));
}

TEST(RestorePlan, EverySettingHasItsMessage) {
    const auto backup = backupcases::SampleStatus();
    auto pedal = backup;
    pedal.footswitchMode = 1;
    pedal.semitoneVariation = 0;
    pedal.instrumentRange = protocol::kInstrumentRangeStandard;
    pedal.storeBypassStatus = 0;
    // Changing only the semitone still sends the tuning message with both the tuning (1) and the
    // semitone (-2). Bypass storage is sent as true because the backup holds 1.
    EXPECT_EQ(
        Texts(RestoreMessages(pedal, backup, backupcases::kAddresses)),
        (std::vector<std::string>{
            protocol::FootswitchMessage(true, false), protocol::TuningMessage(1, -2),
            protocol::InstrumentRangeMessage(0xBA), protocol::StoreBypassStatusMessage(true)}));
    // Four settings differ, and there is one difference per setting, matching the four messages.
    EXPECT_EQ(Differences(pedal, backup, backupcases::kAddresses).size(), 4u);
}

TEST(RestorePlan, RefusesAssignmentsTheAlgorithmDoesNotOffer) {
    auto backup = backupcases::SampleStatus();
    // The sample's assignments are all accepted, so each fault below comes from the single field
    // changed.
    EXPECT_TRUE(pedalbackup::AssignmentFault(backup, backupcases::kAddresses).isEmpty());
    // Control II takes the continuous parameters only; the remote only its three functions.
    backup.assignmentFields[1] = backupcases::kAddresses[param::kHighNotesCut];
    // The fault names the slot and the refused address in hexadecimal.
    EXPECT_TRUE(pedalbackup::AssignmentFault(backup, backupcases::kAddresses)
                    .startsWith("\"assignments: Control II: field\" 00C6"));
    // Control II is cleared first, so the next fault can only come from the Remote holding Input
    // Level (0x0041).
    backup.assignmentFields[1] = protocol::kNotAssigned;
    backup.assignmentFields[4] = 0x0041;
    EXPECT_TRUE(pedalbackup::AssignmentFault(backup, backupcases::kAddresses).contains("Remote"));
}

TEST(RestorePlan, NamesAnotherFirmwareAndAlgorithm) {
    const auto backup = backupcases::SampleStatus();
    auto pedal = backup;
    EXPECT_TRUE(pedalbackup::VersionMismatch(pedal, backup).isEmpty());
    pedal.firmware = 12;
    pedal.algorithmLow = 0x15;
    // Firmware is reported first, then the algorithm. The algorithm is shown as four hex digits,
    // so 0x14 reads 0014.
    EXPECT_EQ(pedalbackup::VersionMismatch(pedal, backup),
              "the backup is of firmware 13 and the pedal runs firmware 12; the backup is of "
              "algorithm 0014 and the pedal runs algorithm 0015");
}

}  // namespace
