/*
 * Checks firmware upgrade runs, and their resume, against the simulated pedal waiting in its
 * bootloader. The fixture connects the bootloader over the transport and then clears the pedal's
 * wire log, so Sent and TimesSent see only the traffic of the run under test. PowerUpInBootloader
 * repeats that after a replug, to model the session that a later run finds. A BootloaderResult
 * tests false on success and otherwise carries the failure, which is why success is asserted with
 * ASSERT_FALSE. Each injected fault names an action, a protocol step, a command and a chunk index.
 */
#include "PedalToolsFixture.h"
#include "frontend/BootloaderErrorText.h"
#include "link/FirmwareUpgrade.h"
#include "protocol/HexText.h"
#include "sim/PedalSimulator.h"
#include "tools/TestImages.h"

using namespace varkunda::link;
using varkunda::sim::BootloaderCommand;
using varkunda::sim::BootloaderFaultAction;
using Bytes = std::vector<std::uint8_t>;

namespace {

// The pedal in its bootloader, connected.
class FirmwareUpgradeRun : public PedalToolsFixture {
  protected:
    FirmwareUpgradeRun() {
        // The fixture sends this hex message over the transport before connecting. Connect also
        // yields a false result when it succeeds.
        EXPECT_TRUE(transport.Send("0500010203040506").ok());
        EXPECT_FALSE(BootloaderClient(transport).Connect());
        // Clearing here keeps the connect traffic out of every count a test makes.
        pedal().clearWireLog();
    }
    bool Sent(const Bytes& bytes) {
        for (const auto& record : pedal().wireLog())
            if (record.bytes == bytes) return true;
        return false;
    }
    static const Bytes& Image13() { return varkunda::images::FirmwareTestImage(13); }
    // Counts exact matches among the logged host records, so a command sent once per chunk is
    // counted once per chunk.
    std::size_t TimesSent(const Bytes& bytes) {
        std::size_t times = 0;
        for (const auto& record : pedal().wireLog()) times += record.bytes == bytes ? 1 : 0;
        return times;
    }
    // The pedal powered up again with SHIFT held, its bootloader connected, as the next
    // run finds it.
    void PowerUpInBootloader() {
        // The old handle is closed before the count and the reopen by serial number; the
        // bootloader is then connected and the log cleared, just as the constructor does.
        pedal().replug(true);
        access.CloseDevice();
        access.GetFTDeviceCount();
        EXPECT_EQ(access.Open_USB_Device_By_Serial_Number(pedal().identity().serialNumber),
                  ft::OK);
        access.SetDeviceBaudRate();
        EXPECT_FALSE(BootloaderClient(transport).Connect());
        pedal().clearWireLog();
    }
};

// The version record takes one Write Memory of its own, so a run's write-command count is the
// number of chunks written plus this.
constexpr Bytes::size_type kWriteCommandsPerRecord = 1;
const Bytes kWriteCommand{0x31, 0xCE};
const Bytes kGoCommand{0x21, 0xDE};

// A run stopped at the 150th chunk of 208 (index 149, on page 37): the resume keeps
// pages 0 to 36, erases and rewrites from page 37 on, reads them back and starts.
TEST_F(FirmwareUpgradeRun, AResumeAfterAStopWritesOnlyFromTheFailedPageOn) {
    // Each kind of stop, whether a refusal, silence or an unplug, must leave the same resume
    // point.
    const BootloaderFaultAction stops[] = {BootloaderFaultAction::Nack,
                                           BootloaderFaultAction::Silence,
                                           BootloaderFaultAction::Unplug};
    for (const BootloaderFaultAction stop : stops) {
        SCOPED_TRACE(static_cast<int>(stop));
        auto identity = pedal().identity();
        identity.firmware = 12;
        pedal().setIdentity(identity);
        PowerUpInBootloader();
        // The fault hits the data stage of Write Memory at chunk index 149.
        pedal().injectBootloaderFault(
            {stop, varkunda::sim::BootloaderStep::Data, BootloaderCommand::WriteMemory, 149});
        // The first run stops at index 149; its text counts from 1, giving 150 of 208.
        const BootloaderResult stopped = RunFirmwareUpgrade(transport, Image13(), 13);
        ASSERT_TRUE(stopped);
        EXPECT_EQ(stopped->chunk, 149u);
        if (stop == BootloaderFaultAction::Nack) {
            EXPECT_EQ(BootloaderErrorText(*stopped),
                      "The written data of chunk 150 of 208 was not acknowledged.");
        }

        PowerUpInBootloader();
        std::vector<std::size_t> written;
        std::vector<std::size_t> confirmed;
        FirmwareUpgradeHooks hooks;
        hooks.chunkWritten = [&](std::size_t chunk) { written.push_back(chunk); };
        hooks.pageConfirmed = [&](std::size_t page) { confirmed.push_back(page); };
        const BootloaderResult resumed = ResumeFirmwareUpgrade(transport, Image13(), 13, hooks);
        ASSERT_FALSE(resumed) << BootloaderErrorText(*resumed);
        ASSERT_FALSE(written.empty());
        // Worked through: 208 chunks on 52 pages is 4 chunks a page, so index 149 lies on page 37,
        // whose first chunk is 148. Chunks 148 to 207 make 60 writes, plus 1 for the record, while
        // all 52 pages are read back and confirmed.
        EXPECT_EQ(written.front(), 148u) << "from the first chunk of the failed page";
        EXPECT_EQ(written.back(), 207u);
        EXPECT_EQ(written.size(), 60u);
        EXPECT_EQ(TimesSent(kWriteCommand), written.size() + kWriteCommandsPerRecord);
        EXPECT_EQ(confirmed.size(), 52u);
        // Only the failed page held anything to erase: one Erase Memory, page 37.
        EXPECT_EQ(TimesSent({0x43, 0xBC}), 1u);
        EXPECT_TRUE(Sent({0x00, 37, 37}));
        // The whole image matches from 0x08000000, so pages 0 to 36, kept from the stopped run,
        // are intact.
        EXPECT_EQ(pedal().readFlash(0x08000000, Image13().size()), Image13());
        EXPECT_TRUE(Sent(kGoCommand));
        EXPECT_FALSE(pedal().state().inBootloader);
        EXPECT_EQ(pedal().identity().firmware, 13);
    }
}

// The image already in flash but no record (the run stopped just before it): the
// resume reads, writes the record and starts; no erase, no chunk written.
TEST_F(FirmwareUpgradeRun, AResumeOnAPedalHoldingTheImageOnlyReadsAndWritesTheRecord) {
    // Refusing Go makes the first run fail after the image is in flash.
    pedal().injectBootloaderFault({BootloaderFaultAction::Nack,
                                   varkunda::sim::BootloaderStep::Command, BootloaderCommand::Go,
                                   0});
    ASSERT_TRUE(RunFirmwareUpgrade(transport, Image13(), 13));
    PowerUpInBootloader();
    ASSERT_FALSE(ResumeFirmwareUpgrade(transport, Image13(), 13));
    EXPECT_FALSE(Sent({0x43, 0xBC})) << "no erase";
    EXPECT_EQ(TimesSent(kWriteCommand), 0u) << "the record was there already";
    EXPECT_TRUE(Sent(kGoCommand));
    EXPECT_EQ(pedal().identity().firmware, 13);

    // The same with the record's page blank: only the record is written.
    auto identity = pedal().identity();
    pedal().setIdentity(identity);
    PowerUpInBootloader();
    BootloaderClient client(transport);
    const std::uint8_t recordPage[] = {127};
    // Erasing page 127 by hand blanks the record's page but leaves the image. The log is cleared
    // again so that this erase is not counted against the resume.
    ASSERT_FALSE(client.ErasePages(recordPage));
    pedal().clearWireLog();
    ASSERT_FALSE(ResumeFirmwareUpgrade(transport, Image13(), 13));
    EXPECT_FALSE(Sent({0x43, 0xBC})) << "no erase";
    // Only the record's single Write Memory is sent, carrying these bytes.
    EXPECT_EQ(TimesSent(kWriteCommand), kWriteCommandsPerRecord);
    EXPECT_TRUE(Sent({0x07, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x0D, 0x0A}));
    EXPECT_EQ(pedal().identity().firmware, 13);
}

// A page holding other bytes in the middle of the image (an older firmware) is erased
// and written again; a wrong record takes its page's erase before the right one.
TEST_F(FirmwareUpgradeRun, AResumeRepairsAnyPageThatDiffers) {
    const Bytes& image12 = varkunda::images::FirmwareTestImage(12);
    // Flash now holds image 12 whole, so resuming with image 13 meets differing pages throughout.
    ASSERT_FALSE(RunFirmwareUpgrade(transport, image12, 12));
    PowerUpInBootloader();
    std::vector<std::size_t> written;
    ASSERT_FALSE(ResumeFirmwareUpgrade(
        transport, Image13(), 13,
        {.chunkWritten = [&](std::size_t chunk) { written.push_back(chunk); }}));
    EXPECT_EQ(pedal().readFlash(0x08000000, Image13().size()), Image13());
    // Page 127 is erased because it holds image 12's record.
    EXPECT_TRUE(Sent({0x00, 127, 127})) << "the record's page";
    EXPECT_EQ(pedal().identity().firmware, 13);
    // Only pages that differ are rewritten, so the count never exceeds the image's 208 chunks.
    EXPECT_LE(written.size(), 208u);
}

TEST_F(FirmwareUpgradeRun, BadImagesAndNumbersAreRefusedBeforeTheErase) {
    struct Case {
        Bytes image;
        unsigned number;
        BootloaderFailure failure;
    };
    // The cases are an empty image, 131073 bytes (one past 128 KiB), and firmware numbers 4 and 14
    // given with image 13.
    const Case cases[] = {{{}, 13, BootloaderFailure::BadImage},
                          {Bytes(131073, 0xAA), 13, BootloaderFailure::BadImage},
                          {Image13(), 4, BootloaderFailure::BadFirmwareNumber},
                          {Image13(), 14, BootloaderFailure::BadFirmwareNumber}};
    for (const Case& c : cases) {
        const BootloaderResult result = RunFirmwareUpgrade(transport, c.image, c.number);
        ASSERT_TRUE(result);
        EXPECT_EQ(result->failure, c.failure);
    }
    // No byte reached the pedal in any case, so each refusal came before any command at all.
    EXPECT_TRUE(pedal().hostBytes().empty());
}

TEST_F(FirmwareUpgradeRun, AFailedReadBackStopsBeforeTheRecordAndNamesTheChunk) {
    // WrongData corrupts the read-back of chunk index 100.
    pedal().injectBootloaderFault({BootloaderFaultAction::WrongData,
                                   varkunda::sim::BootloaderStep::Data,
                                   BootloaderCommand::ReadMemory, 100});
    bool beforeGo = false;
    const BootloaderResult result =
        RunFirmwareUpgrade(transport, Image13(), 13, {.beforeGo = [&] { beforeGo = true; }});
    ASSERT_TRUE(result);
    EXPECT_EQ(result->failure, BootloaderFailure::ReadBackDiffers);
    // Index 100 is shown counted from 1 as chunk 101; byte 0 is the offset within that chunk where
    // the data first differs.
    EXPECT_EQ(BootloaderErrorText(*result),
              "The read-back data of chunk 101 of 208 differs from the image at byte 0.");
    // The beforeGo hook never ran, so the failure stopped the run before the record and Go.
    EXPECT_FALSE(beforeGo);
    EXPECT_FALSE(Sent({0x08, 0x01, 0xFC, 0x00, 0xF5})) << "no version record";
    EXPECT_FALSE(Sent({0x21, 0xDE})) << "no Go";
}

TEST_F(FirmwareUpgradeRun, ABootloaderRefusingReadMemoryGetsTheImageUnchecked) {
    // The bootloader refuses the Read Memory command itself, from chunk 0 on.
    pedal().injectBootloaderFault({BootloaderFaultAction::Nack,
                                   varkunda::sim::BootloaderStep::Command,
                                   BootloaderCommand::ReadMemory, 0});
    // The run still succeeds: the read-back is skipped, and the image, the record and Go all
    // follow.
    EXPECT_FALSE(RunFirmwareUpgrade(transport, Image13(), 13));
    EXPECT_EQ(pedal().readFlash(0x08000000, Image13().size()), Image13());
    EXPECT_TRUE(Sent({0x07, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x0D, 0x0A}));
    EXPECT_TRUE(Sent({0x21, 0xDE}));
}

}  // namespace
