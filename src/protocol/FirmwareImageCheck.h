#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>

// Whether a raw firmware image can be the pedal's firmware: its size fits the flash and
// its vector table is one the pedal's STM32F1 (128 KB flash, 20 KB SRAM) can start from.
namespace varkunda::protocol {

inline constexpr std::uint32_t kChipFlashStart = 0x08000000;
inline constexpr std::uint32_t kChipFlashSize = 128 * 1024;
inline constexpr std::uint32_t kChipRamStart = 0x20000000;
inline constexpr std::uint32_t kChipRamSize = 20 * 1024;

enum class FirmwareImageFault {
    Empty,
    LargerThanFlash,
    NoVectorTable,      // shorter than the stack pointer and the reset vector
    StackOutsideRam,    // word 0: the initial stack pointer
    ResetOutsideFlash,  // word 1: the reset handler
    ResetNotThumb,      // word 1 without bit 0: the core would fault at once
};

// The first fault of `image`, nothing when it may be written. The stack grows down, so
// its initial pointer may be the end of RAM but not its start.
std::optional<FirmwareImageFault> CheckFirmwareImage(std::span<const std::uint8_t> image);

// The reason in a player's words, without a full stop.
std::string FirmwareImageFaultText(FirmwareImageFault fault);

}  // namespace varkunda::protocol
