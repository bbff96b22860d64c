// Firmware Upgrade > "Upgrade Mode" and the Firmware Upgrade window against the software
// pedal, in process: the bytes the pedal received and what the windows show.
#include <QComboBox>
#include <QProgressBar>
#include <algorithm>

#include "PedalFixture.h"
#include "console/ConsoleWindow.h"
#include "firmware/FirmwareCommands.h"
#include "firmware/FirmwareUpgradeDialog.h"
#include "sim/BootloaderFault.h"

namespace pedal_test {
namespace {

using Answer = Dialogs::Answer;
using varkunda::sim::BootloaderCommand;
using varkunda::sim::BootloaderFaultAction;
using varkunda::sim::BootloaderStep;

// Compared word for word with the questions the scripted dialogs record.
const QString kShiftQuestion =
    "To enter Firmware Upgrade Mode keep SHIFT button on the pedal pressed while clicking YES.";
// Shown after entering through a linked pedal. The legacy way shows a different text, as the
// CompleteRun instantiation lists.
const QString kConnected =
    "Connection to bootloader succeeded. Release SHIFT button and go to Firmware Upgrade menu "
    "and click Start Firmware Upgrade.";
// Shown once after a run that completes, including a downgrade.
const QString kComplete = "Firmware Upgrade Complete, device will now restart";

// A pedal identity that differs from the default only in its reported firmware number.
varkunda::sim::PedalIdentity PedalOn(std::uint8_t firmware) {
    varkunda::sim::PedalIdentity identity;
    identity.firmware = firmware;
    return identity;
}

// The exact bytes of the record written after its address message and before Go. Tests find it by
// whole-message equality, so changing it changes what sent() and indexOf() look for.
const Bytes kRecord13 = {0x07, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x0D, 0x0A};

class FirmwareUpgrade : public ::testing::Test {
  protected:
    // The pedal reports firmware 12 unless a subclass says otherwise, so a completed run to
    // Firmware_13 shows as a change of the version label. Downgrade passes 13.
    explicit FirmwareUpgrade(std::uint8_t firmware = 12) : editor({PedalOn(firmware)}) {
        editor.link();
        editor.clearWire();
        dialogs().clear();
    }

    ScriptedDialogs& dialogs() { return editor.editor.dialogs; }
    MainWindow& main() { return editor.main(); }
    PedalSession& session() { return editor.session(); }
    FirmwareUpgradeDialog& window() { return editor.editor.app().firmwareUpgradeDialog(); }
    QAction* upgradeMode() { return editor.item("Upgrade Mode"); }
    QAction* startFirmwareUpgrade() { return editor.item("Start Firmware Upgrade"); }
    QPushButton* upgradeButton() { return find::Button(window(), "Upgrade Firmware"); }
    QComboBox* firmwareList() { return find::Child<QComboBox>(window(), "firmwareList"); }
    QProgressBar* progressBar() { return window().findChild<QProgressBar*>(); }
    // The software pedal's log of every message it received, each with the line settings it came
    // on. clearWire() empties it.
    const std::vector<varkunda::sim::WireRecord>& wire() { return editor.pedal().wireLog(); }
    // True when any single logged message equals bytes exactly. A message split across writes or
    // merged with another does not match.
    bool sent(const Bytes& bytes) {
        return std::ranges::any_of(wire(), [&](const auto& r) { return r.bytes == bytes; });
    }
    // Position of the first logged message equal to bytes, or the log's size when none matches.
    std::size_t indexOf(const Bytes& bytes) {
        const auto& log = wire();
        return static_cast<std::size_t>(
            std::ranges::find_if(log, [&](const auto& r) { return r.bytes == bytes; }) -
            log.begin());
    }

    // The action toggles: one trigger ticks it, the next unticks it.
    void enterUpgradeMode() { upgradeMode()->trigger(); }
    // Opens the window from the menu and clicks its button, which starts a run only when a
    // bootloader is connected.
    void openWindowAndRun() {
        startFirmwareUpgrade()->trigger();
        upgradeButton()->click();
    }

