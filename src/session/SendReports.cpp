/*
 * Guards and failure reports for operations that talk to the pedal: one refuses with a message box
 * when no device is open, the other logs a failed send and shows a box only while the pedal is
 * still linked.
 */
#include "session/SendReports.h"

#include "core/ConsoleLog.h"
#include "core/EditorContext.h"
#include "frontend/LinkErrorText.h"
#include "link/Transport.h"
#include "platform/Dialogs.h"
#include "session/PedalSession.h"

bool RequireLinkedPedal(EditorContext& context, const PedalSession& session, const QString& action) {
    if (session.isLinked()) return true;
    context.dialogs.showMessage(action + QStringLiteral(" needs a linked pedal: link it first "
                                                        "(Connection > Link)."));
    return false;
}

void ReportSendFailure(EditorContext& context, const PedalSession& session, const QString& what,
                       const varkunda::link::SendResult& result) {
    if (!result.error) return;
    const QString text = what + QStringLiteral(": ") + LinkErrorText(*result.error);
    context.console.print(text);
    // A lost pedal, whether named by the error or already unlinked, has had its message from the
    // session, so no second box is shown.
    const bool lost =
        result.error->kind == varkunda::link::LinkErrorKind::DeviceLost || !session.isLinked();
    if (!lost) context.dialogs.showMessage(text);
}
