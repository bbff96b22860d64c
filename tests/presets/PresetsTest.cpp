// File > Save Preset and Load Preset against the software pedal.
#include <QCheckBox>
#include <QComboBox>
#include <QTemporaryDir>
#include <QTimer>

#include "EffectWindowControls.h"
#include "PedalFixture.h"
#include "app/EditorApplication.h"
#include "effects/ArcDial.h"
#include "effects/ToggleSwitch.h"
#include "presets/PresetCommands.h"
#include "presets/PresetFiles.h"
#include "protocol/HexText.h"
#include "protocol/PresetFile.h"

namespace pedal_test {
namespace {

namespace param = varkunda::protocol::param;
using Values = std::array<std::uint32_t, 19>;
using varkunda::sim::Fault;

// A preset file already in the folder, one value long.
const QByteArray kOldPreset = QByteArray("\xEF\xBB\xBF") + "00000001";

class Presets : public ::testing::Test {
  protected:
    // Every test starts linked, with an empty wire record and no recorded dialogs or messages.
    Presets() {
        editor.link();
        editor.clearWire();
        dialogs().clear();
    }

    ScriptedDialogs& dialogs() { return editor.editor.dialogs; }
    EffectWindow& effects() { return editor.effects(); }
    QString folder() { return presets::FolderPath(editor.editor.folders); }
    QString path(const QString& name) { return QDir(folder()).filePath(name); }
    Values pedalValues() { return editor.pedal().state().parameters; }
    Values windowValues() { return effects().parameters().values(); }

    // The scripted dialog answers the save dialog with the given name. An empty list means the
    // dialog is cancelled.
    void save(const QString& name) {
        dialogs().saveFileNames = {name};
        editor.item("Save Preset")->trigger();
    }
    // The file is written first, then Load Preset is triggered with the scripted dialog picking
    // it.
    void load(const QString& file, const QByteArray& bytes) {
        EditorHarness::writeFile(path(file), bytes);
        dialogs().openFileNames = {path(file)};
        editor.item("Load Preset")->trigger();
    }
    // Moves controls of every kind away from the factory values; the pedal follows.
    void changeSound() {
        using namespace effect_window;
        Dial(effects(), "dialDry")->setAngle(120);
        Dial(effects(), "dialLowPass")->setAngle(-90);
        for (const char* name : {"swtWave", "swtNoiseGateStatus"})
            Toggle(effects(), name)->setOn(!Toggle(effects(), name)->isOn());
        List(effects(), "cmbVariableWavePitch")->setCurrentIndex(3);
        Dial(effects(), "dialNoiseGateThreshold")->setAngle(100);
        FireSendTimer(effects());
        editor.clearWire();
    }

