/*
 * Simulates the pedal at the far end of a serial line. Host writes enter `SerialLine` with arrival
 * times. Almost every public call first runs `Impl::advance`, which hands the bytes that have
 * arrived by the clock either to the firmware through the message framer or to the serial
 * bootloader, depending on `inBootloader`. Replies leave through `Impl::emit`, where injected
 * faults and the status delay reshape them before `sendToHost`. `unplugged` gates reads and
 * writes, `halted` gates delivery, and `replug` moves between these states while flash and EEPROM
 * persist. Most faults are consumed by the first reply they apply to.
 */
#include "sim/PedalSimulator.h"

#include <algorithm>
#include <optional>
#include <string>

#include "protocol/HexText.h"
#include "sim/FactorySettings.h"
#include "sim/MessageFramer.h"
#include "sim/PedalFirmware.h"
#include "sim/PedalMemory.h"
#include "sim/SerialBootloader.h"
#include "sim/SerialLine.h"
#include "sim/StatusReply.h"
#include "tools/TestImages.h"

namespace varkunda::sim {
namespace {

constexpr std::uint32_t kPedalBaudRate = 115200;
constexpr std::uint8_t kPedalWordLength = 8;
// With the pedal at 115200 baud, a host rate off by up to 3456 baud is still heard.
constexpr std::uint32_t kBaudTolerancePercent = 3;
constexpr std::size_t kDefaultShortReplyNumbers = 10;
constexpr std::size_t kDefaultExtraBytes = 8;
constexpr int kFactoryFirmwareImage = 13;
// Upper limit checked by `setLatencyTimer`; the lower limit there is 1 ms.
constexpr std::chrono::milliseconds kMaxLatencyTimer{255};

// Printable bytes whose hex form holds neither A nor D, so no reader mistakes any of
// them for a line end or a digit.
constexpr std::uint8_t kGarbage[] = {'#', '?', '~', '!', '%', '&', '$', '@'};

std::vector<std::uint8_t> GarbageOfLength(std::size_t length) {
    // Never empty: a length of 0 still gives one byte. A length of 10 gives #?~!%&$@#?.
    std::vector<std::uint8_t> bytes(std::max<std::size_t>(length, 1));
    for (std::size_t i = 0; i < bytes.size(); ++i) bytes[i] = kGarbage[i % std::size(kGarbage)];
    return bytes;
}

// The reply text up to and including the CR LF of its `numbers`-th line.
std::vector<std::uint8_t> FirstLines(const std::vector<std::uint8_t>& text, std::size_t numbers) {
    // Lines are counted by LF; with `numbers` at 0, or with fewer lines than asked for, the whole
    // text is returned.
    std::size_t seen = 0;
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '\n' && ++seen == numbers)
            return {text.begin(), text.begin() + static_cast<std::ptrdiff_t>(i + 1)};
    }
    return text;
}

std::string Describe(const LineSettings& line) {
    return std::to_string(line.baudRate) + " baud, " + std::to_string(line.wordLength) +
           " bits, parity " + std::to_string(line.parity);
}

}  // namespace

struct PedalSimulator::Impl {
    // `silence` and the status overrides stay until cleared; each other fault is reset by the
    // reply that uses it, or by `unplug` for `unplugAfter`.
    struct Faults {
        bool silence = false;
        bool garbage = false;
        std::optional<std::size_t> shortReply;
        std::optional<std::size_t> shortDump;
        std::optional<std::size_t> unplugAfter;
        std::optional<std::size_t> extraBytes;
        std::optional<std::size_t> splitPiece;
        std::map<std::size_t, std::uint8_t> statusOverrides;
    };
    // Applies to status replies only, and stays until changed.
    std::chrono::milliseconds statusReplyDelay{0};
    // A split reply: how many of its bytes are still to be read, and how many per read.
    struct Split {
        // `left` also counts bytes that were already readable when the split began, so those come
        // in pieces too.
        std::size_t left = 0;
        std::size_t piece = 1;
    };

    // The identity is stored before `installVersionRecord`, because the record takes its firmware
    // number; the factory image goes first so the record's address ends up holding the record.
    explicit Impl(PedalIdentity identity) {
        memory.identity = std::move(identity);
        memory.state = FactoryState();
        memory.eeprom.recordSettings(memory.state);
        memory.flash.install(kFlashStart, images::FirmwareTestImage(kFactoryFirmwareImage));
        installVersionRecord();
    }

