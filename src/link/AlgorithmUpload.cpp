/*
 * Sends an algorithm-upload message, in pieces when `written` is set and in one write otherwise,
 * then gathers the pedal's answer into the result as it arrives. A failed send returns before
 * anything is read, and a read that got no reply is reported as NoUploadAnswer.
 */
#include "link/AlgorithmUpload.h"

namespace varkunda::link {

AlgorithmUploadResult UploadAlgorithm(Transport& transport, std::string_view messageHex,
                                      const AlgorithmUploadHooks& hooks) {
    AlgorithmUploadResult result;
    result.sent = hooks.written ? transport.SendInPieces(messageHex, hooks.written)
                                : transport.Send(messageHex, PurgeFirst::No);
    if (!result.sent.ok()) {
        result.error = result.sent.error;
        return result;
    }
    if (hooks.sent) hooks.sent(result.sent);

    result.error = transport.ReadAnswer(kUploadAnswerTimeout, [&](auto bytes) {
        result.answer.insert(result.answer.end(), bytes.begin(), bytes.end());
        if (hooks.read) hooks.read(bytes);
    });
    if (result.error && result.error->kind == LinkErrorKind::NoReply)
        result.error->kind = LinkErrorKind::NoUploadAnswer;
    return result;
}

}  // namespace varkunda::link
