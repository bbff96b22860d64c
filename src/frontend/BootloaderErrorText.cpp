/*
 * Builds one English sentence from a bootloader error: the step that failed, the chunk it failed
 * in when one is known, then how it failed. For example, WriteData with chunk 2, chunkCount 40 and
 * NotAcknowledged gives "The written data of chunk 3 of 40 was not acknowledged." StepText and
 * FailureText each map one field of the error, and BootloaderErrorText joins their phrases.
 */
#include "frontend/BootloaderErrorText.h"

#include <cctype>

#include "protocol/HexText.h"

using varkunda::link::BootloaderError;
using varkunda::link::BootloaderFailure;
using varkunda::link::BootloaderStep;

namespace {

const char* StepText(BootloaderStep step) {
    switch (step) {
        case BootloaderStep::Sync:
            return "the connection to the bootloader";
        case BootloaderStep::EraseCommand:
            return "the erase command";
        case BootloaderStep::GlobalErase:
            return "the erase of the flash";
        case BootloaderStep::PageErase:
            return "the erase of a flash page";
        case BootloaderStep::WriteCommand:
            return "the write command";
        case BootloaderStep::WriteAddress:
            return "the write address";
        case BootloaderStep::WriteData:
            return "the written data";
        case BootloaderStep::ReadCommand:
            return "the read-back command";
        case BootloaderStep::ReadAddress:
            return "the read-back address";
        case BootloaderStep::ReadLength:
            return "the read-back length";
        case BootloaderStep::ReadData:
            return "the read-back data";
        case BootloaderStep::GoCommand:
            return "the start command";
        case BootloaderStep::GoAddress:
            return "the start address";
    }
    // Fallback for a step value outside the enumeration, so the sentence always has a subject.
    return "a bootloader step";
}

std::string FailureText(const BootloaderError& error) {
    switch (error.failure) {
        case BootloaderFailure::NotAcknowledged:
            return "was not acknowledged";
        case BootloaderFailure::UnexpectedAnswer:
            // The unexpected byte the bootloader sent back is shown in hex after "0x".
            return "was answered with 0x" + varkunda::protocol::HexByte(error.answer);
        case BootloaderFailure::NoAnswer:
            return "got no answer in time";
        case BootloaderFailure::LinkFailed:
            return "failed: the device did not respond";
        case BootloaderFailure::ReadBackDiffers:
            // The offset of the first differing byte is printed as a decimal number.
            return "differs from the image at byte " + std::to_string(error.offset);
        case BootloaderFailure::BadImage:
            return "was refused: the image is empty or too large";
        case BootloaderFailure::BadFirmwareNumber:
            return "was refused: the firmware number is not between 5 and 13";
    }
    // Fallback for a failure value outside the enumeration.
    return "failed";
}

}  // namespace

std::string BootloaderErrorText(const BootloaderError& error) {
    std::string text = std::string(StepText(error.step));
    // Chunks are counted from 1 for the player, as the progress and the summary count them.
    if (error.chunk) text += " of chunk " + std::to_string(*error.chunk + 1);
    // The total is added only with a chunk and a positive count: chunk 2 with chunkCount 0 reads
    // "of chunk 3" alone.
    if (error.chunk && error.chunkCount > 0) text += " of " + std::to_string(error.chunkCount);
    // Every StepText branch returns a non-empty phrase, so text[0] exists and is capitalised to
    // start the sentence.
    text[0] = static_cast<char>(std::toupper(static_cast<unsigned char>(text[0])));
    return text + " " + FailureText(error) + ".";
}
