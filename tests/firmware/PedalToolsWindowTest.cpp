// Firmware Upgrade > Erase Settings against the software pedal.
#include <QRegularExpression>

#include "PedalFixture.h"
#include "presets/PresetFiles.h"
#include "frontend/PresetFileText.h"
#include "protocol/HexText.h"
#include "protocol/Messages.h"
#include "protocol/PresetFile.h"
#include "sim/FactorySettings.h"

namespace pedal_test {
namespace {

using Answer = Dialogs::Answer;
using varkunda::sim::Fault;
using namespace std::chrono_literals;

// The editor's warning is compared as one whole string, \r\n breaks included, so any change to its
// wording or line breaks must be repeated here or the warning tests fail.
const QString kWarning =
    "Are you sure you want to delete all settings?\r\n"
    "This action will delete the Varkunda TZ5 algorithm and any other settings like presets and "
    "assignments\r\n"
    "Erase settings is suggested in the following cases:\r\n"
    "- the pedal is unresponsive/freezed after updates\r\n"
    "- you want to switch to the R-Ivo Z Polyfex\r\n"
    "If you proceed with erasing you can always restore algorithm by:\r\n"
    "- uploading the Varkunda TZ5 algorithm once again from \"Upload Selected\" button\r\n"
    "- click Request\r\n"
    "- set tuning and assignments as desired\r\n"
    "- click Save Parameters, Set Tuning, Assign";

// Each test starts linked, with an empty wire log and dialog record and a fresh console mark, so
// only what the Erase Settings action causes is seen.
class EraseSettings : public ::testing::Test {
  protected:
    EraseSettings() {
        editor.link();
        editor.clearWire();
        dialogs().clear();
        // Each pause the link asks for is appended to pauses, so a test can check the order and
        // length of the waits.
        editor.editor.linkEnvironment.onSleep = [this](std::chrono::milliseconds pause) {
            pauses.push_back(pause);
        };
        // consoleSinceMark returns only lines written after this mark, which a test can move by
        // calling it again.
        editor.markConsole();
    }

    ScriptedDialogs& dialogs() { return editor.editor.dialogs; }
    void erase() { editor.item("Erase Settings")->trigger(); }
    // Keeps only the bytes of each wire log record, in the order the pedal received them, so whole
    // exchanges compare with one vector.
    std::vector<Bytes> writes() {
        std::vector<Bytes> received;
        for (const auto& record : editor.pedal().wireLog()) received.push_back(record.bytes);
        return received;
    }
    // QDir::Files lists plain files only, and a folder that does not exist lists nothing, so a
    // missing preset folder also reads as empty.
    QStringList presetFiles() {
        return QDir(presets::FolderPath(editor.editor.folders)).entryList(QDir::Files);
    }

