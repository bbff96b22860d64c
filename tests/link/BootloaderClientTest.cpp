/*
 * Runs BootloaderClient against the pedal simulator's bootloader, where a full install calls
 * Connect, EraseAll, WriteImage, VerifyImage, WriteVersionRecord and Go in that order. The fixture
 * first sends the enter-bootloader message over the normal transport, so each test starts with the
 * pedal in its bootloader and a cleared wire log. Each client call returns an optional error that
 * names the step, the failure and the chunk. Injected bootloader faults choose the step, command
 * and occurrence at which the simulator misbehaves. One test uses a bare FakeD2xx link instead, to
 * feed the line nothing but zeros.
 */
#include "FakeD2xx.h"
#include "LinkFixture.h"
#include "PedalToolsFixture.h"
#include "link/BootloaderClient.h"
#include "link/StatusRequest.h"
#include "protocol/HexText.h"
#include "sim/PedalSimulator.h"
#include "tools/TestImages.h"

using namespace varkunda::link;
using namespace std::chrono_literals;
using varkunda::sim::BootloaderCommand;
using varkunda::sim::BootloaderFault;
using varkunda::sim::BootloaderFaultAction;
using Bytes = std::vector<std::uint8_t>;

namespace {

// The pedal sent into its bootloader by the enter-bootloader message, and a client.
class BootloaderClientTest : public PedalToolsFixture {
  protected:
    // The EXPECT reports a failed entry into the bootloader. Clearing the wire log keeps that
    // message out of what the tests inspect.
    BootloaderClientTest() {
        EXPECT_TRUE(transport.Send("0500010203040506").ok());
        pedal().clearWireLog();
    }

    static const Bytes& Image12() { return varkunda::images::FirmwareTestImage(12); }
    // Connects, erases and writes in order, stopping at the first step that returns an error and
    // passing that error on. An empty result means all three steps succeeded.
    BootloaderResult writeImage12() {
        if (auto error = client.Connect()) return error;
        if (auto error = client.EraseAll()) return error;
        return client.WriteImage(Image12());
    }

