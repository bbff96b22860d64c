/*
 * Turns a connection diagnosis into text for the player in two halves. DoctorFindingText names
 * what the diagnosis found, and DoctorFixText gives the steps to resolve it. DoctorText joins the
 * two with one space and leaves out the fix when it is empty. Each switch reads only the diagnosis
 * fields its finding fills: port, tty, holder and pid, group, driver or usbInterface. The helpers
 * in the anonymous namespace build the sentences that several findings share: the replug reminder,
 * the holder's name and pid, and the permission advice.
 */
#include "frontend/DoctorText.h"

using varkunda::link::ConnectionDiagnosis;
using varkunda::link::DoctorFinding;

namespace {

// Ends the brltty fixes, the took-bridge fix and the unknown-holder fix, so that each of them
// closes by asking for a replug.
const QString kReplug = QStringLiteral("Then unplug the pedal and plug it in again.");

// Converts a std::string field of the diagnosis to a QString; fromStdString reads the bytes as
// UTF-8.
QString Text(const std::string& text) { return QString::fromStdString(text); }

// "minicom (process 4242)"
QString ProgramText(const ConnectionDiagnosis& diagnosis) {
    // The holder's name comes first and its pid follows in brackets, so the holder "minicom" with
    // pid 4242 gives the text shown above.
    return QStringLiteral("%1 (process %2)")
        .arg(Text(diagnosis.holder), QString::number(diagnosis.holderPid));
}

// Used alone when a program holds the port, and followed by the replug sentence when the program
// took the bridge through its USB device.
QString EndTheHolder(const ConnectionDiagnosis& diagnosis) {
    return QStringLiteral("Close %1, or end it: kill %2.")
        .arg(Text(diagnosis.holder), QString::number(diagnosis.holderPid));
}

// Chooses among three fixes for MayNotOpen. If the port's group may read and write and the user is
// already listed in it, only a fresh login is missing. Otherwise the package advice is given, and
// the usermod alternative is added only when the group has read-write access, because joining a
// group without that access would not help.
QString NoPermissionFix(const ConnectionDiagnosis& diagnosis) {
    const QString group = Text(diagnosis.group);
    if (diagnosis.groupMayReadWrite && diagnosis.listedInGroup)
        return QStringLiteral(
                   "You joined the group \"%1\" after this session began: log out and "
                   "in again.")
            .arg(group);
    // This literal has no closing stop, so the optional usermod clause can follow after a
    // semicolon and a single stop is added at the end.
    QString fix = QStringLiteral(
        "Install the editor's Debian package, whose udev rule lets the logged-in user open FTDI "
        "bridges, then unplug the pedal and plug it in again");
    if (diagnosis.groupMayReadWrite)
        fix += QStringLiteral(
                   "; or join the group: sudo usermod -aG %1 $USER, then log out and in "
                   "again")
                   .arg(group);
    return fix + QLatin1Char('.');
}

}  // namespace

// Each DoctorFinding value has its own sentence. The .arg calls fill the placeholders in order, so
// %1 takes the first argument.
QString DoctorFindingText(const ConnectionDiagnosis& diagnosis) {
    const QString port = Text(diagnosis.port);
    switch (diagnosis.finding) {
        case DoctorFinding::PortReady:
            return QStringLiteral(
                       "The FTDI bridge's serial port %1 is ready: you may open it and no other "
                       "program holds it.")
                .arg(port);
        case DoctorFinding::NoUsbDevices:
            return QStringLiteral(
                "This system shows no USB devices in /sys, so the connection cannot be examined.");
        case DoctorFinding::NoFtdiBridge:
            return QStringLiteral("No FTDI USB bridge (vendor 0403) is connected.");
        case DoctorFinding::BrlttyHoldsPort:
            return QStringLiteral("brltty, the braille display service, holds %1 open.").arg(port);
        case DoctorFinding::BrlttyTookBridge:
            return QStringLiteral(
                "brltty, the braille display service, has taken the FTDI bridge, so it has no "
                "serial port.");
        case DoctorFinding::BrlttyUnboundBridge:
            return QStringLiteral(
                "brltty, the braille display service, has taken the FTDI bridge from the kernel's "
                "serial driver, so it has no serial port.");
        case DoctorFinding::NoDeviceFile:
            // Here %1 is filled from diagnosis.tty and %2 from diagnosis.port.
            return QStringLiteral("The FTDI bridge's serial port %1 has no device file %2.")
                .arg(Text(diagnosis.tty), port);
        case DoctorFinding::SerialDriverNotLoaded:
            return QStringLiteral(
                "The kernel's FTDI serial driver ftdi_sio is not loaded, so the bridge has no "
                "serial port.");
        case DoctorFinding::BridgeUnbound:
            return QStringLiteral(
                "The FTDI bridge is not bound to the kernel's serial driver ftdi_sio, so it has no "
                "serial port.");
        case DoctorFinding::OtherDriver:
            return QStringLiteral(
                       "The FTDI bridge is bound to the driver %1, not to the serial driver "
                       "ftdi_sio, so it has no serial port.")
                .arg(Text(diagnosis.driver));
        case DoctorFinding::MayNotOpen:
            return QStringLiteral(
                       "You may not read and write %1, which belongs to the group \"%2\".")
                .arg(port, Text(diagnosis.group));
        case DoctorFinding::ProgramHoldsPort:
            return QStringLiteral("Another program, %1, holds %2 open.")
                .arg(ProgramText(diagnosis), port);
        case DoctorFinding::ProgramTookBridge:
            return QStringLiteral(
                       "Another program, %1, has taken the FTDI bridge through its USB device, so "
                       "it has no serial port.")
                .arg(ProgramText(diagnosis));
        case DoctorFinding::UnknownTookBridge:
            return QStringLiteral(
                "Another program has taken the FTDI bridge through its USB device (as the FTDI "
                "D2XX library does), so it has no serial port.");
    }
    // Reached only for a finding outside the listed values, for example one cast from an integer;
    // the sentence is then empty.
    return {};
}

