// The status request as the main window makes and shows it, against the software pedal.
#include <gtest/gtest.h>

#include <QRadioButton>
#include <QTest>

#include "ControlStates.h"
#include "PedalFixture.h"
#include "console/ConsoleWindow.h"
#include "core/EffectCatalogue.h"
#include "effects/ArcDial.h"
#include "firmware/FirmwareCommands.h"
#include "link/D2xxAccess.h"
#include "link/Transport.h"
#include "protocol/HexText.h"

using namespace pedal_test;
using varkunda::sim::Fault;

namespace {

// This is the message expected when the pedal's algorithm is older than required or unreadable.
// The unreadable-algorithm case below reuses it as the second half of a longer message.
const QString kAlgorithmMessage =
    "Upload the latest version of Varkunda TZ5 algorithm:\r\nUpload Varkunda TZ5 0014";
const QString kLowRange = "Low: Bass Guitar, Baritone, tuned down guitar etc.";

// Copies the simulated pedal's identity, changes the firmware and algorithm, and writes it back.
// The default algorithm 14 keeps the algorithm current. The change shows only in the next status
// reply, so tests call this before linking or before clicking Request.
void SetFirmware(varkunda::sim::PedalSimulator& pedal, std::uint8_t firmware,
                 std::uint16_t algorithm = 14) {
    auto identity = pedal.identity();
    identity.firmware = firmware;
    identity.algorithmNumber = algorithm;
    pedal.setIdentity(identity);
}

// Finds the dry dial by object name inside the effect window; the tests use it to make a change
// that must be sent to the pedal.
ArcDial* DryDial(PedalEditor& pedal) { return find::Child<ArcDial>(pedal.effects(), "dialDry"); }

TEST(StatusRequestWindow, AcceptedReplySelectsTheEffectOpensTheWindowAndAppliesTheReaders) {
    PedalEditor pedal;
    pedal.pedal().state().midiChannel = 5;
    pedal.pedal().state().storeBypassStatus = 1;
    pedal.pedal().state().footswitchMode = 2;
    pedal.pedal().state().parameters[3] = 0x12345678;
    // The mark limits consoleSinceMark to lines printed from the link onward, so earlier start-up
    // lines cannot satisfy the checks.
    pedal.markConsole();

    pedal.link();

    const QStringList log = pedal.consoleSinceMark();
    const QStringList shown = {"Firmware Version: 13", "Algorithm version: 0014",
                               "Current device firmware: 13", "Most recent firmware: 13",
                               "Effect Number: 00"};
    const qsizetype first = log.indexOf(shown[0]);
    ASSERT_GE(first, 0);
    // The five lines must appear together and in this order, starting at the first one; mid
    // compares the whole run, not just membership.
    EXPECT_EQ(log.mid(first, shown.size()), shown);
    EXPECT_TRUE(log.contains("efx index :0"));
    EXPECT_TRUE(log.contains("selected effect name: Varkunda TZ5 0014"));
    EXPECT_TRUE(log.contains("MIDI channel: 5"));
    EXPECT_EQ(pedal.effectList()->currentRow(), 0);
    EXPECT_EQ(pedal.editor.app().catalogue().loadedName(), "Varkunda TZ5 0014");
    EXPECT_TRUE(pedal.effects().isVisible());
    // Channel 5 from the pedal checks its own item and leaves OMNI unchecked, so applying the
    // reply also clears the other channel marks.
    EXPECT_TRUE(pedal.midiChannelItem(5)->isChecked());
    EXPECT_FALSE(pedal.midiChannelItem(0)->isChecked());
    EXPECT_TRUE(pedal.item("Store Bypass Status")->isChecked());
    EXPECT_FALSE(pedal.item("Do Not Store Bypass Status")->isChecked());
    EXPECT_TRUE(pedal.session().polling());
    EXPECT_TRUE(pedal.editor.dialogs.shown.isEmpty());
    // The effect window's readers ran around the main window's, in the reply's order.
    EXPECT_TRUE(
        find::Child<QRadioButton>(pedal.effects(), "chkChangePresetShortPress")->isChecked());
    // The footswitch, MIDI and parameter lines must come after the version block and in this
    // order, which fixes the order in which the readers run. The parameter set earlier shows up in
    // hexadecimal as the last of the three.
    const qsizetype footswitch = log.indexOf("Footswitch Mode: 2");
    const qsizetype midi = log.indexOf("MIDI channel: 5");
    const qsizetype parameter = log.indexOf("Sub -2: \t12345678");
    EXPECT_TRUE(first < footswitch && footswitch < midi && midi < parameter)
        << footswitch << " " << midi << " " << parameter;
}

// While the Request button's request waits, the effect window takes no input, so
// nothing the reply sets is echoed to the pedal; afterwards it sends again.
TEST(StatusRequestWindow, RequestButtonHoldsTheEffectWindowQuietUntilTheReplyIsApplied) {
    PedalEditor pedal;
    pedal.link();
    std::optional<bool> windowEnabledDuringWait;
    // The link layer calls this hook while it waits for the reply. Only the first call is
    // recorded, which is the window state while the request is still outstanding.
    pedal.editor.linkEnvironment.onProcessEvents = [&] {
        if (!windowEnabledDuringWait) windowEnabledDuringWait = pedal.effects().isEnabled();
    };
    pedal.clearWire();

    pedal.button("Request")->click();
    // The hook captures locals by reference, so it is cleared before any later wait can call it.
    pedal.editor.linkEnvironment.onProcessEvents = nullptr;

    // Comparing the optional with false also fails if the hook never ran, since an empty optional
    // is not equal to false.
    EXPECT_EQ(windowEnabledDuringWait, false);
    // Only the request bytes went out, so the values the reply set in the effect window were not
    // echoed back to the pedal.
    EXPECT_EQ(pedal.wire(), Bytes({0x02, 0x00}));
    EXPECT_TRUE(pedal.effects().isEnabled());
    pedal.clearWire();
    DryDial(pedal)->setAngle(DryDial(pedal)->angle() + 30);
    pedal.effects().flushPendingChanges();
    ASSERT_EQ(pedal.pedal().wireLog().size(), 1u);
    // A single seven-byte write after the dial change shows the effect window sends again once the
    // reply has been applied.
    EXPECT_EQ(pedal.pedal().wireLog()[0].bytes.size(), 7u);
}

// The poll goes on with the gate closed, so the pedal is still heard (and a lost one
// noticed).
TEST(StatusRequestWindow, OldFirmwareShowsBothMessagesAndSwitchesTheDeviceControlsOff) {
    PedalEditor pedal;
    pedal.link();
    ASSERT_TRUE(pedal.effects().isVisible());
    // The pedal is linked with current firmware first, so the effect window is open; only the
    // later Request sees the older firmware.
    SetFirmware(pedal.pedal(), 12);

    pedal.button("Request")->click();

    ASSERT_EQ(pedal.editor.dialogs.messages.size(), 2);
    EXPECT_EQ(pedal.editor.dialogs.messages[0],
              "A firmware upgrade is required. Upgrade to Firmware 13");
    EXPECT_EQ(pedal.editor.dialogs.messages[1],
              "If current firmware is below 9 follow legacy firmware upgrade mode:\r\n"
              "1) close editor application and disconnect pedal from USB\r\n"
              "2) hold shift button while connecting pedal to USB\r\n"
              "3) start application, check Upgrade Mode in Firmware Upgrade menu\r\n"
              "4) click Link under Connection menu\r\n"
              "5) go to Firmware Upgrade menu again and select Start Firmware Upgrade\r\n\r\n"
              "If current firmware is 9 or above go to Firmware Upgrade menu and follow "
              "instructions.");
    EXPECT_EQ(pedal.label("firmwareVersion"), "Device Firmware: 12");
    // The whole map of enabled states is compared, so any control left on beyond these three fails
    // the test.
    EXPECT_EQ(EnabledControls(pedal.main()),
              OnlyEnabled({"Unlink", "Upgrade Mode", "Erase Settings"}, pedal.main()));
    EXPECT_FALSE(pedal.effects().isVisible());
    EXPECT_TRUE(pedal.session().polling());
}

TEST(StatusRequestWindow, OldAlgorithmAsksForTheUploadAndLeavesUploadEnabled) {
    PedalEditor pedal;
    // Firmware is current but the algorithm is one below the required 14, so only the algorithm
    // check fails.
    SetFirmware(pedal.pedal(), 13, 13);

    pedal.link();

    EXPECT_EQ(pedal.editor.dialogs.messages, QStringList({kAlgorithmMessage}));
    EXPECT_EQ(pedal.label("algorithmVersion"), "Device Algorithm: 0013");
    // Upload Selected and the effect list stay enabled so the user can upload the newer algorithm.
    // The other main buttons stay off until the algorithm is current.
    EXPECT_TRUE(pedal.button("Upload Selected")->isEnabled());
    EXPECT_TRUE(pedal.effectList()->isEnabled());
    for (const char* caption :
         {"Request", "Save Parameters", "Assign", "Set Footswitch Mode", "Set Tuning"})
        EXPECT_FALSE(pedal.button(caption)->isEnabled()) << caption;
    EXPECT_EQ(pedal.editor.app().catalogue().loadedName(), "Varkunda TZ5 0014");
    EXPECT_FALSE(pedal.effects().isVisible());
    EXPECT_TRUE(pedal.session().polling());
}

// Bytes the software pedal never sends by itself, as a pedal with other firmware might.
struct OddReplyCase {
    const char* name;
    // Maps positions in the status reply to byte values that replace what the simulated pedal
    // would send there.
    std::map<std::size_t, std::uint8_t> overrides;
    QStringList messages;
};

class OddStatusReply : public ::testing::TestWithParam<OddReplyCase> {};

TEST_P(OddStatusReply, SelectsNothingItCannotReadAndSaysSo) {
    const OddReplyCase& c = GetParam();
    PedalEditor pedal;
    pedal.pedal().state().midiChannel = 3;
    pedal.pedal().overrideStatusNumbers(c.overrides);

    pedal.link();

    // The messages are compared as a whole list, so both their order and the absence of any extra
    // dialog are checked.
    EXPECT_EQ(pedal.editor.dialogs.messages, c.messages);
    EXPECT_EQ(pedal.effectList()->currentRow(), -1);
    EXPECT_FALSE(pedal.effects().isVisible());
    EXPECT_TRUE(pedal.editor.app().catalogue().loadedName().isEmpty());
}

// The name generator turns each case's name into its test name. gtest accepts only letters, digits
// and underscores there, so the case names must stay in that form. In the combined case, the
// algorithm message comes before the effect message.
INSTANTIATE_TEST_SUITE_P(
    Bytes, OddStatusReply,
    ::testing::Values(
        OddReplyCase{"EffectNumberWithHexLetter",
                     {{3, 0x0A}},
                     {"The pedal reports effect number 0A, which is not in the effect list: no "
                      "effect was selected."}},
        OddReplyCase{"EffectNumberBeyondTheList",
                     {{3, 0x05}},
                     {"The pedal reports effect number 05, which is not in the effect list: no "
                      "effect was selected."}},
        OddReplyCase{"AlgorithmWithHexLetterAndEffectBeyondTheList",
                     {{2, 0x1A}, {3, 0x05}},
                     {"The pedal's algorithm version \"001A\" is not a version number this "
                      "editor can read.\r\n" +
                          kAlgorithmMessage,
                      "The pedal reports effect number 05, which is not in the effect list: no "
                      "effect was selected."}}),
    [](const auto& info) { return std::string(info.param.name); });

// An effect number outside the list still lets the pedal-wide settings apply: the MIDI channel and
// instrument range get their checks, Request stays enabled and polling goes on.
TEST(StatusRequestWindow, UnknownEffectStillShowsThePedalWideSettingsAndRunsOn) {
    PedalEditor pedal;
    pedal.pedal().state().midiChannel = 3;
    pedal.pedal().state().instrumentRange = 186;
    pedal.pedal().overrideStatusNumbers({{3, 0x0A}});
    pedal.link();
    EXPECT_TRUE(pedal.midiChannelItem(3)->isChecked());
    EXPECT_TRUE(pedal.item(kLowRange)->isChecked());
    EXPECT_TRUE(pedal.button("Request")->isEnabled());
    EXPECT_TRUE(pedal.session().polling());
}

// An algorithm value that cannot be read as a number is shown raw and handled like an outdated
// one. The effect is still selected, Upload Selected is enabled and Request is disabled.
TEST(StatusRequestWindow, UnreadableAlgorithmIsTreatedAsOneToReplace) {
    PedalEditor pedal;
    pedal.pedal().overrideStatusNumbers({{2, 0x1A}});
    pedal.link();
    EXPECT_EQ(pedal.label("algorithmVersion"), "Device Algorithm: 001A");
    EXPECT_EQ(pedal.effectList()->currentRow(), 0);
    EXPECT_TRUE(pedal.button("Upload Selected")->isEnabled());
    EXPECT_FALSE(pedal.button("Request")->isEnabled());
    EXPECT_TRUE(pedal.session().polling());
}

struct FaultCase {
    const char* name;
    Fault fault;
    // For the short reply, the count is the number of reply numbers delivered, as the "40 of 102"
    // message shows; silence needs none.
    std::size_t count;
    QString message;
};

class FailedStatusRequest : public ::testing::TestWithParam<FaultCase> {};

// A request that gets no complete reply shows why once and leaves the window as the
// last good reply left it.
TEST_P(FailedStatusRequest, ShowsOneMessageAndLeavesTheWindowAsItWas) {
    const FaultCase& c = GetParam();
    PedalEditor pedal;
    pedal.link();
    MainWindow& main = pedal.main();
    pedal.midiChannelItem(0)->setChecked(false);  // a re-applied reply would check OMNI
    // Lowering the firmware means a reply that was wrongly applied would change the label to 12
    // and switch controls off. The unchanged label and states therefore prove that nothing from
    // the failed reply was applied.
    SetFirmware(pedal.pedal(), 12);
    pedal.pedal().injectFault(c.fault, c.count);
    // Snapshotting after the fault is injected and before the click lets the final comparison show
    // that every control got back exactly this state.
    const ControlStates before = EnabledControls(main);
    pedal.markConsole();
    pedal.clearWire();

    pedal.button("Request")->click();

    EXPECT_EQ(pedal.editor.dialogs.messages, QStringList({c.message}));
    EXPECT_EQ(pedal.wire(), Bytes({0x02, 0x00}));
    EXPECT_EQ(pedal.label("firmwareVersion"), "Device Firmware: 13");
    EXPECT_EQ(pedal.label("algorithmVersion"), "Device Algorithm: 0014");
    EXPECT_FALSE(pedal.midiChannelItem(0)->isChecked());
    // No version or MIDI lines may be printed, because printing them is part of applying a reply.
    for (const QString& line : pedal.consoleSinceMark())
        EXPECT_FALSE(line.startsWith("Firmware Version") || line.startsWith("MIDI channel"))
            << line.toStdString();
    EXPECT_EQ(EnabledControls(main), before);
    EXPECT_TRUE(pedal.effects().isVisible());
    EXPECT_TRUE(pedal.session().polling());
    EXPECT_TRUE(pedal.effects().isEnabled());
}

// Each fault comes with the one message it must produce; the name generator gives each case a
// readable test name.
INSTANTIATE_TEST_SUITE_P(
    Faults, FailedStatusRequest,
    ::testing::Values(FaultCase{"ShortReply", Fault::ShortReply, 40,
                                "The pedal's status reply was incomplete (40 of 102 numbers)."},
                      FaultCase{"Silence", Fault::Silence, 0,
                                "The pedal did not answer the status request in time."}),
    [](const auto& info) { return std::string(info.param.name); });

// The numbers of the lost pedal's last reply are not shown as if they were current.
TEST(StatusRequestWindow, UnpluggedPedalGivesOneMessage) {
    PedalEditor pedal;
    pedal.link();
    // With USB error reports off, the expected single dialog is the disconnection message and not
    // a low-level error.
    pedal.session().access().ErrorReportsOn = false;
    pedal.pedal().unplug();
    pedal.button("Request")->click();
    // Losing the pedal is said once, whatever the request itself ran into.
    EXPECT_EQ(pedal.editor.dialogs.messages,
              QStringList({"The Varkunda TZ5 was disconnected. Plug it in again and choose "
                           "Connection > Scan."}));
    EXPECT_FALSE(pedal.session().isLinked());
    EXPECT_FALSE(pedal.button("Request")->isEnabled());
    // The labels drop back to their bare captions, so the lost pedal's last versions are no longer
    // shown.
    EXPECT_EQ(pedal.label("firmwareVersion"), "Device Firmware:");
    EXPECT_EQ(pedal.label("algorithmVersion"), "Device Algorithm:");
}

// Searches the firmware commands' child actions by text, since this is an action and not the main
// window's button. If none matches, it records a non-fatal failure and returns null.
QAction* UploadSelectedAction(PedalEditor& pedal) {
    for (QAction* action : pedal.editor.app().firmware().findChildren<QAction*>())
        if (action->text() == "Upload Selected") return action;
    ADD_FAILURE() << "no Upload Selected action";
    return nullptr;
}

// Clicks that would start another exchange do nothing while a request waits, and the
// controls get back exactly the states they had.
TEST(StatusRequestWindow, NoSecondExchangeStartsWhileARequestWaits) {
    PedalEditor pedal;
    pedal.link();
    MainWindow& main = pedal.main();
    ConsoleWindow& console = pedal.editor.console();
    QPushButton* readEeprom = find::Button(console, "Read E2P");
    QPushButton* eraseEeprom = find::Button(console, "Erase E2P");
    // These two states are the opposite of what they would otherwise be, so the final comparison
    // cannot pass merely because the controls fell back to their defaults.
    pedal.item("Start Firmware Upgrade")->setEnabled(true);  // states the exchange must give back
    UploadSelectedAction(pedal)->setEnabled(false);
    // Silence keeps the request waiting until its timeout, which gives the hook a wait during
    // which to try other exchanges.
    pedal.pedal().injectFault(Fault::Silence);
    const ControlStates before = EnabledControls(main);
    pedal.clearWire();
    bool clicked = false;
    ControlStates during;
    bool runningDuring = false, consoleToolsDuring = true, effectWindowDuring = true;
    pedal.editor.linkEnvironment.onProcessEvents = [&] {
        // The guard makes the hook act only once. It also stops re-entry, because the clicks
        // inside the hook can themselves process events.
        if (clicked) return;
        clicked = true;
        during = EnabledControls(main);
        runningDuring = pedal.session().exchangeRunning();
        effectWindowDuring = pedal.effects().isEnabled();
        consoleToolsDuring = readEeprom->isEnabled() || eraseEeprom->isEnabled();
        // Each of these attempts would start another exchange. The single request on the wire, the
        // single message and the empty question list checked below show that none of them did.
        pedal.button("Request")->click();
        for (const char* caption : {"Link", "Scan", "Unlink", "Erase Settings", "Upgrade Mode"})
            pedal.item(caption)->trigger();
        QListWidget* list = pedal.effectList();
        // The click lands on the centre of the first effect row through the viewport, where list
        // items receive mouse input.
        QTest::mouseClick(list->viewport(), Qt::LeftButton, {},
                          list->visualItemRect(list->item(0)).center());
    };

    pedal.button("Request")->click();
    pedal.editor.linkEnvironment.onProcessEvents = nullptr;

    ASSERT_TRUE(clicked);
    EXPECT_TRUE(runningDuring);
    EXPECT_FALSE(consoleToolsDuring);
    EXPECT_FALSE(effectWindowDuring);
    for (const char* name :
         {"Request", "Link", "Scan", "Unlink", "Effect list", "Upload Selected",
          "Load Effect From File", "Upgrade Mode", "Start Firmware Upgrade", "Save Preset",
          "Load Preset", "Erase Settings", "MIDI", "Bypass Status", "Upload Tuning Data"})
        EXPECT_FALSE(during.at(name)) << name;
    EXPECT_EQ(pedal.wire(), Bytes({0x02, 0x00}));
    // The one message is the request's own timeout; none of the blocked attempts added another.
    EXPECT_EQ(pedal.editor.dialogs.messages.size(), 1);
    EXPECT_TRUE(pedal.editor.dialogs.questions.isEmpty());
    EXPECT_TRUE(pedal.session().isLinked());
    EXPECT_EQ(EnabledControls(main), before);
    EXPECT_TRUE(readEeprom->isEnabled());
    EXPECT_TRUE(pedal.effects().isEnabled());
    // The dial is checked on its own, separately from the window, so re-enabling the window also
    // restored input to its controls.
    EXPECT_TRUE(DryDial(pedal)->isEnabled());
    EXPECT_FALSE(pedal.session().exchangeRunning());
}

// A dial change still waiting for the effect window's send timer goes out before the
// request, not inside its wait, where the request's purge could cut it.
TEST(StatusRequestWindow, PendingDialChangeIsSentBeforeTheRequest) {
    PedalEditor pedal;
    pedal.link();
    pedal.clearWire();
    QTimer* sendTimer = find::Child<QTimer>(pedal.effects(), "sendTimer");
    DryDial(pedal)->setAngle(DryDial(pedal)->angle() + 30);
    // The dial change is only queued at this point, waiting for the send timer, which must still
    // be running for the test to mean anything.
    ASSERT_TRUE(sendTimer->isActive());

    pedal.button("Request")->click();

    const auto& writes = pedal.pedal().wireLog();
    ASSERT_EQ(writes.size(), 2u);
    EXPECT_EQ(writes[0].bytes.size(), 7u);
    EXPECT_EQ(writes[0].bytes[0], 0x01);
    // The dial's write goes out first and the request second, so the request's wait never holds
    // the queued change.
    EXPECT_EQ(writes[1].bytes, Bytes({0x02, 0x00}));
    // Flushing the pending change before the request also stops the send timer, so the change
    // cannot be sent a second time.
    EXPECT_FALSE(sendTimer->isActive());
    EXPECT_TRUE(pedal.editor.dialogs.shown.isEmpty());
}

// What the pedal sends unasked reaches the console through the poll; a dump of its
// EEPROM arrives as one block of lines.
TEST(StatusRequestWindow, ReplyTimerLogsAnEepromDump) {
    PedalEditor pedal;
    pedal.link();
    pedal.markConsole();
    // The command is sent straight through the transport, so its reply arrives without a request
    // waiting for it and only the poll can pick it up.
    ASSERT_TRUE(pedal.session().transport().Send("0C5000000000").ok());

    pedal.session().recheckDevices();  // one poll while linked

    const QStringList log = pedal.consoleSinceMark();
    const auto eeprom = pedal.pedal().eeprom(0x50);
    ASSERT_EQ(eeprom.size(), 16384u);
    // That is one header line plus one line per byte. The header reports 16385, one more than the
    // 16384 bytes listed.
    ASSERT_EQ(log.size(), 1 + 16384);
    EXPECT_EQ(log[0], "num of bytes read: 16385");
    // Each byte line is its index in decimal, a colon, and the byte in the protocol's hex form.
    EXPECT_EQ(log[1], "0: " + QString::fromStdString(varkunda::protocol::HexByte(eeprom[0])));
    EXPECT_EQ(log.last(),
              "16383: " + QString::fromStdString(varkunda::protocol::HexByte(eeprom.back())));
    EXPECT_TRUE(pedal.editor.dialogs.shown.isEmpty());
}

}  // namespace
