#pragma once

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

namespace varkunda::link {

// Why the pedal's FTDI bridge cannot be reached as a serial port on Linux, worked out
// from what the system shows in /sys, /dev, /proc and /etc/group. One cause is named,
// with what was found; the front ends word it, with the fix.
enum class ConnectionCause {
    AllFine,       // a bridge's port the user may open and no other program holds
    NoDevice,      // no USB device of FTDI's vendor id 0403
    Brltty,        // the braille display service took the bridge or holds its port
    NoDriver,      // the kernel's ftdi_sio is not loaded or not bound to the bridge
    NoPermission,  // the user may not read and write the port
    PortBusy,      // another program holds the port or the bridge's USB device
    CannotTell,    // the system shows no USB devices in /sys (not Linux)
};

// What exactly was found: one of the cases of its cause, with the facts named.
enum class DoctorFinding {
    PortReady,              // AllFine: `port` may be opened and no other program holds it
    NoUsbDevices,           // CannotTell
    NoFtdiBridge,           // NoDevice
    BrlttyHoldsPort,        // Brltty: it holds `port` open
    BrlttyTookBridge,       // Brltty: it took the bridge through its USB device
    BrlttyUnboundBridge,    // Brltty: it took the bridge from ftdi_sio, leaving it unbound
    NoDeviceFile,           // NoDriver: the serial port `tty` has no device file `port`
    SerialDriverNotLoaded,  // NoDriver: ftdi_sio is not loaded
    BridgeUnbound,          // NoDriver: `usbInterface` is bound to no driver
    OtherDriver,            // NoDriver: the bridge is bound to `driver`
    MayNotOpen,             // NoPermission: `port` belongs to `group`
    ProgramHoldsPort,       // PortBusy: `holder` holds `port` open
    ProgramTookBridge,      // PortBusy: `holder` took the bridge's USB device `port`
    UnknownTookBridge,      // PortBusy: a program the system does not show took `port`
};

struct ConnectionDiagnosis {
    ConnectionCause cause = ConnectionCause::CannotTell;
    DoctorFinding finding = DoctorFinding::NoUsbDevices;
    std::string port;            // the port ("/dev/ttyUSB0") or USB device file concerned
    std::string tty{};           // the bridge's serial port by its kernel name ("ttyUSB0")
    std::string usbInterface{};  // the bridge's USB interface ("1-1:1.0")
    std::string driver{};        // the driver the bridge is bound to instead of ftdi_sio
    std::string group{};         // the group the port belongs to, by name (or number)
    bool groupMayReadWrite = false;
    bool listedInGroup = false;  // /etc/group lists the user; the session is older
    std::string holder{};        // the program that holds the port or the bridge
    long holderPid = 0;
};

// Whose access is checked: the user and the groups of the running session.
struct DoctorUser {
    std::uint32_t uid = 0;
    std::string name;
    std::vector<std::uint32_t> groups;
};

// What is examined. Tests point `root` at a fake tree and name a user of their own.
struct DoctorSystem {
    std::filesystem::path root = "/";
    DoctorUser user;
    long ownProcess = 0;  // this process: a port it holds itself does not count as busy
    // Also ask the kernel whether the running process may open the port, which sees
    // access lists (the udev rule's uaccess tag grants access through one).
    bool askKernelForAccess = false;

    // The real system, as the running process sees it.
    static DoctorSystem ThisMachine();
};

ConnectionDiagnosis DiagnoseConnection(const DoctorSystem& system);

}  // namespace varkunda::link
