/*
 * Drives the bootloader through a firmware upgrade, either a whole run or the resume of one cut
 * short. Both refuse a bad image or firmware number before flash is touched. Both end by writing
 * the version record and, through StartFirmware, starting the firmware and returning the line to
 * normal parity. The whole run erases all flash, writes the image and may read it back. The resume
 * compares flash page by page through PageRepair and rewrites only the pages that differ. Each
 * hook is called only when it is set.
 */
#include "link/FirmwareUpgrade.h"

#include <algorithm>
#include <array>
#include <vector>

namespace varkunda::link {

namespace {

using namespace bootloader;

// A read command not acknowledged on the very first chunk means the bootloader refuses Read Memory
// altogether. RunFirmwareUpgrade then skips the check instead of failing.
bool ReadMemoryRefused(const BootloaderResult& result) {
    return result && result->step == BootloaderStep::ReadCommand && result->chunk == 0 &&
           result->failure == BootloaderFailure::NotAcknowledged;
}

// Both refusals are tagged with the GlobalErase step, in the resume as well, so the caller sees
// that nothing was changed.
BootloaderResult RefusedBeforeErase(std::span<const std::uint8_t> image, unsigned firmwareNumber) {
    if (!BootloaderClient::ImageFits(image))
        return BootloaderError{.failure = BootloaderFailure::BadImage,
                               .step = BootloaderStep::GlobalErase};
    if (firmwareNumber < kOldestFirmware || firmwareNumber > kNewestFirmware)
        return BootloaderError{.failure = BootloaderFailure::BadFirmwareNumber,
                               .step = BootloaderStep::GlobalErase};
    return std::nullopt;
}

void Step(const FirmwareUpgradeHooks& hooks, const std::string& name) {
    if (hooks.stepStarted) hooks.stepStarted(name);
}

BootloaderResult StartFirmware(Transport& transport, BootloaderClient& client,
                               const FirmwareUpgradeHooks& hooks) {
    if (hooks.beforeGo) hooks.beforeGo();
    Step(hooks, "start");
    if (auto error = client.Go()) return error;
    D2xxAccess& access = transport.access();
    // Go is sent at the bootloader line settings, and only after it does the line return to normal
    // parity. The status of applying those settings is not checked.
    access.SetLineParameters(LineMode::NormalLine);
    access.SetDeviceDataCharacteristics();
    return std::nullopt;
}

// One page of the image during a resume: the chunks it holds and what flash has there.
class PageRepair {
  public:
    PageRepair(BootloaderClient& client, std::span<const std::uint8_t> image,
               const FirmwareUpgradeHooks& hooks)
        : client_(client), image_(image), hooks_(hooks) {}

    // Reads every chunk of the page, and if all of them match the image nothing is written.
    // Otherwise the page is erased unless every byte read was already erased, then rewritten chunk
    // by chunk and read back. flashTouched is shared across pages, so beforeFlashChanges runs at
    // most once per resume.
    BootloaderResult Run(std::size_t page, bool& flashTouched) {
        const std::size_t first = page * kChunksPerPage;
        // The last page may be partial. With, say, 4 chunks per page and 10 chunks, page 2 covers
        // chunks 8 and 9.
        const std::size_t end =
            std::min(first + kChunksPerPage, BootloaderClient::ChunkCount(image_));
        bool right = true;
        bool blank = true;
        for (std::size_t chunk = first; chunk < end; ++chunk) {
            if (auto error = client_.ReadChunk(image_, chunk, flash_)) return error;
            const auto expected = BootloaderClient::Chunk(image_, chunk);
            // `right` compares the image chunk's length against the start of flash_, while `blank`
            // checks everything ReadChunk left in flash_.
            right = right && std::equal(expected.begin(), expected.end(), flash_.begin());
            blank = blank && std::all_of(flash_.begin(), flash_.end(),
                                         [](std::uint8_t byte) { return byte == kErasedByte; });
        }
        if (right) return std::nullopt;
        if (!flashTouched && hooks_.beforeFlashChanges) hooks_.beforeFlashChanges();
        flashTouched = true;
        if (!blank) {
            const std::uint8_t pages[] = {static_cast<std::uint8_t>(page)};
            if (auto error = client_.ErasePages(pages)) return error;
        }
        for (std::size_t chunk = first; chunk < end; ++chunk) {
            if (auto error = client_.WriteChunk(image_, chunk)) return error;
            if (hooks_.chunkWritten) hooks_.chunkWritten(chunk);
        }
        return CheckWritten(first, end);
    }

  private:
    // The error's offset is the first byte within the chunk that differs, as std::mismatch finds
    // it.
    BootloaderResult CheckWritten(std::size_t first, std::size_t end) {
        for (std::size_t chunk = first; chunk < end; ++chunk) {
            if (auto error = client_.ReadChunk(image_, chunk, flash_)) return error;
            const auto expected = BootloaderClient::Chunk(image_, chunk);
            const auto differs = std::mismatch(expected.begin(), expected.end(), flash_.begin());
            if (differs.first != expected.end())
                return BootloaderError{
                    .failure = BootloaderFailure::ReadBackDiffers,
                    .step = BootloaderStep::ReadData,
                    .chunk = chunk,
                    .chunkCount = BootloaderClient::ChunkCount(image_),
                    .offset = static_cast<std::size_t>(differs.first - expected.begin())};
        }
        return std::nullopt;
    }

