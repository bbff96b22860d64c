/*
 * Checks how the link layer lists devices, opens one by serial number and runs the bootloader
 * handshake, all against FakeD2xx through the LinkFixture's driver, access and transport. Each
 * test first scripts the fake: the devices it lists, the driver calls that fail, and the bytes it
 * queues after a write. It then compares the fake's recorded calls, in order, with the log lines
 * and reports the fixture collects. A failing entry maps a driver call name to the status that
 * call returns, until the map is reassigned or cleared.
 */
#include <gtest/gtest.h>

#include "FakeD2xx.h"
#include "LinkFixture.h"
#include "link/DeviceLink.h"

using namespace varkunda::link;
using varkunda::link::testing::FailedCall;
using varkunda::link::testing::FakeD2xx;

namespace {

class DeviceLinkTest : public varkunda::link::testing::LinkFixture<FakeD2xx> {
  protected:
    // Every test starts from the normal line settings, so any parity change seen later comes from
    // the handshake itself.
    DeviceLinkTest() { access.SetLineParameters(LineMode::NormalLine); }
};

TEST_F(DeviceLinkTest, ListsEveryDeviceInIndexOrderWithoutCarryingTextsOver) {
    driver.devices = {{"VK0001", "Varkunda TZ5"}, {"FT55AB", "USB Serial"}};
    std::vector<FoundDevice> found = ListDevices(access);
    ASSERT_EQ(found.size(), 2u);
    EXPECT_EQ(found[0].serial, "VK0001");
    EXPECT_EQ(found[1].description, "USB Serial");

    // The same two devices are listed again with listSerialNumber failing, so entry 1 must carry
    // that status and an empty serial while still keeping its description.
    driver.failing = {{"listSerialNumber", ft::DEVICE_NOT_FOUND}};
    found = ListDevices(access);
    ASSERT_EQ(found.size(), 2u);
    EXPECT_EQ(found[1].serialStatus, ft::DEVICE_NOT_FOUND);
    EXPECT_EQ(found[1].serial, "");  // not the description listed just before
    EXPECT_EQ(found[1].description, "USB Serial");
}

TEST_F(DeviceLinkTest, OpenSetsTheLineAndTheLatencyTimerAndLogsTheHandleAndBaudRate) {
    const LinkOpenResult result = OpenDeviceLink(transport, "VK0001", false);
    EXPECT_TRUE(result.opened());
    EXPECT_FALSE(result.bootloaderAnswer);
    EXPECT_EQ(driver.openedSerial, "VK0001");
    // Exactly these four driver calls are made, in this order. No handshake call follows because
    // the third argument is false.
    EXPECT_EQ(driver.calls,
              (std::vector<std::string>{"open", "setBaudRate", "setDataCharacteristics",
                                        "setLatencyTimer"}));
    EXPECT_EQ(driver.latencyTimer, kEditorLatencyTimerMs);
    EXPECT_EQ(lines, (std::vector<std::string>{"serial number: VK0001", "FT_HANDLE: 0x00001234",
                                               "direct baud rate = 115200"}));
}

// A bridge that keeps its own timer is slower, not broken: one log line, no report.
TEST_F(DeviceLinkTest, ALatencyTimerTheBridgeRefusesStillLinks) {
    // Both an unsupported status and an I/O error from setLatencyTimer are tolerated. lines is
    // cleared on each pass so that back() is this pass's log line.
    for (const FtStatus refusal : {ft::NOT_SUPPORTED, ft::IO_ERROR}) {
        SCOPED_TRACE(refusal);
        lines.clear();
        driver.failing = {{"setLatencyTimer", refusal}};
        const LinkOpenResult result = OpenDeviceLink(transport, "VK0001", false);
        EXPECT_TRUE(result.opened());
        EXPECT_EQ(lines.back(), "Latency timer left as it was (FT_SetLatencyTimer status " +
                                    std::to_string(refusal) + "): short answers may come later");
    }
    // This is checked after both passes: even IO_ERROR from the latency timer is neither reported
    // nor taken as a device loss.
    EXPECT_TRUE(reports.empty());
    EXPECT_FALSE(access.DeviceLoss());
}

TEST_F(DeviceLinkTest, AFailedOpenSetsNothingAndSkipsTheHandshake) {
    driver.failing = {{"open", ft::DEVICE_NOT_FOUND}};
    const LinkOpenResult result = OpenDeviceLink(transport, "VK0001", true);
    EXPECT_FALSE(result.opened());
    EXPECT_FALSE(result.bootloaderConnected());
    // With the open failing and the handshake requested, no line setting and no handshake call
    // follows the open.
    EXPECT_EQ(driver.calls, std::vector<std::string>{"open"});
    const LinkError openFailed =
        FailedCall("Open_USB_Device_By_Serial_Number", ft::DEVICE_NOT_FOUND);
    // The same failure goes once to the reporter and into the result.
    EXPECT_EQ(reports, std::vector<LinkError>{openFailed});
    EXPECT_EQ(result.error, openFailed);
}

TEST_F(DeviceLinkTest, TheBootloaderHandshakeSwitchesToEvenParityAndReadsTheAck) {
    // The fake answers only a write of the single sync byte, queuing 0x79 for reading; any other
    // write gets nothing back.
    driver.onWrite = [this](const std::vector<std::uint8_t>& bytes) {
        if (bytes == std::vector<std::uint8_t>{kBootloaderSync}) driver.queued.push_back(0x79);
    };
    const LinkOpenResult result = OpenDeviceLink(transport, "VK0001", true);
    EXPECT_TRUE(result.bootloaderConnected());
    // After the handshake returns, the line stays on even parity.
    EXPECT_EQ(access.LineParity, ft::PARITY_EVEN);
    EXPECT_EQ(lines.back(), "direct received Byte: 79");

    // A port that cannot carry parity (a pseudo-terminal) still gets the sync.
    driver.failing = {{"setDataCharacteristics", ft::INVALID_PARAMETER}};
    // Called on its own, BootloaderHandshake returns the answer as hex text, even though the
    // parity change was refused and reported.
    EXPECT_EQ(BootloaderHandshake(transport), "79");
    EXPECT_EQ(reports, std::vector<LinkError>{
                           FailedCall("FT_SetDataCharacteristics", ft::INVALID_PARAMETER)});
    driver.failing.clear();

    // Some parts send 0x00 before their answer, with it or a moment later.
    for (const bool later : {false, true}) {
        driver.onWrite = [this, later](const std::vector<std::uint8_t>& bytes) {
            if (bytes != std::vector<std::uint8_t>{kBootloaderSync}) return;
            driver.queued.push_back(0x00);
            if (!later) driver.queued.push_back(0x79);
        };
        // In the later case 0x79 arrives only during the handshake's sleep, so after a leading
        // 0x00 the handshake must wait and read again rather than stop.
        if (later) environment.onSleep = [this](std::chrono::milliseconds) { driver.queued.push_back(0x79); };
        EXPECT_EQ(BootloaderHandshake(transport), "79") << later;
        environment.onSleep = nullptr;
    }

    driver.onWrite = nullptr;  // a pedal running its normal firmware stays silent
    // With nothing queued the result is an empty string, logged with nothing after the colon.
    EXPECT_EQ(BootloaderHandshake(transport), "");
    EXPECT_EQ(lines.back(), "direct received Byte: ");
    EXPECT_EQ(access.LineParity, ft::PARITY_EVEN);
}

// A line that could not be set to the pedal's settings would garble every message.
TEST_F(DeviceLinkTest, ALineWhoseSettingsFailIsClosedAndNotLinked) {
    // Each pass fails one line setter. calls and lines are cleared per pass but reports is not, so
    // the final check sees both failures in loop order.
    for (const char* setter : {"setBaudRate", "setDataCharacteristics"}) {
        SCOPED_TRACE(setter);
        driver.calls.clear();
        lines.clear();
        driver.failing = {{setter, ft::INVALID_PARAMETER}};

        const LinkOpenResult result = OpenDeviceLink(transport, "VK0001", true);

        EXPECT_FALSE(result.opened());
        ASSERT_TRUE(result.error);
        EXPECT_EQ(result.error->kind, LinkErrorKind::LineSettingsFailed);
        EXPECT_EQ(result.error->driverStatus, ft::INVALID_PARAMETER);
        // Close is the last driver call, so a failed setting never leaves the device open.
        EXPECT_EQ(driver.calls.back(), "close");
        EXPECT_FALSE(result.bootloaderAnswer) << "no handshake on a closed line";
        // The handle and baud-rate lines seen on a good open are absent here.
        EXPECT_EQ(lines, std::vector<std::string>{"serial number: VK0001"});
    }
    EXPECT_EQ(reports, (std::vector<LinkError>{
                           FailedCall("FT_SetBaudRate", ft::INVALID_PARAMETER),
                           FailedCall("FT_SetDataCharacteristics", ft::INVALID_PARAMETER)}));
}

}  // namespace
