/*
 * Turns a link failure into one sentence for the terminal. DeviceErrorText picks a phrase by the
 * kind of error, and FailedCallText picks one by the name of a refused driver call. Where names
 * the pedal by its device path, else by the serial number the tool opened, else plainly. OwnWords
 * adds the system's detail and the driver's status in parentheses before the closing period; kinds
 * not handled here keep the editor's LinkErrorText.
 */
#include "cli/DeviceErrorText.h"

#include <QStringList>

#include "frontend/LinkErrorText.h"

namespace varkunda::cli {

namespace {

using link::LinkError;
using link::LinkErrorKind;

QString Text(const std::string& text) { return QString::fromStdString(text); }

// "the pedal at /dev/ttyUSB0", "the pedal with serial number FT4XK2"
QString Where(const LinkError& error, const QString& serial) {
    // A known device path is named in preference to the serial number.
    if (!error.device.empty()) return QStringLiteral("the pedal at ") + Text(error.device);
    if (!serial.isEmpty()) return QStringLiteral("the pedal with serial number ") + serial;
    return QStringLiteral("the pedal");
}

QString Capitalized(QString text) {
    if (!text.isEmpty()) text[0] = text[0].toUpper();
    return text;
}

// " (No such file or directory; driver: Device not opened)"
QString OwnWords(const LinkError& error) {
    QStringList words;
    if (!error.detail.empty()) words << Text(error.detail);
    if (error.driverStatus != link::ft::OK) {
        QString status = DriverStatusText(error.driverStatus).trimmed();
        // A leading "-" and any trailing periods are cut, so "- Device not opened." reads "Device
        // not opened" inside the parentheses, before the sentence's own period.
        if (status.startsWith(u'-')) status = status.mid(1).trimmed();
        while (status.endsWith(u'.')) status.chop(1);
        words << QStringLiteral("driver: ") + status.trimmed();
    }
    return words.isEmpty() ? QString()
                           : QStringLiteral(" (%1)").arg(words.join(QStringLiteral("; ")));
}

// What a failed call of the access layer did not do, in a player's words.
QString FailedCallText(const LinkError& error, const QString& serial) {
    const QString where = Where(error, serial);
    const std::string& call = error.call;
    if (call == "Open_USB_Device_By_Serial_Number") {
        // Only DEVICE_NOT_FOUND means the pedal is absent; any other status means it is there but
        // refused to open.
        if (error.driverStatus != link::ft::DEVICE_NOT_FOUND)
            return Capitalized(where) + QStringLiteral(" could not be opened");
        if (!error.device.empty()) return QStringLiteral("No pedal at ") + Text(error.device);
        return QStringLiteral("No pedal with serial number %1 is attached").arg(serial);
    }
    // A prefix test, so every call whose name starts with GetFTDevice reads the same.
    if (call.starts_with("GetFTDevice"))
        return QStringLiteral("The USB bridges could not be listed");
    if (call == "FT_Close") return Capitalized(where) + QStringLiteral(" could not be closed");
    if (call == "FT_SetBaudRate")
        return QStringLiteral("The speed of the line to %1 could not be set").arg(where);
    if (call == "FT_SetDataCharacteristics")
        return QStringLiteral("The data format of the line to %1 could not be set").arg(where);
    if (call.starts_with("FT_Purge"))
        return QStringLiteral("The line to %1 could not be cleared").arg(where);
    if (call == "FT_Read" || call == "FT_GetQueueStatus")
        return Capitalized(where) + QStringLiteral(" could not be read");
    if (call == "FT_Write") return Capitalized(where) + QStringLiteral(" could not be written to");
    // A call not named above is quoted by its own name.
    return QStringLiteral("The driver refused %1 on %2").arg(Text(call), where);
}

}  // namespace

QString DeviceErrorText(const LinkError& error, const QString& serial) {
    const QString where = Where(error, serial);
    // For example "No pedal at /dev/ttyUSB0" becomes "No pedal at /dev/ttyUSB0 (No such file or
    // directory)." when the error carries that detail.
    const auto sentence = [&error](const QString& what) { return what + OwnWords(error) + u'.'; };
    switch (error.kind) {
        case LinkErrorKind::PortNotFound:
            // The port that was asked for is named directly, without falling back to the serial
            // number.
            return sentence(QStringLiteral("No pedal at ") + Text(error.device));
        case LinkErrorKind::DriverCall:
            return sentence(FailedCallText(error, serial));
        case LinkErrorKind::DeviceLost:
            return sentence(Capitalized(where) + QStringLiteral(" is no longer connected"));
        case LinkErrorKind::LineSettingsFailed:
            return sentence(Capitalized(where) +
                            QStringLiteral(" was opened, but its line could not be set up, so it "
                                           "was closed again"));
        case LinkErrorKind::WriteFailed:
            return sentence(Capitalized(where) + QStringLiteral(" could not be written to"));
        case LinkErrorKind::ReadFailed:
            return sentence(Capitalized(where) +
                            QStringLiteral(" could not be read: it is not open or was unplugged"));
        default:
            // The editor's text is returned as it stands, without OwnWords or an added period.
            return LinkErrorText(error);
    }
}

QString NoPedalFoundText() {
#ifdef Q_OS_LINUX
    return QStringLiteral(
        "No pedal found: no FTDI USB bridge is attached (varkunda-cli doctor tells why).");
#else
    return QStringLiteral("No pedal found: no FTDI USB bridge is attached.");
#endif
}

}  // namespace varkunda::cli
