#pragma once

#include <QString>

class PedalSession;
struct EditorContext;

namespace varkunda::link {
struct SendResult;
}

// True when a pedal is linked; otherwise one message says that `action` needs one.
bool RequireLinkedPedal(EditorContext& context, const PedalSession& session, const QString& action);

// A message of an exchange that did not reach the pedal: a console line and one message
// box. A pedal that went away has had its own message instead.
void ReportSendFailure(EditorContext& context, const PedalSession& session, const QString& what,
                       const varkunda::link::SendResult& result);
