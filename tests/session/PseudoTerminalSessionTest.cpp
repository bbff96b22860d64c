// The session against the software pedal's own program on a pseudo-terminal, as a
// player meets it: the pedal program killed (pulled out), a port another program holds,
// a healthy pedal linked after a bootloader that failed, and a slow pedal.
#include <gtest/gtest.h>

#ifdef VARKUNDA_PEDAL_SIM_PATH

#include <QFile>
#include <QTemporaryDir>
#include <QTest>
#include <memory>

#include "EditorHarness.h"
#include "PseudoTerminalPedal.h"
#include "core/BuiltinResources.h"
#include "link/backends/SerialPortD2xx.h"
#include "session/SessionTexts.h"

namespace {

using varkunda::link::PedalSimProcess;
using State = PedalSession::State;
using namespace std::chrono_literals;

// The editor on the serial ports with one port named on its command line: a link that a
// test points at one pedal program's terminal after another, as a player plugs one
// pedal in after another.
class OverPseudoTerminal : public ::testing::Test {
  protected:
    // Starts the editor with the named port on the terminal of `pedal`.
    void start(const PedalSimProcess& pedal) {
        ASSERT_FALSE(pedal.path().empty()) << "varkunda-pedal-sim printed no path";
        port_ = folder_.filePath(QStringLiteral("pedal")).toStdString();
        plugIn(pedal);
        backend_ = std::make_unique<varkunda::link::SerialPortD2xx>(
            varkunda::link::CreateQtSerialPortSystem(), port_);
        harness_ = std::make_unique<EditorHarness>(backend_.get());
        harness_->realTimeEnvironment = &environment_;
        harness_->start();
    }
    // The named port leads to the terminal of `pedal` from now on.
    void plugIn(const PedalSimProcess& pedal) {
        ASSERT_FALSE(pedal.path().empty()) << "varkunda-pedal-sim printed no path";
        QFile::remove(QString::fromStdString(port_));
        ASSERT_TRUE(QFile::link(QString::fromStdString(pedal.path()), QString::fromStdString(port_)));
    }
    // Links the named port as a scan's Yes does.
    void link() {
        for (const auto& device : session().listDevices())
            if (device.serial == port_) session().offerDevice(device);
        ASSERT_EQ(session().identity().serial.toStdString(), port_);
        session().link();
    }
    PedalSession& session() { return harness_->session(); }
    ScriptedDialogs& dialogs() { return harness_->dialogs; }
    QString firmwareLabel() { return harness_->label("firmwareVersion"); }

    QTemporaryDir folder_;
    std::string port_;
    varkunda::link::ShortPauseEnvironment environment_;
    std::unique_ptr<varkunda::link::SerialPortD2xx> backend_;
    std::unique_ptr<EditorHarness> harness_;
};

TEST_F(OverPseudoTerminal, APedalPulledOutWhileIdleIsNoticedWithinASecondAndTheEditorRests) {
    PedalSimProcess pedal;
    start(pedal);
    link();
    ASSERT_EQ(firmwareLabel(), "Device Firmware: 13");
    dialogs().clear();

    pedal.kill();
    EXPECT_TRUE(QTest::qWaitFor([this] { return !session().isLinked(); }, 1000));
    EXPECT_EQ(dialogs().messages, QStringList{session_text::kDeviceLost});
    EXPECT_EQ(firmwareLabel(), "Device Firmware:");

    // Nothing spins on the hung-up terminal: the process mostly sleeps.
    const auto cpuBefore = varkunda::link::ProcessCpuTime();
    QTest::qWait(500);
    EXPECT_LT(varkunda::link::ProcessCpuTime() - cpuBefore, 125ms);
}

TEST_F(OverPseudoTerminal, APortHeldByAnotherProgramIsNamedBusyNotDenied) {
    PedalSimProcess pedal;
    start(pedal);
    varkunda::link::SerialPortD2xx other(varkunda::link::CreateQtSerialPortSystem(), port_);
    varkunda::link::FtHandle held = 0;
    ASSERT_EQ(other.openBySerialNumber(port_, held), varkunda::link::ft::OK);

    link();

    EXPECT_FALSE(session().isLinked());
    ASSERT_EQ(dialogs().messages.size(), 1) << dialogs().messages.join(" | ").toStdString();
    EXPECT_TRUE(dialogs().messages.first().contains("is in use by another program"))
        << dialogs().messages.first().toStdString();
    EXPECT_FALSE(dialogs().messages.first().contains("dialout"));

    other.close(held);
    dialogs().clear();
    link();
    EXPECT_EQ(firmwareLabel(), "Device Firmware: 13");
}

// The status reply is read as it comes, not after a fixed pause; a pedal that thinks
// longer before it answers is still waited for, on the real clock.
TEST_F(OverPseudoTerminal, APedalThatAnswersAfter300MsStillLinks) {
    PedalSimProcess slow({QStringLiteral("--no-pacing"), QStringLiteral("--status-delay"),
                          QStringLiteral("300")});
    start(slow);
    link();
    EXPECT_EQ(session().state(), State::Linked);
    EXPECT_EQ(firmwareLabel(), "Device Firmware: 13");
    EXPECT_TRUE(dialogs().messages.isEmpty()) << dialogs().messages.join(" | ").toStdString();
}

TEST_F(OverPseudoTerminal, ALegacyLinkToARunningPedalLeavesALineTheNextPedalLinksOn) {
    PedalSimProcess running;
    PedalSimProcess healthy;
    start(running);
    session().armBootloaderLink(true);
    link();

    // One message for the one event, though the terminal refused the bootloader's parity.
    EXPECT_EQ(dialogs().messages, QStringList{session_text::kBootloaderFailed});
    EXPECT_EQ(session().state(), State::Linked);
    EXPECT_EQ(firmwareLabel(), "Device Firmware: 13");

    session().unlink();
    dialogs().clear();
    plugIn(healthy);
    link();
    EXPECT_EQ(firmwareLabel(), "Device Firmware: 13");
    EXPECT_TRUE(dialogs().messages.isEmpty()) << dialogs().messages.join(" | ").toStdString();
}

TEST_F(OverPseudoTerminal, AnUpgradeCutOffByAnUnplugLeavesALineTheNextPedalLinksOn) {
    PedalSimProcess inBootloader({QStringLiteral("--no-pacing"), QStringLiteral("--bootloader")});
    PedalSimProcess healthy;
    start(inBootloader);
    session().armBootloaderLink(true);
    link();
    ASSERT_EQ(session().state(), State::BootloaderConnected);
    dialogs().clear();

    const QByteArray image = *harness_->context().resources.find(QStringLiteral("Firmware_13"));
    varkunda::link::FirmwareUpgradeHooks hooks;
    hooks.written = [&](std::size_t done, std::size_t) {
        if (done == 5) inBootloader.kill();
    };
    const auto result = session().runFirmwareUpgrade(
        {reinterpret_cast<const std::uint8_t*>(image.constData()),
         static_cast<std::size_t>(image.size())},
        13, hooks);

    EXPECT_TRUE(result.has_value());
    EXPECT_FALSE(session().isLinked());
    EXPECT_EQ(dialogs().messages, QStringList{session_text::kDeviceLostInBootloader});

    dialogs().clear();
    plugIn(healthy);
    link();
    EXPECT_EQ(session().state(), State::Linked);
    EXPECT_EQ(firmwareLabel(), "Device Firmware: 13");
    EXPECT_TRUE(dialogs().messages.isEmpty()) << dialogs().messages.join(" | ").toStdString();
}

}  // namespace

#endif  // VARKUNDA_PEDAL_SIM_PATH