    PedalMemory memory;
    PedalFirmware firmware{memory};
    SerialBootloader bootloader;
    MessageFramer framer;
    SerialLine wire;
    LineSettings line;
    // When false, any host parity is heard; baud rate and word length are still checked.
    bool parityVisible = true;
    std::function<Clock::time_point()> clock = [] { return Clock::now(); };
    // A pause longer than this within a message drops its unfinished bytes; 0 turns the check off.
    std::chrono::milliseconds framingTimeout{1000};
    std::optional<Clock::time_point> lastMessageByteAt;
    std::vector<WireRecord> wireLog;
    Faults faults;
    Split split;
    bool unplugged = false;
    bool halted = false;  // neither firmware nor bootloader runs: a pedal that did not start
    std::chrono::milliseconds latencyTimer = PedalSimulator::kDefaultLatencyTimer;
    // Raised by every `replug`, so a holder can tell a new plug-in from the same one.
    std::uint64_t generation = 0;

    LineSettings pedalLine() const {
        LineSettings expected;
        expected.baudRate = kPedalBaudRate;
        expected.wordLength = kPedalWordLength;
        // The bootloader expects parity setting 2, the firmware 0, so a host must change line
        // settings when the pedal switches.
        expected.parity = memory.state.inBootloader ? 2 : 0;
        return expected;
    }

    bool lineAccepted(const LineSettings& host) const {
        const LineSettings expected = pedalLine();
        const std::uint64_t deviation = host.baudRate > expected.baudRate
                                            ? host.baudRate - expected.baudRate
                                            : expected.baudRate - host.baudRate;
        // Compared as percent times 100 to stay in integers. Host 118000 deviates by 2800: 280000
        // is not above 345600, so it is heard. Host 119000 deviates by 3800: 380000 is above it,
        // so the byte is lost.
        if (deviation * 100 > std::uint64_t{expected.baudRate} * kBaudTolerancePercent)
            return false;
        if (host.wordLength != expected.wordLength) return false;
        return !parityVisible || host.parity == expected.parity;
    }

    // Takes in the host bytes that have arrived by now; returns now.
    Clock::time_point advance() {
        const auto now = clock();
        // While unplugged, nothing is taken in; the clock is still returned.
        if (unplugged) return now;
        std::size_t lost = 0;
        std::size_t unheard = 0;
        LineSettings lostLine;
        for (const HostByte& byte : wire.arrivedBy(now)) {
            // A bootloader answer can cut power mid-batch; the bytes after it in this batch are
            // not delivered.
            if (unplugged) break;
            if (halted) {
                ++unheard;
                continue;
            }
            if (!lineAccepted(byte.line)) {
                ++lost;
                lostLine = byte.line;
                continue;
            }
            deliver(byte);
        }
        // One log line per advance, naming the settings of the last lost byte only.
        if (lost > 0)
            memory.log("lost " + std::to_string(lost) + " host bytes sent at " +
                       Describe(lostLine) + "; the pedal expects " + Describe(pedalLine()));
        if (unheard > 0)
            memory.log("no firmware runs: " + std::to_string(unheard) + " host bytes unheard");
        return now;
    }

    void deliver(const HostByte& byte) {
        // Bootloader bytes skip the framer and the framing timeout entirely.
        if (memory.state.inBootloader) return deliverToBootloader(byte);
        // The pause is measured from the previous byte, so the drop check must run before
        // `lastMessageByteAt` moves to this byte.
        dropStaleMessage(byte.arrival);
        lastMessageByteAt = byte.arrival;
        const auto message = framer.push(byte.value);
        if (!message) return;
        auto reply = firmware.handle(*message);
        // A message that sends the firmware into its bootloader also restarts the bootloader, so
        // it begins from its first state; any reply is still sent.
        if (memory.state.inBootloader) bootloader.restart();
        if (reply) emit(*reply, byte.arrival);
    }

