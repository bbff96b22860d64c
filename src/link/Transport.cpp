/*
 * Moves hex-text messages to the pedal through the driver access and reads replies back. A send
 * converts the text, waits for earlier output to clear before any purge, and writes in pieces
 * paced by the line's baud time. Each read first polls for a first byte and then drains until a
 * line count, a quiet gap or a time limit ends it. The reply timer's poll takes unasked input,
 * gathers marker-led EEPROM dumps over several ticks and logs what it does not recognise.
 * lastWriteGoneAt_ and the dump fields carry state from one call to the next.
 */
#include "link/Transport.h"

#include <algorithm>

#include "protocol/HexText.h"
#include "protocol/Messages.h"
#include "protocol/ReplyDecoder.h"

namespace varkunda::link {
namespace {

// Unasked bytes worth no log line beyond their count: decimal or hexadecimal digits in
// lines, as the pedal writes its numbers.
bool IsNumberText(std::span<const std::uint8_t> bytes) {
    // An empty span counts as number text here, but TakeUnaskedBytes returns on empty input before
    // it asks.
    return std::all_of(bytes.begin(), bytes.end(), [](std::uint8_t byte) {
        return (byte >= '0' && byte <= '9') || (byte >= 'A' && byte <= 'F') ||
               (byte >= 'a' && byte <= 'f') || byte == '\r' || byte == '\n';
    });
}

constexpr std::size_t kUnaskedLogLimit = 64;  // bytes shown of an unasked message

}  // namespace

Transport::Transport(D2xxAccess& access, LinkEnvironment& environment, LinkLog log)
    : access_(access), environment_(environment), log_(std::move(log)) {}

SendResult Transport::Send(std::string_view hexText, PurgeFirst purge) {
    return Write(hexText, purge, D2xxAccess::kBufferSize, {});
}

SendResult Transport::SendInPieces(std::string_view hexText, const WriteProgress& progress,
                                   std::size_t pieceSize) {
    // A piece size of 0 is raised to 1; otherwise no bytes would ever be written and the loop
    // would never end.
    return Write(hexText, PurgeFirst::No, std::max<std::size_t>(pieceSize, 1), progress);
}

SendResult Transport::Write(std::string_view hexText, PurgeFirst purge, std::size_t pieceSize,
                            const WriteProgress& progress) {
    SendResult result;
    // For odd-length text the last digit is dropped: "0A1" gives 1 byte, because only 2 *
    // bytesExpected characters are converted.
    result.bytesExpected = hexText.size() / 2;
    const auto refuse = [&](LinkErrorKind kind, std::size_t reached) {
        result.error =
            LinkError{.kind = kind, .reached = reached, .expected = result.bytesExpected};
        return result;
    };
    if (result.bytesExpected > D2xxAccess::kBufferSize)
        return refuse(LinkErrorKind::MessageTooLong, 0);
    const std::size_t converted =
        access_.ConvertToOutBuffer(hexText.substr(0, 2 * result.bytesExpected));
    // Conversion stops at the first bad pair: with "0AZZ", converted is 1 and the error reports
    // reached 1 of 2.
    if (converted < result.bytesExpected) return refuse(LinkErrorKind::NotHexadecimal, converted);
    // Empty text succeeds at once: nothing is purged and nothing is written.
    if (result.bytesExpected == 0) return result;

    if (purge == PurgeFirst::Yes) {
        // The purge waits until the previous write has had its line time plus kTransmitSettle. A
        // device already lost skips the sleep, since its bytes cannot leave anyway.
        const auto wait = lastWriteGoneAt_ - environment_.now();
        if (wait > std::chrono::milliseconds(0) && !access_.DeviceLoss()) environment_.sleep(wait);
        access_.PurgeDeviceTX();
    }
    WritePieces(result, pieceSize, progress);
    return result;
}

// Each piece waits until the line has carried all but the piece before it, so the bytes
// counted as written are never far ahead of the bytes on the wire.
void Transport::WritePieces(SendResult& result, std::size_t pieceSize,
                            const WriteProgress& progress) {
    // These are times on the environment's clock when the pieces written so far leave the host; 0
    // means nothing has been written yet.
    std::chrono::milliseconds earlierPiecesGoneAt{0};
    std::chrono::milliseconds lastPieceGoneAt{0};
    while (result.bytesWritten < result.bytesExpected) {
        if (access_.DeviceLoss()) {
            result.error = access_.DeviceLoss();
            return;
        }
        // Before each later piece the loop sleeps until the piece before the previous one has gone
        // out. At 115200 baud with 1024-byte pieces, pieces 1 and 2 are written at t=0, and piece
        // 3 waits until t=89 ms.
        if (result.bytesWritten > 0) {
            const auto wait = earlierPiecesGoneAt - environment_.now();
            if (wait > std::chrono::milliseconds(0)) environment_.sleep(wait);
        }
        const auto piece = static_cast<std::uint32_t>(
            std::min(pieceSize, result.bytesExpected - result.bytesWritten));
        const std::uint32_t written = access_.WriteDeviceBufferFrom(result.bytesWritten, piece);
        result.bytesWritten += written;
        earlierPiecesGoneAt = lastPieceGoneAt;
        // Taking the max with the previous finish time queues a piece behind one still on the wire
        // instead of starting it at now.
        lastPieceGoneAt = std::max(environment_.now(), lastPieceGoneAt) + LineTime(written);
        // The next purging Send reads this to know how long to wait.
        lastWriteGoneAt_ = lastPieceGoneAt + kTransmitSettle;
        if (access_.LastIOStatus != ft::OK) {
            // The driver's own failure is kept, with its status, call and device. It becomes
            // WriteFailed unless it already says the device was lost.
            result.error = access_.LastFailure.value_or(LinkError{});
            if (result.error->kind != LinkErrorKind::DeviceLost)
                result.error->kind = LinkErrorKind::WriteFailed;
            return;
        }
        // bytesWritten already includes the short piece, so `reached` is the true count that left.
        if (written < piece) {
            result.error = LinkError{.kind = LinkErrorKind::WriteIncomplete,
                                     .reached = result.bytesWritten,
                                     .expected = result.bytesExpected};
            return;
        }
        if (progress) progress(result.bytesWritten, result.bytesExpected);
    }
}

std::optional<LinkError> Transport::WaitForFirstByte(std::chrono::milliseconds limit) {
    const auto start = environment_.now();
    for (;;) {
        environment_.processEvents();
        // A failed queue query reports the device loss when there is one, else the driver's last
        // failure, always with the kind ReadFailed.
        if (access_.GetDeviceQueueStatus() != ft::OK) {
            LinkError error =
                access_.DeviceLoss().value_or(access_.LastFailure.value_or(LinkError{}));
            error.kind = LinkErrorKind::ReadFailed;
            return error;
        }
        if (access_.DeviceQueueCount > 0) return std::nullopt;
        // The limit counts from the start of the wait, so with a 1 ms poll it is overshot by about
        // one interval.
        if (environment_.now() - start >= limit) return LinkError{.kind = LinkErrorKind::NoReply};
        environment_.sleep(kFirstBytePollInterval);
    }
}

// Every read fills DeviceInBuffer from offset 0; each is appended here at once, so the
// reply is exactly the bytes received, in arrival order.
std::vector<std::uint8_t> Transport::Drain(std::size_t expectedLines,
                                           std::chrono::milliseconds quietGap,
                                           bool pauseBetweenReads, const ReadHandler& onRead,
                                           std::chrono::milliseconds quietEndsFrom) {
    std::vector<std::uint8_t> reply;
    const auto start = environment_.now();
    auto lastBytesAt = start;
    for (;;) {
        environment_.processEvents();
        // Each read overwrites DeviceInBuffer from 0, so its n bytes must be copied before the
        // next read.
        const std::uint32_t n = access_.ReadDeviceBuffer();
        const auto now = environment_.now();
        if (n > 0) {
            if (onRead) onRead(std::span<const std::uint8_t>(access_.DeviceInBuffer.data(), n));
            reply.insert(reply.end(), access_.DeviceInBuffer.begin(),
                         access_.DeviceInBuffer.begin() + n);
            lastBytesAt = now;
            if (expectedLines > 0 && protocol::CountReplyLines(reply) >= expectedLines) break;
        } else if (now - lastBytesAt >= quietGap && now >= quietEndsFrom) {
            break;
        }
        // kReplyTimeLimit counts from the start of the drain, not from the request.
        if (now - start >= kReplyTimeLimit || access_.DeviceLoss()) break;
        // A reply of known length is looked at more often, so the read ends as its last
        // line comes in.
        if (pauseBetweenReads)
            environment_.sleep(expectedLines > 0 ? kFirstBytePollInterval : kDrainPollInterval);
    }
    return reply;
}

ReplyResult Transport::ReadReply(std::size_t expectedLines,
                                 std::chrono::milliseconds firstByteTimeout,
                                 std::chrono::milliseconds holdOpen) {
    ReplyResult result;
    // Taken before the first-byte wait, so holdOpen counts from the call even if the first byte
    // comes late.
    const auto quietEndsFrom = environment_.now() + holdOpen;
    result.error = WaitForFirstByte(firstByteTimeout);
    if (result.error) return result;
    // The transmit queue is purged once the reply has begun to arrive.
    access_.PurgeDeviceTX();
    const std::vector<std::uint8_t> reply =
        Drain(expectedLines, kReplyQuietGap, true, {}, quietEndsFrom);
    if (access_.DeviceLoss()) {
        result.error = access_.DeviceLoss();
        result.error->kind = LinkErrorKind::ReadFailed;
        return result;
    }

    result.bytesReceived = reply.size();
    result.numbers = protocol::DecodeReplyNumbers(reply);
    // A reply that decodes to nothing keeps the previous array, so the log below can show older
    // numbers.
    if (!result.numbers.empty()) received_bytes_array_ = result.numbers;
    LogDecodedReply(result.numbers.size());
    // Clears whatever is still queued after the drain, so it does not join the next read.
    access_.PurgeDeviceRX();
    return result;
}

void Transport::LogDecodedReply(std::size_t count) {
    log_.Print("num of bytes received: " + std::to_string(count));
    log_.Print("received_bytes_array size: " + std::to_string(received_bytes_array_.size()));
    std::vector<std::string> lines;
    lines.reserve(received_bytes_array_.size());
    for (std::size_t k = 0; k < received_bytes_array_.size(); ++k)
        lines.push_back(std::to_string(k) + ":    " + protocol::HexByte(received_bytes_array_[k]));
    if (!lines.empty()) log_.PrintLines(lines);
}

std::string Transport::ReadReplyText(bool bootloaderMode,
                                     std::chrono::milliseconds firstByteTimeout) {
    // No reply and a failed queue both give the empty string; the error itself is dropped.
    if (WaitForFirstByte(firstByteTimeout)) return {};
    // The bootloader answers single bytes: take what is there at once, no pauses.
    const std::vector<std::uint8_t> reply = bootloaderMode
                                                ? Drain(0, std::chrono::milliseconds(0), false)
                                                : Drain(0, kTextQuietGap, true);
    if (access_.DeviceLoss()) return {};
    log_.Print("num of bytes received: " + std::to_string(reply.size()));
    access_.PurgeDeviceRX();
    // Text mode returns every drained byte unchanged, including any zeros.
    if (!bootloaderMode) return std::string(reply.begin(), reply.end());
    if (reply.empty()) return {};
    // Some parts send 0x00 before their first answer: the answer is the first other byte.
    const auto answer = std::find_if(reply.begin(), reply.end(), [](std::uint8_t b) { return b; });
    return protocol::HexByte(answer == reply.end() ? reply.front() : *answer);
}

std::optional<LinkError> Transport::ReadAnswer(std::chrono::milliseconds firstByteTimeout,
                                               const ReadHandler& onRead) {
    if (auto error = WaitForFirstByte(firstByteTimeout)) return error;
    // The drained bytes reach the caller only through onRead; only a lost device makes this an
    // error.
    Drain(0, kTextQuietGap, true, onRead);
    if (!access_.DeviceLoss()) return std::nullopt;
    LinkError error = *access_.DeviceLoss();
    error.kind = LinkErrorKind::ReadFailed;
    return error;
}

void Transport::PollDeviceInput() {
    // Error reports are switched off for the poll and restored afterwards, whatever happens in
    // between.
    const bool reportsBefore = access_.ErrorReportsOn;
    access_.ErrorReportsOn = false;
    if (access_.GetDeviceQueueStatus() == ft::OK && access_.DeviceQueueCount > 0) {
        const std::uint32_t n = access_.ReadDeviceBuffer();
        if (n > 0) {
            log_.Print("num of bytes read: " + std::to_string(n));
            TakeUnaskedBytes(std::span<const std::uint8_t>(access_.DeviceInBuffer.data(), n));
        }
    }
    // A dump that has had no bytes for kEepromDumpStallLimit is logged as far as it got, even on a
    // tick that read nothing.
    if (dumpPending_ && environment_.now() - dumpLastBytesAt_ >= kEepromDumpStallLimit)
        FinishEepromDump();
    access_.ErrorReportsOn = reportsBefore;
}

// How long `bytes` take on the line as it is set: a start bit, eight data bits, the
// parity bit when there is one and a stop bit each, rounded up to whole milliseconds.
std::chrono::milliseconds Transport::LineTime(std::uint32_t bytes) const {
    // A baud rate of 0 counts as no line time, so pieces go out without pacing.
    if (access_.LineBaudRate == 0) return {};
    const std::uint64_t bitsPerByte = access_.LineParity == ft::PARITY_NONE ? 10 : 11;
    const std::uint64_t bitsTimesThousand = std::uint64_t{bytes} * bitsPerByte * 1000;
    // Rounds up: 3 bytes at 9600 baud with no parity are 30 bits, 3.125 ms, so 4 ms.
    return std::chrono::milliseconds((bitsTimesThousand + access_.LineBaudRate - 1) /
                                     access_.LineBaudRate);
}

void Transport::TakeUnaskedBytes(std::span<const std::uint8_t> bytes) {
    // A dump may be spread over several ticks, and one read may end one dump and hold the
    // next whole or in part: each marker outside a dump starts one.
    while (!bytes.empty() && (dumpPending_ || bytes.front() == protocol::kEepromDumpMarker)) {
        if (!dumpPending_) {
            dumpPending_ = true;
            dumpBytes_.clear();
            dumpBytes_.reserve(protocol::kEepromSize);
            // The marker byte starts a dump but is not stored as part of its contents.
            bytes = bytes.subspan(1);
            dumpLastBytesAt_ = environment_.now();
        }
        // A dump never holds more than kEepromSize bytes; what follows a full dump goes round the
        // loop again.
        const std::size_t take = std::min(bytes.size(), protocol::kEepromSize - dumpBytes_.size());
        dumpBytes_.insert(dumpBytes_.end(), bytes.begin(), bytes.begin() + take);
        if (take > 0) dumpLastBytesAt_ = environment_.now();
        // A complete dump is logged at once. A following marker then starts a new dump in the same
        // read.
        if (dumpBytes_.size() == protocol::kEepromSize) FinishEepromDump();
        bytes = bytes.subspan(take);
    }
    // Anything left over that is not a dump is logged only when it is not digits and line ends.
    if (bytes.empty() || IsNumberText(bytes)) return;
    // At most 64 bytes are shown, with "..." after them when more came.
    const auto shown = bytes.first(std::min(bytes.size(), kUnaskedLogLimit));
    log_.Print("unasked bytes not understood: " + protocol::BytesToHexText(shown) +
               (shown.size() < bytes.size() ? "..." : ""));
}

void Transport::FinishEepromDump() {
    log_.PrintLines(EepromDumpLines(dumpBytes_));
    // Only a dump cut short by the stall limit gets the extra incomplete line after its bytes.
    if (dumpBytes_.size() < protocol::kEepromSize)
        log_.Print(EepromDumpIncompleteLine(dumpBytes_.size()));
    dumpPending_ = false;
    dumpBytes_.clear();
}

// The index is decimal and the byte is hex, as in "12: 3F".
std::vector<std::string> EepromDumpLines(std::span<const std::uint8_t> contents) {
    std::vector<std::string> lines;
    lines.reserve(contents.size());
    for (std::size_t i = 0; i < contents.size(); ++i)
        lines.push_back(std::to_string(i) + ": " + protocol::HexByte(contents[i]));
    return lines;
}

std::string EepromDumpIncompleteLine(std::size_t bytesReceived) {
    return "EEPROM dump incomplete: " + std::to_string(bytesReceived) + " of " +
           std::to_string(protocol::kEepromSize) + " bytes received";
}

}  // namespace varkunda::link