    PedalEditor editor;
};

TEST_F(FirmwareUpgrade, UpgradeModeOnALinkedPedalSendsBypassEntryThenSyncAtEvenParity) {
    enterUpgradeMode();

    EXPECT_EQ(dialogs().questions, QStringList{kShiftQuestion});
    // After the question, the whole-pedal backup: the status and the settings EEPROM.
    ASSERT_GE(wire().size(), 5u);
    EXPECT_EQ(wire()[0].bytes, (Bytes{0x02, 0x00}));
    EXPECT_EQ(wire()[1].bytes, (Bytes{0x0C, 0x50, 0x00, 0x00, 0x00, 0x00}));
    EXPECT_EQ(wire()[2].bytes, (Bytes{0x0D, 0x01}));
    // The fourth message goes at no parity and the sync after it at even parity, so the line
    // settings change between the two.
    EXPECT_EQ(wire()[3].bytes, (Bytes{0x05, 0x00, 0x01, 0x02, 0x03, 0x04, 0x05, 0x06}));
    EXPECT_EQ(wire()[3].line.parity, 0);
    EXPECT_EQ(wire()[4].bytes, (Bytes{0x7F}));
    EXPECT_NE(wire()[4].line.parity, 0) << "the bootloader's line has even parity";
    EXPECT_EQ(dialogs().messages, QStringList{kConnected});
    // Once in the bootloader, Start Firmware Upgrade is on, while Request and Upload Selected are
    // off.
    EXPECT_TRUE(upgradeMode()->isChecked());
    EXPECT_TRUE(session().inBootloader());
    EXPECT_TRUE(startFirmwareUpgrade()->isEnabled());
    EXPECT_FALSE(editor.button("Request")->isEnabled());
    EXPECT_FALSE(editor.button("Upload Selected")->isEnabled());
}

TEST_F(FirmwareUpgrade, UntickingOnlyUnticksAndSendsNothing) {
    enterUpgradeMode();
    // Cleared after the entry so that only what the untick does is seen.
    editor.clearWire();
    dialogs().clear();

    enterUpgradeMode();

    EXPECT_FALSE(upgradeMode()->isChecked());
    // Unticking also disarms a pending bootloader link.
    EXPECT_FALSE(session().bootloaderLinkArmed());
    EXPECT_TRUE(dialogs().shown.isEmpty()) << "no SHIFT question";
    EXPECT_TRUE(wire().empty());
}

// A bootloader that refuses the handshake is not taken for connected: the upgrade is not
// offered and the mark goes off, as after a failed handshake on Link.
TEST_F(FirmwareUpgrade, ARefusedHandshakeOffersNoUpgrade) {
    // The bootloader answers the sync with a NACK. Occurrences count from 0, so this hits the
    // first sync.
    editor.pedal().injectBootloaderFault(
        {BootloaderFaultAction::Nack, BootloaderStep::Sync, BootloaderCommand::Get, 0});
    enterUpgradeMode();

    // The sync is the last message sent, so nothing follows a refused handshake.
    EXPECT_EQ(wire().back().bytes, (Bytes{0x7F}));
    EXPECT_EQ(dialogs().messages, QStringList{"Connection to bootloader failed"});
    EXPECT_FALSE(upgradeMode()->isChecked());
    EXPECT_FALSE(session().inBootloader());
    EXPECT_FALSE(startFirmwareUpgrade()->isEnabled());
    EXPECT_FALSE(upgradeButton()->isEnabled());
}

// The window opened without a bootloader writes nothing: its button is off, and the
// run refuses to start.
TEST_F(FirmwareUpgrade, TheWindowsButtonIsOnOnlyWithABootloaderConnected) {
    // Opens the window through the firmware controller directly, without ever entering Upgrade
    // Mode.
    editor.editor.app().firmware().startFirmwareUpgrade();
    ASSERT_TRUE(window().isVisible());
    EXPECT_FALSE(upgradeButton()->isEnabled());
    // Calling the run directly, past the disabled button, still writes nothing and shows no
    // dialog.
    window().upgradeFirmware();
    EXPECT_TRUE(wire().empty());
    EXPECT_TRUE(dialogs().shown.isEmpty());
    window().close();

    // Entering Upgrade Mode afterwards turns the same window's button on.
    enterUpgradeMode();
    EXPECT_TRUE(upgradeButton()->isEnabled());
}

// The pedal in its bootloader runs no firmware to ask in again: ticking Upgrade Mode
// there sends nothing that the bootloader would read as a command, and the upgrade
// still goes through.
TEST_F(FirmwareUpgrade, TickingAgainInTheBootloaderSendsNothing) {
    // Tick into the bootloader, then untick. The pedal is still in its bootloader when the third
    // trigger ticks again.
    enterUpgradeMode();
    enterUpgradeMode();
    editor.clearWire();
    dialogs().clear();

    enterUpgradeMode();

    EXPECT_TRUE(wire().empty());
    EXPECT_TRUE(dialogs().shown.isEmpty());
    EXPECT_TRUE(upgradeMode()->isChecked());
    EXPECT_TRUE(session().inBootloader());
    // The run still works from this state and leaves firmware 13 on the label.
    openWindowAndRun();
    EXPECT_EQ(dialogs().messages, QStringList{kComplete});
    EXPECT_EQ(editor.label("firmwareVersion"), "Device Firmware: 13");
}

// The question comes first: a No leaves the pedal as it was, not even in bypass.
TEST_F(FirmwareUpgrade, NoToTheShiftQuestionUnticksAndSendsNothing) {
    // The scripted No answers the SHIFT question before any byte goes out, so not even the
    // backup's status request is sent.
    dialogs().answers = {Answer::No};
    enterUpgradeMode();

    EXPECT_EQ(dialogs().questions, QStringList{kShiftQuestion});
    EXPECT_FALSE(upgradeMode()->isChecked());
    EXPECT_FALSE(session().inBootloader());
    EXPECT_FALSE(session().bootloaderLinkArmed());
    EXPECT_TRUE(wire().empty());
    EXPECT_TRUE(dialogs().messages.isEmpty());
}

// No fixture here, so the editor was never linked. Ticking only arms the link for the legacy way,
// with no question and no write.
TEST(FirmwareUpgradeUnlinked, UpgradeModeWithoutALinkedPedalSendsNothingAndArmsTheLink) {
    PedalEditor editor;
    editor.clearWire();
    editor.item("Upgrade Mode")->trigger();

    EXPECT_TRUE(editor.item("Upgrade Mode")->isChecked());
    EXPECT_TRUE(editor.session().bootloaderLinkArmed());
    EXPECT_TRUE(editor.editor.dialogs.questions.isEmpty());
    EXPECT_TRUE(editor.wire().empty());
}

TEST_F(FirmwareUpgrade, OpeningTheWindowSelectsFirmware13AndLogsIt) {
    enterUpgradeMode();
    editor.markConsole();
    startFirmwareUpgrade()->trigger();

    EXPECT_TRUE(window().isVisible());
    EXPECT_EQ(window().windowTitle(), "Firmware Upgrade");
    // The window's size and the button's geometry are checked to the pixel.
    EXPECT_EQ(window().size(), QSize(196, 140));
    EXPECT_EQ(upgradeButton()->geometry(), QRect(8, 48, 179, 33));
    // Firmware_13 is preselected, which is read both from the list and from the window's
    // accessors.
    EXPECT_EQ(firmwareList()->currentText(), "Firmware_13");
    EXPECT_EQ(window().selectedFirmwareName(), "Firmware_13");
    EXPECT_EQ(window().selectedFirmwareNumber(), 13);
    const QStringList console = editor.consoleSinceMark();
    // The console logs the version in decimal, with the selected name on the next line.
    const auto at = console.indexOf("Firmware Version(DEC): 13");
    ASSERT_GE(at, 0);
    EXPECT_EQ(console.value(at + 1), "Firmware_13");
    // The poll goes on while the window is open; in the bootloader it takes no byte.
    EXPECT_TRUE(session().polling());

    window().close();
    // Closing the window neither stops polling nor leaves the bootloader.
    EXPECT_TRUE(session().polling());
    EXPECT_TRUE(session().inBootloader());
    EXPECT_TRUE(startFirmwareUpgrade()->isEnabled()) << "the pedal stays in its bootloader";
}

// The image written is the one built in: a resource changed since the build is refused
// with its reason and the pedal hears nothing.
TEST_F(FirmwareUpgrade, AChangedBuiltInImageIsRefusedAndNothingIsSent) {
    enterUpgradeMode();
    // Copies the built-in image, flips one bit at offset 30000 and installs the copy under the
    // same name. The refusal message is expected to name SHA-256.
    QByteArray changed = *editor.editor.resources.builtin.find("Firmware_13");
    changed[30000] = static_cast<char>(changed[30000] ^ 0x01);  // the vector table is intact
    editor.editor.resources.replace("Firmware_13", changed);
    dialogs().clear();
    editor.clearWire();
    openWindowAndRun();

    ASSERT_EQ(dialogs().messages.size(), 1);
    EXPECT_TRUE(dialogs().messages.front().contains("SHA-256"))
        << dialogs().messages.front().toStdString();
    // Nothing is written, the pedal stays in its bootloader, and the button stays on for another
    // try.
    EXPECT_TRUE(wire().empty());
    EXPECT_TRUE(session().inBootloader());
    EXPECT_TRUE(upgradeButton()->isEnabled());
}

// An older image than the firmware the pedal reported is written only on the player's
// Yes; a pedal found in its bootloader reported none, so nothing is asked.
class Downgrade : public FirmwareUpgrade {
  protected:
    // The pedal reports 13, so choosing Firmware_12 is a downgrade.
    Downgrade() : FirmwareUpgrade(13) {}
    void chooseFirmware12AndClick() {
        startFirmwareUpgrade()->trigger();
        // Index 0 of the list is Firmware_12, as the assert checks. Clearing the dialogs after
        // opening leaves only what the click shows.
        firmwareList()->setCurrentIndex(0);
        ASSERT_EQ(window().selectedFirmwareNumber(), 12);
        dialogs().clear();
        upgradeButton()->click();
    }
};

TEST_F(Downgrade, AsksWithNoAsDefaultAndNoSendsNothing) {
    enterUpgradeMode();
    const std::size_t sentBefore = wire().size();
    // The click asks one default-No question naming the reported firmware 13. No answer is
    // scripted, and no further byte is written.
    chooseFirmware12AndClick();

    ASSERT_EQ(dialogs().defaultNoQuestions.size(), 1);
    EXPECT_TRUE(dialogs().defaultNoQuestions.front().contains("firmware 13"));
    EXPECT_TRUE(dialogs().messages.isEmpty());
    EXPECT_EQ(wire().size(), sentBefore);
    EXPECT_TRUE(session().inBootloader());

    dialogs().clear();
    // A scripted Yes lets the second click write Firmware_12. After the clear, exactly one
    // question is counted again.
    dialogs().answer({Answer::Yes});
    upgradeButton()->click();
    EXPECT_EQ(dialogs().defaultNoQuestions.size(), 1);
    // Then the editor says that it wants firmware 13.
    EXPECT_EQ(dialogs().messages.value(0), kComplete);
    // Afterwards the pedal reports 12.
    EXPECT_EQ(editor.label("firmwareVersion"), "Device Firmware: 12");
}

TEST_F(Downgrade, APedalFoundInItsBootloaderIsNotAsked) {
    // The legacy way in: unlink, plug the pedal back in with replug(true), tick Upgrade Mode while
    // unlinked, then Link reaches the bootloader, which reports no firmware.
    editor.item("Unlink")->trigger();
    editor.pedal().replug(true);
    enterUpgradeMode();
    editor.link();
    ASSERT_TRUE(session().inBootloader());
    chooseFirmware12AndClick();

    // No question is asked, since no firmware number was reported to compare against.
    EXPECT_TRUE(dialogs().questions.isEmpty());
    // Then the editor says that it wants firmware 13.
    EXPECT_EQ(dialogs().messages.value(0), kComplete);
    EXPECT_EQ(editor.label("firmwareVersion"), "Device Firmware: 12");
}

// The two ways into the bootloader: "Upgrade Mode" on a linked pedal, which asks it in
// with the enter-bootloader message, and the legacy way: ticked with no pedal linked,
// the pedal plugged in with SHIFT held, then Link connects to its bootloader.
struct UpgradeWay {
    // Becomes the instantiated test's name.
    const char* name;
    bool legacy;
    std::vector<Bytes> before;  // what the pedal receives before the erase
    QStringList messages;       // shown on the way in
};

class CompleteRun : public FirmwareUpgrade, public ::testing::WithParamInterface<UpgradeWay> {
  protected:
    // A bootloader reads any byte as part of a command: nothing meant for the firmware
    // may reach it.
    void ExpectOnlyTheUpgradeTalksToThePedal() {
        // Every menu item that would send to the firmware must be off while in the bootloader.
        for (const char* caption :
             {"Load Preset", "Save Preset", "Load Effect From File", "Upload Tuning Data",
              "Erase Settings", "MIDI", "Instrument Range", "Bypass Status"})
            EXPECT_FALSE(editor.item(caption)->isEnabled()) << caption;
        // The checks also cover every push button on the main window, the effect list, every
        // control of the effects window and the console's EEPROM tools.
        for (QPushButton* button : main().findChildren<QPushButton*>())
            EXPECT_FALSE(button->isEnabled()) << button->text().toStdString();
        EXPECT_FALSE(editor.effectList()->isEnabled());
        for (QWidget* control : editor.effects().findChildren<QWidget*>())
            EXPECT_FALSE(control->isEnabled()) << control->objectName().toStdString();
        for (const char* tool : {"Read E2P", "Erase E2P"})
            EXPECT_FALSE(find::Button(editor.editor.console(), tool)->isEnabled()) << tool;
    }

