/*
 * Checks the text LinkErrorText gives for a port that another program holds open. Busy builds such
 * an error with the holder name and process id varied. The tests check how much of the holder
 * appears, and that the permission advice is kept for a real PermissionDenied.
 */
#include <gtest/gtest.h>

#include "frontend/LinkErrorText.h"

using namespace varkunda::link;

namespace {

LinkError Busy(std::string holder, long pid) {
    return LinkError{.kind = LinkErrorKind::PortBusy,
                     .driverStatus = ft::DEVICE_NOT_OPENED,
                     .call = "Open_USB_Device_By_Serial_Number",
                     .device = "/dev/ttyUSB0",
                     .detail = "Permission error while locking the device",
                     .holder = std::move(holder),
                     .holderPid = pid};
}

// A port another program holds is named busy, with as much of the holder as the system
// showed, and no word of permissions or groups.
TEST(PortBusyText, NamesTheHolderWhereTheSystemShowsIt) {
    // An empty holder drops the name, and a pid of 0 drops the parentheses altogether.
    const std::pair<LinkError, QString> cases[] = {
        {Busy("varkunda-cli", 4242),
         "/dev/ttyUSB0 is in use by another program (varkunda-cli, PID 4242). Close that "
         "program and try again."},
        {Busy("", 4242),
         "/dev/ttyUSB0 is in use by another program (PID 4242). Close that program and try "
         "again."},
        {Busy("", 0),
         "/dev/ttyUSB0 is in use by another program. Close that program and try again."},
    };
    for (const auto& [error, text] : cases) EXPECT_EQ(LinkErrorText(error), text);
}

TEST(PortBusyText, OnlyARealRefusalGetsThePermissionAdvice) {
    LinkError refused = Busy("", 0);
    refused.kind = LinkErrorKind::PermissionDenied;
    refused.detail = "Permission denied";
    EXPECT_TRUE(LinkErrorText(refused).startsWith("Permission denied opening /dev/ttyUSB0: "));
    // The busy error's detail speaks of a permission error, yet its text must not, so the kind
    // decides and not the detail. "ermission" catches either case of its first letter.
    EXPECT_FALSE(LinkErrorText(Busy("varkunda-cli", 4242)).contains("ermission"));
    EXPECT_FALSE(LinkErrorText(Busy("varkunda-cli", 4242)).contains("dialout"));
}

}  // namespace
