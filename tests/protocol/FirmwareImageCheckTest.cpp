/*
 * Checks CheckFirmwareImage on images whose first eight bytes hold an initial stack pointer and a
 * reset address. It returns no fault for a plausible image and a FirmwareImageFault otherwise. The
 * case table pins the bounds: up to 131072 bytes are accepted, stacks 0x20000004 and 0x20005000
 * pass while 0x20000000 and 0x20005004 fail, and odd reset addresses up to 0x0801FFFF pass while
 * 0x08020001 fails.
 */
#include <gtest/gtest.h>

#include <random>

#include "protocol/FirmwareImageCheck.h"

namespace {

using varkunda::protocol::CheckFirmwareImage;
using varkunda::protocol::FirmwareImageFault;

std::vector<std::uint8_t> Image(std::uint32_t stack, std::uint32_t reset, std::size_t size = 1024) {
    std::vector<std::uint8_t> image(size, 0xA5);
    // Each vector is stored little-endian: 0x20005000 becomes the bytes 00 50 00 20.
    for (std::size_t i = 0; i < 4; ++i) {
        image[i] = static_cast<std::uint8_t>(stack >> (8 * i));
        image[4 + i] = static_cast<std::uint8_t>(reset >> (8 * i));
    }
    return image;
}

std::vector<std::uint8_t> RandomBytes(std::size_t size) {
    // A fixed seed gives the same 40 KB on every run, so its expected StackOutsideRam holds each
    // time.
    std::mt19937 random(40);
    std::vector<std::uint8_t> bytes(size);
    for (auto& byte : bytes) byte = static_cast<std::uint8_t>(random());
    return bytes;
}

TEST(FirmwareImageCheck, SizeAndVectorTable) {
    constexpr std::uint32_t kStack = 0x20005000;  // the top of 20 KB of SRAM
    constexpr std::uint32_t kReset = 0x08000101;
    struct Case {
        const char* name;
        std::vector<std::uint8_t> image;
        std::optional<FirmwareImageFault> fault;
    };
    // "seven bytes" is one short of the two vectors and is refused as having no vector table.
    // "erased flash" reads its stack as 0xFFFFFFFF. "reset without the Thumb bit" differs from
    // kReset only in its low bit.
    const Case cases[] = {
        {"plausible", Image(kStack, kReset), std::nullopt},
        {"as large as the flash", Image(kStack, kReset, 131072), std::nullopt},
        {"one byte larger", Image(kStack, kReset, 131073), FirmwareImageFault::LargerThanFlash},
        {"empty", {}, FirmwareImageFault::Empty},
        {"seven bytes", std::vector<std::uint8_t>(7, 0x20), FirmwareImageFault::NoVectorTable},
        {"just the two vectors", Image(kStack, kReset, 8), std::nullopt},
        {"stack just inside RAM", Image(0x20000004, kReset), std::nullopt},
        {"stack at the start of RAM", Image(0x20000000, kReset),
         FirmwareImageFault::StackOutsideRam},
        {"stack above RAM", Image(0x20005004, kReset), FirmwareImageFault::StackOutsideRam},
        {"stack of a larger chip", Image(0x20010000, kReset), FirmwareImageFault::StackOutsideRam},
        {"stack in flash", Image(0x08001000, kReset), FirmwareImageFault::StackOutsideRam},
        {"erased flash", std::vector<std::uint8_t>(64, 0xFF), FirmwareImageFault::StackOutsideRam},
        {"reset at the last half-word", Image(kStack, 0x0801FFFF), std::nullopt},
        {"reset after the flash", Image(kStack, 0x08020001), FirmwareImageFault::ResetOutsideFlash},
        {"reset before the flash", Image(kStack, 0x00000101),
         FirmwareImageFault::ResetOutsideFlash},
        {"reset in RAM", Image(kStack, 0x20000101), FirmwareImageFault::ResetOutsideFlash},
        {"reset without the Thumb bit", Image(kStack, 0x08000100),
         FirmwareImageFault::ResetNotThumb},
        {"40 KB of random bytes", RandomBytes(40 * 1024), FirmwareImageFault::StackOutsideRam},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Comparing the optionals makes std::nullopt mean the image must be accepted, and any
        // other expected value must match the fault exactly.
        EXPECT_EQ(CheckFirmwareImage(c.image), c.fault);
    }
}

}  // namespace
