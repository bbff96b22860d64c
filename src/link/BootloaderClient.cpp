/*
 * Drives a bootloader over the Transport: each command is its code and the code's complement, each
 * frame goes out as hex text, and most frames are answered by one ACK byte. Bytes arrive through
 * NextByte, which keeps any extra bytes of a read in received_ for later calls. Connect comes
 * first: it sets the line, clears that queue and syncs. An image is cut into kChunkSize chunks,
 * each written at kFlashStart plus its offset and read back the same way to verify it. Go then
 * starts the code at kFlashStart.
 */
#include "link/BootloaderClient.h"

#include <algorithm>
#include <array>

#include "protocol/HexText.h"

namespace varkunda::link {

using namespace bootloader;

namespace {

std::array<std::uint8_t, 2> Command(std::uint8_t code) {
    // The code 0x12 gives the frame {0x12, 0xED}.
    return {code, static_cast<std::uint8_t>(~code)};
}

// `start` seeds the XOR, so a length byte sent ahead of the data can be folded into the data's
// checksum.
std::uint8_t Xor(std::span<const std::uint8_t> bytes, std::uint8_t start = 0) {
    for (std::uint8_t byte : bytes) start ^= byte;
    return start;
}

// Rounds up: with chunks of 256, a 600-byte image gives (600 + 255) / 256 = 3 chunks.
std::size_t ChunkCountOf(std::size_t size) { return (size + kChunkSize - 1) / kChunkSize; }

// `i` must be below the chunk count, as WriteChunk and ReadChunk check. Only the last chunk is
// short: with chunks of 256, chunk 2 of 600 bytes starts at 512 and holds min(256, 88) = 88 bytes.
std::span<const std::uint8_t> ChunkOf(std::span<const std::uint8_t> image, std::size_t i) {
    const std::size_t start = i * kChunkSize;
    return image.subspan(start, std::min(kChunkSize, image.size() - start));
}

std::uint32_t ChunkAddress(std::size_t i) {
    return static_cast<std::uint32_t>(kFlashStart + i * kChunkSize);
}

// Names the image's chunk count on an error about one of its chunks.
BootloaderResult OfImage(BootloaderResult result, std::size_t chunkCount) {
    // Only errors that name a chunk get the count; success and errors about no chunk pass through
    // unchanged.
    if (result && result->chunk) result->chunkCount = chunkCount;
    return result;
}

BootloaderError ImageRefused() {
    return BootloaderError{.failure = BootloaderFailure::BadImage,
                           .step = BootloaderStep::WriteData};
}

}  // namespace

BootloaderClient::BootloaderClient(Transport& transport, LineMode line)
    : transport_(transport), line_(line) {}

std::uint8_t BootloaderClient::AddressChecksum(std::uint32_t address) {
    // XOR of the four address bytes, with the cast keeping the low byte: 0x08001000 gives 0x08 ^
    // 0x00 ^ 0x10 ^ 0x00 = 0x18.
    return static_cast<std::uint8_t>((address >> 24) ^ (address >> 16) ^ (address >> 8) ^ address);
}

bool BootloaderClient::ImageFits(std::span<const std::uint8_t> image) {
    // An empty image is refused as well as one larger than kMaxImageSize.
    return !image.empty() && image.size() <= kMaxImageSize;
}

std::size_t BootloaderClient::ChunkCount(std::span<const std::uint8_t> image) {
    return ChunkCountOf(image.size());
}

std::span<const std::uint8_t> BootloaderClient::Chunk(std::span<const std::uint8_t> image,
                                                      std::size_t chunk) {
    return ChunkOf(image, chunk);
}

// Returns the next byte from received_ and reads the device only when that queue is empty. A
// timeout returns nothing and leaves `error` empty, while a failed queue query fills it, which is
// how callers tell NoAnswer from LinkFailed.
std::optional<std::uint8_t> BootloaderClient::NextByte(std::chrono::milliseconds limit,
                                                       std::optional<LinkError>& error) {
    D2xxAccess& access = transport_.access();
    LinkEnvironment& environment = transport_.environment();
    const auto start = environment.now();
    while (received_.empty()) {
        environment.processEvents();
        // The error comes from the device loss if there is one, otherwise from the last failure,
        // otherwise a default one; in each case it is marked ReadFailed.
        if (access.GetDeviceQueueStatus() != ft::OK) {
            error = access.DeviceLoss().value_or(access.LastFailure.value_or(LinkError{}));
            error->kind = LinkErrorKind::ReadFailed;
            return std::nullopt;
        }
        if (access.DeviceQueueCount > 0) {
            // All waiting bytes are taken at once; the loop then ends because the queue is no
            // longer empty.
            const std::uint32_t n = access.ReadDeviceBuffer();
            received_.insert(received_.end(), access.DeviceInBuffer.begin(),
                             access.DeviceInBuffer.begin() + n);
            continue;
        }
        // The limit counts from the call's start, and it is only checked when no bytes were
        // waiting.
        if (environment.now() - start >= limit) return std::nullopt;
        environment.sleep(kFirstBytePollInterval);
    }
    const std::uint8_t byte = received_.front();
    received_.pop_front();
    return byte;
}

BootloaderResult BootloaderClient::SendFrame(std::span<const std::uint8_t> bytes,
                                             BootloaderStep step,
                                             std::optional<std::size_t> chunk) {
    // Success gives no result; only a failed send becomes a LinkFailed error carrying the step,
    // the chunk and the link error.
    const SendResult sent = transport_.Send(protocol::BytesToHexText(bytes));
    if (sent.ok()) return std::nullopt;
    return BootloaderError{
        .failure = BootloaderFailure::LinkFailed, .step = step, .chunk = chunk, .link = sent.error};
}

BootloaderResult BootloaderClient::ReadAck(BootloaderStep step, std::optional<std::size_t> chunk,
                                           std::chrono::milliseconds limit) {
    const LinkLog& log = transport_.log();
    BootloaderError error{.step = step, .chunk = chunk};
    // An empty answer with error.link set means the link failed; with it unset, the time ran out.
    std::optional<std::uint8_t> answer = NextByte(limit, error.link);
    if (!answer) {
        error.failure = error.link ? BootloaderFailure::LinkFailed : BootloaderFailure::NoAnswer;
        log.AppendDirect("received: ");
        return error;
    }
    // What came in with the answer counts too (a stray byte stays queued for the next).
    log.Print("num of bytes received: " + std::to_string(received_.size() + 1));
    log.AppendDirect("received: " + protocol::HexByte(*answer));
    if (*answer == kAck) {
        log.AppendDirect("ACK");
        return std::nullopt;
    }
    // Any answer other than ACK is kept in the error, so the caller can see which byte came.
    error.answer = *answer;
    if (*answer == kNack) {
        log.AppendDirect("NOT ACK");
        error.failure = BootloaderFailure::NotAcknowledged;
    } else {
        error.failure = BootloaderFailure::UnexpectedAnswer;
    }
    return error;
}

BootloaderResult BootloaderClient::Exchange(std::span<const std::uint8_t> bytes,
                                            BootloaderStep step, std::optional<std::size_t> chunk,
                                            std::chrono::milliseconds limit) {
    // The answer is only awaited once the frame has left.
    if (auto error = SendFrame(bytes, step, chunk)) return error;
    return ReadAck(step, chunk, limit);
}

BootloaderResult BootloaderClient::Connect() {
    D2xxAccess& access = transport_.access();
    // The line settings are applied and received_ is cleared before the sync, so no byte of an
    // earlier session is taken as its answer.
    access.SetLineParameters(line_);
    access.SetDeviceDataCharacteristics();
    received_.clear();
    const std::uint8_t sync[] = {kSync};
    if (auto error = SendFrame(sync, BootloaderStep::Sync, std::nullopt)) return error;
    // Some parts send 0x00 before their first ACK; a line that only ever brings zeros is
    // given up when the answer's time limit has passed since the sync.
    BootloaderError error{.step = BootloaderStep::Sync};
    LinkEnvironment& environment = transport_.environment();
    const auto start = environment.now();
    std::optional<std::uint8_t> answer = NextByte(kAckTimeout, error.link);
    while (answer == 0x00 && environment.now() - start < kAckTimeout)
        answer = NextByte(kAckTimeout - (environment.now() - start), error.link);
    transport_.log().AppendDirect("received Byte: " + (answer ? protocol::HexByte(*answer) : ""));
    if (answer == kAck) return std::nullopt;
    if (!answer)
        error.failure = error.link ? BootloaderFailure::LinkFailed : BootloaderFailure::NoAnswer;
    else
        error.failure = *answer == kNack ? BootloaderFailure::NotAcknowledged
                                         : BootloaderFailure::UnexpectedAnswer;
    // With no answer at all the error records 0.
    error.answer = answer.value_or(0);
    return error;
}

BootloaderResult BootloaderClient::EraseAll() {
    transport_.log().AppendDirect("Start Erase Command");
    if (auto error = Exchange(Command(kEraseMemory), BootloaderStep::EraseCommand, std::nullopt))
        return error;
    // The erase itself gets the longer kGlobalEraseTimeout, while the command before it gets the
    // usual limit.
    return Exchange(kGlobalErase, BootloaderStep::GlobalErase, std::nullopt, kGlobalEraseTimeout);
}

BootloaderResult BootloaderClient::ErasePages(std::span<const std::uint8_t> pages) {
    transport_.log().AppendDirect("Start Page Erase Command");
    // The frame sends the page count less one in a byte, so 1 to 256 pages can be named.
    if (pages.empty() || pages.size() > 256)
        return BootloaderError{.failure = BootloaderFailure::BadImage,
                               .step = BootloaderStep::PageErase};
    if (auto error = Exchange(Command(kEraseMemory), BootloaderStep::EraseCommand, std::nullopt))
        return error;
    std::vector<std::uint8_t> frame{static_cast<std::uint8_t>(pages.size() - 1)};
    frame.insert(frame.end(), pages.begin(), pages.end());
    // Pages {3, 4} give the frame {1, 3, 4, 1 ^ 3 ^ 4 = 6}.
    frame.push_back(Xor(frame));
    return Exchange(frame, BootloaderStep::PageErase, std::nullopt, kGlobalEraseTimeout);
}

BootloaderResult BootloaderClient::SendAddress(std::uint32_t address, BootloaderStep step,
                                               std::optional<std::size_t> chunk) {
    const LinkLog& log = transport_.log();
    log.Print("SEND ADDRESS + CHECKSUM");
    const std::uint8_t checksum = AddressChecksum(address);
    log.Print("Address: " + protocol::HexWord32(address));
    log.Print("address checksum: " + protocol::HexByte(checksum));
    // The address goes most significant byte first, followed by its checksum, and the ACK comes
    // after all five bytes.
    const std::uint8_t frame[] = {
        static_cast<std::uint8_t>(address >> 24), static_cast<std::uint8_t>(address >> 16),
        static_cast<std::uint8_t>(address >> 8), static_cast<std::uint8_t>(address), checksum};
    return Exchange(frame, step, chunk);
}

BootloaderResult BootloaderClient::WriteMemory(std::uint32_t address,
                                               std::span<const std::uint8_t> data,
                                               std::optional<std::size_t> chunk) {
    const LinkLog& log = transport_.log();
    log.Print("SEND WRITE COMMAND");
    if (auto error = Exchange(Command(kWriteMemory), BootloaderStep::WriteCommand, chunk))
        return error;
    if (auto error = SendAddress(address, BootloaderStep::WriteAddress, chunk)) return error;

    log.Print("SEND N BYTE + DATA + CHECKSUM");
    // The data must not be empty, because its size less one is what goes out. The checksum folds
    // that byte in: data {0xAA, 0xBB} gives N = 1 and checksum 1 ^ 0xAA ^ 0xBB = 0x10.
    const auto n = static_cast<std::uint8_t>(data.size() - 1);
    const std::uint8_t checksum = Xor(data, n);
    log.Print("N_byte: " + protocol::HexByte(n));
    log.Print("chunk size: " + std::to_string(data.size()));
    log.Print("data checksum: " + protocol::HexByte(checksum));
    std::vector<std::uint8_t> frame{n};
    frame.insert(frame.end(), data.begin(), data.end());
    frame.push_back(checksum);
    return Exchange(frame, BootloaderStep::WriteData, chunk);
}

void BootloaderClient::LogChunks(std::span<const std::uint8_t> image) const {
    const LinkLog& log = transport_.log();
    // Logs the image's layout only, and nothing is sent. "num of chunks" counts whole chunks,
    // while the loop also visits a short last one.
    const std::size_t lastChunkSize = image.size() % kChunkSize;
    log.Print("num of chunks: " + std::to_string(image.size() / kChunkSize));
    log.Print("num of bytes last chunk: " + std::to_string(lastChunkSize));
    const std::size_t total = ChunkCountOf(image.size());
    for (std::size_t i = 0; i < total; ++i) {
        const auto chunk = ChunkOf(image, i);
        if (i + 1 == total && lastChunkSize > 0)
            log.Print("num of bytes last chunk: " + std::to_string(lastChunkSize));
        log.AppendDirect("chunk from string " + std::to_string(i) + ": ");
        log.AppendDirect(protocol::BytesToHexText(chunk));
        log.Print("chunk " + std::to_string(i) + " size: " + std::to_string(chunk.size()));
        log.AppendDirect("");
        log.AppendDirect("");
    }
}

BootloaderResult BootloaderClient::WriteImage(std::span<const std::uint8_t> image,
                                              const Progress& progress) {
    if (!ImageFits(image)) return ImageRefused();
    const LinkLog& log = transport_.log();
    log.AppendDirect("Start Write Command");
    log.AppendDirect("");
    const std::size_t total = ChunkCountOf(image.size());
    for (std::size_t i = 0; i < total; ++i) {
        // Progress is reported before each chunk as (done, total) and once more as (total, total)
        // at the end. The first failing chunk stops the run, and the chunks before it stay
        // written.
        if (progress) progress(i, total);
        if (auto error = WriteChunk(image, i)) return error;
    }
    if (progress) progress(total, total);
    return std::nullopt;
}

BootloaderResult BootloaderClient::WriteChunk(std::span<const std::uint8_t> image,
                                              std::size_t chunk) {
    // A chunk index past the end is refused as a bad image before anything is sent.
    if (!ImageFits(image) || chunk >= ChunkCountOf(image.size())) return ImageRefused();
    auto result = WriteMemory(ChunkAddress(chunk), ChunkOf(image, chunk), chunk);
    if (!result) transport_.log().Print("");
    return OfImage(std::move(result), ChunkCountOf(image.size()));
}

BootloaderResult BootloaderClient::ReadChunk(std::span<const std::uint8_t> image,
                                             std::size_t chunk, std::vector<std::uint8_t>& out) {
    if (!ImageFits(image) || chunk >= ChunkCountOf(image.size())) return ImageRefused();
    // `out` is sized to the chunk, so a short last chunk reads only its own bytes.
    out.assign(ChunkOf(image, chunk).size(), 0);
    return OfImage(ReadMemory(ChunkAddress(chunk), out, chunk), ChunkCountOf(image.size()));
}

BootloaderResult BootloaderClient::ReadFlash(std::uint32_t address, std::span<std::uint8_t> out) {
    // One read covers 1 to kChunkSize bytes, since the length goes out as a single byte less one.
    if (out.empty() || out.size() > kChunkSize)
        return BootloaderError{.failure = BootloaderFailure::BadImage,
                               .step = BootloaderStep::ReadLength};
    return ReadMemory(address, out, std::nullopt);
}

BootloaderResult BootloaderClient::ReadMemory(std::uint32_t address, std::span<std::uint8_t> out,
                                              std::optional<std::size_t> chunk) {
    if (auto error = Exchange(Command(kReadMemory), BootloaderStep::ReadCommand, chunk))
        return error;
    if (auto error = SendAddress(address, BootloaderStep::ReadAddress, chunk)) return error;
    const auto n = static_cast<std::uint8_t>(out.size() - 1);
    // The length byte is followed by its complement, like a command.
    const std::uint8_t length[] = {n, static_cast<std::uint8_t>(~n)};
    if (auto error = Exchange(length, BootloaderStep::ReadLength, chunk)) return error;
    // The data bytes follow the length's ACK with no ACK of their own, and each may take up to
    // kAckTimeout.
    for (std::uint8_t& byte : out) {
        BootloaderError error{.step = BootloaderStep::ReadData, .chunk = chunk};
        const auto next = NextByte(kAckTimeout, error.link);
        if (!next) {
            error.failure =
                error.link ? BootloaderFailure::LinkFailed : BootloaderFailure::NoAnswer;
            return error;
        }
        byte = *next;
    }
    return std::nullopt;
}

BootloaderResult BootloaderClient::VerifyImage(std::span<const std::uint8_t> image,
                                               const Progress& progress) {
    if (!ImageFits(image)) return ImageRefused();
    const std::size_t total = ChunkCountOf(image.size());
    // Reused for each chunk; ReadChunk resizes it every time.
    std::vector<std::uint8_t> readBack;
    for (std::size_t i = 0; i < total; ++i) {
        if (progress) progress(i, total);
        const auto expected = ChunkOf(image, i);
        if (auto error = ReadChunk(image, i, readBack)) return error;
        const auto differs = std::mismatch(expected.begin(), expected.end(), readBack.begin());
        // The first differing byte is reported by chunk and offset: a mismatch at byte 5 of chunk
        // 2 gives chunk 2, offset 5.
        if (differs.first != expected.end())
            return BootloaderError{
                .failure = BootloaderFailure::ReadBackDiffers,
                .step = BootloaderStep::ReadData,
                .chunk = i,
                .chunkCount = total,
                .offset = static_cast<std::size_t>(differs.first - expected.begin())};
    }
    if (progress) progress(total, total);
    return std::nullopt;
}

BootloaderResult BootloaderClient::WriteVersionRecord(unsigned firmwareNumber) {
    if (firmwareNumber < kOldestFirmware || firmwareNumber > kNewestFirmware)
        return BootloaderError{.failure = BootloaderFailure::BadFirmwareNumber,
                               .step = BootloaderStep::WriteData};
    // Eight bytes, all zero except the last, which holds the firmware number; the range check
    // keeps it within kOldestFirmware..kNewestFirmware.
    std::array<std::uint8_t, 8> record{};
    record.back() = static_cast<std::uint8_t>(firmwareNumber);
    return WriteMemory(kVersionRecordAddress, record, std::nullopt);
}

BootloaderResult BootloaderClient::Go() {
    const LinkLog& log = transport_.log();
    log.Print("");
    log.Print("SEND GO COMMAND");
    if (auto error = Exchange(Command(kGo), BootloaderStep::GoCommand, std::nullopt)) return error;
    // The start address is answered with an ACK like any other address, and its failures are
    // reported under the GoAddress step.
    return SendAddress(kFlashStart, BootloaderStep::GoAddress, std::nullopt);
}

}  // namespace varkunda::link