    void enterTheBootloader() {
        // The linked way is a single tick. The legacy way follows the same steps as
        // Downgrade.APedalFoundInItsBootloaderIsNotAsked.
        if (!GetParam().legacy) {
            enterUpgradeMode();
            return;
        }
        editor.item("Unlink")->trigger();
        editor.pedal().replug(true);
        enterUpgradeMode();
        editor.link();
    }
};

TEST_P(CompleteRun, WritesEveryChunkTheRecordAndGoThenShowsTheNewFirmware) {
    const UpgradeWay& way = GetParam();
    ASSERT_EQ(editor.label("firmwareVersion"), "Device Firmware: 12");
    enterTheBootloader();
    EXPECT_EQ(dialogs().messages, way.messages);
    // After entering, the bridge's latency timer is expected at 2 ms.
    EXPECT_EQ(editor.pedal().latencyTimer(), std::chrono::milliseconds(2))
        << "the editor's latency timer on the bridge it opened";
    EXPECT_TRUE(startFirmwareUpgrade()->isEnabled());
    EXPECT_FALSE(editor.button("Request")->isEnabled())
        << "nothing for the firmware to the bootloader";
    EXPECT_FALSE(editor.button("Upload Selected")->isEnabled());
    ExpectOnlyTheUpgradeTalksToThePedal();
    dialogs().clear();
    int highestProgress = 0;
    int progressDuringReadBack = 0;
    // Tracks the highest progress value and, once 11 EE has been logged, the highest value during
    // the read-back. Both must reach 2 × 208 = 416: one step per chunk written and one per chunk
    // read back.
    QObject::connect(progressBar(), &QProgressBar::valueChanged, [&](int value) {
        highestProgress = std::max(highestProgress, value);
        if (sent({0x11, 0xEE})) progressDuringReadBack = std::max(progressDuringReadBack, value);
    });
    std::vector<bool> enabledWhileRunning;
    startFirmwareUpgrade()->trigger();
    // Samples five controls at every pause while the session is Upgrading. The state check skips
    // the pause around the status request sent after Go.
    editor.editor.linkEnvironment.onSleep = [&](std::chrono::milliseconds) {
        // Not the status request after it.
        if (session().state() != PedalSession::State::Upgrading) return;
        for (bool on :
             {editor.button("Request")->isEnabled(), editor.button("Save Parameters")->isEnabled(),
              startFirmwareUpgrade()->isEnabled(), upgradeButton()->isEnabled(),
              firmwareList()->isEnabled()})
            enabledWhileRunning.push_back(on);
    };
    upgradeButton()->click();
    // Cleared, since the hook captures this test's locals by reference.
    editor.editor.linkEnvironment.onSleep = {};

    EXPECT_EQ(dialogs().messages, QStringList{kComplete});
    EXPECT_EQ(highestProgress, 2 * 208) << "the write, then the read-back";
    EXPECT_EQ(progressDuringReadBack, 2 * 208);
    ASSERT_FALSE(enabledWhileRunning.empty());
    EXPECT_TRUE(std::ranges::none_of(enabledWhileRunning, std::identity{}))
        << "nothing that talks to the pedal while the run waits";
    // The messages before the erase must equal way.before in order. The last of them is the sync
    // at even parity, and the erase 43 BC follows it directly.
    ASSERT_GT(wire().size(), way.before.size());
    for (std::size_t i = 0; i < way.before.size(); ++i)
        EXPECT_EQ(wire()[i].bytes, way.before[i]) << "message " << i;
    EXPECT_NE(wire()[way.before.size() - 1].line.parity, 0) << "the sync at even parity";
    EXPECT_EQ(wire()[way.before.size()].bytes, (Bytes{0x43, 0xBC})) << "then the erase";
    // Positions of the record's address message, the record and Go. Each is the log's size when
    // absent.
    const std::size_t recordAddress = indexOf({0x08, 0x01, 0xFC, 0x00, 0xF5});
    const std::size_t recordAt = indexOf(kRecord13);
    const std::size_t goAt = indexOf({0x21, 0xDE});
    // The status request after Go (the one before the way in belongs to the backup).
    const std::size_t statusAt = static_cast<std::size_t>(
        std::find_if(wire().begin() + static_cast<std::ptrdiff_t>(std::min(goAt, wire().size())),
                     wire().end(), [](const auto& r) { return r.bytes == Bytes{0x02, 0x00}; }) -
        wire().begin());
    ASSERT_LT(statusAt, wire().size());
    EXPECT_LT(recordAddress, recordAt);
    EXPECT_LT(recordAt, goAt);
    EXPECT_EQ(wire()[goAt + 1].bytes, (Bytes{0x08, 0x00, 0x00, 0x00, 0x08}));
    EXPECT_LT(goAt, statusAt);
    // The status request goes at no parity and Go at even parity, so the line is switched back
    // between them.
    EXPECT_EQ(wire()[statusAt].line.parity, 0) << "the status request at no parity";
    EXPECT_NE(wire()[goAt].line.parity, 0);

    // The last data frame is 0xA0 + 2 = 162 bytes with first byte 0x9F, since N is one less than
    // the 160 bytes it carries.
    const auto lastData = std::ranges::find_if(
        wire(), [](const auto& r) { return r.bytes.size() == 0xA0 + 2 && r.bytes[0] == 0x9F; });
    EXPECT_NE(lastData, wire().end()) << "the last chunk of 160 bytes, N = 0x9F";
    std::size_t dataFrames = 0;
    // Full frames are 258 bytes starting FF. 207 of them plus the last make the 208 chunks the
    // progress counts, that is 207 × 256 + 160 = 53152 data bytes.
    for (const auto& record : wire())
        if (record.bytes.size() == 258 && record.bytes[0] == 0xFF) ++dataFrames;
    EXPECT_EQ(dataFrames, 207u);

    // The label shows 13, the window is closed with its bar back at 0, Upgrade Mode is unticked
    // and the session is out of the bootloader and disarmed. The firmware controls are back on,
    // with polling.
    EXPECT_EQ(editor.label("firmwareVersion"), "Device Firmware: 13");
    EXPECT_FALSE(window().isVisible());
    EXPECT_EQ(progressBar()->value(), 0);
    EXPECT_FALSE(upgradeMode()->isChecked());
    EXPECT_FALSE(session().inBootloader());
    EXPECT_FALSE(session().bootloaderLinkArmed());
    EXPECT_FALSE(startFirmwareUpgrade()->isEnabled());
    EXPECT_TRUE(editor.button("Request")->isEnabled());
    EXPECT_TRUE(editor.button("Upload Selected")->isEnabled());
    EXPECT_TRUE(session().polling());
}

// Runs CompleteRun once per way, each named by its name field.
INSTANTIATE_TEST_SUITE_P(
    Ways, CompleteRun,
    ::testing::Values(
        UpgradeWay{"UpgradeModeOnALinkedPedal",
                   false,
                   // The whole-pedal backup (status, settings EEPROM), then bypass and entry.
                   {{0x02, 0x00},
                    {0x0C, 0x50, 0x00, 0x00, 0x00, 0x00},
                    {0x0D, 0x01},
                    {0x05, 0x00, 0x01, 0x02, 0x03, 0x04, 0x05, 0x06},
                    {0x7F}},
                   {kConnected}},
        UpgradeWay{"TickedBeforeLink",
                   true,
                   {{0x7F}},
                   {"Connection to bootloader succeeded, ready for firmware upgrade"}}),
    [](const auto& info) { return std::string(info.param.name); });

// One fault for the software bootloader to inject, paired with what the run's single message must
// contain.
struct RunFault {
    BootloaderFaultAction action;
    BootloaderStep step;
    BootloaderCommand command;
    // Counted from 0 among the steps it matches: 17 on the written data hits the 18th chunk, so
    // the message says "chunk 18 of 208".
    std::size_t occurrence;
    const char* named;           // what the one message names
    bool recordWritten = false;  // a fault at Go comes after the record
};

class FailedRun : public FirmwareUpgrade, public ::testing::WithParamInterface<RunFault> {};

TEST_P(FailedRun, StopsWithOneMessageNoRecordNoGoAndASecondRunSucceeds) {
    const RunFault& c = GetParam();
    enterUpgradeMode();
    dialogs().clear();
    editor.clearWire();
    // Injected after entry, so the handshake itself is unaffected.
    editor.pedal().injectBootloaderFault({c.action, c.step, c.command, c.occurrence});
    openWindowAndRun();

    // Exactly one message, which names the failed step and is not the completion text.
    ASSERT_EQ(dialogs().messages.size(), 1);
    const QString message = dialogs().messages.front();
    EXPECT_TRUE(message.contains(c.named)) << message.toStdString();
    EXPECT_FALSE(message.contains(kComplete));
    // The record and Go are sent only for the two Go faults, which come after the record.
    EXPECT_EQ(sent(kRecord13), c.recordWritten);
    EXPECT_EQ(sent({0x21, 0xDE}), c.recordWritten);
    // No status request follows a failed run. The backup's request was cleared from the log before
    // the run.
    EXPECT_FALSE(sent({0x02, 0x00}));
    // The button stays on and Upgrade Mode stays ticked, so the same window can retry, and the
    // label still reads 12.
    EXPECT_TRUE(upgradeButton()->isEnabled());
    EXPECT_TRUE(upgradeMode()->isChecked());
    EXPECT_EQ(editor.label("firmwareVersion"), "Device Firmware: 12");

    // The next click finishes the run: it reads what is in flash before it changes any.
    dialogs().clear();
    editor.clearWire();
    // The retry's first message is a read, so it looks at the flash before erasing or writing
    // anything, and the run then completes.
    upgradeButton()->click();
    ASSERT_FALSE(wire().empty());
    EXPECT_EQ(wire()[0].bytes, (Bytes{0x11, 0xEE})) << "the second run starts with a read";
    EXPECT_EQ(dialogs().messages, QStringList{kComplete});
    EXPECT_EQ(editor.label("firmwareVersion"), "Device Firmware: 13");
}

// Twelve faults: a NACK on written data, a silent write address, wrong read-back data, a NACK on
// the erase's data, and a NACK at each remaining command and address step of erase, write,
// read-back and Go, plus the read-back length.
INSTANTIATE_TEST_SUITE_P(
    Faults, FailedRun,
    ::testing::Values(
        RunFault{BootloaderFaultAction::Nack, BootloaderStep::Data, BootloaderCommand::WriteMemory,
                 17, "The written data of chunk 18 of 208 was not acknowledged"},
        RunFault{BootloaderFaultAction::Silence, BootloaderStep::Address,
                 BootloaderCommand::WriteMemory, 5, "The write address of chunk 6 of 208 got no answer"},
        RunFault{BootloaderFaultAction::WrongData, BootloaderStep::Data,
                 BootloaderCommand::WriteMemory, 40, "read-back data of chunk 41 of 208 differs"},
        RunFault{BootloaderFaultAction::Nack, BootloaderStep::Data, BootloaderCommand::Erase, 0,
                 "The erase of the flash was not acknowledged"},
        // A NACK at every other step of the run.
        RunFault{BootloaderFaultAction::Nack, BootloaderStep::Command, BootloaderCommand::Erase, 0,
                 "The erase command was not acknowledged"},
        RunFault{BootloaderFaultAction::Nack, BootloaderStep::Command,
                 BootloaderCommand::WriteMemory, 3, "The write command of chunk 4 of 208 was not"},
        RunFault{BootloaderFaultAction::Nack, BootloaderStep::Address,
                 BootloaderCommand::WriteMemory, 3, "The write address of chunk 4 of 208 was not"},
        RunFault{BootloaderFaultAction::Nack, BootloaderStep::Command,
                 BootloaderCommand::ReadMemory, 2, "The read-back command of chunk 3 of 208 was not"},
        RunFault{BootloaderFaultAction::Nack, BootloaderStep::Address,
                 BootloaderCommand::ReadMemory, 2, "The read-back address of chunk 3 of 208 was not"},
        RunFault{BootloaderFaultAction::Nack, BootloaderStep::Data, BootloaderCommand::ReadMemory,
                 2, "The read-back length of chunk 3 of 208 was not"},
        RunFault{BootloaderFaultAction::Nack, BootloaderStep::Command, BootloaderCommand::Go, 0,
                 "The start command was not acknowledged", true},
        RunFault{BootloaderFaultAction::Nack, BootloaderStep::Address, BootloaderCommand::Go, 0,
                 "The start address was not acknowledged", true}));

}  // namespace
}  // namespace pedal_test
