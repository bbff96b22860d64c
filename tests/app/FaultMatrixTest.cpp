// What a player sees when the line or the pedal fails in the middle of an exchange: one
// clear message, a wait that ends on the fake clock, no stale value shown as fresh, the
// controls back as the state table has them, and the next exchange working.
#include <gtest/gtest.h>

#include <QRegularExpression>
#include <chrono>
#include <functional>

#include "ControlStates.h"
#include "PedalFixture.h"
#include "console/ConsoleWindow.h"
#include "effects/ArcDial.h"
#include "link/AlgorithmUpload.h"
#include "link/D2xxAccess.h"
#include "link/EepromTools.h"
#include "link/StatusRequest.h"
#include "link/Transport.h"

using namespace pedal_test;
using namespace std::chrono_literals;
using varkunda::sim::Fault;

namespace {

// The message every unplug case expects to see exactly once.
const QString kLost =
    "The Varkunda TZ5 was disconnected. Plug it in again and choose Connection > Scan.";
const QString kNoStatusAnswer = "The pedal did not answer the status request in time.";
const QString kUploadFailed = "Upload Failed";
using varkunda::link::kBypassBeforeImagePause;
// The most fake-clock time a status request may take: the grace before reading plus the reply time
// limit.
constexpr auto kStatusWait = varkunda::link::kStatusReplyGrace + varkunda::link::kReplyTimeLimit;
// An upload first pauses for bypass before the image, then waits for the pedal's answer.
constexpr auto kUploadWait = kBypassBeforeImagePause + varkunda::link::kUploadAnswerTimeout;
constexpr auto kDumpWait = varkunda::link::kEepromDumpTimeLimit;

enum class Exchange { StatusRequest, AlgorithmUpload, EepromDump };

// inject runs after Link. staysLinked chooses the expected control table and whether the recovery
// must replug and link again.
struct FaultCase {
    const char* name;
    Exchange exchange;
    std::function<void(PedalEditor&)> inject;
    QStringList messages;  // exactly the dialogs shown
    QString status;        // what the status line says after, when the case says
    bool staysLinked;
    std::chrono::milliseconds longestWait;  // on the fake clock
};

// The pedal's line at settings its firmware does not hear: every byte is lost.
std::function<void(PedalEditor&)> LineAt(std::uint32_t baud, std::uint8_t parity) {
    // Sets only baud rate and parity; every other line setting keeps its LineSettings default.
    return [=](PedalEditor& pedal) {
        varkunda::sim::LineSettings line;
        line.baudRate = baud;
        line.parity = parity;
        pedal.pedal().setLineSettings(line);
    };
}

// The count is passed straight to the simulator; UnplugMidDump uses ShortDump with 5001.
std::function<void(PedalEditor&)> Inject(Fault fault, std::size_t count = 0) {
    return [=](PedalEditor& pedal) { pedal.pedal().injectFault(fault, count); };
}

// Pulled out at the first pause of the wait for the answer.
std::function<void(PedalEditor&)> UnplugWhileWaiting(std::function<void(PedalEditor&)> before) {
    // The hook runs at each pause the link takes on the fake clock, so the cable comes out at the
    // first one, after any fault that `before` sets.
    return [=](PedalEditor& pedal) {
        if (before) before(pedal);
        pedal.editor.linkEnvironment.onSleep = [&pedal](std::chrono::milliseconds) {
            pedal.pedal().unplug();
        };
    };
}

void RunExchange(PedalEditor& pedal, Exchange exchange) {
    switch (exchange) {
        case Exchange::StatusRequest:
            pedal.button("Request")->click();
            break;
        case Exchange::AlgorithmUpload:
            pedal.button("Upload Selected")->click();
            break;
        case Exchange::EepromDump:
            find::Button(pedal.editor.console(), "Read E2P")->click();
            break;
    }
}

class FaultMatrix : public ::testing::TestWithParam<FaultCase> {};

TEST_P(FaultMatrix, OneMessageABoundedWaitTheRightControlsAndTheNextExchangeWorks) {
    const FaultCase& c = GetParam();
    PedalEditor pedal;
    pedal.link();
    MainWindow& main = pedal.main();
    // Error reports are switched on, so a failure shows its message dialog.
    pedal.session().access().ErrorReportsOn = true;
    pedal.midiChannelItem(0)->setChecked(false);  // only a fresh reply checks OMNI again
    // The controls as linked, compared later both after a fault that keeps the link and after
    // recovery.
    const ControlStates linked = EnabledControls(main);
    pedal.editor.dialogs.clear();
    c.inject(pedal);
    // Timing is taken on the fake clock, so each wait is counted by the link's sleeps.
    const auto start = pedal.editor.linkEnvironment.now();

    RunExchange(pedal, c.exchange);
    // Cleared before the poll tick and the recovery, since the hook refers to this pedal and would
    // pull it out again at the next pause.
    pedal.editor.linkEnvironment.onSleep = nullptr;
    pedal.session().transport().PollDeviceInput();  // the poll's next tick

    EXPECT_EQ(pedal.editor.dialogs.messages, c.messages)
        << pedal.editor.dialogs.messages.join(" | ").toStdString();
    if (!c.status.isEmpty()) {
        EXPECT_EQ(pedal.label("status"), c.status);
    }
    // The wait must end within the case's bound, whatever the fault.
    EXPECT_LE(pedal.editor.linkEnvironment.now() - start, c.longestWait);
    EXPECT_FALSE(pedal.session().exchangeRunning());
    // The effect window stays enabled whether the link survives or not.
    EXPECT_TRUE(pedal.effects().isEnabled());
    EXPECT_EQ(pedal.session().isLinked(), c.staysLinked);
    if (c.staysLinked) {
        EXPECT_EQ(EnabledControls(main), linked);
        EXPECT_TRUE(pedal.session().polling());
    } else {
        // With the link lost, only the controls that scan, link, upgrade or browse effects stay
        // enabled, and the effect dials turn off.
        EXPECT_EQ(EnabledControls(main),
                  OnlyEnabled({"Scan", "Link", "Upgrade Mode", "Effect list"}, main));
        EXPECT_FALSE(find::Child<ArcDial>(pedal.effects(), "dialDry")->isEnabled());
    }
    // OMNI is checked again only by a status request that ended without a dialog. ExtraBytes and
    // SplitReply are such cases, while Garbage is not.
    const bool freshReply = c.messages.isEmpty() && c.exchange == Exchange::StatusRequest;
    EXPECT_EQ(pedal.midiChannelItem(0)->isChecked(), freshReply)
        << "values are shown as read only from a whole reply";

    // The next status request, once the pedal is back and the line mended, is read whole.
    pedal.pedal().injectFault(Fault::None);
    // Default line settings undo LineAt's wrong baud or parity.
    pedal.pedal().setLineSettings({});
    if (!c.staysLinked) {
        pedal.pedal().replug();
        pedal.link();
    }
    pedal.editor.dialogs.clear();
    pedal.midiChannelItem(0)->setChecked(false);
    // The wire is emptied so the check below sees only the next request's bytes.
    pedal.clearWire();
    pedal.button("Request")->click();
    EXPECT_TRUE(pedal.editor.dialogs.messages.isEmpty())
        << pedal.editor.dialogs.messages.join("|").toStdString();
    // The recovery request is exactly two bytes, 0x02 0x00, and its whole reply checks OMNI again
    // and restores the linked controls.
    EXPECT_EQ(pedal.wire(), Bytes({0x02, 0x00}));
    EXPECT_TRUE(pedal.midiChannelItem(0)->isChecked());
    EXPECT_EQ(EnabledControls(main), linked);
}

// Garbage yields no numbers of the 102. Extra or split bytes are still read whole. A line at the
// wrong settings times out. Each unplug loses the link with one message, and a failed upload says
// so on the status line.
INSTANTIATE_TEST_SUITE_P(
    Faults, FaultMatrix,
    ::testing::Values(FaultCase{"Garbage",
                                Exchange::StatusRequest,
                                Inject(Fault::Garbage),
                                {"The pedal's status reply was incomplete (0 of 102 numbers)."},
                                {},
                                true,
                                kStatusWait},
                      FaultCase{"ExtraBytes",
                                Exchange::StatusRequest,
                                Inject(Fault::ExtraBytes),
                                {},
                                {},
                                true,
                                kStatusWait},
                      FaultCase{"SplitReply",
                                Exchange::StatusRequest,
                                Inject(Fault::SplitReply),
                                {},
                                {},
                                true,
                                kStatusWait},
                      FaultCase{"WrongBaud",
                                Exchange::StatusRequest,
                                LineAt(9600, 0),
                                {kNoStatusAnswer},
                                {},
                                true,
                                kStatusWait},
                      FaultCase{"WrongParity",
                                Exchange::StatusRequest,
                                LineAt(115200, 2),
                                {kNoStatusAnswer},
                                {},
                                true,
                                kStatusWait},
                      FaultCase{"UnplugMidStatusRequest",
                                Exchange::StatusRequest,
                                UnplugWhileWaiting({}),
                                {kLost},
                                {},
                                false,
                                kStatusWait},
                      // An unanswered upload says so on the status line; the console has the why.
                      FaultCase{"UploadNotAnswered",
                                Exchange::AlgorithmUpload,
                                Inject(Fault::Silence),
                                {},
                                kUploadFailed,
                                true,
                                kUploadWait},
                      FaultCase{"UnplugMidUpload",
                                Exchange::AlgorithmUpload,
                                UnplugWhileWaiting({}),
                                {kLost},
                                kUploadFailed,
                                false,
                                kUploadWait},
                      FaultCase{"UnplugMidDump",
                                Exchange::EepromDump,
                                UnplugWhileWaiting(Inject(Fault::ShortDump, 5001)),
                                {kLost},
                                {},
                                false,
                                kDumpWait}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
