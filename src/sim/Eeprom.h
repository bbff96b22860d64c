#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "sim/PedalSimulator.h"

// The pedal's two EEPROM chips on its I2C bus. 0x50 keeps the settings: the installed
// algorithm's address table at 0x0000 (21 words, most significant byte first) and the
// settings block at 0x0040 (the layout of status reply bytes 4..101). 0x51 keeps the
// tuning data at 0x0000. Bytes never written read 0xFF, as on an erased chip.
namespace varkunda::sim {

inline constexpr std::size_t kEepromSize = 16384;
inline constexpr std::uint8_t kSettingsEeprom = 0x50;
inline constexpr std::uint8_t kDataEeprom = 0x51;
inline constexpr std::size_t kAddressTableOffset = 0x0000;
inline constexpr std::size_t kSettingsBlockOffset = 0x0040;
inline constexpr std::size_t kTuningDataOffset = 0x0000;
inline constexpr std::size_t kTuningDataSize = 640;

class EepromPair {
public:
    EepromPair();

    // Nothing for a bus address without a chip.
    const std::vector<std::uint8_t>* chip(std::uint8_t busAddress) const;
    bool erase(std::uint8_t busAddress);  // false: no chip there

    void recordSettings(const PedalState& state);
    void recordTuningData(const std::vector<std::uint8_t>& data);

    // Puts a whole chip's bytes in place, as kept from an earlier run; false when there
    // is no chip there or the bytes are not its size.
    bool restore(std::uint8_t busAddress, const std::vector<std::uint8_t>& bytes);
    // What the firmware reads back at power-up: the settings (those of a new pedal where
    // the chip is blank) and the tuning data (none where blank).
    PedalState storedSettings() const;
    std::vector<std::uint8_t> storedTuningData() const;

    // Counts the changes of the chip at a bus address, so a keeper of its bytes sees one.
    std::uint64_t revision(std::uint8_t busAddress) const;

private:
    std::vector<std::uint8_t>* writableChip(std::uint8_t busAddress);
    void put(std::vector<std::uint8_t>& chip, std::size_t offset,
             const std::vector<std::uint8_t>& bytes);
    void touch(std::uint8_t busAddress);

    std::vector<std::uint8_t> settings_;
    std::vector<std::uint8_t> data_;
    std::uint64_t settingsRevision_ = 0;
    std::uint64_t dataRevision_ = 0;
};

}  // namespace varkunda::sim