    void deliverToBootloader(const HostByte& byte) {
        BootloaderOutput output = bootloader.receive(byte.value, memory);
        if (!output.answer.empty())
            emit({Reply::Kind::BootloaderAnswer, std::move(output.answer)},
                 byte.arrival + output.busy);
        // Power loss is handled before a jump, so a jump in the same output starts firmware on an
        // unplugged pedal.
        if (output.powerLost) unplug();
        if (output.jump) startFirmware(*output.jump);
    }

    // The firmware whose vector table is at `address` starts, if the flash holds one
    // with a version record; it reports the record's number. The settings in the
    // EEPROM stay; the bypass is kept only if stored.
    void startFirmware(std::uint32_t address) {
        memory.state.inBootloader = false;
        framer.discard();
        lastMessageByteAt.reset();
        // Bypass survives a restart only when the settings say to store it; `replug` into the
        // bootloader applies the same rule.
        if (memory.state.storeBypassStatus == 0) memory.state.bypass = 0;
        const auto firmware = StartableFirmware(memory.flash, address);
        // On failure the identity keeps its earlier firmware number, and later host bytes are
        // counted as unheard.
        halted = !firmware;
        if (halted) {
            memory.log("no firmware starts from " + protocol::HexWord32(address) +
                       ": the pedal stays silent");
            return;
        }
        memory.identity.firmware = *firmware;
        memory.log("firmware " + std::to_string(*firmware) + " started");
    }

    void installVersionRecord() {
        memory.flash.install(kVersionRecordAddress, VersionRecord(memory.identity.firmware));
    }

    void dropStaleMessage(Clock::time_point arrival) {
        // Nothing is dropped when no message is under way, the timeout is 0, or no byte has
        // arrived since the last start. With 1000 ms, a byte arriving 1200 ms after the previous
        // one drops the partial message, then starts a new one itself.
        if (!framer.midMessage() || framingTimeout.count() == 0 || !lastMessageByteAt) return;
        if (arrival - *lastMessageByteAt <= framingTimeout) return;
        const auto dropped = framer.discard();
        memory.log("dropped an unfinished message of " + std::to_string(dropped.size()) +
                   " bytes starting " + protocol::HexByte(dropped.front()) + " after a pause");
    }

    std::vector<std::uint8_t> statusNumbers() const {
        std::vector<std::uint8_t> numbers = StatusNumbers(memory.identity, memory.state);
        // Indices past the end of the reply are ignored.
        for (const auto& [index, value] : faults.statusOverrides)
            if (index < numbers.size()) numbers[index] = value;
        return numbers;
    }

    void emit(Reply reply, Clock::time_point at) {
        // Overrides rebuild the status text from the numbers, so they apply before any cutting or
        // garbage below.
        if (reply.kind == Reply::Kind::Status && !faults.statusOverrides.empty()) {
            reply.bytes = DecimalLines(statusNumbers());
            memory.log("fault StatusOverride: " + std::to_string(faults.statusOverrides.size()) +
                       " numbers of the status reply replaced");
        }
        // Silence is checked before the one-shot faults, so those stay armed for the first reply
        // that is actually sent.
        if (faults.silence) {
            memory.log("fault Silence: withheld a reply of " + std::to_string(reply.bytes.size()) +
                       " bytes");
            return;
        }
        // Only one of garbage, short reply and short dump changes a given reply, in that order; a
        // short reply or short dump waits for a reply of its own kind.
        if (faults.garbage) {
            faults.garbage = false;
            reply.bytes = GarbageOfLength(reply.bytes.size());
            memory.log("fault Garbage: reply replaced by " + std::to_string(reply.bytes.size()) +
                       " bytes of garbage");
        } else if (faults.shortReply && reply.kind == Reply::Kind::Status) {
            reply.bytes = FirstLines(reply.bytes, *faults.shortReply);
            memory.log("fault ShortReply: status reply cut after " +
                       std::to_string(*faults.shortReply) + " numbers");
            faults.shortReply.reset();
        } else if (faults.shortDump && reply.kind == Reply::Kind::EepromDump) {
            // A count of 0 sends an empty dump.
            reply.bytes.resize(std::min(reply.bytes.size(), *faults.shortDump));
            memory.log("fault ShortDump: EEPROM dump cut after " +
                       std::to_string(reply.bytes.size()) + " bytes");
            faults.shortDump.reset();
        }
        // Added to any kind of reply, including one already replaced by garbage.
        if (faults.extraBytes) {
            const auto extra = GarbageOfLength(*faults.extraBytes);
            reply.bytes.insert(reply.bytes.end(), extra.begin(), extra.end());
            memory.log("fault ExtraBytes: " + std::to_string(extra.size()) +
                       " bytes of garbage after the reply");
            faults.extraBytes.reset();
        }
        if (faults.splitPiece) {
            // The split covers what is already readable plus this reply; reads of those bytes then
            // come at most `piece` at a time.
            split = {.left = wire.readableBy(at) + reply.bytes.size(), .piece = *faults.splitPiece};
            memory.log("fault SplitReply: reply read " + std::to_string(split.piece) +
                       " bytes at a time");
            faults.splitPiece.reset();
        }
        const bool held = reply.kind == Reply::Kind::Status && statusReplyDelay.count() > 0;
        // The delay adds to the reply's time, which for a bootloader answer would already include
        // its busy time, but only status replies are held.
        if (held) at += statusReplyDelay;
        wire.sendToHost(at, pedalLine(), reply.bytes, held);
    }

