// Control assignments and the footswitch mode: the messages built from the window and
// the window set from the pedal's status reply.
#include <QComboBox>
#include <QRadioButton>
#include <string>

#include "EffectsFixture.h"
#include "protocol/Parameters.h"
#include "protocol/StatusReply.h"

namespace param = varkunda::protocol::param;
using varkunda::protocol::StatusReply;

namespace effects_test {
namespace {

// Each test gets a fresh effect window; `list` and `radio` look up its widgets by object name, and
// `log`, `dialogs` and `writes()` show what it logged, asked and sent.
class Assignments : public EffectsFixture {
  protected:
    QComboBox* control(int number) {
        static const char* const names[] = {"cmbAssignControlI", "cmbAssignControlII",
                                            "cmbAssignControlIII", "cmbAssignControlIV"};
        return list(names[number - 1]);
    }
    QComboBox* remote() { return list("cmbAssignRemote"); }
    // The five assigned bytes of the Assign message (Control I..IV, Remote) as text.
    std::string assignedFlags() { return window->assignMessage().substr(2, 10); }
    // The reply's settings shown as a status request shows them.
    void showReply(const StatusReply& reply) { window->showPedalSettings(reply, true); }
};

// The message is "04", then five flag bytes (Control I..IV, Remote), then five 16-bit fields, FFFF
// when unassigned: 2 + 10 + 20 hex digits make the 16 bytes logged.
TEST_F(Assignments, NothingAssignedGivesOnlyNotAssignedFields) {
    EXPECT_EQ(window->assignMessage(),
              "0400000000"
              "00FFFFFFFFFFFFFFFFFFFF");
    EXPECT_EQ(log, (QStringList{"lenght of assign message in bytes: 16",
                                "assign message: 0400000000"
                                "00FFFFFFFFFFFFFFFFFFFF"}));
}

TEST_F(Assignments, WaveClipOnControlOneAndRemotePreset) {
    control(1)->setCurrentText("Wave Clip");
    remote()->setCurrentText("Preset");
    // Control I's flag 01 with field 00C6 for Wave Clip, and Remote's flag 01 with field FFFD for
    // Preset.
    EXPECT_EQ(window->assignMessage(), "04010000000100C6FFFFFFFFFFFFFFFD");
}

TEST_F(Assignments, EveryListGivesItsParametersAddress) {
    control(1)->setCurrentText("Noise Gate Threshold");
    control(2)->setCurrentText("Input Level");
    // A tuning is chosen before High Notes Cut, which a control only accepts with a tuning.
    list("cmbGuitarTuning")->setCurrentIndex(1);
    control(3)->setCurrentText("High Notes Cut");
    control(4)->setCurrentText("Limit Range UP");
    remote()->setCurrentText("Bypass");
    // Fields in order: 0003 Noise Gate Threshold, 000B Input Level, 000E High Notes Cut, FF00
    // Limit Range UP, FFFE Bypass.
    EXPECT_EQ(window->assignMessage(), "0401010101010003000B000EFF00FFFE");
}

// The pedal's own choice is shown as it is, even without a tuning; only the player's
// choice is questioned.
TEST_F(Assignments, NoteCutOnAControlNeedsATuning) {
    control(3)->setCurrentText("Dominant Notes Cut");
    EXPECT_EQ(dialogs.messages,
              QStringList{"No tuning selected, Select a tuning before assigning this parameter"});
    // The refused choice is put back to the list's first entry and its flag stays 00.
    EXPECT_EQ(control(3)->currentIndex(), 0);
    EXPECT_EQ(assignedFlags(), "0000000000");

    control(4)->setCurrentText("Noise Gate Status");
    EXPECT_EQ(dialogs.messages.size(), 1);
    EXPECT_EQ(assignedFlags(), "0000000100");

    StatusReply reply;
    reply.assignmentFlags = {0, 0, 1, 1, 0};
    // Control III's field 000E is taken from the reply although no tuning is set, and no message
    // is shown.
    reply.assignmentFields = {0xFFFF, 0xFFFF, 0x000E, 0x00BC, 0xFFFF};
    showReply(reply);
    EXPECT_EQ(dialogs.messages.size(), 1);
    EXPECT_EQ(control(3)->currentText(), "High Notes Cut");
    EXPECT_EQ(assignedFlags(), "0000010100");
}

TEST_F(Assignments, FootswitchMessageFollowsTheRadioPairs) {
    // "08" followed by one byte for each radio pair.
    EXPECT_EQ(window->footswitchMessage(), "080000");
    radio("chkChangePresetShortPress")->setChecked(true);
    radio("chkBypassLongPress")->setChecked(true);
    EXPECT_EQ(window->footswitchMessage(), "080101");
    EXPECT_TRUE(logged("footswitch behaviour message: 080101"));
    // Checking one button of a pair unchecks the other.
    EXPECT_FALSE(radio("chkBypassShortPress")->isChecked());
}

TEST_F(Assignments, FootswitchModeFromTheReply) {
    StatusReply reply;
    // Mode 3 gives the same radio state that produced "080101" above; mode 0 gives the opposite
    // pair.
    reply.footswitchMode = 3;
    showReply(reply);
    EXPECT_TRUE(radio("chkChangePresetShortPress")->isChecked());
    EXPECT_TRUE(radio("chkBypassLongPress")->isChecked());

    // A mode the pedal does not have leaves the choice as it was; it is logged as read.
    reply.footswitchMode = 7;
    showReply(reply);
    EXPECT_TRUE(radio("chkChangePresetShortPress")->isChecked());
    EXPECT_TRUE(radio("chkBypassLongPress")->isChecked());
    EXPECT_EQ(log.filter("Footswitch Mode"),
              (QStringList{"Footswitch Mode: 3", "Footswitch Mode: 7"}));
    EXPECT_EQ(log.first(), "Footswitch Mode: 3") << "the first of the reply's readers";

    reply.footswitchMode = 0;
    showReply(reply);
    EXPECT_TRUE(radio("chkBypassShortPress")->isChecked());
    EXPECT_TRUE(radio("chkChangePresetLongPress")->isChecked());
    // Showing a reply only sets the window; nothing is written to the pedal.
    EXPECT_TRUE(writes().empty());
}

TEST_F(Assignments, AssignmentsFromTheReply) {
    control(2)->setCurrentText("Dry HPF");
    remote()->setCurrentText("Bypass");
    StatusReply reply;
    // The tuning is read first, so Control III's 000E is accepted as High Notes Cut at index 2.
    reply.tuning = 1;  // read before the assignments
    reply.assignmentFlags = {1, 0, 1, 0, 1};
    // Control II is not flagged, so its field 0041 is ignored and its list goes back to index 0,
    // dropping Dry HPF.
    reply.assignmentFields = {0x00C6, 0x0041, 0x000E, 0xFFFF, 0xFFFF};
    showReply(reply);

    EXPECT_EQ(control(1)->currentText(), "Wave Clip");
    EXPECT_EQ(control(2)->currentIndex(), 0);  // not flagged
    EXPECT_EQ(control(3)->currentIndex(), 2);
    EXPECT_EQ(remote()->currentText(), "Bypass");  // 0xFFFF matches nothing
    const auto& parameters = window->parameters();
    // `assignable` is indexed by a parameter's offset from Input Level.
    EXPECT_TRUE(parameters.assignable(param::kWaveClip - param::kInputLevel).is_assigned);
    EXPECT_TRUE(parameters.assignable(param::kHighNotesCut - param::kInputLevel).is_assigned);
    EXPECT_FALSE(parameters.assignable(param::kDryHpf - param::kInputLevel).is_assigned);
    EXPECT_EQ(assignedFlags(), "0100010001");

    // FFFD is Preset's field, the same one the Assign message uses.
    reply.assignmentFields[4] = 0xFFFD;
    showReply(reply);
    EXPECT_EQ(remote()->currentText(), "Preset");
    EXPECT_TRUE(dialogs.messages.isEmpty());
    EXPECT_TRUE(writes().empty());
}

}  // namespace
}  // namespace effects_test
