// The main window's effect, assignment, footswitch, instrument range and tuning
// commands, as the pedal receives them.
#include <QAction>
#include <QComboBox>
#include <QPushButton>
#include <QRadioButton>

#include "EffectsFixture.h"
#include "effects/ToggleSwitch.h"
#include "protocol/Messages.h"
#include "protocol/Parameters.h"
#include "tunings/TuningCommands.h"

namespace param = varkunda::protocol::param;
using Answer = Dialogs::Answer;
using varkunda::protocol::kInstrumentRangeLow;
using varkunda::protocol::kInstrumentRangeStandard;

namespace effects_test {
namespace {

// The commands are called as their handlers, past their controls: the fixture's window
// holds its own start values, not the pedal's, so the controls that send them are off.
// The purges are counted from here, not from the fixture's Link and its status request.
class MainCommands : public EffectsFixture {
  protected:
    // Runs after the EffectsFixture constructor has finished, so purges made during that setup are
    // dropped and a count of zero later means the command under test purged nothing.
    MainCommands() { driver.txPurges = 0; }
};

// Exact texts of the two instrument range menu items; harness.item finds the items by these texts
// to read their ticks.
const QString kStandard = "Standard: Guitar or other instrument with similar range";
const QString kLow = "Low: Bass Guitar, Baritone, tuned down guitar etc.";

TEST_F(MainCommands, SaveParametersStoresTheNineAssignableValues) {
    app.effects().saveParameters();

    // 72 hex digits are 36 bytes, nine four-byte values that are all zero at the window's start
    // values; with the 03 lead byte the message is 37 bytes, the length logged after the hex and
    // written after the purge.
    const QString zeros(72, '0');
    EXPECT_EQ(log, (QStringList{"Store settings message (HEX): 03" + zeros, "37"}));
    EXPECT_EQ(dialogs.questions, QStringList{"Save Parameters to pedal?"});
    EXPECT_EQ(writes(), (std::vector<Bytes>{Hex("03" + zeros.toStdString())}));
    // The purge comes before the write, and the 100 ms pause follows the send.
    EXPECT_EQ(driver.events, (std::vector<std::string>{"purge TX", "write 37"}));
    EXPECT_EQ(sleeps, QList<int>{100});
}

TEST_F(MainCommands, SaveParametersCarriesWhatTheWindowShows) {
    toggle("swtNoiseGateStatus")->setOn(true);
    list("cmbVariableWavePitch")->setCurrentText("+12");
    // Drops what the toggle and list changes sent, so the comparison below sees only the Save
    // Parameters message, where just two of the nine fields are off zero.
    clearWrites();
    app.effects().saveParameters();
    EXPECT_EQ(writes(), (std::vector<Bytes>{Hex("03"
                                                "00000000"
                                                "00800000"
                                                "00000000"
                                                "00000000"
                                                "00000000"
                                                "00000000"
                                                "00000000"
                                                "00000001"
                                                "00000000")}));
}

TEST_F(MainCommands, AnsweringNoSendsNothing) {
    // One No for each of the four questions, taken in the order the commands ask them; each
    // declined command stops before purging, writing or pausing.
    dialogs.answer({Answer::No, Answer::No, Answer::No, Answer::No});
    app.effects().saveParameters();
    app.effects().assign();
    app.tunings().chooseRange(kInstrumentRangeLow);
    app.tunings().setTuning();

    EXPECT_TRUE(writes().empty());
    EXPECT_EQ(driver.txPurges, 0);
    EXPECT_TRUE(sleeps.isEmpty());
    EXPECT_EQ(dialogs.questions, (QStringList{"Save Parameters to pedal?", "Upload Assignments?",
                                              "Change current Instrument?", "Set new tuning?"}));
    // The range choice is kept even though it was not sent.
    EXPECT_TRUE(harness.item(kLow)->isChecked());
    // Low is stored in the product's Instrument.txt as BASS even though the pedal message was
    // declined.
    EXPECT_EQ(EditorHarness::readFile(harness.productFile("Instrument.txt")), QByteArray("BASS"));
}

TEST_F(MainCommands, AssignUploadsTheListsAndPausesWithTheButtonOff) {
    list("cmbAssignControlI")->setCurrentText("Wave Clip");
    list("cmbAssignRemote")->setCurrentText("Preset");
    QPushButton* button = harness.button("Assign");
    // The fixture leaves the sending controls off, so the Assign actions are switched on here to
    // give the button a state the pause can visibly turn off.
    for (QAction* action : app.effects().findChildren<QAction*>())
        if (action->text() == "Assign") action->setEnabled(true);
    ASSERT_TRUE(button->isEnabled());
    std::vector<bool> buttonDuringPause;
    // Replacing the sleep hook means it must record the pause itself, and it also samples the
    // button at that moment.
    harness.linkEnvironment.onSleep = [&](std::chrono::milliseconds pause) {
        sleeps.append(static_cast<int>(pause.count()));
        buttonDuringPause.push_back(button->isEnabled());
    };
    app.effects().assign();

    // Traced as the lead byte 04, five flag bytes 01 00 00 00 01 and five 16-bit fields 00C6 FFFF
    // FFFF FFFF FFFD: 16 bytes, matching the logged length and the flags and fields the pedal
    // parsed.
    EXPECT_EQ(writes(), (std::vector<Bytes>{Hex("04010000000100C6FFFFFFFFFFFFFFFD")}));
    // Unlike Save Parameters and Set Tuning, Assign sends without purging the transmit queue.
    EXPECT_EQ(driver.txPurges, 0);
    EXPECT_EQ(sleeps, QList<int>{100});
    EXPECT_EQ(buttonDuringPause, std::vector<bool>{false});
    EXPECT_TRUE(button->isEnabled());
    EXPECT_TRUE(logged("lenght of assign message in bytes: 16"));
    EXPECT_EQ(pedal().state().assignmentFlags, (std::array<std::uint8_t, 5>{1, 0, 0, 0, 1}));
    EXPECT_EQ(pedal().state().assignmentFields[0], 0x00C6);
    EXPECT_EQ(pedal().state().assignmentFields[4], 0xFFFD);
}

TEST_F(MainCommands, FootswitchModeIsSentWithoutAQuestion) {
    radio("chkChangePresetShortPress")->setChecked(true);
    radio("chkBypassLongPress")->setChecked(true);
    app.effects().setFootswitchMode();

    // No question is asked, so no answer is queued, and the pedal's decoded mode is checked beside
    // the raw bytes.
    EXPECT_EQ(writes(), (std::vector<Bytes>{Hex("080101")}));
    EXPECT_EQ(log, (QStringList{"footswitch behaviour message: 080101", "080101"}));
    EXPECT_TRUE(dialogs.questions.isEmpty());
    EXPECT_EQ(pedal().state().footswitchMode, 3);
}

TEST_F(MainCommands, InstrumentRangeMenuSendsRemembersAndTicks) {
    app.tunings().chooseRange(kInstrumentRangeStandard);
    EXPECT_EQ(pedal().state().instrumentRange, 255);
    EXPECT_TRUE(harness.item(kStandard)->isChecked());
    EXPECT_EQ(EditorHarness::readFile(harness.productFile("Instrument.txt")), QByteArray("GUITAR"));

    app.tunings().chooseRange(kInstrumentRangeLow);
    EXPECT_EQ(pedal().state().instrumentRange, 186);
    EXPECT_TRUE(harness.item(kLow)->isChecked());
    EXPECT_FALSE(harness.item(kStandard)->isChecked());
    EXPECT_EQ(EditorHarness::readFile(harness.productFile("Instrument.txt")), QByteArray("BASS"));

    // Each message is 0F, the range byte (FF for Standard's 255, BA for Low's 186), five further
    // bytes and the checksum logged just before the message.
    EXPECT_EQ(writes(), (std::vector<Bytes>{Hex("0FFF0102030405F1"), Hex("0FBA0203040506B3")}));
    EXPECT_EQ(log, (QStringList{"checksum byte: F1", "0FFF0102030405F1", "checksum byte: B3",
                                "0FBA0203040506B3"}));
    EXPECT_EQ(dialogs.questions.count("Change current Instrument?"), 2);
    // The range chosen last is the one the next instrument message carries.
    clearWrites();
    // With no range passed, changeInstrument uses the last one chosen, here Low.
    app.tunings().changeInstrument();
    EXPECT_EQ(writes(), (std::vector<Bytes>{Hex("0FBA0203040506B3")}));
}

TEST_F(MainCommands, InstrumentFileThatCannotBeWrittenIsReportedAndTheRangeStillSent) {
    // A file where the product folder should be.
    QDir(folders.documents()).mkpath("KAVRO");
    EditorHarness::writeFile(folders.documents() + "/KAVRO/Varkunda TZ5/Instrument.txt", "BASS");
    QDir(folders.documents() + "/KAVRO/Varkunda TZ5").removeRecursively();
    // A plain file now sits at the product folder's path, so Instrument.txt cannot be created
    // beneath it.
    EditorHarness::writeFile(folders.documents() + "/KAVRO/Varkunda TZ5", "not a folder");

    app.tunings().chooseRange(kInstrumentRangeStandard);
    ASSERT_EQ(dialogs.messages.size(), 1);
    EXPECT_TRUE(dialogs.messages[0].contains("Instrument.txt"))
        << dialogs.messages[0].toStdString();
    // The failed file write is reported, yet the Standard message is still sent.
    EXPECT_EQ(writes(), (std::vector<Bytes>{Hex("0FFF0102030405F1")}));
}

// The reported range is kept (the next instrument message carries it; one the pedal does
// not know sends nothing) and ticked when it is Standard or Low.
TEST_F(MainCommands, StatusReplyRangeSetsTheTicks) {
    varkunda::protocol::StatusReply reply;
    // The cases run in order on one window, so each starts from the ticks and range the one before
    // left; an empty message means no write is expected.
    for (auto [range, standard, low, message] :
         {std::tuple{186, false, true, "0FBA0203040506B3"}, std::tuple{7, false, true, ""},
          std::tuple{255, true, false, "0FFF0102030405F1"}}) {
        reply.instrumentRange = static_cast<std::uint8_t>(range);
        app.tunings().showPedalRange(reply);
        EXPECT_EQ(harness.item(kStandard)->isChecked(), standard) << range;
        EXPECT_EQ(harness.item(kLow)->isChecked(), low) << range;
        clearWrites();
        app.tunings().changeInstrument();
        EXPECT_EQ(writes(), *message ? std::vector<Bytes>{Hex(message)} : std::vector<Bytes>{})
            << range;
    }
}

TEST_F(MainCommands, TuningSendsTheListsChoice) {
    list("cmbGuitarTuning")->setCurrentText("Drop D (DADGBE)");
    list("cmbSemitonesVariation")->setCurrentText("-2");
    app.tunings().setTuning();

    // 09, then 02 for Drop D and FE, which is -2 as a signed byte; the write of 3 bytes follows a
    // purge, and the pedal decodes tuning 2 and variation -2.
    EXPECT_EQ(log, QStringList{"Tuning Message: 0902FE"});
    EXPECT_EQ(dialogs.questions, QStringList{"Set new tuning?"});
    EXPECT_EQ(writes(), (std::vector<Bytes>{Hex("0902FE")}));
    EXPECT_EQ(driver.events, (std::vector<std::string>{"purge TX", "write 3"}));
    EXPECT_EQ(sleeps, QList<int>{100});
    EXPECT_EQ(pedal().state().tuning, 2);
    EXPECT_EQ(pedal().state().semitoneVariation, -2);
}

}  // namespace
}  // namespace effects_test
