/*
 * Tests DiagnoseConnection on fake Linux trees built in a temporary folder, and DoctorText, which
 * turns a diagnosis into a message. Each case arranges its tree through FakeSystem and builds a
 * DoctorSystem for a user who is neither root nor the files' owner. It then checks the single
 * cause reported, the port named and one phrase of the fix. Several trees hold more than one
 * problem at once, so together the cases pin down which cause outranks which. Three plain tests
 * cover a tree without USB devices, the root user and the machine running the tests.
 */
#include <gtest/gtest.h>

#include <QFileInfo>
#include <QTemporaryDir>
#include <filesystem>
#include <fstream>
#include <functional>

#include "frontend/DoctorText.h"
#include "link/ConnectionDoctor.h"

using namespace varkunda::link;
namespace fs = std::filesystem;

namespace {

// A Linux system tree in a temporary folder: USB devices and drivers in sys, device
// files in dev, processes in proc, groups in etc/group. Device files are plain files
// owned by whoever runs the test; the user examined is another one.
class FakeSystem {
public:
    // root_ is built from folder_, which is declared first and so already exists; swapping the two
    // fields would read a folder not yet made. The root hub gives every tree one USB device that
    // is not a bridge.
    FakeSystem() : root_(folder_.path().toStdString()) {
        fs::create_directories(root_ / "sys/bus/usb/devices");
        fs::create_directories(root_ / "dev");
        fs::create_directories(root_ / "proc");
        fs::create_directories(root_ / "etc");
        AddUsbDevice("usb1", "1d6b");  // a root hub
    }

    const fs::path& root() const { return root_; }

    // Each value gets a trailing newline, as sysfs files have. The defaults of bus 1 and number 5
    // give the device path /dev/bus/usb/001/005 used in the USB-device cases.
    void AddUsbDevice(const std::string& name, const std::string& vendor, int bus = 1,
                      int number = 5) {
        const fs::path device = root_ / "sys/bus/usb/devices" / name;
        fs::create_directories(device);
        Write(device / "idVendor", vendor + "\n");
        Write(device / "busnum", std::to_string(bus) + "\n");
        Write(device / "devnum", std::to_string(number) + "\n");
    }

    // An FTDI bridge "1-N" with one interface bound to `driver` ("" for none), having
    // the serial port `tty` ("" for none).
    void AddBridge(const std::string& name, const std::string& driver, const std::string& tty) {
        AddUsbDevice(name, "0403");
        // The interface is named after the device plus ":1.0", for example 1-1:1.0. The last part
        // of the driver link names the driver, and its target is not created in the tree.
        const fs::path usbInterface = root_ / "sys/bus/usb/devices" / name / (name + ":1.0");
        fs::create_directories(usbInterface);
        if (!driver.empty())
            fs::create_symlink("../../../../../bus/usb/drivers/" + driver, usbInterface / "driver");
        // The port appears as interface/tty/tty/name, for example 1-1:1.0/ttyUSB0/tty/ttyUSB0.
        if (!tty.empty()) fs::create_directories(usbInterface / tty / "tty" / tty);
    }

    // An ftdi_sio folder under the usb-serial drivers is what marks the serial driver as loaded.
    void LoadSerialDriver() {
        fs::create_directories(root_ / "sys/bus/usb-serial/drivers/ftdi_sio");
    }

    // Write truncates an existing file and fs::permissions replaces all mode bits, so calling this
    // again for the same name only resets the mode, as several cases do after HealthyBridge.
    fs::path AddDeviceFile(const std::string& name, fs::perms permissions) {
        const fs::path file = root_ / "dev" / name;
        fs::create_directories(file.parent_path());
        Write(file, "");
        fs::permissions(file, permissions);
        return file;
    }

