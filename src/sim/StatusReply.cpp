/*
 * Builds the pedal's status reply. It has four identity numbers (the firmware byte, the algorithm
 * number as two packed-decimal bytes and the effect index) followed by a 98-byte settings block.
 * The reply then goes on the wire as one decimal text line per number. SettingsBlock and
 * ReadSettingsBlock use the same field order and big-endian words, so a block read back gives the
 * state it was made from.
 */
#include "sim/StatusReply.h"

#include <string>

namespace varkunda::sim {
namespace {

// Big-endian: the high byte goes first.
void PutWord16(std::vector<std::uint8_t>& out, std::uint16_t word) {
    out.push_back(static_cast<std::uint8_t>(word >> 8));
    out.push_back(static_cast<std::uint8_t>(word & 0xFF));
}

void PutWord32(std::vector<std::uint8_t>& out, std::uint32_t word) {
    for (int shift = 24; shift >= 0; shift -= 8)
        out.push_back(static_cast<std::uint8_t>((word >> shift) & 0xFF));
}

}  // namespace

// Keeps only the two lowest decimal digits, one per nibble. For example, 14 gives 0x14 and 123
// gives 0x23.
std::uint8_t PackedDecimal(unsigned number) {
    return static_cast<std::uint8_t>(((number / 10) % 10) << 4 | (number % 10));
}

std::vector<std::uint8_t> SettingsBlock(const PedalState& state) {
    std::vector<std::uint8_t> block;
    block.reserve(kStatusNumberCount - kSettingsOffset);
    block.push_back(state.footswitchMode);
    block.push_back(state.tuning);
    block.push_back(static_cast<std::uint8_t>(state.semitoneVariation));
    for (std::uint8_t flag : state.assignmentFlags) block.push_back(flag);
    for (std::uint16_t field : state.assignmentFields) PutWord16(block, field);
    block.push_back(state.bypass);
    block.push_back(state.storeBypassStatus);
    block.push_back(state.instrumentRange);
    block.push_back(state.midiChannel);
    for (std::uint32_t value : state.parameters) PutWord32(block, value);
    return block;
}

void ReadSettingsBlock(std::span<const std::uint8_t> block, PedalState& state) {
    // A short block leaves the state untouched; bytes past the expected size are ignored.
    if (block.size() < kStatusNumberCount - kSettingsOffset) return;
    std::size_t at = 0;
    const auto byte = [&] { return block[at++]; };
    const auto word = [&](int bytes) {
        std::uint32_t value = 0;
        for (int i = 0; i < bytes; ++i) value = value << 8 | byte();
        return value;
    };
    state.footswitchMode = byte();
    state.tuning = byte();
    // Restores the sign, so 0xFE reads back as -2.
    state.semitoneVariation = static_cast<std::int8_t>(byte());
    for (std::uint8_t& flag : state.assignmentFlags) flag = byte();
    for (std::uint16_t& field : state.assignmentFields) field = static_cast<std::uint16_t>(word(2));
    state.bypass = byte();
    state.storeBypassStatus = byte();
    state.instrumentRange = byte();
    state.midiChannel = byte();
    for (std::uint32_t& value : state.parameters) value = word(4);
}

std::vector<std::uint8_t> StatusNumbers(const PedalIdentity& identity, const PedalState& state) {
    std::vector<std::uint8_t> numbers;
    numbers.reserve(kStatusNumberCount);
    numbers.push_back(identity.firmware);
    // With algorithm number 14, this sends 0x00 then 0x14, the digits 0014. Numbers of 10000 and
    // above lose their higher digits.
    const unsigned algorithm = identity.algorithmNumber % 10000;
    numbers.push_back(PackedDecimal(algorithm / 100));
    numbers.push_back(PackedDecimal(algorithm % 100));
    numbers.push_back(PackedDecimal(identity.effectIndex % 100));
    const auto block = SettingsBlock(state);
    numbers.insert(numbers.end(), block.begin(), block.end());
    return numbers;
}

std::vector<std::uint8_t> DecimalLines(const std::vector<std::uint8_t>& numbers) {
    std::vector<std::uint8_t> text;
    // Each number takes at most three digits plus CR LF.
    text.reserve(numbers.size() * 5);
    for (std::uint8_t number : numbers) {
        // The digits have no leading zeros, so 7 becomes "7\r\n" and 255 becomes "255\r\n".
        for (char digit : std::to_string(number)) text.push_back(static_cast<std::uint8_t>(digit));
        text.push_back('\r');
        text.push_back('\n');
    }
    return text;
}

}  // namespace varkunda::sim
