// The debug console's EEPROM tools and its log file, against the software pedal.
#include <QAction>
#include <QComboBox>
#include <QMenu>
#include <QPushButton>

#include "PedalFixture.h"
#include "console/EepromBackup.h"
#include "core/ConsoleLog.h"
#include "platform/FileWrites.h"
#include "protocol/HexText.h"
#include "protocol/Tunings.h"
#include "sim/FactorySettings.h"

namespace pedal_test {
namespace {

using varkunda::sim::Fault;
using namespace std::chrono_literals;

// Each test starts with the editor linked to the simulated pedal, the wire and the scripted
// dialogs cleared and the console marked. wire(), dialogs().messages and consoleSinceMark() then
// hold only what the test itself causes.
class ConsoleTools : public ::testing::Test {
  protected:
    ConsoleTools() {
        editor.link();
        editor.clearWire();
        dialogs().clear();
        editor.markConsole();
    }

    ScriptedDialogs& dialogs() { return editor.editor.dialogs; }
    ConsoleWindow& console() { return editor.editor.console(); }
    QPushButton* readE2P() { return find::Button(console(), "Read E2P"); }
    QPushButton* eraseE2P() { return find::Button(console(), "Erase E2P"); }
    varkunda::link::FakeLinkEnvironment& clock() { return editor.editor.linkEnvironment; }
    void choose(const QString& address) {
        find::Child<QComboBox>(console(), "eepromAddress")->setCurrentText(address);
    }
    // Puts the tuning table on the data chip, so that it holds more than erased bytes.
    void fillDataChip() {
        // The table goes straight to the pedal through hostWrite. The asserts prove that chip 0x51
        // now starts 00 7F, and clearing the wire keeps this write out of later checks.
        Bytes message{0x0E};
        const Bytes table = varkunda::protocol::TuningDataBytes();
        message.insert(message.end(), table.begin(), table.end());
        editor.pedal().hostWrite(message.data(), message.size());
        ASSERT_EQ(editor.pedal().eeprom(0x51)[0], 0x00);
        ASSERT_EQ(editor.pedal().eeprom(0x51)[1], 0x7F);
        editor.clearWire();
    }
    QString backupFolder() { return eeprombackup::FolderPath(editor.editor.folders); }
    QStringList backups(const QString& pattern) {
        return QDir(backupFolder()).entryList({pattern}, QDir::Files);
    }
    // Gives the lines after the "num of bytes read:" line, one per dump byte, or an empty list
    // when that line never came.
    QStringList dumpLines() {
        const QStringList lines = editor.consoleSinceMark();
        const qsizetype start = lines.indexOf(QRegularExpression("^num of bytes read: .*"));
        return start < 0 ? QStringList() : lines.mid(start + 1);
    }