    // comm holds the process name. Descriptor links are numbered from 3 and point at the given
    // absolute paths, which lie outside the tree.
    void AddProcess(long pid, const std::string& name, const std::vector<std::string>& open = {}) {
        const fs::path process = root_ / "proc" / std::to_string(pid);
        fs::create_directories(process / "fd");
        Write(process / "comm", name + "\n");
        int descriptor = 3;
        for (const std::string& target : open)
            fs::create_symlink(target, process / "fd" / std::to_string(descriptor++));
    }

    // A serial program's lock file in run/lock ("LCK..ttyUSB0"), holding `text`.
    void AddLockFile(const std::string& port, const std::string& text) {
        fs::create_directories(root_ / "run/lock");
        Write(root_ / "run/lock" / ("LCK.." + port), text);
    }

    void InstallBrlttyRule() {
        fs::create_directories(root_ / "usr/lib/udev/rules.d");
        Write(root_ / "usr/lib/udev/rules.d/85-brltty.rules", "# brltty\n");
    }

    void MaskBrlttyRule() {
        fs::create_directories(root_ / "etc/udev/rules.d");
        // A link to /dev/null with the same name in etc/udev masks the packaged rule in usr/lib,
        // following udev's override order.
        fs::create_symlink("/dev/null", root_ / "etc/udev/rules.d/85-brltty.rules");
    }

    // The group of files made here, named "dialout" in etc/group with these members.
    void NameFileGroup(const std::string& members) {
        // plugdev gets the files' group plus 1000, a group the examined user always has. dialout
        // gets the files' own group, which is the one the doctor looks up by name. members fills
        // both entries and can differ from the user's session groups.
        Write(root_ / "etc/group", "plugdev:x:" + std::to_string(FileGroup() + 1000) + ":" +
                                       members + "\ndialout:x:" + std::to_string(FileGroup()) +
                                       ":" + members + "\n");
    }

    std::uint32_t FileGroup() const {
        // Files made in the folder are taken to share its group and owner.
        return QFileInfo(QString::fromStdString(root_.string())).groupId();
    }
    std::uint32_t FileOwner() const {
        return QFileInfo(QString::fromStdString(root_.string())).ownerId();
    }

    // Neither root nor the files' owner; in the files' group when `inGroup`.
    DoctorSystem System(bool inGroup) const {
        // Offsetting uid and the extra group by 1000 keeps them apart from the folder's owner and
        // group. ownProcess 999 is the pid the doctor treats as its own.
        DoctorSystem system;
        system.root = root_;
        system.user.uid = FileOwner() + 1000;
        system.user.name = "player";
        system.user.groups = {FileGroup() + 1000};
        if (inGroup) system.user.groups.push_back(FileGroup());
        system.ownProcess = 999;
        return system;
    }

private:
    static void Write(const fs::path& file, const std::string& text) {
        // The temporary ofstream truncates the file and closes it at the end of the statement.
        std::ofstream(file) << text;
    }

