/*
 * Decides whether an algorithm file, given whole or as its first bytes plus its full size, is a
 * single upload message. It reports the first fault in a fixed order.
 */
#include "protocol/AlgorithmFile.h"

#include <algorithm>

namespace varkunda::protocol {

AlgorithmFileCheck CheckAlgorithmFile(std::span<const std::uint8_t> bytes) {
    return CheckAlgorithmFile(bytes, bytes.size());
}

AlgorithmFileCheck CheckAlgorithmFile(std::span<const std::uint8_t> start, std::uint64_t fileSize) {
    AlgorithmFileCheck check;
    // The larger of the two sizes counts, so a start longer than the stated size is never
    // undercounted.
    check.size = static_cast<std::size_t>(std::max<std::uint64_t>(fileSize, start.size()));
    if (start.size() >= kAlgorithmHeaderSize)
        check.lengthField = (std::size_t{start[1]} << 8) | start[2];
    if (check.size == 0)
        check.fault = AlgorithmFileFault::Empty;
    else if (check.size > kAlgorithmMessageLimit)
        check.fault = AlgorithmFileFault::TooLarge;
    else if (start.empty() || start[0] != kAlgorithmUploadCode)
        check.fault = AlgorithmFileFault::NotAnUpload;
    else if (check.size < kAlgorithmMessageMinimum)
        check.fault = AlgorithmFileFault::TooShort;
    // A start shorter than the file would send only part of it.
    else if (check.size != start.size() || check.lengthField != check.size)
        check.fault = AlgorithmFileFault::LengthMismatch;
    return check;
}

}  // namespace varkunda::protocol
