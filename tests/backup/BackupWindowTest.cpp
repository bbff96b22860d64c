// File > Back Up Pedal... and Restore Pedal..., and the backups kept before an erase or an
// upgrade, against the software pedal.

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>

#include "PedalFixture.h"
#include "backup/BackupCommands.h"
#include "pedalbackup/BackupFile.h"
#include "pedalbackup/RollingBackups.h"
#include "protocol/HexText.h"
#include "protocol/Messages.h"
#include "protocol/Parameters.h"

namespace {

using pedal_test::Bytes;
using pedal_test::PedalEditor;
using Answer = Dialogs::Answer;
namespace protocol = varkunda::protocol;
namespace param = protocol::param;

// Each test starts from a linked editor with an empty wire log and no recorded dialogs, so every
// expectation sees only what the test itself causes.
class PedalBackup : public ::testing::Test {
  protected:
    PedalBackup() {
        editor.link();
        // Clearing after linking drops the link's own messages, so the expected lists below begin
        // with the backup or restore under test.
        editor.clearWire();
        dialogs().clear();
    }

    ScriptedDialogs& dialogs() { return editor.editor.dialogs; }
    // Turns each message in the pedal's wire log into hex text, keeping the order in which the
    // pedal received them.
    std::vector<std::string> messages() {
        std::vector<std::string> texts;
        for (const auto& record : editor.pedal().wireLog())
            texts.push_back(protocol::BytesToHexText(record.bytes));
        return texts;
    }
    // Lists the kept backups in the rolling folder under app data, sorted by name; the tests tell
    // them apart by the reason at the end of each name.
    QStringList rollingBackups() {
        return QDir(pedalbackup::RollingFolder(editor.editor.folders.appData()))
            .entryList({"Pedal backup *.json"}, QDir::Files, QDir::Name);
    }
    std::string setMessage(std::size_t parameter, std::uint32_t word) {
        return protocol::SetParameterMessage(editor.effects().parameters().address(parameter),
                                             word);
    }
    // Scripts the save dialog to answer with `file`, then clears the dialogs so later checks see
    // only what follows; the ASSERT leaves only this helper on failure, not the test.
    void backUp() {
        dialogs().saveFileNames = {file};
        editor.item("Back Up Pedal...")->trigger();
        ASSERT_EQ(dialogs().messages,
                  QStringList{"File saved successfully: " + QDir::toNativeSeparators(file)});
        dialogs().clear();
    }
    void restore() {
        dialogs().openFileNames = {file};
        editor.item("Restore Pedal...")->trigger();
    }
    // EXPECT rather than ASSERT because the helper returns a value; a file that fails to open
    // reads as empty bytes, so the parse below then fails too.
    QByteArray fileBytes() {
        QFile backup(file);
        EXPECT_TRUE(backup.open(QIODevice::ReadOnly));
        return backup.readAll();
    }

