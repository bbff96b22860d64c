// What the editor keeps around a firmware upgrade run against the software pedal: the
// journal of an unfinished run and the offer to finish it, the computer kept awake while
// writing with the window's notice, and Info > Upgrade History.
#include <QComboBox>
#include <QDir>
#include <QLabel>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QtTest/QTest>

#include "PedalFixture.h"
#include "firmware/FirmwareUpgradeDialog.h"
#include "session/SessionTexts.h"
#include "sim/BootloaderFault.h"

namespace pedal_test {
namespace {

using varkunda::sim::BootloaderCommand;
using varkunda::sim::BootloaderFaultAction;
using varkunda::sim::BootloaderStep;

// The message every run that ends with the pedal taking the start command must show.
const QString kComplete = "Firmware Upgrade Complete, device will now restart";
// Upper bound for polling, since the offer to finish a run is asked some time after Link returns.
constexpr int kOfferWaitMs = 5000;

// A default identity that differs only in its firmware number.
varkunda::sim::PedalIdentity PedalOn(std::uint8_t firmware) {
    varkunda::sim::PedalIdentity identity;
    identity.firmware = firmware;
    return identity;
}

// A pedal on firmware 12 in its bootloader, the window open on Firmware_13.
class UpgradeRecords : public ::testing::Test {
  protected:
    // Upgrade Mode is armed before each test, and the dialogs and wire log are cleared afterwards
    // so tests see only the run's own traffic.
    UpgradeRecords() : editor({PedalOn(12)}) {
        editor.link();
        editor.item("Upgrade Mode")->trigger();
        dialogs().clear();
        editor.clearWire();
    }

    ScriptedDialogs& dialogs() { return editor.editor.dialogs; }
    FakeSleepInhibitor& inhibitor() { return editor.editor.sleepInhibitor; }
    FirmwareUpgradeDialog& window() { return editor.editor.app().firmwareUpgradeDialog(); }
    QPushButton* upgradeButton() { return find::Button(window(), "Upgrade Firmware"); }
    QLabel* writingNotice() { return find::Child<QLabel>(window(), "writingNotice"); }
    QComboBox* firmwareList() { return find::Child<QComboBox>(window(), "firmwareList"); }
    QString upgradesFolder() {
        return QDir(editor.editor.folders.appData()).filePath("Upgrades");
    }
    // The journal lives in the Upgrades folder under appData and is named after the pedal's serial
    // number, so the start-up offer can name that pedal.
    QString journalPath() {
        return QDir(upgradesFolder())
            .filePath(QString::fromStdString(editor.pedal().identity().serialNumber) + ".journal");
    }
    // Opens the upgrade window from the menu, then starts the run with its button.
    void run() {
        editor.item("Start Firmware Upgrade")->trigger();
        upgradeButton()->click();
    }
    // Counts only records whose bytes are exactly {0x31, 0xCE}, one for each chunk or record
    // written.
    std::size_t writeCommands() {
        std::size_t count = 0;
        for (const auto& record : editor.pedal().wireLog())
            count += record.bytes == Bytes{0x31, 0xCE} ? 1 : 0;
        return count;
    }
    bool consoleHas(const QString& line) { return editor.editor.consoleLines().contains(line); }