    std::size_t write(const std::uint8_t* data, std::size_t count) {
        if (unplugged) return 0;
        const auto now = advance();
        std::size_t accepted = count;
        if (faults.unplugAfter) {
            // The budget is shared across writes: with 5 left, a write of 3 takes 3 and a write of
            // 4 then takes 2 and unplugs.
            accepted = std::min(count, *faults.unplugAfter);
            *faults.unplugAfter -= accepted;
        }
        if (accepted > 0) {
            // Only accepted bytes are logged, with the line settings the host used for them.
            wireLog.push_back({line, std::vector<std::uint8_t>(data, data + accepted)});
            wire.sendToPedal(now, line, data, accepted);
            // Advancing again lets bytes already due by now reach the pedal within this call.
            advance();
        }
        // Unplugging happens when the budget reaches exactly zero, which also covers a write that
        // was cut short.
        if (faults.unplugAfter == std::size_t{0}) unplug();
        return accepted;
    }

    void unplug() {
        if (unplugged) return;
        unplugged = true;
        // The line, a pending split and a partial message are thrown away, but flash, EEPROM and
        // `state` are kept.
        wire.clear();
        split = {};
        framer.discard();
        faults.unplugAfter.reset();
        memory.log("unplugged");
    }

    void replug(bool shiftHeld) {
        // Unplugging first clears the line even when the pedal was still plugged in.
        unplug();
        unplugged = false;
        ++generation;
        // Each plug-in starts with the default latency timer, whatever the host set before.
        latencyTimer = PedalSimulator::kDefaultLatencyTimer;
        wire.setLatencyTimer(latencyTimer);
        bootloader.restart();
        memory.log(shiftHeld ? "plugged in with SHIFT held: bootloader" : "plugged in");
        // Without SHIFT, the firmware at the flash start runs, and the pedal halts if none is
        // startable.
        if (!shiftHeld) return startFirmware(kFlashStart);
        memory.state.inBootloader = true;
        // The bootloader runs whatever the flash holds, so a pedal that halted can be reached
        // again this way.
        halted = false;
        lastMessageByteAt.reset();
        if (memory.state.storeBypassStatus == 0) memory.state.bypass = 0;
    }
};

PedalSimulator::PedalSimulator(PedalIdentity identity)
    : impl_(std::make_shared<Impl>(std::move(identity))) {}

const PedalIdentity& PedalSimulator::identity() const { return impl_->memory.identity; }
void PedalSimulator::setIdentity(const PedalIdentity& identity) {
    impl_->memory.identity = identity;
    // The record is written into flash at once, so the next `startFirmware` reports this number.
    impl_->installVersionRecord();
}

PedalState& PedalSimulator::state() {
    // Advancing first means the state reflects every host byte that has arrived by now.
    impl_->advance();
    return impl_->memory.state;
}

const PedalState& PedalSimulator::state() const {
    impl_->advance();
    return impl_->memory.state;
}

void PedalSimulator::setLineSettings(const LineSettings& line) {
    // Deliveries due before the change happen first; bytes already sent keep the settings they
    // were sent with.
    impl_->advance();
    impl_->line = line;
}

