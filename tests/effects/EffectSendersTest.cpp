// What each control of the effect window sends to the pedal, byte for byte.
#include <QCheckBox>
#include <QComboBox>
#include <QTest>
#include <QTimer>
#include <cmath>
#include <vector>

#include "EffectsFixture.h"
#include "effects/ArcDial.h"
#include "effects/ToggleSwitch.h"
#include "protocol/Parameters.h"
#include "protocol/StatusReply.h"
#include "session/PedalSession.h"

namespace param = varkunda::protocol::param;

namespace effects_test {
namespace {

using EffectSenders = EffectsFixture;

// Each of the three turns logs its message at once, but nothing is written until the 100ms timer
// fires by itself. Its single write equals the last logged message, and both the window and the
// pedal then hold that value.
TEST_F(EffectSenders, DialBurstEndsInOneWriteOfTheLastPositionAndLogsEveryStep) {
    dial("dialDry")->setAngle(180);
    dial("dialDry")->setAngle(90);
    dial("dialDry")->setAngle(0);

    EXPECT_TRUE(writes().empty());
    ASSERT_TRUE(sendTimer()->isActive());
    EXPECT_EQ(sendTimer()->interval(), 100);
    EXPECT_EQ(log, (QStringList{"Send Dry string (standard par): 0100270014E000",
                                "Send Dry string (standard par): 010027003FC000",
                                "Send Dry string (standard par): 010027006A8000"}));

    // The timer fires on its own.
    EXPECT_TRUE(QTest::qWaitFor([this] { return !writes().empty(); }, 2000));
    EXPECT_EQ(writes(), (std::vector<Bytes>{Hex("010027006A8000")}));
    EXPECT_FALSE(sendTimer()->isActive());
    EXPECT_EQ(window->parameters().value(param::kDry), 0x006A8000u);
    EXPECT_EQ(pedal().state().parameters[param::kDry], 0x006A8000u);
}

TEST_F(EffectSenders, DialInTheDeadZoneJumpsToTheNearerStop) {
    struct Case {
        int released;
        int shown;
        const char* message;
    };
    // The dead zone lies between the stops at -135 and -45. -100 is 35 degrees from -135 and 55
    // from -45, so it goes to -135; -60 is 15 from -45; -90 is 45 from each and goes to -135.
    for (const Case& c : {Case{-100, -135, "01002700000000"}, Case{-60, -45, "010027007FE000"},
                          Case{-90, -135, "01002700000000"}}) {
        // Each case first sets the dial to 0 and flushes that write, so the case's own write is
        // the only one compared.
        dial("dialDry")->setAngle(0);
        fireSendTimer();
        clearWrites();

        dial("dialDry")->setAngle(c.released);
        fireSendTimer();
        EXPECT_EQ(dial("dialDry")->angle(), c.shown) << c.released;
        EXPECT_EQ(writes(), (std::vector<Bytes>{Hex(c.message)})) << c.released;
    }
}

// A drag a few degrees past a stop, on into the dead zone and beyond its bottom, sends
// that stop and never the opposite one.
TEST_F(EffectSenders, DragPastEachStopSendsThatStop) {
    ArcDial* subMix = dial("dialSubMix");
    const QPointF centre(subMix->width() / 2.0, 1 + (subMix->height() - 16) / 2.0);
    const auto towards = [&](int angle) {
        const double radians = angle * 3.14159265358979 / 180.0;
        return (centre + QPointF(std::cos(radians), -std::sin(radians)) * 18).toPoint();
    };
    struct Case {
        std::vector<int> path;  // pressed at the first angle, released at the last
        int stop;
        const char* message;
    };
    // The first path starts 5 degrees past -135 and ends at -60. A dial simply set to -60 would
    // jump to -45, but the drag keeps the stop it passed; the second path mirrors this from -45.
    for (const Case& c : {Case{{-140, -130, -110, -90, -75, -60}, -135, "01000700000000"},
                          Case{{-40, -50, -70, -90, -105, -120}, -45, "010007007FE000"}}) {
        QTest::mousePress(subMix, Qt::LeftButton, {}, towards(c.path.front()));
        for (int angle : c.path) QTest::mouseMove(subMix, towards(angle));
        QTest::mouseRelease(subMix, Qt::LeftButton, {}, towards(c.path.back()));
        fireSendTimer();

        EXPECT_EQ(subMix->angle(), c.stop);
        EXPECT_EQ(writes(), (std::vector<Bytes>{Hex(c.message)})) << c.stop;
        // The pedal's stored value equals the protocol's conversion of the stop angle.
        EXPECT_EQ(pedal().state().parameters[param::kSubMix],
                  varkunda::protocol::DialAngleToValue(c.stop));
        clearWrites();
    }
}

TEST_F(EffectSenders, SendTimerWritesTheDialMessageNotWhatAnotherSenderLeftInTheBuffer) {
    dial("dialDry")->setAngle(90);
    toggle("swtWave")->setOn(true);  // written at once through the same buffer
    fireSendTimer();

    // The switch's message is written first, at once. The timer's later write is the dial's
    // message, not the switch bytes left in the shared buffer.
    EXPECT_EQ(writes(), (std::vector<Bytes>{Hex("01000200400000"), Hex("010027003FC000")}));
}

TEST_F(EffectSenders, TwoDialsMovedInOneBurstEachSendTheirLastPosition) {
    dial("dialDry")->setAngle(90);
    dial("dialSubMix")->setAngle(180);
    dial("dialDry")->setAngle(0);
    fireSendTimer();

    // One timer fire writes each moved dial once with its last position: Dry at 0 degrees, then
    // Sub Mix. Dry's earlier 90 degree position is never sent.
    EXPECT_EQ(writes(), (std::vector<Bytes>{Hex("010027006A8000"), Hex("0100070014E000")}));
}

TEST_F(EffectSenders, RangeDialUsesSlotNineOfTheAddressTable) {
    dial("dialRange")->setAngle(90);
    fireSendTimer();
    EXPECT_EQ(writes(), (std::vector<Bytes>{Hex("01002D003FC000")}));
    // The value checked is what the pedal stores, not the value carried in the message.
    EXPECT_EQ(pedal().state().parameters[param::kRange], 11u);  // reported as a step
}

TEST_F(EffectSenders, SwitchesSendAtOnceAndKeepWhatTheySent) {
    struct Row {
        ToggleSwitch* control;
        std::size_t parameter;
        const char* onMessage;
        const char* offMessage;
        std::uint32_t onValue;
        std::uint32_t offValue;
        QString logText;
    };
    const Row rows[] = {
        {toggle("swtWave"), param::kWave, "01000200400000", "01000200600000", 0x400000, 0x600000,
         "Send Wave string (standard par): "},
        {toggle("swtSplit"), param::kSplit, "0100C900000001", "0100C900000000", 1, 0,
         "Send Split string (standard par): "},
        {toggle("swtLimitRange"), param::kLimitRangeUp, "01FF0000000001", "01FF0000000000", 1, 0,
         "Send Limit Range UP string (assignable par): "},
        {toggle("swtNoiseGateStatus"), param::kNoiseGateStatus, "0100BC00000001", "0100BC00000000",
         1, 0, "Send Noise Gate Status string (assignable par): "},
    };
    // For each row, switching on writes exactly one message, logs the row's text followed by that
    // message, and stores the value sent; switching off is checked by its last write and stored
    // value.
    for (const Row& row : rows) {
        clearWrites();
        log.clear();
        row.control->setOn(true);
        EXPECT_EQ(writes(), (std::vector<Bytes>{Hex(row.onMessage)})) << row.onMessage;
        EXPECT_EQ(window->parameters().value(row.parameter), row.onValue);
        EXPECT_EQ(log, QStringList{row.logText + row.onMessage});

        row.control->setOn(false);
        EXPECT_EQ(writes().back(), Hex(row.offMessage));
        EXPECT_EQ(window->parameters().value(row.parameter), row.offValue);
    }
}

// The pedal's own bypass state, shown from its reply, is not sent back.
TEST_F(EffectSenders, BypassSwitchSendsTheBypassMessageUnlessAReplySetsIt) {
    toggle("swtBypass")->setOn(true);
    toggle("swtBypass")->setOn(false);
    // The bypass messages are written at once with no log line.
    EXPECT_EQ(writes(), (std::vector<Bytes>{Hex("0D01"), Hex("0D00")}));
    EXPECT_TRUE(log.isEmpty());

    varkunda::protocol::StatusReply reply;
    reply.bypass = 1;
    // A reply that sets the switch shows the pedal's bypass state but adds no third write.
    window->showPedalSettings(reply, true);
    EXPECT_TRUE(toggle("swtBypass")->isOn());
    EXPECT_EQ(writes().size(), 2u);
}

TEST_F(EffectSenders, HarmonicPitchEntrySendsItsTableValueAtOnce) {
    list("cmbVariableWavePitch")->setCurrentText("+7");
    // Choosing a list entry writes its value at once, without the send timer.
    EXPECT_EQ(writes(), (std::vector<Bytes>{Hex("01005200655558")}));
    EXPECT_TRUE(logged("Send Harmonic Pitch string: 01005200655558"));
    EXPECT_EQ(window->parameters().value(param::kHarmonicPitch), 0x655558u);
}

TEST_F(EffectSenders, NoteCutWithoutTuningWarnsOnceAndSendsZero) {
    box("chkDominantNoteCut")->setChecked(true);

    // Without a tuning, the one warning is shown, the box is unchecked again and a zero is written
    // instead of one, logged as a DSP write.
    EXPECT_EQ(dialogs.messages, QStringList{"Set a tuning before using this parameter"});
    EXPECT_FALSE(box("chkDominantNoteCut")->isChecked());
    EXPECT_EQ(writes(), (std::vector<Bytes>{Hex("01001D00000000")}));
    EXPECT_TRUE(logged("write to DSP msg: 01001D00000000"));
    EXPECT_EQ(window->parameters().value(param::kDominantNotesCut), 0u);
}

TEST_F(EffectSenders, NoteCutWithATuningSendsOne) {
    list("cmbGuitarTuning")->setCurrentIndex(1);
    box("chkHighNoteCut")->setChecked(true);

    EXPECT_TRUE(dialogs.messages.isEmpty());
    EXPECT_EQ(writes(), (std::vector<Bytes>{Hex("01000E00000001")}));
    EXPECT_EQ(window->parameters().value(param::kHighNotesCut), 1u);
}

TEST_F(EffectSenders, RightClickOnDominantNotesCutOnlyLogs) {
    QTest::mouseClick(box("chkDominantNoteCut"), Qt::RightButton);
    EXPECT_EQ(log, QStringList{"Right mouse button clicked!"});
    EXPECT_FALSE(box("chkDominantNoteCut")->isChecked());
    EXPECT_TRUE(writes().empty());
}

TEST_F(EffectSenders, TuningListsStoreTheirChoiceAndSendNothing) {
    list("cmbGuitarTuning")->setCurrentIndex(2);
    list("cmbSemitonesVariation")->setCurrentText("-5");
    EXPECT_EQ(window->tuning(), 2);
    // -5 is kept as a signed byte, so read as unsigned it is 256 - 5 = 251, which is 0xFB.
    EXPECT_EQ(static_cast<std::uint8_t>(window->semitoneVariation()), 0xFB);
    list("cmbSemitonesVariation")->setCurrentText("+3");
    EXPECT_EQ(window->semitoneVariation(), 3);
    EXPECT_TRUE(writes().empty());
}

// While the editor waits for the pedal (a status request, an upload...) the player's
// turns, clicks and keys reach no control, so nothing is sent in the middle of it.
TEST_F(EffectSenders, ControlsTakeNoInputWhileAnExchangeRuns) {
    const auto play = [this] {
        // The dial needs focus for the End key to reach it; the same input is played twice, during
        // the exchange and after it.
        dial("dialDry")->setFocus();
        QTest::keyClick(dial("dialDry"), Qt::Key_End);
        QTest::keyClick(list("cmbVariableWavePitch"), Qt::Key_Down);
        QTest::mouseClick(box("chkHighNoteCut"), Qt::LeftButton);
        QTest::mouseClick(toggle("swtBypass"), Qt::LeftButton);
    };
    {
        const PedalSession::Exchange exchange(app.session());
        play();
        EXPECT_FALSE(sendTimer()->isActive());
        EXPECT_TRUE(writes().empty());
        EXPECT_TRUE(log.isEmpty());
        EXPECT_TRUE(dialogs.messages.isEmpty());
        // The dial stays at its starting stop, -135, and the bypass switch stays off.
        EXPECT_EQ(dial("dialDry")->angle(), -135);
        EXPECT_FALSE(toggle("swtBypass")->isOn());
    }

    // The same input once the exchange has ended.
    play();
    // The End key has moved the dial to the far stop, -45, so a dial write is pending when the
    // timer is fired.
    EXPECT_TRUE(fireSendTimer());
    EXPECT_EQ(dial("dialDry")->angle(), -45);
    EXPECT_TRUE(toggle("swtBypass")->isOn());
    EXPECT_FALSE(writes().empty());
}

}  // namespace
}  // namespace effects_test
