/*
 * Sends the status request after purging the transmit queue, then reads the reply with a
 * first-byte limit that includes kStatusReplyGrace and with the quiet-line end held off for that
 * grace. Each failure comes back as its own kind, and whatever numbers were decoded are kept
 * beside the parsed reply.
 */
#include "link/StatusRequest.h"

#include "protocol/Messages.h"

namespace varkunda::link {
namespace {

// The outcome has no reply, so ok() is false; `numbers` lets a caller still show what a short
// reply brought.
StatusOutcome Failure(LinkError error, std::vector<std::uint8_t> numbers = {}) {
    StatusOutcome outcome;
    outcome.error = std::move(error);
    outcome.numbers = std::move(numbers);
    return outcome;
}

}  // namespace

StatusOutcome RequestStatus(Transport& transport) {
    SendResult sent = transport.Send(protocol::StatusRequestMessage(), PurgeFirst::Yes);
    if (!sent.ok()) {
        // Only the kind changes: the driver status and call that made the send fail stay in the
        // error.
        sent.error->kind = LinkErrorKind::RequestNotSent;
        return Failure(std::move(*sent.error));
    }

    ReplyResult reply = transport.ReadReply(protocol::kStatusReplyLength, kStatusFirstByteLimit,
                                            kStatusReplyGrace);
    if (!reply.received()) return Failure(std::move(*reply.error));
    const std::size_t count = reply.numbers.size();
    // Fewer numbers than a full status reply (101 instead of 102, say) fail here with reached 101
    // and expected 102, and the 101 numbers are kept.
    if (count < protocol::kStatusReplyLength)
        return Failure(LinkError{.kind = LinkErrorKind::IncompleteReply,
                                 .reached = count,
                                 .expected = protocol::kStatusReplyLength},
                       std::move(reply.numbers));

    StatusOutcome outcome;
    outcome.reply = protocol::ParseStatusReply(reply.numbers);
    outcome.numbers = std::move(reply.numbers);
    // A full-length reply that does not parse keeps its numbers, but `reply` stays empty.
    if (!outcome.reply) outcome.error = LinkError{.kind = LinkErrorKind::UnreadableReply};
    return outcome;
}

}  // namespace varkunda::link