const LineSettings& PedalSimulator::lineSettings() const { return impl_->line; }
void PedalSimulator::setParityVisible(bool visible) { impl_->parityVisible = visible; }
bool PedalSimulator::parityVisible() const { return impl_->parityVisible; }

void PedalSimulator::hostWrite(const std::uint8_t* data, std::size_t count) {
    impl_->write(data, count);
}

std::size_t PedalSimulator::hostWritePartial(const std::uint8_t* data, std::size_t count) {
    return impl_->write(data, count);
}

std::size_t PedalSimulator::hostReadable() {
    if (impl_->unplugged) return 0;
    const std::size_t readable = impl_->wire.readableBy(impl_->advance());
    // During a split, at most one piece is reported as readable.
    return impl_->split.left > 0 ? std::min(readable, impl_->split.piece) : readable;
}

std::size_t PedalSimulator::hostRead(std::uint8_t* out, std::size_t max) {
    if (impl_->unplugged) return 0;
    auto& split = impl_->split;
    if (split.left > 0) max = std::min(max, split.piece);
    const std::size_t n = impl_->wire.read(impl_->advance(), out, max);
    // Bytes read count down the split, stopping at 0, which ends it.
    split.left -= std::min(split.left, n);
    return n;
}

void PedalSimulator::purgeToHost() {
    impl_->wire.dropReadable(impl_->advance());
    // Purging the pedal's output also ends any split.
    impl_->split = {};
}
void PedalSimulator::purgeFromHost() { impl_->wire.dropInFlightToPedal(impl_->advance()); }

std::size_t PedalSimulator::bytesInFlight() {
    if (impl_->unplugged) return 0;
    // A split reply's bytes still to come count too: they are on their way.
    return impl_->wire.inFlightBy(impl_->advance()) + impl_->split.left;
}

std::optional<PedalSimulator::Clock::duration> PedalSimulator::nextArrivalIn() {
    if (impl_->unplugged) return std::nullopt;
    const auto now = impl_->advance();
    const auto next = impl_->wire.nextArrivalAfter(now);
    if (!next) return std::nullopt;
    // Time from now until the next byte arrives in either direction, as the wire reports it.
    return *next - now;
}

bool PedalSimulator::unplugged() const { return impl_->unplugged; }
void PedalSimulator::unplug() { impl_->unplug(); }
void PedalSimulator::replug(bool shiftHeld) { impl_->replug(shiftHeld); }
std::uint64_t PedalSimulator::plugGeneration() const { return impl_->generation; }

void PedalSimulator::setPacing(bool on, std::chrono::microseconds usbLatency) {
    impl_->advance();
    impl_->wire.setPacing(on, usbLatency);
}

bool PedalSimulator::setLatencyTimer(std::chrono::milliseconds timer) {
    // Accepts 1 to 255 ms; outside that range, it returns false and changes nothing.
    if (timer.count() < 1 || timer > kMaxLatencyTimer) return false;
    impl_->advance();
    impl_->latencyTimer = timer;
    impl_->wire.setLatencyTimer(timer);
    return true;
}

std::chrono::milliseconds PedalSimulator::latencyTimer() const { return impl_->latencyTimer; }

void PedalSimulator::setClock(std::function<Clock::time_point()> now) {
    // An empty function restores the real clock.
    if (!now) now = [] { return Clock::now(); };
    impl_->clock = std::move(now);
}

void PedalSimulator::setFramingTimeout(std::chrono::milliseconds timeout) {
    impl_->framingTimeout = timeout;
}

void PedalSimulator::injectFault(Fault fault, std::size_t count) {
    auto& faults = impl_->faults;
    // Clearing faults also clears the bootloader fault and ends any split.
    if (fault == Fault::None) impl_->bootloader.setFault(std::nullopt);
    switch (fault) {
        case Fault::None:
            faults = {};
            impl_->split = {};
            break;
        case Fault::Silence:
            faults.silence = true;
            break;
        case Fault::Garbage:
            faults.garbage = true;
            break;
        case Fault::ShortReply:
            // A count of 0 cuts a status reply after 10 numbers.
            faults.shortReply = count > 0 ? count : kDefaultShortReplyNumbers;
            break;
        case Fault::ShortDump:
            // A count of 0 is kept and empties the next dump.
            faults.shortDump = count;
            break;
        case Fault::UnplugAfterBytes:
            faults.unplugAfter = count;
            // A budget of 0 unplugs immediately rather than on the next write.
            if (count == 0) impl_->unplug();
            break;
        case Fault::ExtraBytes:
            faults.extraBytes = count > 0 ? count : kDefaultExtraBytes;
            break;
        case Fault::SplitReply:
            // A piece of 0 becomes 1 byte per read.
            faults.splitPiece = count > 0 ? count : 1;
            break;
    }
}

