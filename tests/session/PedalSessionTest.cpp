// The session's state machine against the software pedal, in process: the line it
// leaves, the reads it makes, the one message a lost pedal gets, and what the windows
// stop showing when the pedal is gone.
#include <QProgressBar>
#include <QPushButton>
#include <QTest>
#include <span>

#include "PedalFixture.h"
#include "core/EffectCatalogue.h"
#include "link/BootloaderEntry.h"
#include "session/SessionTexts.h"
#include "firmware/FirmwareUpgradeDialog.h"
#include "sim/BootloaderFault.h"

namespace pedal_test {
namespace {

using varkunda::sim::BootloaderCommand;
using varkunda::sim::BootloaderFaultAction;
using varkunda::sim::BootloaderStep;
using State = PedalSession::State;

constexpr std::uint8_t kNoParity = 0;

// Two pedals on the bus: the first one is the one a test breaks, the second a healthy
// one that must link at once afterwards.
class Session : public ::testing::Test {
  protected:
    Session() : editor({Identity("P1", "Varkunda TZ5"), Identity("P2", "Varkunda TZ5")}) {}

    PedalSession& session() { return editor.session(); }
    ScriptedDialogs& dialogs() { return editor.editor.dialogs; }
    const auto& wire(std::size_t pedal = 0) { return editor.pedal(pedal).wireLog(); }

    // Links the pedal at `index` (of the two made) as a scan's Yes does.
    void linkPedal(std::size_t index) {
        const std::string serial = editor.pedal(index).identity().serialNumber;
        for (const auto& device : session().listDevices())
            if (device.serial == serial) session().offerDevice(device);
        ASSERT_EQ(session().identity().serial.toStdString(), serial);
        session().link();
    }
    // The pedal at `index` powered up with SHIFT held, linked the legacy way.
    void linkInBootloader(std::size_t index) {
        editor.pedal(index).replug(true);
        session().armBootloaderLink(true);
        linkPedal(index);
        ASSERT_EQ(session().state(), State::BootloaderConnected);
    }
    // The built-in image of the newest firmware, written through the session.
    varkunda::link::BootloaderResult upgrade(const varkunda::link::FirmwareUpgradeHooks& hooks = {}) {
        image_ = *editor.context().resources.find(QStringLiteral("Firmware_13"));
        const std::span<const std::uint8_t> bytes(
            reinterpret_cast<const std::uint8_t*>(image_.constData()),
            static_cast<std::size_t>(image_.size()));
        return session().runFirmwareUpgrade(bytes, 13, hooks);
    }
    // A healthy pedal links at once: on the normal line, and its state is read.
    void expectHealthyLinkReads(std::size_t index) {
        editor.clearWire();
        dialogs().clear();
        linkPedal(index);
        EXPECT_EQ(session().state(), State::Linked);
        ASSERT_FALSE(wire(index).empty());
        for (const auto& record : wire(index)) EXPECT_EQ(record.line.parity, kNoParity);
        EXPECT_EQ(editor.statusRequests(index), 1);
        EXPECT_EQ(editor.label("firmwareVersion"), "Device Firmware: 13");
        EXPECT_TRUE(dialogs().messages.isEmpty()) << dialogs().messages.join(" | ").toStdString();
    }

