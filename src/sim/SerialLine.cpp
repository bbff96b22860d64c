/*
 * Models timing on the serial wire and in the USB bridge as two queues: host bytes on their way to
 * the pedal (toPedal_) and reply bytes on their way to the host (toHost_). With pacing on, send
 * calls stamp each byte with its arrival time. On the host side, gather() groups reply bytes into
 * bridge packets and sets when each can be read. The query calls only look at bytes whose stamp is
 * at or before the given time. Both queues keep their times non-decreasing, which the binary
 * searches and back-pops rely on.
 */
#include "sim/SerialLine.h"

#include <algorithm>

namespace varkunda::sim {
namespace {

// Also keeps ByteTime from dividing by zero.
constexpr std::uint32_t kUnsetBaudPacing = 115200;  // an unset (0) rate paces as 115200

}  // namespace

std::chrono::nanoseconds SerialLine::ByteTime(const LineSettings& line) {
    // Example: 8 data bits, no parity, stop code 0 gives 10 bits, or 86 805 ns at 115200; even
    // parity gives 11 bits, or 95 486 ns. Only stop code 2 counts two stop bits.
    const std::uint64_t bits =
        1u + line.wordLength + (line.parity != 0 ? 1u : 0u) + (line.stopBits == 2 ? 2u : 1u);
    const std::uint64_t baud = line.baudRate != 0 ? line.baudRate : kUnsetBaudPacing;
    return std::chrono::nanoseconds(bits * 1'000'000'000ull / baud);
}

void SerialLine::setPacing(bool on, std::chrono::microseconds usbLatency) {
    pacing_ = on;
    usbLatency_ = usbLatency;
    // Turning pacing on leaves queued stamps as they are.
    if (on) return;
    // Whatever is on its way is there now.
    for (auto& byte : toPedal_) byte.arrival = TimePoint::min();
    for (auto& byte : toHost_) byte.atBridge = byte.readable = TimePoint::min();
    packetBytes_ = 0;
}

void SerialLine::sendToPedal(TimePoint now, const LineSettings& line, const std::uint8_t* data,
                             std::size_t count) {
    const auto byteTime = ByteTime(line);
    // New bytes queue behind any still on the wire, so two quick writes do not overlap.
    TimePoint at = std::max(now, toPedalFree_);
    for (std::size_t i = 0; i < count; ++i) {
        if (pacing_) at += byteTime;
        toPedal_.push_back({pacing_ ? at : TimePoint::min(), line, data[i]});
    }
    // Unpaced writes leave toPedalFree_ alone, as their bytes take no wire time.
    if (pacing_) toPedalFree_ = at;
}

std::vector<HostByte> SerialLine::arrivedBy(TimePoint now) {
    std::vector<HostByte> arrived;
    while (!toPedal_.empty() && toPedal_.front().arrival <= now) {
        HostByte byte = toPedal_.front();
        toPedal_.pop_front();
        if (byte.arrival == TimePoint::min()) byte.arrival = now;  // unpaced: arrives now
        arrived.push_back(byte);
    }
    return arrived;
}

// Pops from the back only, which works because arrival times rise along the queue. Unpaced bytes
// carry TimePoint::min() and are never dropped.
void SerialLine::dropInFlightToPedal(TimePoint now) {
    while (!toPedal_.empty() && toPedal_.back().arrival > now) toPedal_.pop_back();
    // The next write then starts at `now`, not behind the bytes just dropped.
    toPedalFree_ = std::min(toPedalFree_, now);
}

void SerialLine::sendToHost(TimePoint sentAt, const LineSettings& line,
                            const std::vector<std::uint8_t>& bytes, bool held) {
    if (!pacing_) {
        // Readable times never decrease along the queue.
        TimePoint at = held ? sentAt : TimePoint::min();
        // A held reply pushes back nothing already queued, and later replies cannot jump ahead of
        // it.
        if (!toHost_.empty()) at = std::max(at, toHost_.back().readable);
        for (std::uint8_t byte : bytes) toHost_.push_back({at, at, byte});
        return;
    }
    const auto byteTime = ByteTime(line);
    TimePoint at = std::max(sentAt, toHostFree_);
    for (std::uint8_t byte : bytes) {
        at += byteTime;
        // readable is filled in by gather() just below.
        toHost_.push_back({at, {}, byte});
        gather(toHost_.size() - 1);
    }
    toHostFree_ = at;
}

// Puts the byte at `index`, just arrived at the bridge, into the bridge's packet.
void SerialLine::gather(std::size_t index) {
    PedalByte& byte = toHost_[index];
    // The packet's timer ran out before this byte came, so this byte opens a new packet.
    if (packetBytes_ > 0 && byte.atBridge > packetStart_ + packetTimer_) packetBytes_ = 0;
    if (packetBytes_ == 0) {
        packetStart_ = byte.atBridge;
        // The timer is captured at packet start, which is why setLatencyTimer only holds from the
        // next packet.
        packetTimer_ = latencyTimer_;
    }
    ++packetBytes_;
    // Example: a 16 ms timer and 1 ms USB latency make a packet opened at t readable at t + 17 ms,
    // unless it fills first.
    byte.readable = packetStart_ + packetTimer_ + usbLatency_;
    if (packetBytes_ < kBridgePacketBytes) return;
    // Full: the packet goes at once. No byte of it could be read before, as replies are
    // made before the host reads at any time.
    const std::size_t first = index + 1 >= packetBytes_ ? index + 1 - packetBytes_ : 0;
    for (std::size_t i = first; i <= index; ++i) toHost_[i].readable = byte.atBridge + usbLatency_;
    packetBytes_ = 0;
}

std::size_t SerialLine::readableBy(TimePoint now) const {
    // Readable times never decrease along the queue.
    const auto firstLater =
        std::partition_point(toHost_.begin(), toHost_.end(),
                             [now](const PedalByte& byte) { return byte.readable <= now; });
    return static_cast<std::size_t>(firstLater - toHost_.begin());
}

std::size_t SerialLine::read(TimePoint now, std::uint8_t* out, std::size_t max) {
    const std::size_t count = std::min(max, readableBy(now));
    for (std::size_t i = 0; i < count; ++i) {
        out[i] = toHost_.front().value;
        toHost_.pop_front();
    }
    return count;
}

void SerialLine::dropReadable(TimePoint now) {
    const auto onTheWire =
        std::partition_point(toHost_.begin(), toHost_.end(),
                             [now](const PedalByte& byte) { return byte.atBridge <= now; });
    // Bytes with atBridge at or before `now` are either readable or held in the bridge.
    toHost_.erase(toHost_.begin(), onTheWire);
    // What is still on the wire makes new packets in an empty bridge.
    packetBytes_ = 0;
    if (pacing_)
        for (std::size_t i = 0; i < toHost_.size(); ++i) gather(i);
}

std::size_t SerialLine::inFlightBy(TimePoint now) const {
    const std::size_t toPedal = static_cast<std::size_t>(
        std::count_if(toPedal_.begin(), toPedal_.end(),
                      [now](const HostByte& byte) { return byte.arrival > now; }));
    // Reply bytes that are at the bridge but not yet released count as in flight.
    return toPedal + toHost_.size() - readableBy(now);
}

std::optional<SerialLine::TimePoint> SerialLine::nextArrivalAfter(TimePoint now) const {
    std::optional<TimePoint> next;
    // Both queues keep their times in order.
    const auto toPedal = std::find_if(toPedal_.begin(), toPedal_.end(),
                                      [now](const HostByte& byte) { return byte.arrival > now; });
    if (toPedal != toPedal_.end()) next = toPedal->arrival;
    const auto toHost =
        std::partition_point(toHost_.begin(), toHost_.end(),
                             [now](const PedalByte& byte) { return byte.readable <= now; });
    if (toHost != toHost_.end() && (!next || toHost->readable < *next)) next = toHost->readable;
    return next;
}

void SerialLine::clear() {
    toPedal_.clear();
    toHost_.clear();
    // Zeroed free times lie before any real clock reading, so the next send starts at its own
    // `now`.
    toPedalFree_ = {};
    toHostFree_ = {};
    packetBytes_ = 0;
}

}  // namespace varkunda::sim
