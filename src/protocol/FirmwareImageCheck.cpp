/*
 * Checks a raw firmware image against the pedal's flash size and the first two words of its vector
 * table, and turns each fault into a sentence. The first fault found decides the result.
 */
#include "protocol/FirmwareImageCheck.h"

namespace varkunda::protocol {
namespace {

// Bytes 00 50 00 20 at the offset give 0x20005000. The caller makes sure offset + 3 is inside the
// span.
std::uint32_t LittleEndianWord(std::span<const std::uint8_t> bytes, std::size_t offset) {
    return std::uint32_t{bytes[offset]} | std::uint32_t{bytes[offset + 1]} << 8 |
           std::uint32_t{bytes[offset + 2]} << 16 | std::uint32_t{bytes[offset + 3]} << 24;
}

// Always gives eight uppercase digits, so Hex(0x08000000) is "0x08000000".
std::string Hex(std::uint32_t word) {
    static const char* digits = "0123456789ABCDEF";
    std::string text = "0x";
    for (int shift = 28; shift >= 0; shift -= 4) text.push_back(digits[(word >> shift) & 0xF]);
    return text;
}

}  // namespace

std::optional<FirmwareImageFault> CheckFirmwareImage(std::span<const std::uint8_t> image) {
    if (image.empty()) return FirmwareImageFault::Empty;
    if (image.size() > kChipFlashSize) return FirmwareImageFault::LargerThanFlash;
    // Eight bytes hold the stack pointer word and the reset vector word.
    if (image.size() < 8) return FirmwareImageFault::NoVectorTable;
    const std::uint32_t stack = LittleEndianWord(image, 0);
    const std::uint32_t reset = LittleEndianWord(image, 4);
    // The stack pointer may equal the end of RAM: 0x20005000 passes, while 0x20000000 and
    // 0x20005004 fail.
    if (stack <= kChipRamStart || stack - kChipRamStart > kChipRamSize)
        return FirmwareImageFault::StackOutsideRam;
    // The Thumb bit is cleared before the range test, so 0x08000101 is tested as 0x08000100.
    const std::uint32_t resetAddress = reset & ~1u;
    if (resetAddress < kChipFlashStart || resetAddress - kChipFlashStart >= kChipFlashSize)
        return FirmwareImageFault::ResetOutsideFlash;
    // Checked only after the range test, so an address out of range reports ResetOutsideFlash even
    // when bit 0 is clear.
    if ((reset & 1u) == 0) return FirmwareImageFault::ResetNotThumb;
    return std::nullopt;
}

std::string FirmwareImageFaultText(FirmwareImageFault fault) {
    switch (fault) {
        case FirmwareImageFault::Empty:
            return "the firmware image is empty";
        case FirmwareImageFault::LargerThanFlash:
            return "the firmware image is larger than " + std::to_string(kChipFlashSize) +
                   " bytes, the pedal's flash";
        case FirmwareImageFault::NoVectorTable:
            return "the firmware image is too short to start with a vector table";
        case FirmwareImageFault::StackOutsideRam:
            return "this is no firmware for the pedal: its initial stack pointer does not lie "
                   "in the pedal's RAM (" +
                   Hex(kChipRamStart) + " to " + Hex(kChipRamStart + kChipRamSize) + ")";
        case FirmwareImageFault::ResetOutsideFlash:
            return "this is no firmware for the pedal: its reset handler does not lie in the "
                   "pedal's flash (" +
                   Hex(kChipFlashStart) + " to " + Hex(kChipFlashStart + kChipFlashSize) + ")";
        case FirmwareImageFault::ResetNotThumb:
            return "this is no firmware for the pedal: its reset handler is no Thumb address";
    }
    // Reached only for a value that is not one of the enum's named cases.
    return "the firmware image cannot be written";
}

}  // namespace varkunda::protocol
