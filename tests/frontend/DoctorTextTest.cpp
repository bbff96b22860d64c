/*
 * Checks the texts built from a ConnectionDiagnosis: the finding, which says what is wrong with
 * the pedal's port, and the fix, which says what to do. Found fills the cause, finding and port.
 * Each test then sets only the fields its case needs, such as the holder or the group flags. It
 * then compares the finding text, the fix text or the whole text.
 */
#include <gtest/gtest.h>

#include "frontend/DoctorText.h"

using namespace varkunda::link;

namespace {

// Every other field keeps its default, so a test sees only what it sets afterwards.
ConnectionDiagnosis Found(ConnectionCause cause, DoctorFinding finding, std::string port) {
    ConnectionDiagnosis diagnosis;
    diagnosis.cause = cause;
    diagnosis.finding = finding;
    diagnosis.port = std::move(port);
    return diagnosis;
}

TEST(DoctorText, AHeldPortNamesTheProgramAndHowToEndIt) {
    ConnectionDiagnosis held =
        Found(ConnectionCause::PortBusy, DoctorFinding::ProgramHoldsPort, "/dev/ttyUSB0");
    held.holder = "varkunda-cli";
    held.holderPid = 4242;
    EXPECT_EQ(DoctorText(held),
              "Another program, varkunda-cli (process 4242), holds /dev/ttyUSB0 open. Close "
              "varkunda-cli, or end it: kill 4242.");

    // This copies the held case and changes only the finding and the port. The same holder then
    // yields a fix that adds unplugging and replugging the pedal.
    ConnectionDiagnosis took = held;
    took.finding = DoctorFinding::ProgramTookBridge;
    took.port = "/dev/bus/usb/001/005";
    EXPECT_EQ(DoctorFindingText(took),
              "Another program, varkunda-cli (process 4242), has taken the FTDI bridge through "
              "its USB device, so it has no serial port.");
    EXPECT_EQ(DoctorFixText(took),
              "Close varkunda-cli, or end it: kill 4242. Then unplug the pedal and plug it in "
              "again.");
}

// The fix for a port the user may not open follows what the group allows.
TEST(DoctorText, APortThatMayNotBeOpenedGetsTheFixThatFits) {
    ConnectionDiagnosis denied =
        Found(ConnectionCause::NoPermission, DoctorFinding::MayNotOpen, "/dev/ttyUSB0");
    denied.group = "dialout";
    EXPECT_EQ(DoctorFindingText(denied),
              "You may not read and write /dev/ttyUSB0, which belongs to the group \"dialout\".");
    EXPECT_EQ(DoctorFixText(denied),
              "Install the editor's Debian package, whose udev rule lets the logged-in user open "
              "FTDI bridges, then unplug the pedal and plug it in again.");
    // Once the group may read and write the port, joining it is offered after the package advice,
    // after a semicolon.
    denied.groupMayReadWrite = true;
    EXPECT_EQ(DoctorFixText(denied),
              "Install the editor's Debian package, whose udev rule lets the logged-in user open "
              "FTDI bridges, then unplug the pedal and plug it in again; or join the group: sudo "
              "usermod -aG dialout $USER, then log out and in again.");
    // Being listed in the group already replaces the whole fix with the advice to log out and in
    // again.
    denied.listedInGroup = true;
    EXPECT_EQ(DoctorFixText(denied),
              "You joined the group \"dialout\" after this session began: log out and in again.");
}

TEST(DoctorText, AllIsWellNeedsNoFix) {
    const ConnectionDiagnosis ready =
        Found(ConnectionCause::AllFine, DoctorFinding::PortReady, "/dev/ttyUSB0");
    EXPECT_EQ(DoctorText(ready),
              "The FTDI bridge's serial port /dev/ttyUSB0 is ready: you may open it and no other "
              "program holds it.");
    // An all-fine diagnosis has an empty fix.
    EXPECT_TRUE(DoctorFixText(ready).isEmpty());
}

}  // namespace
