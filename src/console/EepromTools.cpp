// The console's EEPROM tools: erasing one of the pedal's two EEPROM chips and reading a
// dump of one.
#include <QComboBox>

#include "console/ConsoleWindow.h"
#include "core/EditorContext.h"
#include "session/PedalSession.h"
#include "session/SendReports.h"

void ConsoleWindow::eraseEeprom() {
    if (!RequireLinkedPedal(context_, session_, QStringLiteral("Erasing the EEPROM"))) return;
    const auto sent = session_.eraseEeprom(address_->currentText());
    if (!sent.ok())
        ReportSendFailure(context_, session_, QStringLiteral("The EEPROM was not erased"), sent);
}

// The dump is read here, not by the session's poll, which is off while it comes.
void ConsoleWindow::readEeprom() {
    if (!RequireLinkedPedal(context_, session_, QStringLiteral("Reading the EEPROM"))) return;
    const auto dump = session_.readEepromDump(address_->currentText());
    if (!dump.sent.ok())
        ReportSendFailure(context_, session_, QStringLiteral("The EEPROM read was not sent"),
                          dump.sent);
}