    PedalEditor editor;
    // Declared after `editor` so that its folders exist when this path is built; members are set
    // up in declaration order.
    const QString file = QDir(editor.editor.folders.documents()).filePath("pedal.json");
};

TEST_F(PedalBackup, ARestoreShowsTheChangesSendsOnlyThemAndChecksThePedal) {
    EXPECT_TRUE(editor.item("Restore Pedal...")->isEnabled());
    backUp();
    const auto backup = pedalbackup::ParseBackup(fileBytes());
    ASSERT_TRUE(backup.backup) << backup.fault.toStdString();
    EXPECT_EQ(backup.backup->eeprom, editor.pedal().eeprom(0x50));
    // `auto` deduces a plain value here, so this keeps a copy of the pedal's state before the
    // edits below change it.
    const auto saved = editor.pedal().state();

    auto& state = editor.pedal().state();
    state.parameters[param::kDry] = 0x00002000;
    state.parameters[param::kNoiseGateThreshold] = 0x00004000;
    state.assignmentFlags[0] = 1;
    state.assignmentFields[0] = editor.effects().parameters().address(param::kWaveClip);
    state.midiChannel = 7;
    state.tuning = 3;
    editor.clearWire();

    restore();
    ASSERT_FALSE(dialogs().questions.isEmpty());
    // Each change reads "pedal now -> backup". In both level lines the shown number is the word
    // divided by 0x2000: 0x00002000 gives 1 and 0x00600000 gives 768, while 0x00004000 gives 2 and
    // 0x00100000 gives 128.
    EXPECT_EQ(dialogs().questions.first(),
              "Restoring this backup changes:\n\nDry: 1 -> 768\nNoise Gate Threshold: 2 -> 128\n"
              "Control I: Wave Clip -> Not Assigned\nTuning: DADGAD -> No Tuning Selected\n"
              "MIDI channel: 7 -> OMNI\n\nRestore the pedal?");
    EXPECT_EQ(dialogs().messages, QStringList{"Restored and checked"});
    // The nine assignable values from kFirstAssignableIndex on, as the store message takes them.
    std::array<std::uint32_t, 9> stored{};
    std::copy_n(saved.parameters.begin() + protocol::kFirstAssignableIndex, 9, stored.begin());
    // The pedal is read, then read again with its settings EEPROM for the kept backup. Set
    // messages go out only for the two parameters that differ, followed by the store, assignment,
    // tuning and MIDI messages, and a last status read to check.
    EXPECT_EQ(
        messages(),
        (std::vector<std::string>{
            "0200", "0200", protocol::ReadEepromMessage("50"), setMessage(param::kDry, 0x00600000),
            setMessage(param::kNoiseGateThreshold, 0x00100000),
            protocol::StoreParametersMessage(stored),
            protocol::AssignMessage(saved.assignmentFlags, saved.assignmentFields),
            protocol::TuningMessage(0, 0), protocol::MidiChannelMessage(0), "0200"}));
    EXPECT_EQ(editor.pedal().state().parameters, saved.parameters);
    EXPECT_EQ(editor.pedal().state().assignmentFields, saved.assignmentFields);
    EXPECT_EQ(editor.pedal().state().midiChannel, saved.midiChannel);
    EXPECT_EQ(editor.pedal().state().tuning, saved.tuning);
    // The window's model is updated from the pedal, not only the pedal itself.
    EXPECT_EQ(editor.effects().parameters().value(param::kDry), 0x00600000u)
        << "the window shows what the pedal holds now";
    ASSERT_EQ(rollingBackups().size(), 1);
    EXPECT_TRUE(rollingBackups().first().endsWith(" before restore.json"));

    // Once more: nothing differs, nothing is sent.
    dialogs().clear();
    editor.clearWire();
    // With nothing differing, only the status read reaches the pedal.
    restore();
    EXPECT_EQ(dialogs().messages,
              QStringList{"The pedal already holds the values of this backup. Nothing was sent."});
    EXPECT_EQ(messages(), std::vector<std::string>{"0200"});
}

TEST_F(PedalBackup, ATamperedOrForeignBackupSendsNothingUnlessConfirmed) {
    backUp();
    const QByteArray good = fileBytes();
    const auto write = [&](QByteArray bytes) { EditorHarness::writeFile(file, bytes); };

    QByteArray tampered = good;
    // One changed word is enough for the file to be refused; the message names the field path and
    // the bad value before the path of the file.
    tampered.replace("\"word\": \"00600000\"", "\"word\": \"00600001\"");
    write(tampered);
    // A channel the backup does not hold, so a restore that went through would show as the channel
    // going back to 0.
    editor.pedal().state().midiChannel = 4;
    editor.clearWire();
    restore();
    ASSERT_EQ(dialogs().messages.size(), 1);
    EXPECT_TRUE(dialogs().messages[0].startsWith(
        "The backup was not restored: " + QDir::toNativeSeparators(file) +
        ": \"parameters: Dry: word\" 00600001"))
        << dialogs().messages[0].toStdString();
    EXPECT_TRUE(dialogs().messages[0].endsWith("Nothing was sent."));
    EXPECT_TRUE(editor.wire().empty());

    QByteArray otherAlgorithm = good;
    otherAlgorithm.replace("\"algorithm\": \"0014\"", "\"algorithm\": \"0015\"");
    write(otherAlgorithm);
    dialogs().clear();
    // A different algorithm still parses but asks a question whose default is No; unanswered, only
    // the status read is sent and the channel stays 4.
    restore();  // the question's default: No
    ASSERT_EQ(dialogs().defaultNoQuestions.size(), 1);
    EXPECT_TRUE(dialogs().defaultNoQuestions[0].contains(
        "the backup is of algorithm 0015 and the pedal runs algorithm 0014"));
    EXPECT_EQ(messages(), std::vector<std::string>{"0200"});
    EXPECT_EQ(editor.pedal().state().midiChannel, 4);

    dialogs().clear();
    // Answers Yes to both questions, the algorithm one and the list of changes, so the restore
    // goes through.
    dialogs().answer({Answer::Yes, Answer::Yes});
    restore();
    EXPECT_EQ(dialogs().messages, QStringList{"Restored and checked"});
    EXPECT_EQ(editor.pedal().state().midiChannel, 0);
}

// Before an erase and before the pedal goes to its bootloader a backup is kept; when it
// cannot be, the player is told and asked (No by default), and No leaves the pedal alone.
TEST_F(PedalBackup, ErasesAndUpgradesKeepABackupOrAskFirst) {
    const QString appData = editor.editor.folders.appData();
    // A plain file where the rolling folder should be makes keeping the backup fail, so the erase
    // must ask first.
    EditorHarness::writeFile(pedalbackup::RollingFolder(appData), "a file where the folder goes");
    const Bytes settings = editor.pedal().eeprom(0x50);
    dialogs().checkBoxStates = {false};
    editor.item("Erase Settings")->trigger();
    ASSERT_EQ(dialogs().defaultNoQuestions.size(), 1);
    EXPECT_TRUE(dialogs().defaultNoQuestions[0].startsWith(
        "The pedal could not be backed up before the erase:\n"));
    EXPECT_TRUE(dialogs().defaultNoQuestions[0].endsWith("Go on without a backup?"));
    // The unanswered question falls to No, and the settings EEPROM is untouched.
    EXPECT_EQ(editor.pedal().eeprom(0x50), settings) << "nothing erased";

    // With the blocking file gone, the folder can be made, the backup is kept and no question is
    // asked.
    QFile::remove(pedalbackup::RollingFolder(appData));
    dialogs().clear();
    dialogs().checkBoxStates = {false};
    editor.item("Erase Settings")->trigger();
    EXPECT_TRUE(dialogs().defaultNoQuestions.isEmpty());
    // An erased settings EEPROM reads as kEepromSize bytes of 0xFF.
    EXPECT_EQ(editor.pedal().eeprom(0x50), Bytes(protocol::kEepromSize, 0xFF));
    ASSERT_EQ(rollingBackups().size(), 1);
    EXPECT_TRUE(rollingBackups()[0].endsWith(" before erase.json"));
    QFile erased(QDir(pedalbackup::RollingFolder(appData)).filePath(rollingBackups()[0]));
    ASSERT_TRUE(erased.open(QIODevice::ReadOnly));
    const auto kept = pedalbackup::ParseBackup(erased.readAll());
    ASSERT_TRUE(kept.backup) << kept.fault.toStdString();
    EXPECT_EQ(kept.backup->eeprom, settings) << "the settings as they were before the erase";

    dialogs().clear();
    editor.item("Upgrade Mode")->trigger();
    EXPECT_TRUE(editor.session().inBootloader());
    // In name order the upgrade's backup comes second, after the erase's.
    ASSERT_EQ(rollingBackups().size(), 2);
    EXPECT_TRUE(rollingBackups()[1].endsWith(" before upgrade.json"));
    // The bootloader would read the firmware's messages as commands.
    EXPECT_FALSE(editor.item("Back Up Pedal...")->isEnabled());
    EXPECT_FALSE(editor.item("Restore Pedal...")->isEnabled());
}

}  // namespace
