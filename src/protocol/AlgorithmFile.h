#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>

#include "protocol/Parameters.h"

namespace varkunda::protocol {

inline constexpr std::uint8_t kAlgorithmUploadCode = 0x00;
// The command code and the two-byte length field.
inline constexpr std::size_t kAlgorithmHeaderSize = 3;
// The length field counts the whole message in 16 bits, so no upload is longer.
inline constexpr std::size_t kAlgorithmMessageLimit = 0xFFFF;
// The header and the parameter address table: an upload that stops before the table's
// end would leave the pedal without its addresses.
inline constexpr std::size_t kAlgorithmMessageMinimum =
    kAlgorithmHeaderSize + 2 * kAddressSlotCount;

// Why an algorithm file is not an algorithm-upload message.
enum class AlgorithmFileFault {
    Empty,
    TooLarge,        // more than kAlgorithmMessageLimit bytes
    TooShort,        // fewer than kAlgorithmMessageMinimum bytes
    NotAnUpload,     // the first byte is not the upload code 0x00
    LengthMismatch,  // the length field (bytes 1-2, MSB first) differs from the size
};

struct AlgorithmFileCheck {
    std::optional<AlgorithmFileFault> fault;  // empty: the file may be sent
    std::size_t size = 0;                     // the file's size in bytes
    std::size_t lengthField = 0;              // what bytes 1-2 say, when the file has them
    bool ok() const { return !fault; }
};

// Checks a .dat file's bytes before any of them go to the pedal.
AlgorithmFileCheck CheckAlgorithmFile(std::span<const std::uint8_t> bytes);
// The same for a file read only as far as a check needs (kAlgorithmMessageLimit + 1
// bytes): `fileSize` is the whole file's size, which a refusal reports.
AlgorithmFileCheck CheckAlgorithmFile(std::span<const std::uint8_t> start, std::uint64_t fileSize);

}  // namespace varkunda::protocol
