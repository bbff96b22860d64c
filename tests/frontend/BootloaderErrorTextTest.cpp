/*
 * Checks that BootloaderErrorText turns each bootloader failure into one sentence. The sentence
 * names the step, the chunk when one is set, and what went wrong. Each case pairs a
 * BootloaderError, built with designated initializers so that unset fields keep their defaults,
 * with the exact text expected. The loop compares each pair.
 */
#include <gtest/gtest.h>

#include "frontend/BootloaderErrorText.h"

using namespace varkunda::link;

namespace {

TEST(BootloaderErrorText, NamesTheStepTheChunkAndWhatWentWrong) {
    // Chunks count from zero in the error but from one in the text. Chunk 7 reads as chunk 8, and
    // chunk 100 with chunkCount 208 reads as chunk 101 of 208. Offset 12 and answer 0x0A are shown
    // as stored.
    const std::pair<BootloaderError, std::string> cases[] = {
        {{.failure = BootloaderFailure::NotAcknowledged, .step = BootloaderStep::Sync},
         "The connection to the bootloader was not acknowledged."},
        {{.failure = BootloaderFailure::UnexpectedAnswer,
          .step = BootloaderStep::WriteAddress,
          .chunk = 7,
          .answer = 0x0A},
         "The write address of chunk 8 was answered with 0x0A."},
        {{.failure = BootloaderFailure::NoAnswer, .step = BootloaderStep::GlobalErase},
         "The erase of the flash got no answer in time."},
        {{.failure = BootloaderFailure::LinkFailed, .step = BootloaderStep::WriteData, .chunk = 0},
         "The written data of chunk 1 failed: the device did not respond."},
        {{.failure = BootloaderFailure::ReadBackDiffers,
          .step = BootloaderStep::ReadData,
          .chunk = 100,
          .chunkCount = 208,
          .offset = 12},
         "The read-back data of chunk 101 of 208 differs from the image at byte 12."},
        {{.failure = BootloaderFailure::NotAcknowledged, .step = BootloaderStep::PageErase},
         "The erase of a flash page was not acknowledged."},
        {{.failure = BootloaderFailure::BadImage, .step = BootloaderStep::GlobalErase},
         "The erase of the flash was refused: the image is empty or too large."},
        {{.failure = BootloaderFailure::BadFirmwareNumber, .step = BootloaderStep::GlobalErase},
         "The erase of the flash was refused: the firmware number is not between 5 and 13."},
        {{.failure = BootloaderFailure::NotAcknowledged, .step = BootloaderStep::GoAddress},
         "The start address was not acknowledged."},
    };
    for (const auto& [error, text] : cases) EXPECT_EQ(BootloaderErrorText(error), text);
}

}  // namespace
