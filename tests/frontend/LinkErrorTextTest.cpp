// The link's failures in the editor's words.
#include <gtest/gtest.h>

#include "frontend/LinkErrorText.h"

using varkunda::link::FtStatus;
using varkunda::link::LinkError;
using varkunda::link::LinkErrorKind;

namespace {

// Builds an error with only the kind set; every other field keeps its default.
LinkError Error(LinkErrorKind kind) {
    LinkError error;
    error.kind = kind;
    return error;
}

// Adds the failed driver call and its status. The kind defaults to DriverCall, whose text is just
// the call's label followed by the status text.
LinkError FailedCall(const char* call, FtStatus status,
                     LinkErrorKind kind = LinkErrorKind::DriverCall) {
    LinkError error = Error(kind);
    error.call = call;
    error.driverStatus = status;
    return error;
}

// One status code and the exact text DriverStatusText must give for it.
struct StatusTextCase {
    FtStatus status;
    const char* text;
};

// Runs each StatusTextCase through the test below.
class StatusText : public ::testing::TestWithParam<StatusTextCase> {};

// A failed call shows its label directly followed by the status text.
TEST_P(StatusText, FollowsTheLabelDirectly) {
    // Every expected text begins with a space, so appending it to "FT_Close" with nothing between
    // gives, for status 2, "FT_Close - Device not found...".
    EXPECT_EQ(DriverStatusText(GetParam().status), GetParam().text);
    EXPECT_EQ(LinkErrorText(FailedCall("FT_Close", GetParam().status)),
              QStringLiteral("FT_Close") + GetParam().text);
}

// Codes 1 to 17 have their own words. The codes past 17 shown here, 18 and 23, get an
// unknown-error text that carries the number.
INSTANTIATE_TEST_SUITE_P(AllStatuses, StatusText,
                         ::testing::Values(StatusTextCase{1, " - Invalid handle..."},
                                           StatusTextCase{2, " - Device not found..."},
                                           StatusTextCase{3, " - Device not opened..."},
                                           StatusTextCase{4, " - General IO error..."},
                                           StatusTextCase{5, " - Insufficient resources..."},
                                           StatusTextCase{6, " - Invalid parameter..."},
                                           StatusTextCase{7, " - Invalid baud rate..."},
                                           StatusTextCase{8, " Device not opened for erase..."},
                                           StatusTextCase{9, " Device not opened for write..."},
                                           StatusTextCase{10, " - Failed to write..."},
                                           StatusTextCase{11, " - EEPROM read failed..."},
                                           StatusTextCase{12, " - EEPROM write failed..."},
                                           StatusTextCase{13, " - EEPROM erase failed..."},
                                           StatusTextCase{14, " - EEPROM not present..."},
                                           StatusTextCase{15, " - EEPROM not programmed..."},
                                           StatusTextCase{16, " - Invalid arguments..."},
                                           StatusTextCase{17, " - Other error ..."},
                                           StatusTextCase{18, " - Unknown error (status 18)..."},
                                           StatusTextCase{23, " - Unknown error (status 23)..."}));

// name becomes the test's name through the generator at the end of the instantiation; error and
// text are the input and the exact expected output.
struct KindCase {
    const char* name;
    LinkError error;
    const char* text;
};

// Sets the two counts that the kinds about partial work report: reached is the part done and
// expected is the whole, as in 4 of 8 bytes or the byte 1 where hexadecimal reading stopped.
LinkError WithCounts(LinkErrorKind kind, std::size_t reached, std::size_t expected) {
    LinkError error = Error(kind);
    error.reached = reached;
    error.expected = expected;
    return error;
}

// Sets the device and the system's own words, which some kinds append in parentheses after the
// call and status.
LinkError WithDetail(LinkError error, const char* device, const char* detail) {
    error.device = device;
    error.detail = detail;
    return error;
}

// A device choice whose kind does not take what follows its colon, as the link reads it.
LinkError BadChoice(const char* kind, const char* value) {
    // The choice's kind goes in device and the whole value typed goes in detail. The text can then
    // quote "sim:9" and state the rule for that kind.
    LinkError error = WithDetail(Error(LinkErrorKind::BadDeviceChoiceDetail), kind, value);
    error.expected = 8;
    return error;
}

class KindText : public ::testing::TestWithParam<KindCase> {};

// The whole text is compared, so any change of wording or punctuation fails the case named in the
// suite.
TEST_P(KindText, SaysWhatHappened) { EXPECT_EQ(LinkErrorText(GetParam().error), GetParam().text); }

// The counts show in the words. WriteIncomplete with 4 of 8 reads "Only 4 of 8 bytes",
// IncompleteReply names both 40 and 102, and MessageTooLong with expected 65537 is refused against
// the 65536-byte buffer. DriverCall and PortNotFound append the detail in parentheses and leave
// the device path out, while LineSettingsFailed puts the call and status inside its own
// parentheses. The lambda at the end names each instantiation after the case's name field.
INSTANTIATE_TEST_SUITE_P(
    Kinds, KindText,
    ::testing::Values(
        KindCase{"NotHexadecimal", WithCounts(LinkErrorKind::NotHexadecimal, 1, 3),
                 "The message text is not hexadecimal at byte 1; nothing was sent."},
        KindCase{"MessageTooLong", WithCounts(LinkErrorKind::MessageTooLong, 0, 65537),
                 "The message is longer than the 65536-byte transfer buffer; nothing was sent."},
        KindCase{"WriteFailed", FailedCall("FT_Write", 2, LinkErrorKind::WriteFailed),
                 "The message could not be written to the pedal: - Device not found..."},
        KindCase{"WriteIncomplete", WithCounts(LinkErrorKind::WriteIncomplete, 4, 8),
                 "Only 4 of 8 bytes reached the pedal."},
        KindCase{"RequestNotSent", Error(LinkErrorKind::RequestNotSent),
                 "The status request could not be sent to the pedal."},
        KindCase{"ReadFailed", Error(LinkErrorKind::ReadFailed),
                 "The pedal could not be read: the device is not open or was unplugged."},
        KindCase{"NoReply", Error(LinkErrorKind::NoReply),
                 "The pedal did not answer the status request in time."},
        KindCase{"IncompleteReply", WithCounts(LinkErrorKind::IncompleteReply, 40, 102),
                 "The pedal's status reply was incomplete (40 of 102 numbers)."},
        KindCase{"UnreadableReply", Error(LinkErrorKind::UnreadableReply),
                 "The pedal's status reply could not be read."},
        KindCase{"DriverCallWithThePortsWords",
                 WithDetail(FailedCall("FT_SetBaudRate", 4), "/dev/ttyUSB0", "Input/output error"),
                 "FT_SetBaudRate - General IO error... (Input/output error)"},
        KindCase{"DeviceLost", FailedCall("FT_Write", 4, LinkErrorKind::DeviceLost),
                 "The device is no longer connected: FT_Write - General IO error..."},
        KindCase{"LineSettingsFailed",
                 FailedCall("FT_SetBaudRate", 7, LinkErrorKind::LineSettingsFailed),
                 "The line settings could not be applied (FT_SetBaudRate - Invalid baud "
                 "rate...); the device was closed and is not linked."},
        // A port that is not there reads as any failed open call.
        KindCase{"PortNotFound",
                 WithDetail(FailedCall("Open_USB_Device_By_Serial_Number", 3,
                                       LinkErrorKind::PortNotFound),
                            "/dev/ttyUSB0", "No such file or directory"),
                 "Open_USB_Device_By_Serial_Number - Device not opened... (No such file or "
                 "directory)"},
        // Every unreadable device choice names the value and what is taken.
        KindCase{"UnknownDeviceChoice",
                 WithDetail(Error(LinkErrorKind::UnknownDeviceChoice), "", "usb"),
                 "Unknown device choice \"usb\": use sim, sim:N (N from 1 to 8), serial, "
                 "serial:PORT, d2xx, d2xx:LIBRARY or auto."},
        KindCase{"DeviceChoiceMissing", Error(LinkErrorKind::DeviceChoiceMissing),
                 "The option --device needs a value: use sim, sim:N (N from 1 to 8), serial, "
                 "serial:PORT, d2xx, d2xx:LIBRARY or auto."},
        KindCase{"TooManySoftwarePedals", BadChoice("sim", "sim:9"),
                 "Bad device choice \"sim:9\": N in sim:N is the number of software pedals, "
                 "from 1 to 8."},
        KindCase{"SerialWithoutPort", BadChoice("serial", "serial:"),
                 "Bad device choice \"serial:\": serial:PORT needs the port after the colon, "
                 "as in serial:/dev/ttyUSB0 or serial:COM3."},
        KindCase{"D2xxWithoutLibrary", BadChoice("d2xx", "d2xx:"),
                 "Bad device choice \"d2xx:\": d2xx:LIBRARY needs the library's path after the "
                 "colon."},
        KindCase{"AutoWithMore", BadChoice("auto", "auto:1"),
                 "Bad device choice \"auto:1\": auto takes nothing after it."},
        KindCase{"LibraryNotLoaded",
                 WithDetail(Error(LinkErrorKind::LibraryNotLoaded), "", "file not found"),
                 "The FTDI D2XX library could not be loaded: file not found"},
        KindCase{"LibraryIncomplete",
                 WithDetail(FailedCall("FT_Read, FT_Write", 0, LinkErrorKind::LibraryIncomplete),
                            "/opt/libftd2xx.so", ""),
                 "The FTDI D2XX library could not be loaded: /opt/libftd2xx.so lacks FT_Read, "
                 "FT_Write."}),
    [](const auto& info) { return std::string(info.param.name); });

#ifdef Q_OS_LINUX
// This test is built only on Linux. It uses the same open call with status 3 as PortNotFound, but
// the PermissionDenied kind turns it into advice that names the device and the dialout group
// instead of the call and status.
TEST(LinkErrorText, ADeniedPortSaysWhatToDo) {
    const LinkError denied = WithDetail(
        FailedCall("Open_USB_Device_By_Serial_Number", 3, LinkErrorKind::PermissionDenied),
        "/dev/ttyUSB0", "Permission denied");
    EXPECT_EQ(LinkErrorText(denied),
              "Permission denied opening /dev/ttyUSB0: add yourself to the dialout group (sudo "
              "usermod -aG dialout $USER) and log in again.");
}
#endif

}  // namespace