    PedalEditor editor;
    std::vector<std::chrono::milliseconds> pauses;
};

// Answering No to the warning must stop everything before the pedal is touched: no wire traffic,
// no preset file and no further message.
TEST_F(EraseSettings, EraseShowsTheWarningWithItsCheckBoxTicked) {
    dialogs().answer({Answer::No});
    erase();
    EXPECT_EQ(dialogs().questions, QStringList{kWarning});
    ASSERT_EQ(dialogs().checkBoxes.size(), 1);
    EXPECT_EQ(dialogs().checkBoxes[0].text, "Save the current parameters as a preset first");
    EXPECT_TRUE(dialogs().checkBoxes[0].offeredChecked);
    EXPECT_TRUE(writes().empty());
    EXPECT_TRUE(presetFiles().isEmpty());
    EXPECT_TRUE(dialogs().messages.isEmpty());
}

// Unticked, no preset is saved first, but the whole pedal is kept among the rolling
// backups; the pedal is read again after the erase, so the windows show what it holds now
// and not what the erase took away.
TEST_F(EraseSettings, EraseUntickedErasesThenReadsThePedalAgain) {
    // Parameter 15 is set on the pedal and loaded by Request, so after the erase its value in the
    // editor shows whether the pedal was read again: it must come back as the factory value.
    editor.pedal().state().parameters[15] = 0x00123400;
    editor.button("Request")->click();
    ASSERT_EQ(editor.effects().parameters().value(15), 0x00123400u);
    // Moving the clock lets the player's own first read happen now, so its traffic is cleared
    // below and does not appear among the erase's writes.
    editor.editor.linkEnvironment.advance(std::chrono::seconds(1));  // the player reads first
    editor.clearWire();
    editor.markConsole();
    pauses.clear();
    // The one check box is answered unticked, so no preset is saved before erasing.
    dialogs().checkBoxStates = {false};
    erase();

    // The status request and settings EEPROM read make the whole-pedal backup, then comes the
    // erase message, then the status request that reads the pedal again.
    EXPECT_EQ(writes(), (std::vector<Bytes>{{0x02, 0x00},
                                            {0x0C, 0x50, 0x00, 0x00, 0x00, 0x00},
                                            {0x0B, 0x50, 0x00, 0x00, 0x00},
                                            {0x02, 0x00}}));
    const QStringList console = editor.consoleSinceMark();
    ASSERT_FALSE(console.isEmpty());
    EXPECT_EQ(console.count("erase message: 0B50000000"), 1);
    EXPECT_EQ(console.filter("Backup saved: ").size(), 1) << console.join('\n').toStdString();
    ASSERT_FALSE(pauses.empty());
    // A pause is expected after the erase, and nothing may follow it, because the re-reading
    // status request takes its reply as it arrives.
    EXPECT_EQ(pauses.back(), 100ms)
        << "the pause after the erase is the last: the status request reads its reply as it comes";
    EXPECT_TRUE(presetFiles().isEmpty());
    EXPECT_TRUE(dialogs().messages.isEmpty());
    // The simulator's settings EEPROM reads as kEepromSize bytes of 0xFF once erased.
    EXPECT_EQ(editor.pedal().eeprom(0x50), Bytes(varkunda::protocol::kEepromSize, 0xFF));
    EXPECT_EQ(editor.effects().parameters().value(15),
              varkunda::sim::FactoryState().parameters[15]);
}

// The check box is left as offered, which is ticked, so a preset is saved before the erase.
TEST_F(EraseSettings, EraseTickedSavesTheCurrentParametersFirst) {
    editor.pedal().state().parameters[15] = 0x00124000;
    erase();

    const auto records = editor.pedal().wireLog();
    // Five records: one status request for the preset save, two for the backup, the erase and the
    // re-reading status request.
    ASSERT_EQ(records.size(), 5u) << "the request's load sends nothing back";
    EXPECT_EQ(records[0].bytes, (Bytes{0x02, 0x00}));
    // The whole-pedal backup: the status and the settings EEPROM.
    EXPECT_EQ(records[1].bytes, (Bytes{0x02, 0x00}));
    EXPECT_EQ(records[2].bytes, (Bytes{0x0C, 0x50, 0x00, 0x00, 0x00, 0x00}));
    EXPECT_EQ(records[3].bytes, (Bytes{0x0B, 0x50, 0x00, 0x00, 0x00}));
    EXPECT_EQ(records[4].bytes, (Bytes{0x02, 0x00})) << "the pedal is read again";

    const QStringList files = presetFiles();
    ASSERT_EQ(files.size(), 1);
    // The time part uses dashes instead of colons, e.g. "Before erase 2024-01-31 09-05-07.txt".
    EXPECT_TRUE(QRegularExpression(R"(^Before erase \d{4}-\d\d-\d\d \d\d-\d\d-\d\d\.txt$)")
                    .match(files[0])
                    .hasMatch())
        << files[0].toStdString();
    const QString path = QDir(presets::FolderPath(editor.editor.folders)).filePath(files[0]);
    const auto values = varkunda::protocol::ParsePresetFile(
        EditorHarness::readFile(path).value_or(QByteArray()).toStdString());
    ASSERT_TRUE(values.ok()) << PresetFileRefusalText(values).toStdString();
    // The saved preset must hold 19 values, with index 15 carrying the value set on the pedal
    // above.
    ASSERT_EQ(values.values.size(), 19u);
    EXPECT_EQ(values.values[15].value, 0x00124000u);
    EXPECT_EQ(dialogs().messages,
              QStringList{"File saved successfully: " + QDir::toNativeSeparators(path)});
    EXPECT_EQ(dialogs().questions.size(), 1);
}

// The warning recommends erasing an unresponsive pedal: when its values cannot be read
// for the backup, the player is asked (No by default) and nothing but the status request
// goes to the pedal before the answer.
TEST(EraseSettingsUnread, EraseTickedAsksWhenThePedalsValuesCannotBeRead) {
    // Both cases leave the pedal's values unreadable, one with a silent pedal and one with
    // algorithm number 13 reported in its identity.
    const QString question = "The pedal's values could not be read. Erase without a backup?";
    const Bytes erase{0x0B, 0x50, 0x00, 0x00, 0x00};
    const Bytes status{0x02, 0x00};
    struct Case {
        const char* what;
        std::function<void(varkunda::sim::PedalSimulator&)> fault;
    };
    const Case cases[] = {
        {"silent", [](auto& pedal) { pedal.injectFault(Fault::Silence); }},
        {"algorithm 0013",
         [](auto& pedal) {
             auto identity = pedal.identity();
             identity.algorithmNumber = 13;
             pedal.setIdentity(identity);
         }},
    };
    for (const Case& c : cases) {
        PedalEditor editor;
        editor.link();
        c.fault(editor.pedal());
        editor.clearWire();
        ScriptedDialogs& dialogs = editor.editor.dialogs;
        dialogs.clear();
        // The first round checks the default: only the warning gets Yes, so the second question
        // falls to No, nothing but the status request is sent and the EEPROM stays as it was.
        dialogs.answer({Answer::Yes});  // the warning; the next question is left to its default
        editor.item("Erase Settings")->trigger();
        EXPECT_EQ(dialogs.defaultNoQuestions, QStringList{question}) << c.what;
        EXPECT_EQ(dialogs.shown.last().text, question) << c.what;
        EXPECT_EQ(editor.wire(), status) << c.what;
        EXPECT_NE(editor.pedal().eeprom(0x50), Bytes(varkunda::protocol::kEepromSize, 0xFF))
            << c.what;

        dialogs.clear();
        editor.clearWire();
        // The second round answers Yes to both questions, so the erase goes ahead without a
        // preset.
        dialogs.answer({Answer::Yes, Answer::Yes});
        editor.item("Erase Settings")->trigger();
        EXPECT_EQ(dialogs.defaultNoQuestions, QStringList{question}) << c.what;
        // The whole-pedal backup is tried between (the status request alone on a silent
        // pedal), and its failure asks nothing more.
        const auto records = editor.pedal().wireLog();
        // The backup traffic between the first status request and the erase differs by case, so
        // only a lower bound and both ends are checked.
        ASSERT_GE(records.size(), 4u) << c.what;
        EXPECT_EQ(records[0].bytes, status) << c.what;
        EXPECT_EQ(records[1].bytes, status) << c.what;
        EXPECT_EQ(records[records.size() - 2].bytes, erase) << c.what;
        EXPECT_EQ(records.back().bytes, status) << c.what << ": the pedal is read again";
        EXPECT_EQ(editor.pedal().eeprom(0x50), Bytes(varkunda::protocol::kEepromSize, 0xFF))
            << c.what;
        // No preset file may be left when the values could not be read.
        EXPECT_TRUE(QDir(presets::FolderPath(editor.editor.folders)).isEmpty()) << c.what;
    }
}

// A plain file where the preset folder should be makes creating the folder fail: only the status
// request goes out, an error and a "not erased" message follow, and no second question is asked.
TEST_F(EraseSettings, EraseTickedErasesNothingWhenThePresetCannotBeWritten) {
    QDir(presets::FolderPath(editor.editor.folders)).removeRecursively();
    EditorHarness::writeFile(presets::FolderPath(editor.editor.folders), "a file in the way");
    erase();
    EXPECT_EQ(writes(), std::vector<Bytes>{(Bytes{0x02, 0x00})});
    ASSERT_EQ(dialogs().messages.size(), 2);
    EXPECT_TRUE(dialogs().messages[0].startsWith("Error creating folder: "));
    EXPECT_EQ(dialogs().messages[1], "The settings were not erased.");
    EXPECT_EQ(dialogs().questions.size(), 1) << "only the warning";
}

}  // namespace
}  // namespace pedal_test