    PedalEditor editor;
};

// While the flash is written the window says so, in the list's place, and the computer
// is kept awake; neither before the run nor after it.
TEST_F(UpgradeRecords, TheNoticeAndTheInhibitorLastExactlyTheWrite) {
    bool noticeWhileHeld = false;
    bool listHiddenWhileHeld = false;
    // Starts true so the check fails unless onHold actually ran and found the wire log still
    // empty.
    bool erasedBeforeHold = true;
    bool startedBeforeRelease = false;
    inhibitor().onHold = [&] {
        erasedBeforeHold = !editor.pedal().wireLog().empty();
    };
    QObject::connect(&editor.editor.session(), &PedalSession::exchangeStarted, [&] {
        // Visibility is sampled only for exchanges that start while the inhibitor is held.
        if (!inhibitor().held) return;
        noticeWhileHeld = writingNotice()->isVisible();
        listHiddenWhileHeld = !firmwareList()->isVisible();
    });
    std::size_t progressWhileHeld = 0;
    QObject::connect(window().findChild<QProgressBar*>(), &QProgressBar::valueChanged,
                     [&](int) { progressWhileHeld += inhibitor().held ? 1 : 0; });
    inhibitor().onRelease = [&] {
        const auto& log = editor.pedal().wireLog();
        startedBeforeRelease = !log.empty() && log.back().bytes == Bytes{0x08, 0x00, 0x00, 0x00, 0x08};
    };
    EXPECT_FALSE(writingNotice()->isVisible());
    run();
    EXPECT_EQ(dialogs().messages, QStringList{kComplete});
    EXPECT_EQ(writingNotice()->text(), "Do not unplug the pedal or close the editor");
    EXPECT_FALSE(erasedBeforeHold);
    EXPECT_TRUE(startedBeforeRelease) << "released once the pedal took Go";
    // More than 200 progress steps while held means most of the 208 chunks were written under the
    // hold.
    EXPECT_GT(progressWhileHeld, 200u);
    EXPECT_TRUE(noticeWhileHeld);
    EXPECT_TRUE(listHiddenWhileHeld);
    EXPECT_FALSE(inhibitor().held);
    EXPECT_FALSE(writingNotice()->isVisible());
    // The hold is requested once per run.
    EXPECT_EQ(inhibitor().reasons.size(), 1);
}

TEST_F(UpgradeRecords, ASystemWithoutInhibitorUpgradesAndTheConsoleSaysSo) {
    // The inhibitor refuses, yet the run must still complete and the console must say why the
    // computer is not kept awake.
    inhibitor().refuse = true;
    run();
    EXPECT_EQ(dialogs().messages, QStringList{kComplete});
    EXPECT_TRUE(consoleHas("The computer is not kept awake during the upgrade: no login manager"));
    EXPECT_EQ(editor.label("firmwareVersion"), "Device Firmware: 13");
}

// The pedal pulled at chunk 150 of 208: the message tells the way back, the next Link
// goes to the bootloader and offers the rest of the run, which writes from the failed
// page on and removes the journal.
TEST_F(UpgradeRecords, APedalPulledMidWriteIsOfferedTheRestOnTheNextLink) {
    // The fault fires at chunk index 149, so 149 chunks are written first. Resuming restarts at
    // the failed page: 8 chunks for pages 0 and 1 (see below) means 4 chunks a page, chunk 149
    // lies in page 37, which starts at chunk 148, and 208 − 148 = 60 chunks.
    editor.pedal().injectBootloaderFault(
        {BootloaderFaultAction::Unplug, BootloaderStep::Data, BootloaderCommand::WriteMemory, 149});
    run();
    EXPECT_EQ(dialogs().messages, QStringList{session_text::kDeviceLostInBootloader});
    EXPECT_TRUE(QFile::exists(journalPath()));
    EXPECT_TRUE(consoleHas("chunks written: 149 of 208"));

    dialogs().clear();
    editor.pedal().replug(true);
    editor.clearWire();
    editor.link();
    // The offer comes asynchronously after Link, so it is polled for instead of checked at once.
    ASSERT_TRUE(QTest::qWaitFor([&] { return !dialogs().questions.isEmpty(); }, kOfferWaitMs));
    EXPECT_TRUE(dialogs().questions.front().startsWith(
        "The upgrade of this pedal to firmware 13, started "))
        << dialogs().questions.join("|").toStdString();
    EXPECT_TRUE(dialogs().questions.front().endsWith(
        "did not finish. Finish it now? Only what differs from the image is written."));
    EXPECT_EQ(dialogs().messages,
              (QStringList{"Connection to bootloader succeeded, ready for firmware upgrade",
                           kComplete}));
    EXPECT_TRUE(consoleHas("chunks written: 60 of 208"));
    // Sixty chunk writes plus one for the record give 61 write commands.
    EXPECT_EQ(writeCommands(), 61u) << "60 chunks and the record";
    EXPECT_FALSE(QFile::exists(journalPath()));
    EXPECT_EQ(editor.label("firmwareVersion"), "Device Firmware: 13");
}

// No to the offer leaves the journal; the window's button then finishes the run too.
// A run that failed offers nothing itself: its own message says to click again.
TEST_F(UpgradeRecords, NoToTheOfferKeepsTheRunForTheButton) {
    editor.pedal().injectBootloaderFault(
        {BootloaderFaultAction::Nack, BootloaderStep::Data, BootloaderCommand::WriteMemory, 10});
    run();
    ASSERT_EQ(dialogs().messages.size(), 1);
    EXPECT_TRUE(dialogs().messages.front().contains("click Upgrade Firmware to finish"));
    // Lets queued events run so that an offer posted after the failure would be caught.
    QTest::qWait(10);
    EXPECT_TRUE(dialogs().questions.isEmpty()) << dialogs().questions.join("|").toStdString();

    // Unlink, replug and re-arm Upgrade Mode so the next Link goes to the bootloader and finds the
    // journal.
    editor.item("Unlink")->trigger();
    editor.pedal().replug(true);
    editor.item("Upgrade Mode")->trigger();
    dialogs().clear();
    dialogs().answers = {Dialogs::Answer::No};
    editor.link();
    ASSERT_TRUE(QTest::qWaitFor([&] { return !dialogs().questions.isEmpty(); }, kOfferWaitMs));
    // Declining the offer must leave the journal in place for the button to use.
    EXPECT_TRUE(QFile::exists(journalPath()));

    dialogs().clear();
    editor.clearWire();
    run();
    EXPECT_EQ(dialogs().messages, QStringList{kComplete});
    // The Nack at index 10 falls in page 2, which starts at chunk 8, so 208 − 8 = 200 chunks are
    // written plus the record.
    EXPECT_EQ(writeCommands(), 1u + 208u - 8u) << "pages 0 and 1 kept, the record written";
    EXPECT_FALSE(QFile::exists(journalPath()));
}

// At start-up an unfinished run is told; Yes arms Upgrade Mode for the next Link.
TEST_F(UpgradeRecords, AnUnfinishedRunIsToldAtStart) {
    editor.pedal().injectBootloaderFault(
        {BootloaderFaultAction::Unplug, BootloaderStep::Data, BootloaderCommand::WriteMemory, 20});
    run();
    dialogs().clear();
    editor.pedal().replug(true);
    // The journal is read from disk on restart, so the offer appears without any Link, names the
    // pedal by serial number and arms Upgrade Mode when answered.
    editor.editor.restart();
    ASSERT_TRUE(QTest::qWaitFor([&] { return !dialogs().questions.isEmpty(); }, kOfferWaitMs));
    EXPECT_TRUE(dialogs().questions.front().startsWith(
        "The upgrade of the pedal " +
        QString::fromStdString(editor.pedal().identity().serialNumber) + " to firmware 13"));
    EXPECT_TRUE(editor.item("Upgrade Mode")->isChecked());

    dialogs().clear();
    editor.link();
    ASSERT_TRUE(QTest::qWaitFor([&] { return dialogs().messages.contains(kComplete); },
                                kOfferWaitMs));
    EXPECT_TRUE(dialogs().questions.isEmpty()) << "asked once, at start";
    EXPECT_FALSE(QFile::exists(journalPath()));
}

// The history window is found among top-level widgets by title. It must list no runs before any
// upgrade.
TEST_F(UpgradeRecords, UpgradeHistoryListsTheRunsNewestFirst) {
    editor.item("Upgrade History")->trigger();
    QListWidget* runs = nullptr;
    for (QWidget* top : QApplication::topLevelWidgets())
        if (top->windowTitle() == "Upgrade History" && top->isVisible())
            runs = top->findChild<QListWidget*>("upgradeRuns");
    ASSERT_TRUE(runs);
    EXPECT_EQ(runs->count(), 0);

    editor.pedal().injectBootloaderFault(
        {BootloaderFaultAction::Nack, BootloaderStep::Data, BootloaderCommand::WriteMemory, 10});
    run();
    dialogs().clear();
    upgradeButton()->click();
    ASSERT_EQ(dialogs().messages, QStringList{kComplete});

    editor.item("Upgrade History")->trigger();
    // Two runs, the failed one and the run that finished it, with the newest in row 0 and shown
    // first in the log.
    ASSERT_EQ(runs->count(), 2);
    auto* log = runs->window()->findChild<QPlainTextEdit*>("upgradeLog");
    const QString newest = log->toPlainText();
    EXPECT_TRUE(newest.contains("From firmware: 12\nTo firmware: 13\n")) << newest.toStdString();
    EXPECT_TRUE(newest.contains("Run: finishing an interrupted upgrade\n"));
    EXPECT_TRUE(newest.contains("Result: done, the pedal took the start command\n"));
    runs->setCurrentRow(1);
    // Chunk index 10 is reported one-based, as chunk 11 of 208.
    EXPECT_TRUE(log->toPlainText().contains(
        "Result: failed: The written data of chunk 11 of 208 was not acknowledged.\n"))
        << log->toPlainText().toStdString();
    EXPECT_TRUE(log->toPlainText().contains("Run: whole image\n"));
}

}  // namespace
}  // namespace pedal_test