// PortReady and NoUsbDevices give an empty fix, which DoctorText treats as nothing to do. Every
// other finding gets at least one sentence.
QString DoctorFixText(const ConnectionDiagnosis& diagnosis) {
    switch (diagnosis.finding) {
        case DoctorFinding::PortReady:
        case DoctorFinding::NoUsbDevices:
            return {};
        case DoctorFinding::NoFtdiBridge:
            return QStringLiteral(
                "Connect the pedal with a USB data cable and switch it on; if it is connected, "
                "try another cable or USB socket.");
        case DoctorFinding::BrlttyHoldsPort:
        case DoctorFinding::BrlttyTookBridge:
        case DoctorFinding::BrlttyUnboundBridge:
            return QStringLiteral(
                       "If you use no braille display, remove brltty: sudo apt remove brltty. To "
                       "keep it, disable its udev rule: sudo ln -s /dev/null "
                       "/etc/udev/rules.d/85-brltty.rules. ") +
                   kReplug;
        case DoctorFinding::NoDeviceFile:
            return QStringLiteral("Unplug the pedal and plug it in again.");
        case DoctorFinding::SerialDriverNotLoaded:
            return QStringLiteral(
                "Load it: sudo modprobe ftdi_sio, then unplug the pedal and plug it in again.");
        case DoctorFinding::BridgeUnbound:
            // The diagnosis's usbInterface is the name echoed into the bind file of ftdi_sio.
            return QStringLiteral(
                       "Unplug the pedal and plug it in again, or bind it: echo %1 | sudo tee "
                       "/sys/bus/usb/drivers/ftdi_sio/bind")
                .arg(Text(diagnosis.usbInterface));
        case DoctorFinding::OtherDriver:
            return QStringLiteral(
                       "Unplug the pedal and plug it in again; if that does not help, a udev rule "
                       "or a program binds it to %1.")
                .arg(Text(diagnosis.driver));
        case DoctorFinding::MayNotOpen:
            return NoPermissionFix(diagnosis);
        case DoctorFinding::ProgramHoldsPort:
            return EndTheHolder(diagnosis);
        case DoctorFinding::ProgramTookBridge:
            // The space is added here because EndTheHolder ends at its full stop. The brltty and
            // unknown-holder literals end with their own trailing space instead.
            return EndTheHolder(diagnosis) + QLatin1Char(' ') + kReplug;
        case DoctorFinding::UnknownTookBridge:
            return QStringLiteral("Close the programs that use the pedal or other FTDI devices. ") +
                   kReplug;
    }
    // Like the finding text, this fallback gives an empty string for an unlisted finding.
    return {};
}

QString DoctorText(const ConnectionDiagnosis& diagnosis) {
    // The fix is built first, but the finding always leads the joined message.
    const QString fix = DoctorFixText(diagnosis);
    const QString finding = DoctorFindingText(diagnosis);
    // A single space separates the two parts. An empty fix leaves the finding on its own, with no
    // trailing space.
    return fix.isEmpty() ? finding : finding + QLatin1Char(' ') + fix;
}
