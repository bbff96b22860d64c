// The link's failures as the tool tells them: what failed in a player's words, with the
// port or the serial number, then the system's and the driver's own words.

#include <gtest/gtest.h>

#include "CliFixture.h"
#include "cli/DeviceErrorText.h"
#include "frontend/LinkErrorText.h"

namespace {

using varkunda::cli::DeviceErrorText;
using varkunda::link::LinkError;
using varkunda::link::LinkErrorKind;
namespace ft = varkunda::link::ft;

// device and detail default to empty, which the cases use for a failure where the library gave no
// port and no system words. The text then falls back to the serial number and the driver's words
// alone.
LinkError Failed(LinkErrorKind kind, const char* call, varkunda::link::FtStatus status,
                 const char* device = "", const char* detail = "") {
    return {.kind = kind, .driverStatus = status, .call = call, .device = device, .detail = detail};
}

// Each case holds the error, the serial number the tool opened and the exact text expected. The
// same DriverCall kind reads "at <port>" when a device is given and "with serial number" when it
// is empty. PortNotFound and DEVICE_NOT_FOUND both start with "No pedal". An empty serial with
// GetFTDeviceCount speaks of listing the bridges instead.
TEST(DeviceErrorText, SaysWhatFailedWhereAndThenTheDriversWords) {
    const struct {
        LinkError error;
        const char* serial;
        const char* text;
    } cases[] = {
        {Failed(LinkErrorKind::PortNotFound, "Open_USB_Device_By_Serial_Number",
                ft::DEVICE_NOT_OPENED, "/dev/ttyUSB0", "No such file or directory"),
         "/dev/ttyUSB0",
         "No pedal at /dev/ttyUSB0 (No such file or directory; driver: Device not opened)."},
        {Failed(LinkErrorKind::DriverCall, "Open_USB_Device_By_Serial_Number",
                ft::DEVICE_NOT_OPENED, "/dev/ttyUSB0", "Input/output error"),
         "FT4XK2",
         "The pedal at /dev/ttyUSB0 could not be opened (Input/output error; driver: Device "
         "not opened)."},
        // The vendor library names no port: the serial number the tool opened stands in.
        {Failed(LinkErrorKind::DriverCall, "Open_USB_Device_By_Serial_Number",
                ft::DEVICE_NOT_OPENED),
         "FT4XK2",
         "The pedal with serial number FT4XK2 could not be opened (driver: Device not opened)."},
        {Failed(LinkErrorKind::DriverCall, "Open_USB_Device_By_Serial_Number",
                ft::DEVICE_NOT_FOUND),
         "FT4XK2", "No pedal with serial number FT4XK2 is attached (driver: Device not found)."},
        {Failed(LinkErrorKind::DeviceLost, "FT_Write", ft::IO_ERROR, "/dev/ttyUSB0",
                "Input/output error"),
         "FT4XK2",
         "The pedal at /dev/ttyUSB0 is no longer connected (Input/output error; driver: "
         "General IO error)."},
        {Failed(LinkErrorKind::LineSettingsFailed, "FT_SetBaudRate", ft::INVALID_BAUD_RATE),
         "FT4XK2",
         "The pedal with serial number FT4XK2 was opened, but its line could not be set up, so "
         "it was closed again (driver: Invalid baud rate)."},
        {Failed(LinkErrorKind::DriverCall, "FT_Purge RX", ft::IO_ERROR), "FT4XK2",
         "The line to the pedal with serial number FT4XK2 could not be cleared (driver: General "
         "IO error)."},
        {Failed(LinkErrorKind::DriverCall, "GetFTDeviceCount", ft::NOT_SUPPORTED), "",
         "The USB bridges could not be listed (driver: Other error)."},
        {Failed(LinkErrorKind::WriteFailed, "FT_Write", ft::INVALID_HANDLE), "FT4XK2",
         "The pedal with serial number FT4XK2 could not be written to (driver: Invalid "
         "handle)."},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        // The serial is passed as a QString built from Latin-1, matching how the expected text is
        // built.
        const QString text = DeviceErrorText(c.error, QString::fromLatin1(c.serial));
        EXPECT_EQ(text, QString::fromLatin1(c.text));
        // The name of the driver call (such as FT_Write or "FT_Purge RX") must never reach the
        // player's text, even though it is carried in the error.
        EXPECT_FALSE(text.contains(QLatin1String(c.error.call.c_str())));
    }
}

// What the editor already tells in a player's words reads the same in the tool.
TEST(DeviceErrorText, OtherFailuresReadAsTheEditorsWords) {
    // For these kinds, DeviceErrorText gives exactly LinkErrorText's words. The serial number
    // passed in leaves them unchanged, even for PortBusy, which has a device and a holder PID of
    // its own.
    for (const LinkError& error :
         {LinkError{.kind = LinkErrorKind::NoReply},
          LinkError{.kind = LinkErrorKind::PortBusy, .device = "/dev/ttyUSB0", .holderPid = 7},
          LinkError{.kind = LinkErrorKind::WriteIncomplete, .reached = 3, .expected = 9}})
        EXPECT_EQ(DeviceErrorText(error, "FT4XK2"), LinkErrorText(error));
}

}  // namespace