    // The client shares the fixture's transport. Base classes are built before members, so the
    // transport already exists when the client is constructed.
    BootloaderClient client{transport};
};

TEST_F(BootloaderClientTest, AFullRunInstallsTheImageAndThePedalReportsItAfterGo) {
    std::vector<std::size_t> progress;
    ASSERT_FALSE(client.Connect());
    ASSERT_FALSE(client.EraseAll());
    // The image is 53136 bytes, which is 207 chunks of 256 plus a last chunk of 144, so the total
    // is 208. The hook is called one more time than that, 209 times, ending at 208.
    ASSERT_FALSE(client.WriteImage(Image12(), [&](std::size_t done, std::size_t total) {
        EXPECT_EQ(total, 208u);
        progress.push_back(done);
    }));
    ASSERT_FALSE(client.VerifyImage(Image12()));
    ASSERT_FALSE(client.WriteVersionRecord(12));
    // Host bytes are taken before Go, so the later read shows Go's own frame at the end of the
    // log.
    const Bytes hostBytes = pedal().hostBytes();
    ASSERT_FALSE(client.Go());

    EXPECT_EQ(progress.size(), 209u);
    EXPECT_EQ(progress.back(), 208u);
    EXPECT_EQ(pedal().readFlash(0x08000000, Image12().size()), Image12());
    // The bytes the host sent, as hex text, are searched for their opening bytes and for several
    // fixed frames, among them those of the second and last chunks.
    const std::string wire = varkunda::protocol::BytesToHexText(hostBytes);
    EXPECT_EQ(wire.substr(0, 10), "7F43BCFF00");
    EXPECT_NE(wire.find("31CE0800000008"), std::string::npos);
    EXPECT_NE(wire.find("31CE08000100"), std::string::npos) << "the second chunk";
    EXPECT_NE(wire.find("31CE0801FC00F507000000000000000C0B"), std::string::npos);
    // The last chunk of 53136 bytes holds 144 bytes: N = 8F.
    EXPECT_NE(wire.find("31CE0800CF00C78F"), std::string::npos);
    const std::string go = varkunda::protocol::BytesToHexText(pedal().hostBytes());
    EXPECT_EQ(go.substr(go.size() - 14), "21DE0800000008");

    // After Go, restoring the normal line settings lets RequestStatus read back the number 12 that
    // WriteVersionRecord stored.
    access.SetLineParameters(LineMode::NormalLine);
    access.SetDeviceDataCharacteristics();
    const auto status = RequestStatus(transport);
    ASSERT_TRUE(status.reply.has_value());
    EXPECT_EQ(status.reply->firmware, 12);
}

// printed gathers the console lines. For a four-byte image N_byte is 03, the count less one, just
// as 144 bytes give 8F above.
TEST_F(BootloaderClientTest, TheConsoleLinesOfAChunk) {
    ASSERT_FALSE(client.Connect());
    printed.clear();
    ASSERT_FALSE(client.WriteImage(Bytes{0x01, 0x02, 0x03, 0x04}));
    EXPECT_EQ(printed,
              (std::vector<std::string>{
                  "SEND WRITE COMMAND", "num of bytes received: 1", "SEND ADDRESS + CHECKSUM",
                  "Address: 08000000", "address checksum: 08", "num of bytes received: 1",
                  "SEND N BYTE + DATA + CHECKSUM", "N_byte: 03", "chunk size: 4",
                  "data checksum: 07", "num of bytes received: 1", ""}));
}

TEST_F(BootloaderClientTest, TheConsoleLinesOfTheChunkSplit) {
    const Bytes image(300, 0xAB);  // one full chunk and 44 bytes
    std::string digits;
    for (int i = 0; i < 256; ++i) digits += "AB";
    lines.clear();
    // The "num of chunks" line counts only full chunks, so 300 bytes give 1. The remaining 44
    // bytes print as 88 hex digits, hence the substring.
    client.LogChunks(image);
    EXPECT_EQ(lines, (std::vector<std::string>{"num of chunks: 1",
                                               "num of bytes last chunk: 44",
                                               "direct chunk from string 0: ",
                                               "direct " + digits,
                                               "chunk 0 size: 256",
                                               "direct ",
                                               "direct ",
                                               "num of bytes last chunk: 44",
                                               "direct chunk from string 1: ",
                                               "direct " + digits.substr(0, 88),
                                               "chunk 1 size: 44",
                                               "direct ",
                                               "direct "}));
}

// A zero that arrives before the sync acknowledgement is passed over instead of being taken as the
// answer.
TEST_F(BootloaderClientTest, AStrayZeroBeforeTheFirstAckIsTolerated) {
    pedal().injectBootloaderFault(
        {.action = BootloaderFaultAction::StrayZero, .step = varkunda::sim::BootloaderStep::Sync});
    EXPECT_FALSE(client.Connect());
}

using BabblingLineTest = varkunda::link::testing::LinkFixture<varkunda::link::testing::FakeD2xx>;

// Every sleep before 10 s on the clock queues another zero, so the line never falls quiet during
// the wait. The sync must still fail on an unexpected 0x00 no later than kAckTimeout plus one poll
// interval, so the zeros do not stretch the wait.
TEST_F(BabblingLineTest, ALineThatBringsOnlyZerosFailsTheSyncWithinItsTimeLimit) {
    // A zero on every poll for ten seconds, then silence.
    environment.onSleep = [this](std::chrono::milliseconds) {
        if (environment.now() < 10s) driver.queued.push_back(0x00);
    };
    BootloaderClient client(transport);
    const auto error = client.Connect();
    ASSERT_TRUE(error.has_value());
    EXPECT_EQ(error->step, BootloaderStep::Sync);
    EXPECT_EQ(error->failure, BootloaderFailure::UnexpectedAnswer);
    EXPECT_EQ(error->answer, 0x00);
    EXPECT_LE(environment.now(), bootloader::kAckTimeout + kFirstBytePollInterval);
}

TEST_F(BootloaderClientTest, AFaultStopsTheRunAtItsStepAndChunk) {
    struct Case {
        const char* what;
        BootloaderFaultAction action;
        varkunda::sim::BootloaderStep at;
        BootloaderFailure failure;
        BootloaderStep step;
    };
    const Case cases[] = {
        {"NACK of the data", BootloaderFaultAction::Nack, varkunda::sim::BootloaderStep::Data,
         BootloaderFailure::NotAcknowledged, BootloaderStep::WriteData},
        {"silent after the address", BootloaderFaultAction::Silence,
         varkunda::sim::BootloaderStep::Address, BootloaderFailure::NoAnswer,
         BootloaderStep::WriteAddress},
        {"NACK of the command", BootloaderFaultAction::Nack, varkunda::sim::BootloaderStep::Command,
         BootloaderFailure::NotAcknowledged, BootloaderStep::WriteCommand},
    };
    // Connects once. Each case then erases and writes again, with the fault striking the fifth
    // WriteMemory command, so the error names chunk 5 and the step where the simulator misbehaved.
    ASSERT_FALSE(client.Connect());
    for (const Case& c : cases) {
        pedal().injectBootloaderFault({.action = c.action,
                                       .step = c.at,
                                       .command = BootloaderCommand::WriteMemory,
                                       .occurrence = 5});
        ASSERT_FALSE(client.EraseAll()) << c.what;
        const auto error = client.WriteImage(Image12());
        ASSERT_TRUE(error.has_value()) << c.what;
        EXPECT_EQ(error->failure, c.failure) << c.what;
        EXPECT_EQ(error->step, c.step) << c.what;
        EXPECT_EQ(error->chunk, 5u) << c.what;
        // A new run starts from the erase.
        pedal().injectFault(varkunda::sim::Fault::None);
    }
}

// The third ReadMemory returns altered data, so the verify fails at chunk 3 with offset 0.
TEST_F(BootloaderClientTest, WrongReadBackDataFailsAtItsChunk) {
    ASSERT_FALSE(writeImage12());
    pedal().injectBootloaderFault({.action = BootloaderFaultAction::WrongData,
                                   .step = varkunda::sim::BootloaderStep::Data,
                                   .command = BootloaderCommand::ReadMemory,
                                   .occurrence = 3});
    const auto error = client.VerifyImage(Image12());
    ASSERT_TRUE(error.has_value());
    EXPECT_EQ(error->failure, BootloaderFailure::ReadBackDiffers);
    EXPECT_EQ(error->chunk, 3u);
    EXPECT_EQ(error->offset, 0u);
}

// The client is not connected, so the limits are checked before any byte is sent. An empty image,
// one of 131073 bytes (128 KiB plus one), and the numbers 4 and 14 all fail with nothing on the
// wire, while 12 passes in the full run.
TEST_F(BootloaderClientTest, ImagesAndNumbersOutsideTheFlashAreRefusedBeforeAnythingIsSent) {
    EXPECT_EQ(client.WriteImage(Bytes{})->failure, BootloaderFailure::BadImage);
    EXPECT_EQ(client.WriteImage(Bytes(131073, 0xAA))->failure, BootloaderFailure::BadImage);
    EXPECT_EQ(client.WriteVersionRecord(4)->failure, BootloaderFailure::BadFirmwareNumber);
    EXPECT_EQ(client.WriteVersionRecord(14)->failure, BootloaderFailure::BadFirmwareNumber);
    EXPECT_TRUE(pedal().hostBytes().empty());
}

}  // namespace
