#pragma once

#include <chrono>
#include <cstdint>
#include <functional>
#include <optional>
#include <span>
#include <string_view>
#include <vector>

#include "link/Transport.h"

namespace varkunda::link {

// The pedal settles in bypass before an image comes: the built-in one, or one from a file.
inline constexpr std::chrono::milliseconds kBypassBeforeImagePause{40};
inline constexpr std::chrono::milliseconds kBypassBeforeFilePause{400};

// What a front end hears while an upload runs: that the whole message has been written,
// and each read of the pedal's answer as it comes (its own bytes only). With `written`
// set, the message goes in pieces at the line's pace (the same bytes in the same order)
// and `written` hears how far it got after each piece; without it, in one write.
struct AlgorithmUploadHooks {
    std::function<void(const SendResult& sent)> sent;
    Transport::ReadHandler read;
    Transport::WriteProgress written;
};

struct AlgorithmUploadResult {
    SendResult sent;  // bytesWritten: what left, also when the device went part-way
    std::vector<std::uint8_t> answer;  // every byte the pedal sent for this upload, in order
    std::optional<LinkError> error;    // not sent, read failed, or NoUploadAnswer
    bool ok() const { return !error; }
};

// Sends an algorithm-upload message (hex text, nothing purged) and waits at most
// kUploadAnswerTimeout for the pedal's answer, which comes once the pedal has installed
// the image. A device lost part-way ends the upload at once; result.sent then tells how
// many bytes left.
AlgorithmUploadResult UploadAlgorithm(Transport& transport, std::string_view messageHex,
                                      const AlgorithmUploadHooks& hooks = {});

}  // namespace varkunda::link
