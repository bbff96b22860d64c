#include <gtest/gtest.h>

// Built where the stand-in library is built.
#ifdef VARKUNDA_FTD2XX_STANDIN_PATH

#include <QLibrary>

#include "link/StatusRequest.h"
#include "link/backends/VendorD2xx.h"
#include "sim/PedalSimulator.h"

using namespace varkunda::link;

namespace {

// The loader against the stand-in library, whose D2XX calls are served by a software
// pedal; VarkundaStandin_Pedal gives that pedal for checks of what it received.
TEST(VendorD2xxOnStandIn, ListsOpensAndRoundTripsTheStatus) {
    const VendorLoad loaded = VendorD2xx::Load(VARKUNDA_FTD2XX_STANDIN_PATH);
    ASSERT_NE(loaded.library, nullptr) << (loaded.error ? loaded.error->detail : "");
    VendorD2xx* vendor = loaded.library.get();
    // A second handle on the same library path gives the test-only export. The first test's checks
    // of hostBytes show that the pedal reached this way is the one the D2XX calls talk to.
    QLibrary standin(QStringLiteral(VARKUNDA_FTD2XX_STANDIN_PATH));
    using PedalFunction = void* (*)(unsigned);
    const auto pedalOf = reinterpret_cast<PedalFunction>(standin.resolve("VarkundaStandin_Pedal"));
    ASSERT_NE(pedalOf, nullptr);
    auto* pedal = static_cast<varkunda::sim::PedalSimulator*>(pedalOf(0));

    D2xxAccess access(*vendor);
    std::vector<LinkError> reports;
    access.setErrorReporter([&](const LinkError& error) { reports.push_back(error); });
    ASSERT_EQ(access.GetFTDeviceCount(), ft::OK);
    EXPECT_EQ(access.DeviceCount, 1u);
    ASSERT_EQ(access.GetFTDeviceSerialNo(0), ft::OK);
    EXPECT_EQ(access.ListResult, pedal->identity().serialNumber);
    ASSERT_EQ(access.GetFTDeviceDescription(0), ft::OK);
    EXPECT_EQ(access.ListResult, "Varkunda TZ5");

    ASSERT_EQ(access.Open_USB_Device_By_Serial_Number(pedal->identity().serialNumber), ft::OK);
    access.SetLineParameters(LineMode::NormalLine);
    EXPECT_EQ(access.SetDeviceBaudRate(), ft::OK);
    EXPECT_EQ(access.SetDeviceDataCharacteristics(), ft::OK);
    // The NormalLine parameters, set on the access object, reach the pedal only through the
    // library's baud-rate and data-characteristics calls.
    EXPECT_EQ(pedal->lineSettings(), (varkunda::sim::LineSettings{115200, 8, 0, 0}));
    EXPECT_EQ(access.SetDeviceLatencyTimer(2), ft::OK);
    EXPECT_EQ(pedal->latencyTimer(), std::chrono::milliseconds(2));

    FakeLinkEnvironment environment;
    Transport transport(access, environment, LinkLog{});
    const StatusOutcome outcome = RequestStatus(transport);
    ASSERT_TRUE(outcome.ok());
    EXPECT_EQ(outcome.numbers, pedal->statusNumbers());
    EXPECT_EQ(pedal->hostBytes(), (std::vector<std::uint8_t>{0x02, 0x00}));

    EXPECT_EQ(access.CloseDevice(), ft::OK);
    access.ErrorReportsOn = false;
    // A second close finds no open handle. Reports were turned off just before, so this expected
    // failure stays out of reports, and reports is still empty at the end.
    EXPECT_EQ(access.CloseDevice(), ft::INVALID_HANDLE);
    EXPECT_TRUE(reports.empty());
}

// The vendor library answers the handle of a pedal pulled out with its status: the
// editor's next poll hands the loss over, and nothing more goes to the driver.
TEST(VendorD2xxOnStandIn, APulledPedalIsLostOnTheNextPoll) {
    const VendorLoad loaded = VendorD2xx::Load(VARKUNDA_FTD2XX_STANDIN_PATH);
    ASSERT_NE(loaded.library, nullptr) << (loaded.error ? loaded.error->detail : "");
    QLibrary standin(QStringLiteral(VARKUNDA_FTD2XX_STANDIN_PATH));
    using PedalFunction = void* (*)(unsigned);
    const auto pedalOf = reinterpret_cast<PedalFunction>(standin.resolve("VarkundaStandin_Pedal"));
    ASSERT_NE(pedalOf, nullptr);
    auto* pedal = static_cast<varkunda::sim::PedalSimulator*>(pedalOf(0));

    D2xxAccess access(*loaded.library);
    std::vector<LinkError> lost;
    access.setDeviceLostHandler([&](const LinkError& error) { lost.push_back(error); });
    ASSERT_EQ(access.Open_USB_Device_By_Serial_Number(pedal->identity().serialNumber), ft::OK);
    FakeLinkEnvironment environment;
    Transport transport(access, environment, LinkLog{});
    // While the pedal is still plugged in, a poll hands nothing over.
    transport.PollDeviceInput();
    EXPECT_TRUE(lost.empty());

    pedal->unplug();
    transport.PollDeviceInput();
    // The second poll after the unplug must not report the loss again: the count below stays at
    // one.
    transport.PollDeviceInput();
    ASSERT_EQ(lost.size(), 1u);
    EXPECT_EQ(lost[0].kind, LinkErrorKind::DeviceLost);
    EXPECT_EQ(lost[0].driverStatus, ft::IO_ERROR);
    // The loss is found through the queue-status call that each poll makes.
    EXPECT_EQ(lost[0].call, "FT_GetQueueStatus");

    // Closing still succeeds after a loss. The replug then leaves the pedal, which every user of
    // the library in this process shares, plugged in again.
    EXPECT_EQ(access.CloseDevice(), ft::OK);
    pedal->replug();
}

}  // namespace

#endif  // VARKUNDA_FTD2XX_STANDIN_PATH
