// Settings > Instrument Range, the main window's Set Tuning and Settings > Upload Tuning
// Data against the software pedal: the bytes it receives, the questions, the console
// lines and the instrument file.
#include <QAction>
#include <QDir>
#include <QPushButton>

#include "EffectsFixture.h"
#include "protocol/Tunings.h"
#include "session/PedalSession.h"
#include "tunings/TuningCommands.h"

namespace effects_test {
namespace {

using Answer = Dialogs::Answer;

// These are the menu captions of the two range items; tests trigger the items and read their ticks
// through these strings.
const QString kStandard = "Standard: Guitar or other instrument with similar range";
const QString kLow = "Low: Bass Guitar, Baritone, tuned down guitar etc.";

// The pedal linked and read, so the effect window holds its values and Set Tuning is
// offered; the pedal reports the Standard range.
class Tunings : public EffectsFixture {
  protected:
    Tunings() {
        // Reading the status fills the window and ticks Standard. The clears below then drop what
        // this setup sent, logged and asked, so each test sees only its own effects.
        app.session().requestStatus();
        // The player turns to the tuning lists a moment later.
        harness.linkEnvironment.advance(std::chrono::seconds(1));
        clearWrites();
        log.clear();
        dialogs.clear();
        sleeps.clear();
    }

    QAction* item(const QString& caption) { return harness.item(caption); }
    std::optional<QByteArray> instrumentFile() {
        return EditorHarness::readFile(harness.productFile("Instrument.txt"));
    }
};

struct TuningCase {
    const char* tuning;
    const char* semitones;
    const char* message;
    std::uint8_t tuningIndex;
    std::int8_t semitoneVariation;
};

class SetTuning : public Tunings, public ::testing::WithParamInterface<TuningCase> {};

TEST_P(SetTuning, SendsWhatTheWindowShowsAfterAPurgeAndSaysSo) {
    const TuningCase& c = GetParam();
    list("cmbGuitarTuning")->setCurrentText(c.tuning);
    list("cmbSemitonesVariation")->setCurrentText(c.semitones);
    ASSERT_TRUE(writes().empty()) << "choosing in the lists sends nothing";
    ASSERT_TRUE(harness.button("Set Tuning")->isEnabled());

    harness.button("Set Tuning")->click();

    EXPECT_EQ(log, QStringList{QString("Tuning Message: ") + c.message});
    EXPECT_EQ(dialogs.questions, QStringList{"Set new tuning?"});
    // The message is the command byte, the tuning index and the semitone shift as one byte, so
    // Drop D with -2 gives 09 02 FE.
    EXPECT_EQ(writes(), std::vector<Bytes>{Hex(c.message)});
    // A purge of TX comes before the three-byte write, and one 100 ms pause is recorded.
    EXPECT_EQ(driver.events, (std::vector<std::string>{"purge TX", "write 3"}));
    EXPECT_EQ(sleeps, QList<int>{100});
    EXPECT_EQ(pedal().state().tuning, c.tuningIndex);
    EXPECT_EQ(pedal().state().semitoneVariation, c.semitoneVariation);
    EXPECT_EQ(harness.label("status"), "Status: tuning sent");
}

INSTANTIATE_TEST_SUITE_P(Choices, SetTuning,
                         ::testing::Values(TuningCase{"Drop D (DADGBE)", "-2", "0902FE", 2, -2},
                                           TuningCase{"No Tuning Selected", "0", "090000", 0, 0},
                                           TuningCase{"Standard (EADGBE)", "-5", "0901FB", 1, -5},
                                           TuningCase{"Bass Guitar", "+3", "090803", 8, 3}));

struct RangeCase {
    const char* name;
    QString item, otherItem;
    const char* message;
    const char* checksum;
    QByteArray fileWord;
    std::uint8_t range, otherRange;
};

class InstrumentRange : public Tunings, public ::testing::WithParamInterface<RangeCase> {};

// Sent at once after the question: no purge, no pause, the checksum logged first.
TEST_P(InstrumentRange, SendsTheRangeTicksItAndRemembersItInTheFile) {
    const RangeCase& c = GetParam();
    // Starting from the other range makes the change visible in the pedal's state.
    pedal().state().instrumentRange = c.otherRange;
    item(c.item)->trigger();

    // The checksum logged is the message's last byte: F1 for Standard and B3 for Low.
    EXPECT_EQ(log, (QStringList{QString("checksum byte: ") + c.checksum, c.message}));
    EXPECT_EQ(dialogs.questions, QStringList{"Change current Instrument?"});
    EXPECT_EQ(writes(), std::vector<Bytes>{Hex(c.message)});
    EXPECT_EQ(driver.events, std::vector<std::string>{"write 8"}) << "no purge";
    EXPECT_TRUE(sleeps.isEmpty());
    EXPECT_EQ(pedal().state().instrumentRange, c.range);
    // The chosen item is ticked and the other one cleared, so at most one range shows as current.
    EXPECT_TRUE(item(c.item)->isChecked());
    EXPECT_FALSE(item(c.otherItem)->isChecked());
    EXPECT_EQ(instrumentFile(), c.fileWord);
}

INSTANTIATE_TEST_SUITE_P(Ranges, InstrumentRange,
                         ::testing::Values(RangeCase{"Standard", kStandard, kLow,
                                                     "0FFF0102030405F1", "F1", "GUITAR", 255, 186},
                                           RangeCase{"Low", kLow, kStandard, "0FBA0203040506B3",
                                                     "B3", "BASS", 186, 255}),
                         [](const auto& info) { return std::string(info.param.name); });

// The range chosen is kept (tick and file) even when it is not sent; the tables are
// logged before the questions.
TEST_F(Tunings, AnsweringNoSendsNothing) {
    const QString status = harness.label("status");
    // The three No answers are used in turn by the three questions below.
    dialogs.answer({Answer::No, Answer::No, Answer::No});
    item(kLow)->trigger();
    harness.button("Set Tuning")->click();
    item("Upload Tuning Data")->trigger();

    EXPECT_TRUE(writes().empty());
    EXPECT_TRUE(driver.events.empty());
    EXPECT_TRUE(sleeps.isEmpty());
    EXPECT_EQ(dialogs.questions, (QStringList{"Change current Instrument?", "Set new tuning?",
                                              "Upload Tuning Data?"}));
    ASSERT_EQ(log.size(), 3);
    EXPECT_EQ(log[0], "checksum byte: B3");
    // 090000 is what the No Tuning Selected, 0 choice sends, so the lists still show that choice
    // here.
    EXPECT_EQ(log[1], "Tuning Message: 090000");
    EXPECT_TRUE(log[2].startsWith("tuning data: 007FF5EC")) << log[2].toStdString();
    EXPECT_TRUE(item(kLow)->isChecked());
    EXPECT_FALSE(item(kStandard)->isChecked());
    EXPECT_EQ(instrumentFile(), QByteArray("BASS"));
    // The pedal still holds the Standard range it reported, though the tick and the file have
    // moved to Low.
    EXPECT_EQ(pedal().state().instrumentRange, 255);
    EXPECT_EQ(harness.label("status"), status);
}

TEST_F(Tunings, AnInstrumentFileThatCannotBeWrittenIsShownAndTheRangeStillSent) {
    const QString productFolder = QDir(folders.documents()).filePath("KAVRO/Varkunda TZ5");
    // A plain file where the product folder should be makes Instrument.txt impossible to create.
    QDir(productFolder).removeRecursively();
    EditorHarness::writeFile(productFolder, "not a folder");

    item(kLow)->trigger();

    ASSERT_EQ(dialogs.messages.size(), 1);
    EXPECT_TRUE(dialogs.messages[0].contains("Instrument.txt"))
        << dialogs.messages[0].toStdString();
    EXPECT_EQ(writes(), std::vector<Bytes>{Hex("0FBA0203040506B3")});
    EXPECT_TRUE(item(kLow)->isChecked());
}

// The status reply's range sets the ticks; a code that is neither range leaves them.
TEST_F(Tunings, TheRangeThePedalReportsSetsTheTicks) {
    ASSERT_TRUE(item(kStandard)->isChecked());
    const std::tuple<std::uint8_t, bool, bool> reports[] = {
        {186, false, true}, {7, false, true}, {255, true, false}};
    for (const auto& [range, standard, low] : reports) {
        pedal().state().instrumentRange = range;
        ASSERT_EQ(app.session().requestStatus(), PedalSession::StatusEnd::Accepted);
        EXPECT_EQ(item(kStandard)->isChecked(), standard) << int(range);
        EXPECT_EQ(item(kLow)->isChecked(), low) << int(range);
    }
    EXPECT_EQ(writes(), std::vector<Bytes>(3, Hex("0200"))) << "status requests only";
}

// The bypass first, with its pause; then the table behind a purge, in one write.
TEST_F(Tunings, TuningDataGoesInOneMessageAfterTheBypass) {
    item("Upload Tuning Data")->trigger();

    const std::string table = varkunda::protocol::TuningDataText();
    EXPECT_EQ(log,
              (QStringList{"tuning data: " + QString::fromStdString(table), "num_of_bytes: 641"}));
    EXPECT_EQ(dialogs.questions, QStringList{"Upload Tuning Data?"});
    const auto received = writes();
    ASSERT_EQ(received.size(), 2u);
    // The bypass message 0D01 goes first; the pauses recorded are 400 ms, then 100 ms.
    EXPECT_EQ(received[0], (Bytes{0x0D, 0x01}));
    ASSERT_EQ(received[1].size(), 641u);
    EXPECT_EQ(received[1], Hex("0E" + table));
    EXPECT_EQ(Bytes(received[1].begin(), received[1].begin() + 13),
              Hex("0E007FF5ECFF002B70007FE1AB"));
    EXPECT_EQ(Bytes(received[1].end() - 4, received[1].end()), Hex("FF8137C0"));
    EXPECT_EQ(driver.events, (std::vector<std::string>{"write 2", "purge TX", "write 641"}));
    EXPECT_EQ(sleeps, (QList<int>{400, 100}));
    EXPECT_EQ(pedal().tuningData(), varkunda::protocol::TuningDataBytes());
}

TEST_F(Tunings, TuningDataWithoutALinkedPedalIsRefusedWithOneMessage) {
    item("Unlink")->trigger();
    // Clearing after the unlink keeps whatever the unlink sent or logged out of the checks below.
    clearWrites();
    log.clear();
    EXPECT_FALSE(item("Upload Tuning Data")->isEnabled());

    // This is called directly because the menu item is disabled; the table is still logged once
    // before the refusal message.
    app.tunings().uploadTuningData();

    EXPECT_EQ(dialogs.messages, QStringList{"Uploading the tuning data needs a linked pedal: "
                                            "link it first (Connection > Link)."});
    EXPECT_TRUE(dialogs.questions.isEmpty());
    EXPECT_TRUE(writes().empty());
    ASSERT_EQ(log.size(), 1);
    EXPECT_TRUE(log[0].startsWith("tuning data: "));
}

}  // namespace
}  // namespace effects_test
