/*
 * Works out one ConnectionDiagnosis, from a DoctorSystem's file tree and user, naming why a
 * pedal's FTDI bridge cannot be opened as a serial port. DiagnoseConnection first checks that USB
 * devices are visible and that at least one bridge exists. It then gathers the facts every check
 * shares into Facts once: the process list, whether brltty runs or its rule is active, and whether
 * ftdi_sio is loaded. Each interface of each bridge goes to ExamineInterface, which branches on
 * the driver bound to it. The first AllFine result wins; otherwise the first problem met is
 * returned.
 */
#include "link/ConnectionDoctor.h"

#include <QtGlobal>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "link/DoctorFacts.h"

#if defined(Q_OS_UNIX)
#include <pwd.h>
#include <unistd.h>
#endif

namespace varkunda::link {
namespace {

using namespace doctor;

// The name each interface's driver is compared with, and the module SerialDriverLoaded looks for.
constexpr const char* kSerialDriver = "ftdi_sio";

// Built once per diagnosis and shared by every interface's examination; `system` is held by
// reference, so a Facts must not outlive the DoctorSystem it was made from.
struct Facts {
    const DoctorSystem& system;
    std::vector<Process> processes;
    bool brlttyRunning = false;
    bool brlttyRuleActive = false;
    bool serialDriverLoaded = false;
};

// `port` stays empty for findings that concern no single port, such as NoFtdiBridge.
ConnectionDiagnosis Diagnosis(ConnectionCause cause, DoctorFinding finding, std::string port = {}) {
    ConnectionDiagnosis diagnosis;
    diagnosis.cause = cause;
    diagnosis.finding = finding;
    diagnosis.port = std::move(port);
    return diagnosis;
}

ConnectionDiagnosis HeldBy(ConnectionDiagnosis diagnosis, const Process& holder) {
    diagnosis.holder = holder.name;
    diagnosis.holderPid = holder.pid;
    return diagnosis;
}

ConnectionDiagnosis NoPermission(const std::string& port, const PortAccess& access) {
    ConnectionDiagnosis diagnosis =
        Diagnosis(ConnectionCause::NoPermission, DoctorFinding::MayNotOpen, port);
    diagnosis.group = access.group;
    diagnosis.groupMayReadWrite = access.groupMayReadWrite;
    diagnosis.listedInGroup = access.listedInGroup;
    return diagnosis;
}

// A bridge interface that has its serial port.
ConnectionDiagnosis ExaminePort(const Facts& facts, const UsbInterface& usbInterface) {
    // The checks run in order: no device file, then brltty holding the port, then any other
    // holder, then permission. A port that is both held and unreadable is therefore reported as
    // held. For example, tty "ttyUSB0" gives "/dev/ttyUSB0".
    const std::string port = "/dev/" + usbInterface.tty;
    const PortAccess access = AccessOf(facts.system, port);
    if (!access.exists) {
        ConnectionDiagnosis diagnosis =
            Diagnosis(ConnectionCause::NoDriver, DoctorFinding::NoDeviceFile, port);
        diagnosis.tty = usbInterface.tty;
        return diagnosis;
    }
    // Passing ownProcess keeps a port this process holds itself from counting as busy.
    const auto holder =
        PortHolderOf(facts.system.root, facts.processes, port, facts.system.ownProcess);
    if (holder && holder->name == "brltty")
        return HeldBy(Diagnosis(ConnectionCause::Brltty, DoctorFinding::BrlttyHoldsPort, port),
                      *holder);
    if (holder)
        return HeldBy(Diagnosis(ConnectionCause::PortBusy, DoctorFinding::ProgramHoldsPort, port),
                      *holder);
    if (!access.mayReadWrite) return NoPermission(port, access);
    return Diagnosis(ConnectionCause::AllFine, DoctorFinding::PortReady, port);
}

// A program took the bridge's USB device itself (through usbfs), which unbinds ftdi_sio.
ConnectionDiagnosis ExamineClaimedBridge(const Facts& facts, const FtdiBridge& bridge) {
    const auto holder =
        HolderOf(facts.system.root, facts.processes, bridge.usbDevice, facts.system.ownProcess);
    // brltty running anywhere is blamed, even when the holder found is another program or none.
    if (facts.brlttyRunning || (holder && holder->name == "brltty"))
        return Diagnosis(ConnectionCause::Brltty, DoctorFinding::BrlttyTookBridge);
    if (holder)
        return HeldBy(Diagnosis(ConnectionCause::PortBusy, DoctorFinding::ProgramTookBridge,
                                bridge.usbDevice),
                      *holder);
    // The interface is under usbfs, yet no process shown in the tree holds the device.
    return Diagnosis(ConnectionCause::PortBusy, DoctorFinding::UnknownTookBridge, bridge.usbDevice);
}

ConnectionDiagnosis ExamineUnboundBridge(const Facts& facts, const UsbInterface& usbInterface) {
    // A missing ftdi_sio is reported before brltty, which could also explain an unbound interface.
    if (!facts.serialDriverLoaded)
        return Diagnosis(ConnectionCause::NoDriver, DoctorFinding::SerialDriverNotLoaded);
    // brltty claims the bridge when it appears and may leave it unbound when it lets go.
    if (facts.brlttyRunning || facts.brlttyRuleActive)
        return Diagnosis(ConnectionCause::Brltty, DoctorFinding::BrlttyUnboundBridge);
    ConnectionDiagnosis diagnosis =
        Diagnosis(ConnectionCause::NoDriver, DoctorFinding::BridgeUnbound);
    diagnosis.usbInterface = usbInterface.name;
    return diagnosis;
}

ConnectionDiagnosis ExamineInterface(const Facts& facts, const FtdiBridge& bridge,
                                     const UsbInterface& usbInterface) {
    // Only an ftdi_sio interface with a tty name reaches the port checks.
    if (usbInterface.driver == kSerialDriver && !usbInterface.tty.empty())
        return ExaminePort(facts, usbInterface);
    if (usbInterface.driver == "usbfs") return ExamineClaimedBridge(facts, bridge);
    if (usbInterface.driver.empty()) return ExamineUnboundBridge(facts, usbInterface);
    ConnectionDiagnosis diagnosis =
        Diagnosis(ConnectionCause::NoDriver, DoctorFinding::OtherDriver);
    diagnosis.driver = usbInterface.driver;
    return diagnosis;
}

}  // namespace

DoctorSystem DoctorSystem::ThisMachine() {
    DoctorSystem system;
    // Only the real machine asks the kernel; a default-built DoctorSystem leaves this false.
    system.askKernelForAccess = true;
#if defined(Q_OS_UNIX)
    system.user.uid = getuid();
    // When no passwd entry exists, the name stays empty.
    if (const passwd* entry = getpwuid(getuid())) system.user.name = entry->pw_name;
    // The primary group goes first; the supplementary groups follow and may repeat it.
    system.user.groups.push_back(getgid());
    // A first call with zero asks only for the count.
    const int count = getgroups(0, nullptr);
    if (count > 0) {
        std::vector<gid_t> groups(static_cast<std::size_t>(count));
        const int read = getgroups(count, groups.data());
        // Loops to the count the second call returned; if that call fails with -1, no groups are
        // added.
        for (int i = 0; i < read; ++i) system.user.groups.push_back(groups[i]);
    }
    // On other platforms uid, groups and ownProcess keep their defaults.
    system.ownProcess = getpid();
#endif
    return system;
}

// One bridge the user can open is enough; otherwise the first bridge's first problem.
ConnectionDiagnosis DiagnoseConnection(const DoctorSystem& system) {
    if (!UsbDevicesVisible(system.root))
        return Diagnosis(ConnectionCause::CannotTell, DoctorFinding::NoUsbDevices);
    const std::vector<FtdiBridge> bridges = FtdiBridges(system.root);
    if (bridges.empty()) return Diagnosis(ConnectionCause::NoDevice, DoctorFinding::NoFtdiBridge);

    Facts facts{system, Processes(system.root)};
    for (const Process& process : facts.processes)
        facts.brlttyRunning = facts.brlttyRunning || process.name == "brltty";
    facts.brlttyRuleActive = BrlttyRuleActive(system.root);
    facts.serialDriverLoaded = SerialDriverLoaded(system.root, kSerialDriver);

    std::optional<ConnectionDiagnosis> firstProblem;
    for (const FtdiBridge& bridge : bridges) {
        // A bridge whose interface is not set up yet: FTDI's first interface is 1.0.
        if (bridge.interfaces.empty() && !firstProblem)
            firstProblem = ExamineUnboundBridge(facts, UsbInterface{bridge.name + ":1.0", "", ""});
        for (const UsbInterface& usbInterface : bridge.interfaces) {
            ConnectionDiagnosis diagnosis = ExamineInterface(facts, bridge, usbInterface);
            // An interface that is fine ends the search, even after problems on earlier bridges.
            if (diagnosis.cause == ConnectionCause::AllFine) return diagnosis;
            if (!firstProblem) firstProblem = std::move(diagnosis);
        }
    }
    // Each bridge either sets firstProblem when it has no interfaces, or examines at least one
    // interface that returns or sets it. Since bridges is not empty, firstProblem is always set
    // here.
    return *firstProblem;
}

}  // namespace varkunda::link
