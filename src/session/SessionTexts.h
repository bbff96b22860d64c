#pragma once

#include <QString>

// What the session says to the player, in the editor's own words.
namespace session_text {

inline const QString kNoDeviceFound = QStringLiteral("No device found");
inline const QString kDeviceNameCaption = QStringLiteral("Device Name");
// What Link appends to the device's description, and Unlink takes off again.
inline const QString kLinkedSuffix = QStringLiteral(" linked");

inline const QString kDeviceLost = QStringLiteral(
    "The Varkunda TZ5 was disconnected. Plug it in again and choose Connection > Scan.");
// A pedal pulled out while it was in its bootloader stays there: it starts again only
// from the bootloader, which the editor reaches the legacy way.
inline const QString kDeviceLostInBootloader = QStringLiteral(
    "The Varkunda TZ5 was disconnected while it was in its bootloader, so its firmware was "
    "not upgraded and it will start in its bootloader again. To finish the upgrade: unplug the "
    "pedal, hold its SHIFT button while you plug it in again, then choose Connection > Link "
    "(tick Firmware Upgrade > Upgrade Mode first if the upgrade had not begun to write). The "
    "editor then offers to finish the upgrade, keeping what was already written.");

inline const QString kBootloaderLinked =
    QStringLiteral("Connection to bootloader succeeded, ready for firmware upgrade");
inline const QString kBootloaderFailed = QStringLiteral("Connection to bootloader failed");

inline QString FirmwareUpgradeRequired(unsigned requiredFirmware) {
    return QStringLiteral("A firmware upgrade is required. Upgrade to Firmware ") +
           QString::number(requiredFirmware);
}

inline const QString kLegacyUpgradeSteps = QStringLiteral(
    "If current firmware is below 9 follow legacy firmware upgrade mode:\r\n"
    "1) close editor application and disconnect pedal from USB\r\n"
    "2) hold shift button while connecting pedal to USB\r\n"
    "3) start application, check Upgrade Mode in Firmware Upgrade menu\r\n"
    "4) click Link under Connection menu\r\n"
    "5) go to Firmware Upgrade menu again and select Start Firmware Upgrade\r\n"
    "\r\n"
    "If current firmware is 9 or above go to Firmware Upgrade menu and follow "
    "instructions.");

inline QString AlgorithmUploadRequest(unsigned requiredAlgorithm) {
    return QStringLiteral(
               "Upload the latest version of Varkunda TZ5 algorithm:\r\n"
               "Upload Varkunda TZ5 00") +
           QString::number(requiredAlgorithm);
}

inline QString UnreadableAlgorithmVersion(const QString& algorithmText) {
    return QStringLiteral(
               "The pedal's algorithm version \"%1\" is not a version number this editor can "
               "read.")
        .arg(algorithmText);
}

// Closing the editor while the pedal's firmware is being written, or while the pedal waits
// in its bootloader for it.
inline const QString kCloseDuringWrite = QStringLiteral(
    "The pedal's firmware is being written. The editor cannot close before the write has "
    "ended. Close the editor as soon as it has ended?");
inline const QString kCloseInBootloader = QStringLiteral(
    "The Varkunda TZ5 is in its bootloader and its firmware is not upgraded yet: it will start "
    "in its bootloader again. Close the editor anyway?");

inline const QString kReplyFromLostPedal =
    QStringLiteral("The status reply came from a pedal that is no longer linked.");

}  // namespace session_text