    PedalEditor editor;
};

TEST_F(Presets, SaveWritesWhatThePedalHoldsAfterAskingForIt) {
    // Set on the pedal behind the window, so the file only holds it if Save asks the pedal first.
    editor.pedal().state().parameters[param::kDryHpf] = 0x00123400;
    save(path("song"));

    EXPECT_EQ(editor.statusRequests(), 1);
    const Values expected = pedalValues();
    EXPECT_EQ(expected[param::kDryHpf], 0x00123400u);
    const auto bytes = EditorHarness::readFile(path("song.txt"));
    ASSERT_TRUE(bytes);
    EXPECT_EQ(bytes->toStdString(), varkunda::protocol::PresetFileBytes(expected));
    // 173 bytes: the 3-byte mark, 19 values of 8 hex digits (152), and 18 carriage returns between
    // them, with none after the last.
    EXPECT_EQ(bytes->size(), 173);
    ASSERT_EQ(dialogs().fileDialogs.size(), 1);
    EXPECT_EQ(dialogs().fileDialogs[0].caption, "Save Preset File");
    EXPECT_EQ(dialogs().fileDialogs[0].folder, folder());
    EXPECT_EQ(dialogs().fileDialogs[0].filter, "Preset files (*.txt)");
    EXPECT_EQ(dialogs().messages.last(),
              "File saved successfully: " + QDir::toNativeSeparators(path("song.txt")));
}

// ".txt" is matched with case, so "c.TXT" and "d.text" both get ".txt" added. No existing file is
// replaced, so no question is asked.
TEST_F(Presets, TheTxtRuleComparesWithCase) {
    for (const auto& [typed, written] : {std::pair{"a.txt", "a.txt"},
                                         {"b", "b.txt"},
                                         {"c.TXT", "c.TXT.txt"},
                                         {"d.text", "d.text.txt"}}) {
        save(path(typed));
        EXPECT_TRUE(QFileInfo::exists(path(written))) << typed;
    }
    EXPECT_FALSE(QFileInfo::exists(path("c.TXT")));
    EXPECT_TRUE(dialogs().questions.isEmpty()) << "no file was in the way";
}

// The file dialog asks about the name typed; ".txt" is added after it, so the file that
// name reaches is asked about here, No by default.
TEST_F(Presets, ANameTypedWithoutTxtAsksBeforeItReplacesTheTxtFile) {
    const QByteArray old = kOldPreset;
    for (const auto& [typed, written] : {std::pair{"song", "song.txt"}, {"c.TXT", "c.TXT.txt"}}) {
        dialogs().clear();
        EditorHarness::writeFile(path(written), old);
        // With no scripted answer, the question takes its default, No. The old file keeps its
        // bytes, no message appears, and the typed name itself is never created.
        save(path(typed));  // unanswered: the default, No
        const QString question = QDir::toNativeSeparators(path(written)) +
                                 " already exists.\nDo you want to replace it?";
        EXPECT_EQ(dialogs().defaultNoQuestions, QStringList{question}) << typed;
        EXPECT_EQ(EditorHarness::readFile(path(written)), old) << typed;
        EXPECT_TRUE(dialogs().messages.isEmpty()) << typed;
        EXPECT_FALSE(QFileInfo::exists(path(typed))) << typed;

        // A Yes answer replaces the .txt file with the pedal's preset.
        dialogs().answer({Dialogs::Answer::Yes});
        save(path(typed));
        EXPECT_EQ(EditorHarness::readFile(path(written))->toStdString(),
                  varkunda::protocol::PresetFileBytes(pedalValues()))
            << typed;
        EXPECT_EQ(dialogs().messages.last(),
                  "File saved successfully: " + QDir::toNativeSeparators(path(written)));
    }
}

// The owner's, group's and others' permissions, without those Qt works out for this user.
QFile::Permissions ModeBits(const QString& file) {
    // The user bits are stripped because Qt derives them for the running user, not from the file's
    // mode.
    return QFile::permissions(file) &
           ~QFile::Permissions(QFile::ReadUser | QFile::WriteUser | QFile::ExeUser);
}

// A file marked read-only keeps its bytes and its mark; one that may be written is
// replaced and keeps its permissions.
TEST_F(Presets, ASaveKeepsTheOldFilesPermissionsAndNeverWritesAReadOnlyOne) {
    const QByteArray old = kOldPreset;
    const QFile::Permissions readOnly = QFile::ReadOwner | QFile::ReadGroup | QFile::ReadOther;
    EditorHarness::writeFile(path("kept.txt"), old);
    // If the mode cannot be set, the test stops, since the read-only check would mean nothing.
    ASSERT_TRUE(QFile::setPermissions(path("kept.txt"), readOnly));
    save(path("kept.txt"));
    EXPECT_EQ(EditorHarness::readFile(path("kept.txt")), old);
    EXPECT_EQ(ModeBits(path("kept.txt")), readOnly);
    EXPECT_EQ(dialogs().messages.last(),
              "Error saving file: " + QDir::toNativeSeparators(path("kept.txt")) +
                  ": the file is read-only, so it was left as it was");

    // Two writable modes are tried. Each file is replaced with a full 173-byte preset and keeps
    // its exact mode bits.
    for (const QFile::Permissions mode :
         {QFile::ReadOwner | QFile::WriteOwner,
          QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup | QFile::WriteGroup}) {
        EditorHarness::writeFile(path("open.txt"), old);
        ASSERT_TRUE(QFile::setPermissions(path("open.txt"), mode));
        save(path("open.txt"));
        EXPECT_EQ(EditorHarness::readFile(path("open.txt"))->size(), 173);
        EXPECT_EQ(ModeBits(path("open.txt")), mode);
        QFile::remove(path("open.txt"));
    }
}

// Load and Save start where the player last chose a preset in this run; a folder that
// has gone since gives way to the preset folder.
TEST_F(Presets, TheDialogsStartWhereAPresetWasLastChosen) {
    // The first save's dialog starts in the preset folder; the load of moved.txt does too. The
    // cancelled load and save then start where moved.txt was chosen, giving the four folders
    // checked below.
    save(path("song.txt"));
    QTemporaryDir elsewhere;
    const QString moved = QDir(elsewhere.path()).filePath("moved.txt");
    QFile::copy(path("song.txt"), moved);
    dialogs().openFileNames = {moved};
    editor.item("Load Preset")->trigger();
    editor.item("Load Preset")->trigger();  // cancelled
    editor.item("Save Preset")->trigger();  // cancelled

    QStringList folders;
    for (const auto& dialog : dialogs().fileDialogs) folders << dialog.folder;
    EXPECT_EQ(folders, (QStringList{folder(), folder(), elsewhere.path(), elsewhere.path()}));

    // With that folder gone, the next dialog falls back to the preset folder.
    elsewhere.remove();
    editor.item("Load Preset")->trigger();
    EXPECT_EQ(dialogs().fileDialogs.last().folder, folder());
}

TEST_F(Presets, SaveAndLoadBringTheSoundBackThroughTheWindow) {
    save(path("song.txt"));
    const Values saved = pedalValues();
    changeSound();
    ASSERT_NE(pedalValues(), saved);

    editor.markConsole();
    dialogs().openFileNames = {path("song.txt")};
    // The question about unsaved changes is answered Save, which sends the first, 37-byte record
    // before any value.
    dialogs().saveChoices = {Dialogs::SaveChoice::Save};
    editor.item("Load Preset")->trigger();

    EXPECT_EQ(pedalValues(), saved);
    // The changed sound is kept first (the question's Save, with its two console lines),
    // then one message per control moved back, each sent at once: nothing waits on the
    // timer.
    EXPECT_EQ(dialogs().saveQuestions, QStringList{"Save the changes on the pedal?"});
    EXPECT_FALSE(effect_window::SendTimer(effects())->isActive());
    const auto& records = editor.pedal().wireLog();
    // 7 records: the store from the question, then one 7-byte message for each of the six controls
    // changeSound moved.
    ASSERT_EQ(records.size(), 7u);
    EXPECT_EQ(records[0].bytes.size(), 37u);
    for (std::size_t i = 1; i < records.size(); ++i) EXPECT_EQ(records[i].bytes.size(), 7u);
    const QStringList console = editor.consoleSinceMark();
    ASSERT_GE(console.size(), 19);
    EXPECT_EQ(console[2],
              "Dry: " + QString::fromStdString(varkunda::protocol::HexWord32(saved[0])));
    EXPECT_EQ(console[18], "Limit Range UP: " +
                               QString::fromStdString(varkunda::protocol::HexWord32(saved[16])));
    EXPECT_EQ(dialogs().messages.last(),
              "File loaded successfully: " + QDir::toNativeSeparators(path("song.txt")));

    // Loading what the window already shows sends nothing.
    editor.clearWire();
    dialogs().openFileNames = {path("song.txt")};
    editor.item("Load Preset")->trigger();
    EXPECT_TRUE(editor.wire().empty());
}

TEST_F(Presets, EditedFilesLoadTheSameAsTheSavedOne) {
    save(path("song.txt"));
    const QByteArray original = *EditorHarness::readFile(path("song.txt"));
    // mid(3) drops the 3-byte mark, leaving the hex lines joined by carriage returns.
    const QByteArray digits = original.mid(3);
    QByteArray crlf = digits;
    crlf.replace('\r', "\r\n");
    QByteArray lf = digits;
    lf.replace('\r', '\n');

    // The sound is changed before each load, so every load has real work, and all must end where
    // the original file did.
    changeSound();
    load("original.txt", original);
    const Values expectedPedal = pedalValues();
    const Values expectedWindow = windowValues();
    for (const auto& [name, bytes] : {std::pair{"crlf.txt", "\xEF\xBB\xBF" + crlf},
                                      {"lf.txt", lf + "\n"},
                                      {"no-mark.txt", digits},
                                      {"lower.txt", digits.toLower()}}) {
        changeSound();
        load(name, bytes);
        EXPECT_EQ(pedalValues(), expectedPedal) << name;
        EXPECT_EQ(windowValues(), expectedWindow) << name;
        EXPECT_TRUE(dialogs().messages.last().startsWith("File loaded successfully: ")) << name;
    }
}

TEST_F(Presets, AnOlderPresetLeavesTheNoiseGateAsItWas) {
    save(path("now.txt"));  // the window now shows exactly what the pedal holds
    ASSERT_EQ(windowValues(), pedalValues());
    editor.clearWire();
    Values values = pedalValues();
    values[param::kSplit] = 1;
    const std::string all = varkunda::protocol::PresetFileBytes(values);
    const Values before = windowValues();
    // 3 + 17 × 9 − 1 = 155 bytes: the mark plus the first 17 values, without the carriage return
    // after the 17th. The two noise-gate values checked below keep what the window showed.
    load("old.txt", QByteArray::fromStdString(all.substr(0, 3 + 17 * 9 - 1)));

    EXPECT_EQ(editor.pedal().state().parameters[param::kSplit], 1u);
    EXPECT_EQ(windowValues()[param::kNoiseGateStatus], before[param::kNoiseGateStatus]);
    EXPECT_EQ(windowValues()[param::kNoiseGateThreshold], before[param::kNoiseGateThreshold]);
    // Only kSplit differs from what the window shows, so exactly one message is sent.
    EXPECT_EQ(editor.wire(), varkunda::protocol::HexTextToBytes("0100C900000001").value());
}

TEST_F(Presets, AFileThatIsNotAPresetChangesAndSendsNothing) {
    save(path("song.txt"));
    const QByteArray digits = EditorHarness::readFile(path("song.txt"))->mid(3);
    changeSound();
    const Values pedalBefore = pedalValues();
    const Values windowBefore = windowValues();
    const QList<QByteArray> lines = digits.split('\r');
    QByteArray shortLine = digits, longLine = digits, notHex = digits;
    shortLine.remove(9, 1);
    longLine.insert(9, '0');
    notHex.replace(18, 8, "0000XY12");
    const std::pair<QByteArray, QString> cases[] = {
        {shortLine, "line 2 holds"},
        {longLine, "line 2 holds"},
        {notHex, "line 3 holds \"0000XY12\""},
        {lines.mid(0, 16).join('\r'), "the file ends after line 16"},
        {digits + "\r00000000", "line 20 is one more"},
        {QByteArray(), "the file holds no values"},
        {QByteArray("\x89PNG\r\n\x1A\n\0\0\0\rIHDR", 16), "line 1 holds"},
    };
    // Each bad file leaves the pedal, the window, the wire and the console untouched and gives
    // exactly one message naming the reason.
    for (const auto& [bytes, reason] : cases) {
        editor.markConsole();
        dialogs().clear();
        load("bad.txt", bytes);
        ASSERT_EQ(dialogs().messages.size(), 1) << reason.toStdString();
        EXPECT_TRUE(dialogs().messages[0].startsWith("Error loading file: " + reason))
            << dialogs().messages[0].toStdString();
        EXPECT_EQ(pedalValues(), pedalBefore);
        EXPECT_EQ(windowValues(), windowBefore);
        EXPECT_TRUE(editor.wire().empty());
        EXPECT_TRUE(editor.consoleSinceMark().isEmpty());
    }
}

TEST_F(Presets, AFileThatCannotBeReadIsReportedAndChangesNothing) {
    const Values before = windowValues();
    // The file does not exist, so reading fails before anything is parsed or sent.
    dialogs().openFileNames = {path("missing.txt")};
    editor.item("Load Preset")->trigger();
    ASSERT_EQ(dialogs().messages.size(), 1);
    EXPECT_TRUE(dialogs().messages[0].startsWith("Error loading file: "));
    EXPECT_EQ(windowValues(), before);
    EXPECT_TRUE(editor.wire().empty());
}

TEST_F(Presets, CancelledDialogsWriteAndSendNothing) {
    // No scripted names, so both dialogs are cancelled: nothing is written, sent or reported.
    editor.item("Save Preset")->trigger();
    editor.clearWire();
    editor.item("Load Preset")->trigger();
    EXPECT_TRUE(QDir(folder()).isEmpty());
    EXPECT_TRUE(editor.wire().empty());
    EXPECT_EQ(dialogs().messages, QStringList());
}

// The two items are off without a linked pedal; a call that gets past them anyway
// shows one message and does nothing else.
TEST_F(Presets, WithoutALinkedPedalOneMessageAndNothingElse) {
    editor.item("Unlink")->trigger();
    editor.clearWire();
    EXPECT_FALSE(editor.item("Save Preset")->isEnabled());
    EXPECT_FALSE(editor.item("Load Preset")->isEnabled());
    // Calling the commands directly bypasses the disabled menu items. Each still stops with its
    // own message before any dialog opens.
    editor.editor.app().presets().savePreset();
    editor.editor.app().presets().loadPreset();
    EXPECT_EQ(
        dialogs().messages,
        (QStringList{"Saving a preset needs a linked pedal: link it first (Connection > Link).",
                     "Loading a preset needs a linked pedal: link it first (Connection > "
                     "Link)."}));
    EXPECT_TRUE(dialogs().fileDialogs.isEmpty());
    EXPECT_TRUE(editor.wire().empty());
}

TEST_F(Presets, TheFolderIsMadeWhenMissing) {
    // Load Preset recreates the preset folder before its dialog uses it.
    QDir(folder()).removeRecursively();
    editor.item("Load Preset")->trigger();
    EXPECT_TRUE(QFileInfo(folder()).isDir());
}

TEST_F(Presets, AFailedStatusRequestSavesNothing) {
    const QByteArray old =
        "\xEF\xBB\xBF"
        "old preset";
    EditorHarness::writeFile(path("song.txt"), old);
    // With the pedal silent the status request fails, so no save dialog opens. The second of the
    // two messages says nothing was saved, and the old file keeps its bytes.
    editor.pedal().injectFault(Fault::Silence);
    save(path("song.txt"));

    EXPECT_EQ(EditorHarness::readFile(path("song.txt")), old);
    EXPECT_TRUE(dialogs().fileDialogs.isEmpty());
    ASSERT_EQ(dialogs().messages.size(), 2);
    EXPECT_EQ(dialogs().messages[1],
              "No preset was saved: the pedal's current parameters could not be read.");
}

// A reply the window cannot show (an effect the editor does not know) is no source
// for the preset: the window's values are not the pedal's.
TEST_F(Presets, AReplyNotAppliedToTheWindowSavesNothing) {
    // The status reply is changed so the window cannot apply it. The save stops before its dialog
    // and writes no file.
    editor.pedal().overrideStatusNumbers({{3, 0x0A}});
    save(path("song.txt"));
    EXPECT_FALSE(QFileInfo::exists(path("song.txt")));
    EXPECT_TRUE(dialogs().fileDialogs.isEmpty());
    EXPECT_EQ(dialogs().messages.last(),
              "No preset was saved: the pedal's current parameters could not be read.");
}

// The file system refuses the new file's name when it replaces the old one.
TEST_F(Presets, ASaveThatCannotBeWrittenLeavesTheOldFileWhole) {
    // The 254-character name already exists. Afterwards it keeps its bytes and is the folder's
    // only file, so no partly written file is left behind.
    const QString name = path(QString(250, 'a') + ".txt");
    EditorHarness::writeFile(name,
                             "\xEF\xBB\xBF"
                             "00000001\r");
    const QByteArray before = *EditorHarness::readFile(name);
    save(name);

    EXPECT_EQ(EditorHarness::readFile(name), before);
    ASSERT_FALSE(dialogs().messages.isEmpty());
    EXPECT_TRUE(dialogs().messages.last().startsWith("Error saving file: "))
        << dialogs().messages.last().toStdString();
    EXPECT_EQ(QDir(folder()).entryList(QDir::Files), QStringList{QFileInfo(name).fileName()});
}

}  // namespace
}  // namespace pedal_test
