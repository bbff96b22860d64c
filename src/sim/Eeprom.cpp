/*
 * Keeps one byte image per EEPROM bus address, each starting as an erased chip, and maps a bus
 * address to its image through `chip`, with `writableChip` reusing that lookup. Settings and
 * tuning data are written at fixed offsets by `recordSettings` and `recordTuningData`, while
 * `restore` and `erase` replace or blank a whole chip. `storedSettings` and `storedTuningData`
 * read them back, treating an all-0xFF region as never written. Every change passes through
 * `touch`, which bumps that chip's revision counter so a holder of a copy can tell it is stale.
 */
#include "sim/Eeprom.h"

#include <algorithm>
#include <utility>

#include "sim/FactorySettings.h"
#include "sim/StatusReply.h"

namespace varkunda::sim {
namespace {

// True when every byte of the range is 0xFF; the range must lie inside the chip, as no bound is
// checked here.
bool Blank(const std::vector<std::uint8_t>& chip, std::size_t offset, std::size_t count) {
    const auto first = chip.begin() + static_cast<std::ptrdiff_t>(offset);
    return std::all_of(first, first + static_cast<std::ptrdiff_t>(count),
                       [](std::uint8_t byte) { return byte == 0xFF; });
}

}  // namespace

// Both chips start as 16384 bytes of 0xFF, so until something is recorded, `storedSettings` yields
// the factory state and `storedTuningData` yields nothing.
EepromPair::EepromPair() : settings_(kEepromSize, 0xFF), data_(kEepromSize, 0xFF) {}

const std::vector<std::uint8_t>* EepromPair::chip(std::uint8_t busAddress) const {
    if (busAddress == kSettingsEeprom) return &settings_;
    if (busAddress == kDataEeprom) return &data_;
    return nullptr;
}

std::vector<std::uint8_t>* EepromPair::writableChip(std::uint8_t busAddress) {
    // The const lookup is shared and its const cast away; this is sound because `settings_` and
    // `data_` are themselves non-const members.
    return const_cast<std::vector<std::uint8_t>*>(std::as_const(*this).chip(busAddress));
}

bool EepromPair::erase(std::uint8_t busAddress) {
    auto* bytes = writableChip(busAddress);
    if (!bytes) return false;
    // The whole chip is blanked, not just the regions this class writes, and it counts as one
    // change.
    std::fill(bytes->begin(), bytes->end(), 0xFF);
    touch(busAddress);
    return true;
}

void EepromPair::recordSettings(const PedalState& state) {
    std::vector<std::uint8_t> table;
    // Each table word is split high byte first, so 0x1234 becomes 0x12 then 0x34, the order
    // `storedSettings` reassembles.
    for (std::uint16_t address : state.addressTable) {
        table.push_back(static_cast<std::uint8_t>(address >> 8));
        table.push_back(static_cast<std::uint8_t>(address & 0xFF));
    }
    // The table is written before the block, so a table longer than the 64 bytes below
    // `kSettingsBlockOffset` would have its tail overwritten by the block.
    put(settings_, kAddressTableOffset, table);
    put(settings_, kSettingsBlockOffset, SettingsBlock(state));
    touch(kSettingsEeprom);
}

void EepromPair::recordTuningData(const std::vector<std::uint8_t>& data) {
    put(data_, kTuningDataOffset, data);
    touch(kDataEeprom);
}

bool EepromPair::restore(std::uint8_t busAddress, const std::vector<std::uint8_t>& bytes) {
    auto* chip = writableChip(busAddress);
    // Only an exact chip-size image is taken; on refusal the chip and its revision stay as they
    // were.
    if (!chip || bytes.size() != chip->size()) return false;
    *chip = bytes;
    touch(busAddress);
    return true;
}

PedalState EepromPair::storedSettings() const {
    // Starting from the factory state means the block and the table fall back separately: a blank
    // block with a written table gives factory settings with the stored table.
    PedalState state = FactoryState();
    // The block's length is found by serializing a state, so it always matches what
    // `recordSettings` writes.
    const std::size_t blockSize = SettingsBlock(state).size();
    if (!Blank(settings_, kSettingsBlockOffset, blockSize))
        ReadSettingsBlock(std::span(settings_).subspan(kSettingsBlockOffset, blockSize), state);
    const std::size_t tableSize = 2 * state.addressTable.size();
    // An all-0xFF table region leaves the factory address table in place.
    if (Blank(settings_, kAddressTableOffset, tableSize)) return state;
    for (std::size_t i = 0; i < state.addressTable.size(); ++i)
        state.addressTable[i] =
            static_cast<std::uint16_t>(settings_[kAddressTableOffset + 2 * i] << 8 |
                                       settings_[kAddressTableOffset + 2 * i + 1]);
    return state;
}

std::vector<std::uint8_t> EepromPair::storedTuningData() const {
    // Only a fully blank region counts as no data; a partly written one returns all 640 bytes,
    // 0xFF fill included.
    if (Blank(data_, kTuningDataOffset, kTuningDataSize)) return {};
    const auto first = data_.begin() + kTuningDataOffset;
    return {first, first + kTuningDataSize};
}

// An unknown bus address reads 0, the same value a chip that has never changed reports.
std::uint64_t EepromPair::revision(std::uint8_t busAddress) const {
    if (busAddress == kSettingsEeprom) return settingsRevision_;
    if (busAddress == kDataEeprom) return dataRevision_;
    return 0;
}

void EepromPair::touch(std::uint8_t busAddress) {
    // An unknown bus address changes neither counter.
    if (busAddress == kSettingsEeprom) ++settingsRevision_;
    if (busAddress == kDataEeprom) ++dataRevision_;
}

void EepromPair::put(std::vector<std::uint8_t>& chip, std::size_t offset,
                     const std::vector<std::uint8_t>& bytes) {
    // Bytes that would run past the chip's end are dropped; `offset` must not exceed the chip
    // size, or the subtraction wraps. At offset 0x0040 of a 16384-byte chip, at most 16320 bytes
    // land.
    const std::size_t count = std::min(bytes.size(), chip.size() - offset);
    std::copy_n(bytes.begin(), count, chip.begin() + static_cast<std::ptrdiff_t>(offset));
}

}  // namespace varkunda::sim