    BootloaderClient& client_;
    std::span<const std::uint8_t> image_;
    const FirmwareUpgradeHooks& hooks_;
    std::vector<std::uint8_t> flash_;
};

// The record is written onto blank flash only; a wrong one takes its page's erase first.
// An image reaching into the record's page is left to the record's write as in a whole run.
BootloaderResult EnsureVersionRecord(BootloaderClient& client, std::span<const std::uint8_t> image,
                                     unsigned firmwareNumber) {
    // The bound is the offset of the start of the record's page. An image longer than that shares
    // the page, so the record is written straight away, as in the whole run.
    if (image.size() > (kVersionRecordAddress - kFlashStart) / kPageSize * kPageSize)
        return client.WriteVersionRecord(firmwareNumber);
    // The expected record is seven zero bytes followed by the firmware number: number 12 gives
    // {0,0,0,0,0,0,0,12}.
    std::array<std::uint8_t, 8> expected{};
    expected.back() = static_cast<std::uint8_t>(firmwareNumber);
    std::array<std::uint8_t, 8> present{};
    if (auto error = client.ReadFlash(kVersionRecordAddress, present)) return error;
    if (present == expected) return std::nullopt;
    // A record that is neither right nor erased has its page erased first, since the record is
    // written onto blank flash only.
    if (!std::all_of(present.begin(), present.end(),
                     [](std::uint8_t byte) { return byte == kErasedByte; })) {
        const std::uint8_t pages[] = {
            static_cast<std::uint8_t>((kVersionRecordAddress - kFlashStart) / kPageSize)};
        if (auto error = client.ErasePages(pages)) return error;
    }
    return client.WriteVersionRecord(firmwareNumber);
}

}  // namespace

BootloaderResult RunFirmwareUpgrade(Transport& transport, std::span<const std::uint8_t> image,
                                    unsigned firmwareNumber, const FirmwareUpgradeHooks& hooks) {
    if (auto refused = RefusedBeforeErase(image, firmwareNumber)) return refused;
    BootloaderClient client(transport);
    client.LogChunks(image);
    // Unlike the resume, this runs beforeFlashChanges unconditionally, before the global erase.
    if (hooks.beforeFlashChanges) hooks.beforeFlashChanges();
    Step(hooks, "erase");
    if (auto error = client.EraseAll()) return error;
    Step(hooks, "write");
    // Adapts the client's progress to the hooks. done counts the chunks written, so done − 1 is
    // the index of the chunk just written, and a report with done 0 names no chunk.
    const BootloaderClient::Progress written = [&hooks](std::size_t done, std::size_t total) {
        if (done > 0 && hooks.chunkWritten) hooks.chunkWritten(done - 1);
        if (hooks.written) hooks.written(done, total);
    };
    if (auto error = client.WriteImage(image, written)) return error;
    if (hooks.readBack) {
        Step(hooks, "read back");
        const BootloaderResult verified = client.VerifyImage(image, hooks.verified);
        // A refused Read Memory is logged and the run goes on unchecked, and any other failure
        // ends the run. Success confirms the last page, (ChunkCount − 1) / kChunksPerPage.
        if (ReadMemoryRefused(verified))
            transport.log().Print("Read Memory refused: the image is not checked");
        else if (verified)
            return verified;
        else if (hooks.pageConfirmed)
            hooks.pageConfirmed((BootloaderClient::ChunkCount(image) - 1) / kChunksPerPage);
    }
    Step(hooks, "version record");
    if (auto error = client.WriteVersionRecord(firmwareNumber)) return error;
    return StartFirmware(transport, client, hooks);
}

BootloaderResult ResumeFirmwareUpgrade(Transport& transport, std::span<const std::uint8_t> image,
                                       unsigned firmwareNumber, const FirmwareUpgradeHooks& hooks) {
    if (auto refused = RefusedBeforeErase(image, firmwareNumber)) return refused;
    BootloaderClient client(transport);
    client.LogChunks(image);
    Step(hooks, "compare and repair");
    const std::size_t chunks = BootloaderClient::ChunkCount(image);
    // Rounded up so that a partial last page is compared too.
    const std::size_t pages = (chunks + kChunksPerPage - 1) / kChunksPerPage;
    PageRepair repair(client, image, hooks);
    bool flashTouched = false;
    for (std::size_t page = 0; page < pages; ++page) {
        // Progress is reported as each page starts. After the last page both counters are set to
        // complete.
        if (hooks.written) hooks.written(page * kChunksPerPage, chunks);
        if (auto error = repair.Run(page, flashTouched)) return error;
        if (hooks.pageConfirmed) hooks.pageConfirmed(page);
    }
    if (hooks.written) hooks.written(chunks, chunks);
    if (hooks.verified) hooks.verified(chunks, chunks);
    Step(hooks, "version record");
    // Unlike the whole run, the resume checks the record first and rewrites it only when it
    // differs.
    if (auto error = EnsureVersionRecord(client, image, firmwareNumber)) return error;
    return StartFirmware(transport, client, hooks);
}

}  // namespace varkunda::link