void PedalSimulator::injectBootloaderFault(const BootloaderFault& fault) {
    impl_->advance();
    impl_->bootloader.setFault(fault);
}

void PedalSimulator::overrideStatusNumbers(std::map<std::size_t, std::uint8_t> numbers) {
    // The whole map is replaced; an empty map turns the overrides off.
    impl_->faults.statusOverrides = std::move(numbers);
}

void PedalSimulator::setStatusReplyDelay(std::chrono::milliseconds delay) {
    impl_->statusReplyDelay = delay;
}

const std::vector<WireRecord>& PedalSimulator::wireLog() const { return impl_->wireLog; }

// The accepted host bytes of every write, joined whatever settings they were sent with.
std::vector<std::uint8_t> PedalSimulator::hostBytes() const {
    std::vector<std::uint8_t> bytes;
    for (const auto& record : impl_->wireLog)
        bytes.insert(bytes.end(), record.bytes.begin(), record.bytes.end());
    return bytes;
}

void PedalSimulator::clearWireLog() { impl_->wireLog.clear(); }

const std::vector<std::string>& PedalSimulator::events() const { return impl_->memory.events; }
void PedalSimulator::clearEvents() { impl_->memory.events.clear(); }

std::vector<std::uint8_t> PedalSimulator::statusNumbers() const {
    impl_->advance();
    return impl_->statusNumbers();
}

const std::vector<std::uint8_t>& PedalSimulator::tuningData() const {
    impl_->advance();
    return impl_->memory.tuningData;
}

const std::vector<std::uint8_t>& PedalSimulator::installedAlgorithm() const {
    impl_->advance();
    return impl_->memory.installedAlgorithm;
}

std::vector<std::uint8_t> PedalSimulator::readFlash(std::uint32_t address,
                                                    std::size_t count) const {
    impl_->advance();
    auto bytes = impl_->memory.flash.read(address, count);
    return bytes ? *bytes : std::vector<std::uint8_t>{};
}

std::vector<std::uint8_t> PedalSimulator::eeprom(std::uint8_t busAddress) const {
    impl_->advance();
    const auto* chip = impl_->memory.eeprom.chip(busAddress);
    return chip ? *chip : std::vector<std::uint8_t>{};
}

// Read without advancing, so changes that arriving bytes would cause are not counted yet.
std::uint64_t PedalSimulator::flashRevision() const { return impl_->memory.flash.revision(); }

std::uint64_t PedalSimulator::eepromRevision(std::uint8_t busAddress) const {
    return impl_->memory.eeprom.revision(busAddress);
}

bool PedalSimulator::restoreMemory(const std::vector<std::uint8_t>& flash,
                                   const std::vector<std::uint8_t>& settingsEeprom,
                                   const std::vector<std::uint8_t>& dataEeprom) {
    // All three images must have exact chip sizes, or nothing is changed.
    if (flash.size() != kFlashSize || settingsEeprom.size() != kEepromSize ||
        dataEeprom.size() != kEepromSize)
        return false;
    impl_->advance();
    PedalMemory& memory = impl_->memory;
    // `install` overwrites the flash rather than ANDing; the firmware number of the identity is
    // not re-read here.
    memory.flash.install(kFlashStart, flash);
    memory.eeprom.restore(kSettingsEeprom, settingsEeprom);
    memory.eeprom.restore(kDataEeprom, dataEeprom);
    // The state comes back from the restored settings chip, but whether the pedal is in its
    // bootloader is kept from before.
    const bool inBootloader = memory.state.inBootloader;
    memory.state = memory.eeprom.storedSettings();
    memory.state.inBootloader = inBootloader;
    memory.tuningData = memory.eeprom.storedTuningData();
    return true;
}

}  // namespace varkunda::sim
