/*
 * Renders a LinkError as one message for the player. LinkErrorText switches on the error's kind.
 * Kinds that come from a failed driver or system call go through FailedCall, which names the call,
 * appends the status text from the table and adds the system's detail in brackets. The other kinds
 * use their own sentences, filled from the error's device, detail, reached and expected fields.
 * DriverStatusText is public so that callers can append a status to their own words. Errors in the
 * device choice end with the list of accepted --device values, or with the rule for what may
 * follow the colon.
 */
#include "frontend/LinkErrorText.h"

#include <QStringList>
#include <array>

#include "link/Transport.h"
#include "link/backends/BackendChoice.h"

namespace {

using varkunda::link::LinkError;
using varkunda::link::LinkErrorKind;

// Indexed by status; 8 and 9 have no hyphen and 17 has a blank before its dots, exactly
// as the editor has always shown them.
constexpr std::array<const char*, 18> kStatusTexts = {
    "",
    " - Invalid handle...",
    " - Device not found...",
    " - Device not opened...",
    " - General IO error...",
    " - Insufficient resources...",
    " - Invalid parameter...",
    " - Invalid baud rate...",
    " Device not opened for erase...",
    " Device not opened for write...",
    " - Failed to write...",
    " - EEPROM read failed...",
    " - EEPROM write failed...",
    " - EEPROM erase failed...",
    " - EEPROM not present...",
    " - EEPROM not programmed...",
    " - Invalid arguments...",
    " - Other error ...",
};

// Built once when the program starts, with the simulated-pedal limit filled in. It is appended to
// both the unknown-choice message and the missing-value message.
const QString kDeviceChoices =
    QStringLiteral("sim, sim:N (N from 1 to %1), serial, serial:PORT, d2xx, d2xx:LIBRARY or auto.")
        .arg(varkunda::link::kMaxSimulatedPedals);
// Opens the message both for a library that failed to load and for one that loaded but lacks a
// function. The detail, or the name of the missing function, follows it.
const QString kLibraryNotLoaded = QStringLiteral("The FTDI D2XX library could not be loaded: ");

QString Text(const std::string& text) { return QString::fromStdString(text); }

// "FT_Write - General IO error...", and the system's words in brackets when there are any.
QString FailedCall(const LinkError& error) {
    // DriverStatusText begins with its own separator, so the call name and the status join
    // directly: "FT_Write" with status 4 gives "FT_Write - General IO error...". Status 0 maps to
    // the empty entry and leaves the bare call name.
    QString text = Text(error.call) + DriverStatusText(error.driverStatus);
    // The system's detail is bracketed only when there is one, so no empty "()" is ever shown.
    if (!error.detail.empty()) text += QStringLiteral(" (%1)").arg(Text(error.detail));
    return text;
}

QString PermissionDeniedText(const LinkError& error) {
    const QString opening =
        QStringLiteral("Permission denied opening %1: ").arg(Text(error.device));
#ifdef Q_OS_LINUX
    // On Linux the advice is to join dialout. On other systems a denied open is treated as a port
    // held by another program.
    return opening + QStringLiteral(
                         "add yourself to the dialout group (sudo usermod -aG dialout $USER) and "
                         "log in again.");
#else
    return opening + QStringLiteral("close the program that is using the port and try again.");
#endif
}

// "/dev/ttyUSB0 is in use by another program (varkunda-cli, PID 4242)", with as much of
// the holder as the system showed.
QString PortBusyText(const LinkError& error) {
    QString text = Text(error.device) + QStringLiteral(" is in use by another program");
    // The name and the pid are gathered separately so that either one alone still shows, as in
    // "(PID 4242)" without a name. A pid of zero or below is treated as unknown.
    QStringList holder;
    if (!error.holder.empty()) holder << Text(error.holder);
    if (error.holderPid > 0) holder << QStringLiteral("PID %1").arg(error.holderPid);
    // When neither the name nor the pid is known, no empty brackets are written.
    if (!holder.isEmpty()) text += QStringLiteral(" (%1)").arg(holder.join(QStringLiteral(", ")));
    return text + QStringLiteral(". Close that program and try again.");
}

// What the kind takes after its colon.
QString DeviceChoiceDetailText(const LinkError& error) {
    // For this kind of error the device field carries the choice's kind name ("sim", "serial",
    // "d2xx"), not a device path.
    const QString kind = Text(error.device);
    if (kind == QStringLiteral("sim"))
        return QStringLiteral("N in sim:N is the number of software pedals, from 1 to %1.")
            .arg(error.expected);
    if (kind == QStringLiteral("serial"))
        return QStringLiteral(
            "serial:PORT needs the port after the colon, as in "
            "serial:/dev/ttyUSB0 or serial:COM3.");
    if (kind == QStringLiteral("d2xx"))
        return QStringLiteral("d2xx:LIBRARY needs the library's path after the colon.");
    // Any other kind, auto among them, is told that nothing may follow it.
    return kind + QStringLiteral(" takes nothing after it.");
}

}  // namespace

