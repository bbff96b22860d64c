/*
 * Models the microcontroller flash as one byte vector based at `kFlashStart`, with `Contains` as
 * the range check for every access. `program` can only clear bits, so bits return to 1 only
 * through `erasePage` or `eraseAll`, while `install` overwrites regardless. Each change raises
 * `revision_`. `StartableFirmware` reads a vector table and the version record back through `read`
 * to decide whether a firmware starts and which number it reports.
 */
#include "sim/Flash.h"

#include <algorithm>

namespace varkunda::sim {
namespace {

// Least significant byte first, so bytes 00 50 00 20 give 0x20005000.
std::uint32_t LittleEndianWord(const std::vector<std::uint8_t>& bytes, std::size_t offset) {
    return std::uint32_t{bytes[offset]} | std::uint32_t{bytes[offset + 1]} << 8 |
           std::uint32_t{bytes[offset + 2]} << 16 | std::uint32_t{bytes[offset + 3]} << 24;
}

}  // namespace

bool Flash::Contains(std::uint32_t address, std::size_t count) {
    if (address < kFlashStart) return false;
    // The sum is taken in 64 bits so a large count cannot wrap. At 0x0801FFFE a count of 2 ends
    // exactly at 0x20000 and passes, while 3 fails; a count of 0 at 0x08020000 also passes.
    const std::uint64_t end = std::uint64_t{address - kFlashStart} + count;
    return end <= kFlashSize;
}

std::optional<std::vector<std::uint8_t>> Flash::read(std::uint32_t address,
                                                     std::size_t count) const {
    if (!Contains(address, count)) return std::nullopt;
    const auto first = bytes_.begin() + (address - kFlashStart);
    return std::vector<std::uint8_t>(first, first + static_cast<std::ptrdiff_t>(count));
}

void Flash::program(std::uint32_t address, std::span<const std::uint8_t> data) {
    if (!Contains(address, data.size())) return;
    // The revision rises even for an empty span, as long as the range check passes.
    ++revision_;
    // Old AND new: 0xF0 programmed with 0x3C reads 0x30, so rewriting over unerased bytes can only
    // lose bits.
    for (std::size_t i = 0; i < data.size(); ++i) bytes_[address - kFlashStart + i] &= data[i];
}

void Flash::erasePage(std::uint32_t page) {
    if (page >= kFlashPageCount) return;
    ++revision_;
    // Page 3 covers offsets 3072..4095, that is 0x08000C00..0x08000FFF; a page at or past
    // `kFlashPageCount` is ignored above.
    const auto first = bytes_.begin() + page * kFlashPageSize;
    std::fill(first, first + kFlashPageSize, kErasedByte);
}

void Flash::eraseAll() {
    ++revision_;
    std::fill(bytes_.begin(), bytes_.end(), kErasedByte);
}

void Flash::install(std::uint32_t address, std::span<const std::uint8_t> data) {
    if (!Contains(address, data.size())) return;
    ++revision_;
    std::copy(data.begin(), data.end(), bytes_.begin() + (address - kFlashStart));
}

std::vector<std::uint8_t> VersionRecord(std::uint8_t firmware) {
    std::vector<std::uint8_t> record(kVersionRecordSize, 0x00);
    // All bytes but the last are zero, and the last holds the number `StartableFirmware` reports.
    record.back() = firmware;
    return record;
}

std::optional<std::uint8_t> StartableFirmware(const Flash& flash, std::uint32_t address) {
    const auto vectors = flash.read(address, 8);
    const auto record = flash.read(kVersionRecordAddress, kVersionRecordSize);
    if (!vectors || !record) return std::nullopt;
    const std::uint32_t stack = LittleEndianWord(*vectors, 0);
    const std::uint32_t reset = LittleEndianWord(*vectors, 4);
    // The stack pointer may equal the end of RAM but not its start: 0x20005000 passes, 0x20000000
    // does not.
    const bool stackInRam = stack > kRamStart && stack <= kRamStart + kRamSize;
    // The reset vector must have its low Thumb bit set, and the address with that bit cleared must
    // have two bytes inside flash: 0x08000131 checks 0x08000130.
    const bool resetInFlash = (reset & 1u) != 0 && Flash::Contains(reset & ~1u, 2);
    if (!stackInRam || !resetInFlash) return std::nullopt;
    const bool recordHeaderZero =
        std::all_of(record->begin(), record->end() - 1, [](std::uint8_t b) { return b == 0; });
    // A number of 0xFF reads as a blank record even when the seven header bytes are zero, so no
    // firmware can report 255.
    if (!recordHeaderZero || record->back() == kErasedByte) return std::nullopt;
    return record->back();
}

}  // namespace varkunda::sim
