// Setting the effect window from the pedal's status reply.
#include <QCheckBox>
#include <QComboBox>
#include <QTimer>

#include "EffectsFixture.h"
#include "effects/ArcDial.h"
#include "effects/ToggleSwitch.h"
#include "protocol/HexText.h"
#include "protocol/Parameters.h"
#include "protocol/PresetFile.h"
#include "protocol/StatusReply.h"

namespace param = varkunda::protocol::param;
using varkunda::protocol::StatusReply;

namespace effects_test {
namespace {

// Adds a sample reply, a helper that shows a reply in both steps, and a builder that turns a value
// array into what a loaded preset hands the window.
class ReadBack : public EffectsFixture {
  protected:
    // Controls showing the values of `reply` after a load that sent nothing back.
    StatusReply SampleReply() {
        StatusReply reply;
        reply.tuning = 1;
        reply.semitoneVariation = -1;
        reply.bypass = 1;
        auto& values = reply.parameters;
        // This dry value sets the dry dial to -45, and the same value on the noise gate threshold
        // sets that dial to -45 as well.
        values[param::kDry] = 0x007FE000;
        values[param::kWave] = 0x00400000;
        // Low pass 12 gives angle 90, high pass 8 gives 89 and range 11 gives 90; these values are
        // then kept raw rather than recomputed from the dials.
        values[param::kLowPass] = 12;
        values[param::kHighPass] = 8;
        values[param::kSplit] = 1;
        values[param::kRange] = 11;
        values[param::kHarmonicPitch] = 0x655558;
        values[param::kHighNotesCut] = 1;
        values[param::kLimitRangeUp] = 1;
        values[param::kNoiseGateThreshold] = 0x7FE000;
        return reply;
    }
    // A reply shown as a status request shows it: the settings, then the parameters.
    void show(const StatusReply& reply) {
        // Some tests call only one of these two steps; this helper runs the settings step first
        // and then the parameters step.
        window->showPedalSettings(reply, true);
        window->showPedalParameters(reply, true);
    }
    // What a preset file holding `values` gives the window.
    static std::vector<varkunda::protocol::PresetValue> preset(
        const std::array<std::uint32_t, 19>& values) {
        // One entry per value, each holding the number alongside its 32-bit word text, in the same
        // order as the 19 labels the parameter print uses.
        std::vector<varkunda::protocol::PresetValue> loaded;
        for (std::uint32_t value : values)
            loaded.push_back({value, varkunda::protocol::HexWord32(value)});
        return loaded;
    }
};

TEST_F(ReadBack, TuningAndSemitonesFromTheReply) {
    StatusReply reply;
    reply.tuning = 1;
    reply.semitoneVariation = -1;
    // Only the settings step runs here, so the log holds just the three settings lines and no
    // parameter print.
    window->showPedalSettings(reply, true);

    EXPECT_EQ(list("cmbGuitarTuning")->currentText(), "Standard (EADGBE)");
    EXPECT_EQ(list("cmbSemitonesVariation")->currentText(), "-1");
    EXPECT_EQ(window->tuning(), 1);
    EXPECT_EQ(window->semitoneVariation(), -1);
    // A semitone variation of -1 is logged as FF, its byte as unsigned hex, while the list shows
    // it as the signed "-1".
    EXPECT_EQ(log,
              (QStringList{"Footswitch Mode: 0", "Current Tuning: 1", "Semitones variation: FF"}));
}

TEST_F(ReadBack, TuningOrSemitonesOutOfRangeLeaveTheListsAndAreLogged) {
    // The lists are set to known entries first so that a reply that fails to change them can be
    // seen to leave those entries.
    list("cmbGuitarTuning")->setCurrentIndex(3);
    list("cmbSemitonesVariation")->setCurrentText("+2");
    // Each pair falls outside the lists; the casts turn 255 into byte 255 and -128 into the
    // smallest signed byte.
    for (auto [tuning, semitones] : {std::pair{9, 4}, std::pair{255, -6}, std::pair{200, -128}}) {
        log.clear();
        StatusReply reply;
        reply.tuning = static_cast<std::uint8_t>(tuning);
        reply.semitoneVariation = static_cast<std::int8_t>(semitones);
        window->showPedalSettings(reply, true);

        EXPECT_EQ(list("cmbGuitarTuning")->currentIndex(), 3);
        EXPECT_EQ(list("cmbSemitonesVariation")->currentText(), "+2");
        EXPECT_EQ(window->tuning(), 3);
        EXPECT_EQ(window->semitoneVariation(), 2);
        // After the footswitch mode: the two values as read, then why each list stayed.
        ASSERT_EQ(log.size(), 5);
        EXPECT_EQ(log[1], "Current Tuning: " + QString::number(tuning));
        EXPECT_TRUE(log[3].contains(QString::number(tuning))) << log[3].toStdString();
        // The semitone reason names the signed number, such as -6.
        EXPECT_TRUE(log[4].contains(QString::number(semitones))) << log[4].toStdString();
    }
}

TEST_F(ReadBack, BypassFromTheReply) {
    StatusReply reply;
    reply.bypass = 1;
    window->showPedalSettings(reply, true);
    EXPECT_TRUE(toggle("swtBypass")->isOn());
    // Any nonzero bypass value turns the switch on, so 2 counts the same as 1, and only 0 turns it
    // off.
    reply.bypass = 2;
    window->showPedalSettings(reply, true);
    EXPECT_TRUE(toggle("swtBypass")->isOn());
    reply.bypass = 0;
    window->showPedalSettings(reply, true);
    EXPECT_FALSE(toggle("swtBypass")->isOn());
    EXPECT_TRUE(writes().empty());
}

TEST_F(ReadBack, ParameterPrintUsesItsLabels) {
    StatusReply reply;
    // Each parameter gets 0x1000 plus its index, so every logged word shows which label belongs to
    // which index; for example index 10 prints 0000100A after "Input Lvl".
    for (std::size_t i = 0; i < reply.parameters.size(); ++i)
        reply.parameters[i] = static_cast<std::uint32_t>(0x1000 + i);
    window->showPedalParameters(reply, true);
    const QStringList expected = {"Dry: \t00001000",
                                  "Sub Mix: 00001001",
                                  "Sub -1: \t00001002",
                                  "Sub -2: \t00001003",
                                  "Wave: \t00001004",
                                  "LPF: \t00001005",
                                  "HPF: \t00001006",
                                  "1st Harmonic: \t00001007",
                                  "Split: \t00001008",
                                  "Range: \t00001009",
                                  "Input Lvl: \t0000100A",
                                  "Harmonic pitch: \t0000100B",
                                  "Clip: \t0000100C",
                                  "Dominant notes cut: \t0000100D",
                                  "High notes cut: \t0000100E",
                                  "Dry HPF: \t0000100F",
                                  "Limit Range UP: \t00001010",
                                  "Noise Gate Status: \t00001011",
                                  "Noise Gate Threshold: \t00001012"};
    // Only the first 19 log lines are compared; the comparison is exact, tabs included.
    EXPECT_EQ(log.mid(0, 19), expected);
}

TEST_F(ReadBack, ReplySetsTheControlsAndKeepsTheRawValues) {
    const StatusReply reply = SampleReply();
    show(reply);

    EXPECT_EQ(dial("dialDry")->angle(), -45);
    EXPECT_EQ(dial("dialLowPass")->angle(), 90);
    EXPECT_EQ(dial("dialHighPass")->angle(), 89);
    EXPECT_EQ(dial("dialRange")->angle(), 90);
    EXPECT_EQ(dial("dialNoiseGateThreshold")->angle(), -45);
    for (const char* name : {"swtWave", "swtSplit", "swtLimitRange", "swtBypass"})
        EXPECT_TRUE(toggle(name)->isOn()) << name;
    EXPECT_TRUE(box("chkHighNoteCut")->isChecked());
    EXPECT_EQ(list("cmbVariableWavePitch")->currentText(), "+7");
    EXPECT_EQ(window->parameters().value(param::kLowPass), 12u);
    EXPECT_EQ(window->parameters().value(param::kRange), 11u);
    // The stored values equal the reply's words exactly, not values recalculated from the dial
    // angles.
    EXPECT_EQ(window->parameters().values(), reply.parameters);

    // A reply is a read: not even the switches answer it (Wave, Split, Limit Range and
    // Bypass moved).
    EXPECT_FALSE(sendTimer()->isActive());
    // The toggles moved by the reply queue nothing and write nothing.
    EXPECT_TRUE(writes().empty());
}

// No value of a reply makes a round trip through a dial, so none drifts, and a
// note-cut assignment the pedal holds without a tuning is shown as it is.
TEST_F(ReadBack, EveryReplyKeepsTheRawValuesAndSendsNothing) {
    StatusReply reply = SampleReply();
    reply.tuning = 0;
    reply.parameters[param::kSubMix] = 0x400000;  // would go back as 0x402000
    reply.parameters[param::kDominantNotesCut] = 1;
    reply.assignmentFlags[2] = 1;
    // A no-tuning reply that carries a note-cut assignment opens no question dialog, unlike a
    // choice the user makes.
    reply.assignmentFields[2] = 0x001D;  // "Dominant Notes Cut", chosen without a tuning
    show(reply);

    EXPECT_EQ(window->parameters().values(), reply.parameters);
    EXPECT_EQ(window->parameters().value(param::kLowPass), 12u);
    EXPECT_EQ(dial("dialLowPass")->angle(), 90);
    EXPECT_TRUE(toggle("swtWave")->isOn());
    EXPECT_TRUE(toggle("swtBypass")->isOn());
    EXPECT_TRUE(box("chkDominantNoteCut")->isChecked());
    EXPECT_EQ(list("cmbAssignControlIII")->currentText(), "Dominant Notes Cut");
    // Control III's assignment appears as the single 1 in the ten characters from position 2.
    EXPECT_EQ(window->assignMessage().substr(2, 10), "0000010000");
    EXPECT_TRUE(dialogs.messages.isEmpty());
    EXPECT_FALSE(sendTimer()->isActive());
    EXPECT_TRUE(writes().empty());

    // The user's changes afterwards send as always.
    dial("dialSubMix")->setAngle(90);
    // A later dial turn still queues through the send timer and sends one message once that timer
    // fires.
    fireSendTimer();
    EXPECT_EQ(writes(), (std::vector<Bytes>{Hex("010007003FC000")}));
}

// A loaded preset refreshes the window with every moved control sending at once.
TEST_F(ReadBack, ImmediateRefreshWritesAtOnce) {
    auto values = window->parameters().values();
    values[param::kDry] = 0x007FE000;
    // A preset load writes its changes straight away: the timer stays idle and the first write
    // carries the new dry value.
    window->loadPreset(preset(values));
    EXPECT_FALSE(sendTimer()->isActive());
    ASSERT_FALSE(writes().empty());
    EXPECT_EQ(writes().front(), Hex("010027007FE000"));

    // Only the refresh sends at once: a turn afterwards waits for the send timer again.
    const std::size_t written = writes().size();
    // Turning a dial after the load arms the timer again and adds no write until it fires.
    dial("dialDry")->setAngle(90);
    EXPECT_TRUE(sendTimer()->isActive());
    EXPECT_EQ(writes().size(), written);
}

TEST_F(ReadBack, RefreshWhereNothingChangesSendsNothing) {
    const StatusReply reply = SampleReply();
    show(reply);
    clearWrites();
    log.clear();

    // The preset holds exactly the values already shown, so no control moves, nothing is written
    // and nothing is logged.
    window->loadPreset(preset(reply.parameters));
    EXPECT_FALSE(sendTimer()->isActive());
    EXPECT_TRUE(writes().empty());
    EXPECT_TRUE(log.isEmpty());

    // Nor does the same reply once more.
    show(reply);
    EXPECT_FALSE(sendTimer()->isActive());
    EXPECT_TRUE(writes().empty());
}

TEST_F(ReadBack, ValuesOutsideTheDecodingsLeaveOrClearTheControls) {
    toggle("swtWave")->setOn(true);
    toggle("swtSplit")->setOn(true);
    toggle("swtNoiseGateStatus")->setOn(true);
    list("cmbVariableWavePitch")->setCurrentIndex(4);
    StatusReply reply;
    // The reply starts from the window's current values, so only the four words set below differ.
    reply.parameters = window->parameters().values();
    reply.parameters[param::kWave] = 0x00500000;
    reply.parameters[param::kSplit] = 2;
    reply.parameters[param::kNoiseGateStatus] = 2;
    reply.parameters[param::kHarmonicPitch] = 0x123456;
    // Wave and Split keep their on state for the values 0x00500000 and 2, the noise gate switch
    // turns off for 2, and the pitch list keeps index 4 for a word it does not list.
    window->showPedalParameters(reply, true);

    EXPECT_TRUE(toggle("swtWave")->isOn());
    EXPECT_TRUE(toggle("swtSplit")->isOn());
    EXPECT_FALSE(toggle("swtNoiseGateStatus")->isOn());
    EXPECT_EQ(list("cmbVariableWavePitch")->currentIndex(), 4);
}

}  // namespace
}  // namespace effects_test