QString DriverStatusText(varkunda::link::FtStatus status) {
    // Statuses 0 to 17 index the table directly. A larger status gets the numeric fallback, so
    // status 20 gives " - Unknown error (status 20)...".
    if (status < kStatusTexts.size()) return QString::fromLatin1(kStatusTexts[status]);
    return QStringLiteral(" - Unknown error (status %1)...").arg(status);
}

QString LinkErrorText(const LinkError& error) {
    switch (error.kind) {
        case LinkErrorKind::DriverCall:
        // PortNotFound shares the driver-call text, since it too carries the call that failed.
        case LinkErrorKind::PortNotFound:
            return FailedCall(error);
        case LinkErrorKind::DeviceLost:
            // The failed call, with its status and detail, follows the lost-device opening.
            return QStringLiteral("The device is no longer connected: ") + FailedCall(error);
        case LinkErrorKind::PermissionDenied:
            return PermissionDeniedText(error);
        case LinkErrorKind::PortBusy:
            return PortBusyText(error);
        case LinkErrorKind::LineSettingsFailed:
            return QStringLiteral(
                       "The line settings could not be applied (%1); the device was closed and "
                       "is not linked.")
                .arg(FailedCall(error));
        case LinkErrorKind::NotHexadecimal:
            // reached is the byte offset at which reading the hexadecimal text stopped.
            return QStringLiteral(
                       "The message text is not hexadecimal at byte %1; nothing was sent.")
                .arg(error.reached);
        case LinkErrorKind::MessageTooLong:
            return QStringLiteral(
                "The message is longer than the 65536-byte transfer buffer; nothing was sent.");
        case LinkErrorKind::WriteFailed:
            // No space follows the colon, because DriverStatusText supplies its own leading
            // separator.
            return QStringLiteral("The message could not be written to the pedal:") +
                   DriverStatusText(error.driverStatus);
        case LinkErrorKind::WriteIncomplete:
            // The chained .arg calls fill %1 with reached and %2 with expected: 40 and 64 give
            // "Only 40 of 64 bytes reached the pedal."
            return QStringLiteral("Only %1 of %2 bytes reached the pedal.")
                .arg(error.reached)
                .arg(error.expected);
        case LinkErrorKind::RequestNotSent:
            return QStringLiteral("The status request could not be sent to the pedal.");
        case LinkErrorKind::ReadFailed:
            return QStringLiteral(
                "The pedal could not be read: the device is not open or was unplugged.");
        case LinkErrorKind::NoReply:
            return QStringLiteral("The pedal did not answer the status request in time.");
        case LinkErrorKind::IncompleteReply:
            return QStringLiteral("The pedal's status reply was incomplete (%1 of %2 numbers).")
                .arg(error.reached)
                .arg(error.expected);
        case LinkErrorKind::UnreadableReply:
            return QStringLiteral("The pedal's status reply could not be read.");
        case LinkErrorKind::UnknownDeviceChoice:
            // detail holds the choice exactly as it was typed, so the player sees their own text
            // quoted.
            return QStringLiteral("Unknown device choice \"%1\": use ").arg(Text(error.detail)) +
                   kDeviceChoices;
        case LinkErrorKind::BadDeviceChoiceDetail:
            // Uses the same quoted choice as above, then explains, by the choice's kind, what was
            // wrong after the colon.
            return QStringLiteral("Bad device choice \"%1\": ").arg(Text(error.detail)) +
                   DeviceChoiceDetailText(error);
        case LinkErrorKind::DeviceChoiceMissing:
            return QStringLiteral("The option --device needs a value: use ") + kDeviceChoices;
        case LinkErrorKind::LibraryNotLoaded:
            return kLibraryNotLoaded + Text(error.detail);
        case LinkErrorKind::LibraryIncomplete:
            // For this kind the device field carries the library's path and the call field carries
            // the name of the missing function.
            return kLibraryNotLoaded +
                   QStringLiteral("%1 lacks %2.").arg(Text(error.device), Text(error.call));
        case LinkErrorKind::IncompleteTable:
            return QStringLiteral(
                       "The tuning data is not the whole table of %1 bytes; nothing "
                       "was sent.")
                .arg(error.expected);
        case LinkErrorKind::NoUploadAnswer:
            // The count is divided by 1000 to show whole seconds, and integer division drops any
            // remainder: a count of 2500 shows as 2.
            return QStringLiteral("The pedal did not answer the upload within %1 s.")
                .arg(varkunda::link::kUploadAnswerTimeout.count() / 1000);
        case LinkErrorKind::NotAnEepromAddress:
            return QStringLiteral(
                       "\"%1\" is not an EEPROM bus address of two hexadecimal digits; nothing "
                       "was sent.")
                .arg(Text(error.device));
    }
    // Fallback for a kind outside the switch; it shows the failed call as for DriverCall.
    return FailedCall(error);
}
