// A pedal that goes away while linked: one message, the unlinked state, and a link that
// works again once it is back.
#include <gtest/gtest.h>

#include <optional>

#include "ControlStates.h"
#include "PedalFixture.h"
#include "effects/ArcDial.h"
#include "link/D2xxAccess.h"
#include "link/Transport.h"

using namespace pedal_test;
using Answer = Dialogs::Answer;
using varkunda::link::FtHandle;
using varkunda::link::FtStatus;

namespace {

const QString kLostMessage =
    "The Varkunda TZ5 was disconnected. Plug it in again and choose Connection > Scan.";

ArcDial* DryDial(PedalEditor& pedal) { return find::Child<ArcDial>(pedal.effects(), "dialDry"); }

// What the handle the editor held answers now: IO_ERROR while it is still open on the
// unplugged pedal, INVALID_HANDLE once the editor has closed it.
FtStatus HandleState(PedalEditor& pedal, FtHandle handle) {
    std::uint32_t queued = 0;
    return pedal.device.getQueueStatus(handle, queued);
}

// The pedal comes back; Scan offers it and Link reads its status as after a first link.
void ExpectScanAndLinkWorkAgain(PedalEditor& pedal) {
    pedal.pedal().replug();
    pedal.clearWire();
    pedal.editor.dialogs.clear();
    pedal.editor.dialogs.answer({Answer::Yes});
    ASSERT_TRUE(pedal.item("Scan")->isEnabled());

    pedal.item("Scan")->trigger();

    EXPECT_EQ(pedal.editor.dialogs.questions,
              QStringList({"Varkunda TZ5 found, link the device now?"}));
    EXPECT_TRUE(pedal.editor.dialogs.messages.isEmpty());
    EXPECT_TRUE(pedal.session().isLinked());
    EXPECT_EQ(pedal.label("deviceName"), "Varkunda TZ5 linked");
    EXPECT_EQ(pedal.statusRequests(), 1);
    EXPECT_TRUE(pedal.button("Save Parameters")->isEnabled());
    EXPECT_TRUE(DryDial(pedal)->isEnabled());
    EXPECT_TRUE(pedal.session().polling());
}

void ExpectUnlinkedAsUnlinkLeavesIt(PedalEditor& pedal) {
    MainWindow& main = pedal.main();
    EXPECT_FALSE(pedal.session().isLinked());
    EXPECT_EQ(pedal.label("deviceName"), "Varkunda TZ5");
    EXPECT_EQ(EnabledControls(main),
              OnlyEnabled({"Scan", "Link", "Upgrade Mode", "Effect list"}, main));
    EXPECT_FALSE(pedal.session().polling());
    EXPECT_FALSE(DryDial(pedal)->isEnabled());
    EXPECT_FALSE(pedal.session().exchangeRunning());
}

class DeviceLost : public ::testing::TestWithParam<bool> {};

// Losing the pedal is no driver detail: its message comes whether or not USB errors
// are reported, and only once however often the loss is noticed.
TEST_P(DeviceLost, SaysSoOnceAndUnlinks) {
    PedalEditor pedal;
    pedal.link();
    pedal.session().access().ErrorReportsOn = GetParam();
    const FtHandle handle = pedal.session().access().DeviceHandle;
    pedal.pedal().unplug();
    pedal.editor.dialogs.clear();
    pedal.markConsole();

    pedal.session().recheckDevices();               // the poll meets the pedal gone
    pedal.session().transport().PollDeviceInput();  // and a later call on its handle

    EXPECT_EQ(pedal.editor.dialogs.messages, QStringList({kLostMessage}));
    EXPECT_TRUE(pedal.editor.dialogs.questions.isEmpty());
    EXPECT_EQ(pedal.consoleSinceMark(),
              QStringList({"The Varkunda TZ5 was disconnected: The device is no longer "
                           "connected: FT_GetQueueStatus - General IO error..."}));
    ExpectUnlinkedAsUnlinkLeavesIt(pedal);
    EXPECT_EQ(HandleState(pedal, handle), varkunda::link::ft::INVALID_HANDLE);
    ExpectScanAndLinkWorkAgain(pedal);
}

INSTANTIATE_TEST_SUITE_P(ReportUsbErrors, DeviceLost, ::testing::Bool(),
                         [](const auto& info) { return info.param ? "On" : "Off"; });

// Lost inside the wait of a status request: the request's own failure is not shown as
// a second message, the exchange's end does not give the controls back, and the handle
// is let go of only after the exchange, never under the link layer's feet.
TEST(DeviceLostInsideAnExchange, StaysUnlinkedAndClosesTheHandleAfterTheExchange) {
    PedalEditor pedal;
    pedal.link();
    pedal.session().access().ErrorReportsOn = false;
    const FtHandle handle = pedal.session().access().DeviceHandle;
    bool unplugged = false;
    pedal.editor.linkEnvironment.onProcessEvents = [&] {
        if (unplugged) return;
        unplugged = true;
        pedal.pedal().unplug();
    };
    std::optional<FtStatus> handleWhenLost;
    std::optional<bool> exchangeWhenLost;
    QObject::connect(&pedal.session(), &PedalSession::lost, [&] {
        handleWhenLost = HandleState(pedal, handle);
        exchangeWhenLost = pedal.session().exchangeRunning();
    });
    pedal.editor.dialogs.clear();

    pedal.button("Request")->click();
    pedal.editor.linkEnvironment.onProcessEvents = nullptr;

    ASSERT_TRUE(handleWhenLost.has_value());
    EXPECT_EQ(exchangeWhenLost, true);
    EXPECT_EQ(*handleWhenLost, varkunda::link::ft::IO_ERROR);
    EXPECT_EQ(HandleState(pedal, handle), varkunda::link::ft::INVALID_HANDLE);
    EXPECT_EQ(pedal.editor.dialogs.messages, QStringList({kLostMessage}));
    ExpectUnlinkedAsUnlinkLeavesIt(pedal);
    EXPECT_TRUE(pedal.effects().isEnabled());
    ExpectScanAndLinkWorkAgain(pedal);
}

}  // namespace
