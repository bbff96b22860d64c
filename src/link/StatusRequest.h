#pragma once

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <vector>

#include "link/LinkError.h"
#include "link/Transport.h"
#include "protocol/StatusReply.h"

namespace varkunda::link {

// The status reply is read as it arrives and ends with its last number. For this long
// after the request a quiet line does not end the read: a pedal may start or pause its
// reply late (the editor once paused this long before reading at all).
inline constexpr std::chrono::milliseconds kStatusReplyGrace{200};
// The longest wait for the reply's first byte, counted from the request: a slow pedal's
// answer still comes in time.
inline constexpr std::chrono::milliseconds kStatusFirstByteLimit = kStatusReplyGrace + kFirstByteTimeout;

// The request ends in a reply or in one of these: RequestNotSent, ReadFailed, NoReply,
// IncompleteReply (with the numbers that came) or UnreadableReply.
struct StatusOutcome {
    std::optional<protocol::StatusReply> reply;  // set only for a fresh, complete reply
    std::optional<LinkError> error;              // why `reply` is empty
    std::vector<std::uint8_t> numbers;           // what this request decoded, possibly nothing
    bool ok() const { return reply.has_value(); }
};

// Asks the linked pedal for its state: PurgeDeviceTX, 02 00 (not logged), then the reply
// of 102 numbers, read as it comes. Never returns an earlier reply as this one's.
// The caller keeps the reply timer off meanwhile and applies the reply.
StatusOutcome RequestStatus(Transport& transport);

}  // namespace varkunda::link