    PedalEditor editor;
};

TEST_F(ConsoleTools, ReadE2PLogsTheWholeDumpOfTheChosenChip) {
    choose("51");
    fillDataChip();
    bool toolsOffDuringWait = true, timerOffDuringWait = true;
    int waitSteps = 0;
    // Called each time the console processes events while it waits. It counts the waits and checks
    // that both tools stay disabled and polling stays off through all of them.
    clock().onProcessEvents = [&] {
        ++waitSteps;
        toolsOffDuringWait &= !readE2P()->isEnabled() && !eraseE2P()->isEnabled();
        timerOffDuringWait &= !editor.session().polling();
    };
    const auto start = clock().now();

    readE2P()->click();

    EXPECT_EQ(editor.wire(), (Bytes{0x0C, 0x51, 0, 0, 0, 0}));
    const QStringList all = editor.consoleSinceMark();
    ASSERT_GE(all.size(), 2);
    EXPECT_EQ(all[0], "0C5100000000");
    // The count says 16385 bytes were read, yet 16384 lines are listed. It includes one byte more
    // than the chip holds, and the dump lines cover the chip from 0 to 16383.
    EXPECT_EQ(all[1], "num of bytes read: 16385");
    const QStringList lines = dumpLines();
    const Bytes chip = editor.pedal().eeprom(0x51);
    ASSERT_EQ(lines.size(), 16384);
    EXPECT_EQ(lines[1], "1: 7F");
    for (int i : {0, 639, 640, 16383})
        EXPECT_EQ(lines[i], QString::number(i) + ": " +
                                QString::fromStdString(varkunda::protocol::HexByte(chip[i])));
    EXPECT_GT(waitSteps, 0);
    EXPECT_TRUE(toolsOffDuringWait);
    EXPECT_TRUE(timerOffDuringWait);
    EXPECT_TRUE(editor.session().polling());
    EXPECT_TRUE(readE2P()->isEnabled());
    // On the fake clock the whole read takes under 100 ms, so the code waits for the data and not
    // for a set time.
    EXPECT_LT(clock().now() - start, 100ms) << "no blind wait";
    EXPECT_TRUE(dialogs().messages.isEmpty());
}

TEST_F(ConsoleTools, AShortDumpEndsAfterTheTimeLimitSayingHowFarItCame) {
    // 1 + 5000 bytes arrive, so the count reads 5001. The listed dump has 5000 byte lines plus a
    // closing line saying 5000 of 16384.
    editor.pedal().injectFault(Fault::ShortDump, 1 + 5000);
    const auto start = clock().now();
    readE2P()->click();

    const QStringList lines = dumpLines();
    ASSERT_EQ(lines.size(), 5001);
    EXPECT_EQ(lines[4999].left(6), "4999: ");
    EXPECT_EQ(lines.last(), "EEPROM dump incomplete: 5000 of 16384 bytes received");
    // The fake clock shows the dump gave up between 4000 and 4100 ms after the click.
    EXPECT_GE(clock().now() - start, 4000ms);
    EXPECT_LT(clock().now() - start, 4100ms);
    EXPECT_EQ(editor.consoleSinceMark()[1], "num of bytes read: 5001");
}

// Erase E2P asks, naming what is lost (No by default), then keeps a copy of the chip in a
// new dated file and erases it; the pedal is read again after the erase, so no window
// shows what it took away.
TEST_F(ConsoleTools, EraseE2PAsksKeepsACopyErasesThenReadsThePedal) {
    fillDataChip();
    struct Case {
        QString address;
        QString lost;
    };
    const Case cases[] = {
        {"51", "The tuning data is cleared."},
        {"50",
         "The pedal's settings go back to their defaults: the algorithm, the presets, the "
         "assignments and the parameters are lost."},
    };
    for (const Case& c : cases) {
        const auto chip = static_cast<std::uint8_t>(c.address.toInt(nullptr, 16));
        const Bytes before = editor.pedal().eeprom(chip);
        // The chip must hold something other than 0xFF somewhere, or the erase could not be seen.
        ASSERT_NE(before, Bytes(16384, 0xFF));
        // Parameter 15 is set on the pedal and fetched with Request, so the window holds a value
        // that only a fresh read after the erase can replace.
        editor.pedal().state().parameters[15] = 0x00123400;
        editor.button("Request")->click();
        ASSERT_EQ(editor.effects().parameters().value(15), 0x00123400u);
        choose(c.address);
        editor.clearWire();
        dialogs().clear();
        const QString question = "Erase the EEPROM at " + c.address + "?\n" + c.lost +
                                 "\nA copy of the EEPROM is saved first.";

        eraseE2P()->click();  // unanswered: the default, No
        EXPECT_EQ(dialogs().defaultNoQuestions, QStringList{question});
        EXPECT_TRUE(editor.wire().empty());
        EXPECT_TRUE(backups("E2P " + c.address + "*").isEmpty());

        dialogs().clear();
        editor.markConsole();
        dialogs().answer({Dialogs::Answer::Yes});
        eraseE2P()->click();
        const Bytes read{0x0C, chip, 0, 0, 0, 0}, erase{0x0B, chip, 0, 0, 0}, status{0x02, 0x00};
        const Bytes readSettings{0x0C, 0x50, 0, 0, 0, 0};
        Bytes expected = read;
        for (const Bytes& next : {status, readSettings, erase, status})
            expected.insert(expected.end(), next.begin(), next.end());
        EXPECT_EQ(editor.wire(), expected)
            << "read, the whole-pedal backup (status and settings), erase, read the pedal again";
        EXPECT_EQ(editor.consoleSinceMark().filter("Backup saved: ").size(), 1);
        const QStringList copies = backups("E2P " + c.address + " before erase *.bin");
        ASSERT_EQ(copies.size(), 1);
        // The copy's name holds the chip address and the time to the second.
        EXPECT_TRUE(
            QRegularExpression(R"(^E2P 5[01] before erase \d{4}-\d\d-\d\d \d\d-\d\d-\d\d\.bin$)")
                .match(copies[0])
                .hasMatch())
            << copies[0].toStdString();
        const QString copy = QDir(backupFolder()).filePath(copies[0]);
        EXPECT_EQ(EditorHarness::readFile(copy),
                  QByteArray(reinterpret_cast<const char*>(before.data()), 16384));
        EXPECT_EQ(dialogs().messages,
                  QStringList{"File saved successfully: " + QDir::toNativeSeparators(copy)});
        EXPECT_EQ(editor.pedal().eeprom(chip), Bytes(16384, 0xFF));
        const QStringList console = editor.consoleSinceMark();
        EXPECT_EQ(console.count("erase message: 0B" + c.address + "000000"), 1);
        // The dump for the copy goes to the file, so no dump line reaches the console, though the
        // read count still does.
        EXPECT_TRUE(console.filter(QRegularExpression("^16383: ")).isEmpty())
            << "the copy is in the file, not in the console";
        EXPECT_TRUE(console.contains("num of bytes read: 16385"));
        EXPECT_EQ(editor.effects().parameters().value(15), editor.pedal().state().parameters[15]);
    }
    // After the last case, which erased chip 50, the window's value for parameter 15 is the
    // factory one.
    EXPECT_EQ(editor.effects().parameters().value(15), varkunda::sim::FactoryState().parameters[15])
        << "the settings chip erased, the window shows the pedal's defaults";
}

// Without a whole copy nothing is erased, and the player is told why.
TEST_F(ConsoleTools, EraseE2PErasesNothingWithoutAWholeCopy) {
    const Bytes before = editor.pedal().eeprom(0x50);
    // The read before the erase stops after 5000 bytes, so there is no whole copy. Only that read
    // goes out, and the backup folder is never made.
    editor.pedal().injectFault(Fault::ShortDump, 1 + 5000);
    dialogs().answer({Dialogs::Answer::Yes});
    eraseE2P()->click();
    EXPECT_EQ(dialogs().messages,
              QStringList{"Nothing was erased: the EEPROM at 50 could not be read (5000 of 16384 "
                          "bytes came)."});
    EXPECT_EQ(editor.wire(), (Bytes{0x0C, 0x50, 0, 0, 0, 0}));
    EXPECT_FALSE(QFileInfo::exists(backupFolder()));

    editor.pedal().injectFault(Fault::None);
    editor.clearWire();
    dialogs().clear();
    // A plain file sits at the backup folder's path, so the folder cannot be made and the copy
    // cannot be saved.
    EditorHarness::writeFile(backupFolder(), "a file in the way");
    dialogs().answer({Dialogs::Answer::Yes});
    eraseE2P()->click();
    ASSERT_EQ(dialogs().messages.size(), 1);
    EXPECT_TRUE(dialogs().messages[0].startsWith(
        "Nothing was erased: the copy of the EEPROM could not be saved ("))
        << dialogs().messages[0].toStdString();
    EXPECT_EQ(editor.wire(), (Bytes{0x0C, 0x50, 0, 0, 0, 0}));
    // Only the read went out, and chip 50 is as it was.
    EXPECT_EQ(editor.pedal().eeprom(0x50), before);
}

// A copy taken in the same second as an earlier one goes beside it, never over it.
TEST(EepromBackup, ACopyNeverReplacesAnEarlierOne) {
    TemporaryKnownFolders folders;
    const QDateTime when(QDate(2026, 12, 13), QTime(14, 5, 9));
    // With no file there yet, the name takes the chip address and the time to the second.
    const QString first = eeprombackup::FilePath(folders, "50", when);
    EXPECT_EQ(QFileInfo(first).fileName(), "E2P 50 before erase 2026-12-13 14-05-09.bin");
    EditorHarness::writeFile(first, "earlier");
    // The first name is now taken, so the same time gives a name ending in (2).
    const QString second = eeprombackup::FilePath(folders, "50", when);
    EXPECT_EQ(QFileInfo(second).fileName(), "E2P 50 before erase 2026-12-13 14-05-09 (2).bin");

    QString error;
    // CreateNewFile refuses a path that exists, leaves its contents alone and fills in the error.
    EXPECT_FALSE(filewrite::CreateNewFile(first, "later", &error));
    EXPECT_EQ(EditorHarness::readFile(first), QByteArray("earlier"));
    EXPECT_FALSE(error.isEmpty());
}

TEST_F(ConsoleTools, WithoutALinkedPedalOneMessageAndNoWait) {
    editor.item("Unlink")->trigger();
    editor.clearWire();
    editor.markConsole();
    const auto start = clock().now();
    // The tools are off without a pedal; their handlers still refuse on their own.
    EXPECT_FALSE(readE2P()->isEnabled());
    EXPECT_FALSE(eraseE2P()->isEnabled());
    // The handlers are called directly, past the disabled buttons. Each must refuse with its own
    // message, send nothing, log nothing and leave the fake clock where it was.
    console().readEeprom();
    console().eraseEeprom();

    EXPECT_EQ(dialogs().messages,
              (QStringList{"Reading the EEPROM needs a linked pedal: link it first "
                           "(Connection > Link).",
                           "Erasing the EEPROM needs a linked pedal: link it first "
                           "(Connection > Link)."}));
    EXPECT_TRUE(editor.wire().empty());
    EXPECT_EQ(clock().now(), start);
    EXPECT_TRUE(editor.consoleSinceMark().isEmpty());
}

class ConsoleLogFile : public ::testing::Test {
  protected:
    void SetUp() override { editor.start(); }
    QString path(const QString& name) { return QDir(editor.folders.documents()).filePath(name); }
    // Scripts the next file dialog to give name, then finds Save Log As in the log's context menu
    // by its text and triggers it. The tests pass an empty name where the dialog is cancelled.
    void saveLogAs(const QString& name) {
        editor.dialogs.saveFileNames = {name};
        // The menu is owned here and deleted when the helper returns.
        std::unique_ptr<QMenu> menu(editor.console().createLogContextMenu());
        QAction* save = nullptr;
        for (QAction* action : menu->actions())
            if (action->text() == "Save Log As...") save = action;
        ASSERT_NE(save, nullptr);
        save->trigger();
    }
    // Turns CR LF into LF, so the check holds whichever line ending the log file was written with.
    static QByteArray Unix(QByteArray bytes) { return bytes.replace("\r\n", "\n"); }