    PedalEditor editor;
    QByteArray image_;
};

TEST_F(Session, ALegacyLinkToARunningPedalPutsTheLineBackAndReadsIt) {
    session().armBootloaderLink(true);
    editor.clearWire();
    linkPedal(0);

    EXPECT_TRUE(dialogs().messages.contains(session_text::kBootloaderFailed));
    EXPECT_FALSE(session().bootloaderLinkArmed());
    EXPECT_EQ(session().state(), State::Linked);
    EXPECT_EQ(editor.statusRequests(0), 1);
    EXPECT_EQ(wire(0).back().line.parity, kNoParity);
}

TEST_F(Session, EveryLinkAfterALegacyLinkReadsThePedal) {
    linkInBootloader(0);
    EXPECT_EQ(editor.statusRequests(0), 0);  // a bootloader is not asked for its state
    session().unlink();

    editor.pedal(0).replug();  // the firmware runs again
    expectHealthyLinkReads(0);
    session().unlink();
    expectHealthyLinkReads(0);
}

TEST_F(Session, AnUpgradeCutOffByAnUnplugSaysOnceHowToRecoverAndAHealthyPedalLinksAtOnce) {
    linkInBootloader(0);
    editor.pedal(0).injectBootloaderFault(
        {BootloaderFaultAction::Unplug, BootloaderStep::Data, BootloaderCommand::WriteMemory, 3});
    dialogs().clear();

    EXPECT_TRUE(upgrade().has_value());

    EXPECT_FALSE(session().isLinked());
    EXPECT_FALSE(session().polling());
    EXPECT_EQ(dialogs().messages, QStringList{session_text::kDeviceLostInBootloader});
    EXPECT_EQ(editor.label("firmwareVersion"), "Device Firmware:");
    auto* upgradeButton = find::Button(editor.editor.app().firmwareUpgradeDialog(), "Upgrade Firmware");
    ASSERT_NE(upgradeButton, nullptr);
    EXPECT_FALSE(upgradeButton->isEnabled());
    expectHealthyLinkReads(1);
}

TEST_F(Session, AnUpgradeThatTheBootloaderRefusesLeavesItConnectedOnItsLine) {
    linkInBootloader(0);
    editor.pedal(0).injectBootloaderFault(
        {BootloaderFaultAction::Nack, BootloaderStep::Data, BootloaderCommand::WriteMemory, 2});

    EXPECT_TRUE(upgrade().has_value());

    // The pedal is still in its bootloader: the next run needs its line.
    EXPECT_EQ(session().state(), State::BootloaderConnected);
    EXPECT_TRUE(session().polling());
    session().unlink();
    expectHealthyLinkReads(1);
}

TEST_F(Session, ASuccessfulUpgradeEndsOnTheNormalLineAndReadsTheNewFirmware) {
    linkInBootloader(0);

    EXPECT_FALSE(upgrade().has_value());
    session().endUpgradeRun();

    EXPECT_EQ(session().state(), State::Linked);
    EXPECT_FALSE(session().bootloaderLinkArmed());
    EXPECT_EQ(wire(0).back().line.parity, kNoParity);
    EXPECT_EQ(editor.label("firmwareVersion"), "Device Firmware: 13");
}

TEST_F(Session, APedalUnpluggedDuringAStatusRequestGetsOneMessage) {
    linkPedal(0);
    dialogs().clear();
    editor.pedal(0).injectFault(varkunda::sim::Fault::UnplugAfterBytes, 2);

    EXPECT_EQ(session().requestStatus(), PedalSession::StatusEnd::Failed);

    EXPECT_EQ(dialogs().messages, QStringList{session_text::kDeviceLost});
    EXPECT_FALSE(session().isLinked());
    EXPECT_FALSE(session().polling());
}

TEST_F(Session, AnIdlePedalPulledOutIsNoticedByThePollWithinASecond) {
    linkPedal(0);
    dialogs().clear();
    ASSERT_TRUE(session().polling());

    editor.pedal(0).unplug();

    EXPECT_TRUE(QTest::qWaitFor([this] { return !session().isLinked(); }, 1000));
    EXPECT_EQ(dialogs().messages, QStringList{session_text::kDeviceLost});
    EXPECT_FALSE(session().polling());
    EXPECT_EQ(editor.label("deviceName"), "Varkunda TZ5");
}

TEST_F(Session, UnlinkLeavesNothingOfThePedalShown) {
    linkPedal(0);
    session().statusLine().show("Status: parameters sent");
    ASSERT_EQ(editor.label("firmwareVersion"), "Device Firmware: 13");

    session().unlink();

    EXPECT_EQ(editor.label("firmwareVersion"), "Device Firmware:");
    EXPECT_EQ(editor.label("algorithmVersion"), "Device Algorithm:");
    EXPECT_EQ(editor.label("status"), "Status: ");
    EXPECT_EQ(editor.label("deviceName"), "Varkunda TZ5");
    EXPECT_FALSE(editor.effects().holdsPedalValues());
}

}  // namespace
}  // namespace pedal_test
