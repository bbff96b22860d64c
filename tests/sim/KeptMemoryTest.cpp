/*
 * Checks that a simulated pedal restored from another pedal's flash and its two EEPROM chip images
 * (0x50 and 0x51) comes back with the same settings, tuning data, firmware number and flash. It
 * also checks that images of the wrong size are refused with nothing changed. RestoreFrom copies
 * the whole flash and both chips from one simulator into another. Each test replugs after
 * restoring and before it reads the restored state.
 */
#include <gtest/gtest.h>

#include <string>

#include "PedalTestSupport.h"
#include "sim/Eeprom.h"
#include "sim/Flash.h"

namespace varkunda::sim {
namespace {

using namespace testing;

std::string TuningHex() {
    std::string hex;
    // Builds 640 bytes, each i*5+1 cut to eight bits: i = 0 gives 01 and i = 51 wraps 256 to 00.
    // Sent after 0E, it fills the tuning data.
    for (int i = 0; i < 640; ++i) hex += protocol::HexByte(static_cast<std::uint8_t>(i * 5 + 1));
    return hex;
}

bool RestoreFrom(PedalSimulator& pedal, const PedalSimulator& kept) {
    return pedal.restoreMemory(kept.readFlash(kFlashStart, kFlashSize), kept.eeprom(0x50),
                               kept.eeprom(0x51));
}

TEST(KeptMemory, APedalStartedFromAnotherPedalsMemoryHasItsSettingsTuningDataAndFirmware) {
    PedalSimulator kept(PedalIdentity{.firmware = 12});
    const auto settingsRevision = kept.eepromRevision(0x50);
    const auto dataRevision = kept.eepromRevision(0x51);
    for (const char* message : {"070A", "080101", "0902FE", "0D01", "1001", "0FBA0203040506B3",
                                "04010000000100C6FFFFFFFFFFFFFFFD", "011027007FE000"})
        Send(kept, message);
    // The settings messages raise only chip 0x50's revision; chip 0x51's revision rises only with
    // the 0E tuning upload below.
    EXPECT_GT(kept.eepromRevision(0x50), settingsRevision);
    EXPECT_EQ(kept.eepromRevision(0x51), dataRevision);
    Send(kept, "0E" + TuningHex());
    EXPECT_GT(kept.eepromRevision(0x51), dataRevision);

    PedalSimulator restarted;
    ASSERT_TRUE(RestoreFrom(restarted, kept));
    restarted.replug();
    EXPECT_EQ(restarted.identity().firmware, 12) << "from the flash's version record";
    EXPECT_EQ(restarted.statusNumbers(), kept.statusNumbers());
    EXPECT_EQ(restarted.tuningData(), Bytes(TuningHex()));
    EXPECT_EQ(restarted.eeprom(0x50), kept.eeprom(0x50));
    EXPECT_EQ(restarted.readFlash(kFlashStart, kFlashSize),
              kept.readFlash(kFlashStart, kFlashSize));
}

TEST(KeptMemory, ErasedChipsGiveTheSettingsOfANewPedalAndNoTuningData) {
    PedalSimulator kept;
    Send(kept, "070A");
    Send(kept, "0E" + TuningHex());
    Send(kept, "0B50000000");
    Send(kept, "0B51000000");
    PedalSimulator restarted;
    Send(restarted, "070B");
    ASSERT_TRUE(RestoreFrom(restarted, kept));
    restarted.replug();
    // After the two 0B messages the restored pedal reads like a new one, and the 070B sent before
    // restoring leaves no trace.
    EXPECT_EQ(restarted.statusNumbers(), PedalSimulator().statusNumbers());
    EXPECT_TRUE(restarted.tuningData().empty());
}

TEST(KeptMemory, MemoryOfAnotherSizeIsRefusedAndChangesNothing) {
    const PedalSimulator kept;
    const auto flash = kept.readFlash(kFlashStart, kFlashSize);
    const auto chip = kept.eeprom(0x50);
    const std::vector<std::uint8_t> shortChip(kEepromSize - 1, 0x00);
    const std::vector<std::uint8_t> shortFlash(kFlashSize / 2, 0x00);
    PedalSimulator pedal;
    Send(pedal, "070A");
    const auto before = pedal.statusNumbers();
    // Each call has exactly one image of the wrong size: half a flash, a chip one byte short, or
    // an empty chip. All three are refused, and the status numbers after 070A stay as they were.
    EXPECT_FALSE(pedal.restoreMemory(shortFlash, chip, chip));
    EXPECT_FALSE(pedal.restoreMemory(flash, shortChip, chip));
    EXPECT_FALSE(pedal.restoreMemory(flash, chip, {}));
    EXPECT_EQ(pedal.statusNumbers(), before);
    EXPECT_EQ(pedal.readFlash(kFlashStart, kFlashSize), flash);
}

}  // namespace
}  // namespace varkunda::sim