    EditorHarness editor;
};

TEST_F(ConsoleLogFile, SaveLogAsWritesTheWholeLogAsUtf8) {
    editor.context().console.print("first line");
    editor.context().console.print(QString::fromUtf8("Grüße \u2713"));
    editor.context().console.appendDirect("");
    editor.context().console.print("last");
    saveLogAs(path("log.txt"));

    // The direct empty line shows as an empty line in the file, and the file ends with a newline
    // after the last line.
    EXPECT_EQ(
        Unix(EditorHarness::readFile(path("log.txt")).value_or("missing")),
        QByteArray("first line\n") + QString::fromUtf8("Grüße \u2713").toUtf8() + "\n\nlast\n");
    ASSERT_EQ(editor.dialogs.fileDialogs.size(), 1);
    EXPECT_EQ(editor.dialogs.fileDialogs[0].caption, "Save Log As");
    EXPECT_EQ(editor.dialogs.messages,
              QStringList{"File saved successfully: " + QDir::toNativeSeparators(path("log.txt"))});
}

TEST_F(ConsoleLogFile, AFailedOrCancelledSaveLeavesTheOldFile) {
    // A name of 250 letters plus .txt, on which the save fails. The old file must survive
    // unchanged and one error message must be shown.
    const QString name = path(QString(250, 'l') + ".txt");
    EditorHarness::writeFile(name, "old log\n");
    editor.context().console.print("new line");
    saveLogAs(name);
    EXPECT_EQ(EditorHarness::readFile(name), QByteArray("old log\n"));
    ASSERT_EQ(editor.dialogs.messages.size(), 1);
    EXPECT_TRUE(editor.dialogs.messages[0].startsWith("Error saving file: "));

    editor.dialogs.clear();
    saveLogAs(QString());
    EXPECT_TRUE(editor.dialogs.messages.isEmpty());
    // After the cancelled save, only the old file is left in the documents folder.
    EXPECT_EQ(QDir(editor.folders.documents()).entryList(QDir::Files).size(), 1);
}

// The dialog offers the documents folder first, then the folder the log went to last.
TEST_F(ConsoleLogFile, SaveLogAsStartsWhereTheLastLogWent) {
    const QString logs = path("logs");
    QDir().mkpath(logs);
    saveLogAs(QDir(logs).filePath("first.txt"));
    saveLogAs(QString());
    ASSERT_EQ(editor.dialogs.fileDialogs.size(), 2);
    // With no earlier log, the dialog offers the default name in documents. After the first save
    // it offers the same name in the folder that log went to.
    EXPECT_EQ(editor.dialogs.fileDialogs[0].folder, path("Varkunda console log.txt"));
    EXPECT_EQ(editor.dialogs.fileDialogs[1].folder,
              QDir(logs).filePath("Varkunda console log.txt"));
}

}  // namespace
}  // namespace pedal_test