    QTemporaryDir folder_;
    fs::path root_;
};

// rw-rw----: read and write for owner and group, nothing for others.
constexpr auto kReadWriteForGroup =
    fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read | fs::perms::group_write;

// The usual healthy system: one bridge on ftdi_sio with /dev/ttyUSB0, crw-rw---- root:dialout.
void HealthyBridge(FakeSystem& system) {
    system.LoadSerialDriver();
    system.AddBridge("1-1", "ftdi_sio", "ttyUSB0");
    system.AddDeviceFile("ttyUSB0", kReadWriteForGroup);
    system.NameFileGroup("");
    // Process 1 holds nothing, so proc always has an entry that the doctor must pass over.
    system.AddProcess(1, "systemd");
}

// name doubles as the gtest case name and arrange builds the tree. userInGroup picks the System()
// variant, and port is empty when the cause names no port.
struct DoctorCase {
    std::string name;
    std::function<void(FakeSystem&)> arrange;
    bool userInGroup;
    ConnectionCause cause;
    std::string port;
    std::string fixPart;  // a part of the message that names the fix
};

// Lets gtest print a failing case by its name.
std::ostream& operator<<(std::ostream& out, const DoctorCase& c) { return out << c.name; }

class ConnectionDoctorCases : public ::testing::TestWithParam<DoctorCase> {};

TEST_P(ConnectionDoctorCases, NamesTheOneCauseAndItsFix) {
    const DoctorCase& c = GetParam();
    FakeSystem system;
    c.arrange(system);
    // Only a substring of the message is compared, so the wording around the fix can change
    // without breaking a case.
    const ConnectionDiagnosis diagnosis = DiagnoseConnection(system.System(c.userInGroup));
    const std::string text = DoctorText(diagnosis).toStdString();
    EXPECT_EQ(diagnosis.cause, c.cause) << text;
    EXPECT_EQ(diagnosis.port, c.port);
    EXPECT_NE(text.find(c.fixPart), std::string::npos) << text;
}

INSTANTIATE_TEST_SUITE_P(
    FakeSystems, ConnectionDoctorCases,
    ::testing::Values(
        DoctorCase{"Healthy", HealthyBridge, true, ConnectionCause::AllFine, "/dev/ttyUSB0",
                   "/dev/ttyUSB0 is ready"},
        DoctorCase{"PortOpenToEveryone",
                   [](FakeSystem& s) {
                       HealthyBridge(s);
                       // Others may read and write, so even a user outside the group is fine.
                       s.AddDeviceFile("ttyUSB0", kReadWriteForGroup | fs::perms::others_read |
                                                      fs::perms::others_write);
                   },
                   false, ConnectionCause::AllFine, "/dev/ttyUSB0", "is ready"},
        DoctorCase{"OnlyOtherUsbDevices",
                   [](FakeSystem& s) {
                       s.LoadSerialDriver();
                       s.AddUsbDevice("1-2", "046d");
                   },
                   true, ConnectionCause::NoDevice, "", "Connect the pedal"},
        DoctorCase{"BrlttyClaimedTheBridge",
                   [](FakeSystem& s) {
                       s.LoadSerialDriver();
                       // The interface is taken by usbfs while a brltty process runs, so brltty is
                       // blamed, unlike the same tree without that process near the end.
                       s.AddBridge("1-1", "usbfs", "");
                       s.AddProcess(812, "brltty");
                   },
                   true, ConnectionCause::Brltty, "", "sudo apt remove brltty"},
        DoctorCase{"BrlttyLeftTheBridgeUnbound",
                   [](FakeSystem& s) {
                       s.LoadSerialDriver();
                       s.AddBridge("1-1", "", "");
                       // With the serial driver loaded, an unbound bridge and the packaged brltty
                       // rule lead to the rule file's path.
                       s.InstallBrlttyRule();
                   },
                   true, ConnectionCause::Brltty, "", "/etc/udev/rules.d/85-brltty.rules"},
        DoctorCase{"BrlttyHoldsThePort",
                   [](FakeSystem& s) {
                       HealthyBridge(s);
                       s.AddProcess(812, "brltty", {"/dev/null", "/dev/ttyUSB0"});
                   },
                   true, ConnectionCause::Brltty, "/dev/ttyUSB0", "sudo apt remove brltty"},
        DoctorCase{"SerialDriverNotLoaded",
                   [](FakeSystem& s) {
                       // Without the serial driver, NoDriver outranks the brltty rule that is also
                       // present.
                       s.AddBridge("1-1", "", "");
                       s.InstallBrlttyRule();
                   },
                   true, ConnectionCause::NoDriver, "", "sudo modprobe ftdi_sio"},
        DoctorCase{"BridgeUnboundWithBrlttyMasked",
                   [](FakeSystem& s) {
                       s.LoadSerialDriver();
                       s.AddBridge("1-1", "", "");
                       s.InstallBrlttyRule();
                       // Once the rule is masked, the unbound bridge is a driver problem, and the
                       // fix binds its interface 1-1:1.0 by hand.
                       s.MaskBrlttyRule();
                   },
                   true, ConnectionCause::NoDriver, "",
                   "echo 1-1:1.0 | sudo tee /sys/bus/usb/drivers/ftdi_sio/bind"},
        DoctorCase{"BoundToAnotherDriver",
                   [](FakeSystem& s) {
                       s.LoadSerialDriver();
                       s.AddBridge("1-1", "usbhid", "");
                   },
                   true, ConnectionCause::NoDriver, "", "binds it to usbhid"},
        DoctorCase{"PortWithoutDeviceFile",
                   [](FakeSystem& s) {
                       s.LoadSerialDriver();
                       // The bridge is bound and has a tty, but dev has no file for it, so the
                       // port is named and the fix is to plug the pedal in again.
                       s.AddBridge("1-1", "ftdi_sio", "ttyUSB0");
                   },
                   true, ConnectionCause::NoDriver, "/dev/ttyUSB0", "plug it in again"},
        DoctorCase{"NotInTheGroup", HealthyBridge, false, ConnectionCause::NoPermission,
                   "/dev/ttyUSB0", "sudo usermod -aG dialout $USER"},
        DoctorCase{"JoinedTheGroupThisSession",
                   [](FakeSystem& s) {
                       HealthyBridge(s);
                       // etc/group lists player in dialout while the session groups lack it, which
                       // reads as having joined after logging in.
                       s.NameFileGroup("guest,player");
                   },
                   false, ConnectionCause::NoPermission, "/dev/ttyUSB0", "log out and in again"},
        DoctorCase{"OwnerOnlyPort",
                   [](FakeSystem& s) {
                       HealthyBridge(s);
                       // The user is in the group, but the group has no access, so only a udev
                       // rule can help.
                       s.AddDeviceFile("ttyUSB0", fs::perms::owner_read | fs::perms::owner_write);
                   },
                   true, ConnectionCause::NoPermission, "/dev/ttyUSB0", "udev rule"},
        DoctorCase{"AnotherProgramHoldsThePort",
                   [](FakeSystem& s) {
                       HealthyBridge(s);
                       // Another process holds the port through a descriptor link, and its pid and
                       // name both appear in the message.
                       s.AddProcess(4242, "minicom", {"/dev/pts/1", "/dev/ttyUSB0"});
                   },
                   true, ConnectionCause::PortBusy, "/dev/ttyUSB0",
                   "minicom (process 4242), holds /dev/ttyUSB0 open. Close minicom, or end it: "
                   "kill 4242."},
        // A program of another user, whose open files are not shown, named by its lock.
        DoctorCase{"HeldByItsLockFile",
                   [](FakeSystem& s) {
                       HealthyBridge(s);
                       s.AddProcess(4242, "varkunda-cli");
                       // The user is outside the group here, yet PortBusy wins: a holder found
                       // through its lock file outranks the permission problem.
                       s.AddLockFile("ttyUSB0", "4242\nvarkunda-cli\nhost\n");
                   },
                   false, ConnectionCause::PortBusy, "/dev/ttyUSB0",
                   "Another program, varkunda-cli (process 4242), holds /dev/ttyUSB0 open. Close "
                   "varkunda-cli, or end it: kill 4242."},
        DoctorCase{"HeldByAnOldStyleLockFile",
                   [](FakeSystem& s) {
                       HealthyBridge(s);
                       s.AddProcess(77, "minicom");
                       // Old-style lock: the pid alone, padded with spaces.
                       s.AddLockFile("ttyUSB0", "        77\n");
                   },
                   true, ConnectionCause::PortBusy, "/dev/ttyUSB0", "kill 77."},
        DoctorCase{"AStaleLockHoldsNothing",
                   [](FakeSystem& s) {
                       HealthyBridge(s);
                       // proc has no entry for 4242, so the lock is stale and ignored.
                       s.AddLockFile("ttyUSB0", "4242\nvarkunda-cli\nhost\n");
                   },
                   true, ConnectionCause::AllFine, "/dev/ttyUSB0", "is ready"},
        DoctorCase{"TheEditorItselfHoldsThePort",
                   [](FakeSystem& s) {
                       HealthyBridge(s);
                       // Pid 999 is ownProcess, so the doctor's own hold on the port does not
                       // count.
                       s.AddProcess(999, "varkunda-editor", {"/dev/ttyUSB0"});
                       s.AddLockFile("ttyUSB0", "999\nvarkunda-editor\nhost\n");
                   },
                   true, ConnectionCause::AllFine, "/dev/ttyUSB0", "is ready"},
        DoctorCase{"AnotherProgramTookTheUsbDevice",
                   [](FakeSystem& s) {
                       s.LoadSerialDriver();
                       s.AddBridge("1-1", "usbfs", "");
                       // A process holding the bridge's USB device file is named as the program
                       // that took it.
                       s.AddProcess(3100, "ftdi-tool", {"/dev/bus/usb/001/005"});
                   },
                   true, ConnectionCause::PortBusy, "/dev/bus/usb/001/005", "kill 3100"},
        DoctorCase{"UsbDeviceTakenByAnUnknownProgram",
                   [](FakeSystem& s) {
                       s.LoadSerialDriver();
                       // usbfs is bound with no holder found, so the port is busy, and the message
                       // points at D2XX programs.
                       s.AddBridge("1-1", "usbfs", "");
                   },
                   true, ConnectionCause::PortBusy, "/dev/bus/usb/001/005", "D2XX"},
        DoctorCase{"OneGoodBridgeIsEnough",
                   [](FakeSystem& s) {
                       HealthyBridge(s);
                       // A second bridge without a driver does not matter while 1-1 works.
                       s.AddBridge("1-0", "", "");
                   },
                   true, ConnectionCause::AllFine, "/dev/ttyUSB0", "is ready"},
        DoctorCase{"FirstBridgesProblemWhenNoneWorks",
                   [](FakeSystem& s) {
                       HealthyBridge(s);
                       // Outside the group, 1-1 fails as well. The reported problem is that of
                       // 1-0, which sorts before 1-1, not 1-1's missing permission.
                       s.AddBridge("1-0", "", "");
                   },
                   false, ConnectionCause::NoDriver, "", "echo 1-0:1.0"}),
    [](const ::testing::TestParamInfo<DoctorCase>& info) { return info.param.name; });

// An empty root has no sys/bus/usb/devices, so the doctor cannot tell and gives no fix text.
TEST(ConnectionDoctor, CannotTellWithoutUsbDevicesInSys) {
    QTemporaryDir folder;
    DoctorSystem system;
    system.root = folder.path().toStdString();
    const ConnectionDiagnosis diagnosis = DiagnoseConnection(system);
    EXPECT_EQ(diagnosis.cause, ConnectionCause::CannotTell);
    EXPECT_EQ(DoctorFixText(diagnosis), "");
}

// uid 0 counts as able to open the port even when its mode is none.
TEST(ConnectionDoctor, RootMayOpenAnyPort) {
    FakeSystem fake;
    HealthyBridge(fake);
    fake.AddDeviceFile("ttyUSB0", fs::perms::none);
    DoctorSystem system = fake.System(false);
    system.user.uid = 0;
    EXPECT_EQ(DiagnoseConnection(system).cause, ConnectionCause::AllFine);
}

// This runs on the real machine, so only the shape of the answer is checked: the root is /, the
// kernel is asked for access, and on Unix the user has groups and a process id.
TEST(ConnectionDoctor, ExaminesTheRunningProcessOnThisMachine) {
    const DoctorSystem system = DoctorSystem::ThisMachine();
    EXPECT_EQ(system.root, fs::path("/"));
    EXPECT_TRUE(system.askKernelForAccess);
#if defined(Q_OS_UNIX)
    EXPECT_FALSE(system.user.groups.empty());
    EXPECT_GT(system.ownProcess, 0);
#endif
    // Whatever this machine has plugged in, the answer is one sentence or more.
    EXPECT_FALSE(DoctorFindingText(DiagnoseConnection(system)).isEmpty());
}

}  // namespace
