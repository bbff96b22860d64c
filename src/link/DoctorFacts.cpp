/*
 * Gathers the facts the connection doctor reports by reading a Linux system tree under a given
 * root: FTDI bridges and their interfaces from /sys/bus/usb/devices, running processes from /proc,
 * lock files in the usual lock folders, udev rule files and /etc/group. Every path is taken under
 * `root`, so the same code can read a prepared tree as well as "/". Device names such as
 * "/dev/ttyUSB0" stay system paths and are mapped inside the tree only where a file is opened.
 * Unreadable folders and files give empty lists and strings, not errors, so each answer rests only
 * on what could be read.
 */
#include "link/DoctorFacts.h"

#include <QFileInfo>
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <system_error>

namespace varkunda::link::doctor {
namespace fs = std::filesystem;
namespace {

// Compared as text with the trimmed first line of a device's idVendor file.
constexpr const char* kFtdiVendorId = "0403";

// Maps an absolute system path into the tree. Root "/tmp/t" and "/dev/ttyUSB0" give
// "/tmp/t/dev/ttyUSB0": relative_path drops the leading slash, which would otherwise make
// operator/ throw the root away.
fs::path Inside(const fs::path& root, const std::string& absolute) {
    return root / fs::path(absolute).relative_path();
}

// A missing or unreadable file gives an empty string, because getline on a failed stream leaves
// `line` empty. The trailing carriage return and spaces are trimmed so that text comparisons such
// as the vendor id match exactly.
std::string FirstLine(const fs::path& file) {
    std::ifstream in(file);
    std::string line;
    std::getline(in, line);
    while (!line.empty() && (line.back() == '\r' || line.back() == ' ')) line.pop_back();
    return line;
}

// The children of a folder, none when it cannot be read.
std::vector<fs::path> Children(const fs::path& folder) {
    std::vector<fs::path> children;
    std::error_code error;
    // Iteration stops at the first error and keeps the entries read before it. Folders the
    // permissions hide are skipped rather than ending the listing.
    for (fs::directory_iterator it(folder, fs::directory_options::skip_permission_denied, error),
         end;
         !error && it != end; it.increment(error))
        children.push_back(it->path());
    // Sorted so every caller sees a fixed order, since directory order is unspecified. InterfaceAt
    // relies on this when it takes the first ttyUSB entry.
    std::sort(children.begin(), children.end());
    return children;
}

// Empty when `link` is no symbolic link or cannot be read. The target comes back as written,
// relative or absolute, without being resolved.
std::string LinkTarget(const fs::path& link) {
    std::error_code error;
    const fs::path target = fs::read_symlink(link, error);
    return error ? std::string() : target.string();
}

bool StartsWith(const std::string& text, const std::string& prefix) {
    return text.compare(0, prefix.size(), prefix) == 0;
}

// The driver is the last component of the driver symlink's target. It is empty when the interface
// is unbound, since filename() of an empty path is empty. The tty is the first child, in sorted
// order, whose name starts with "ttyUSB".
UsbInterface InterfaceAt(const fs::path& folder) {
    UsbInterface usbInterface;
    usbInterface.name = folder.filename().string();
    usbInterface.driver = fs::path(LinkTarget(folder / "driver")).filename().string();
    for (const fs::path& child : Children(folder)) {
        if (StartsWith(child.filename().string(), "ttyUSB")) {
            usbInterface.tty = child.filename().string();
            break;
        }
    }
    return usbInterface;
}

// Builds the usbfs device file from busnum and devnum, each padded to three digits: busnum "1" and
// devnum "5" give "/dev/bus/usb/001/005". The result is a system path, not one under root.
std::string UsbDeviceFile(const fs::path& device) {
    const std::string bus = FirstLine(device / "busnum");
    const std::string number = FirstLine(device / "devnum");
    if (bus.empty() || number.empty()) return {};
    char path[32];
    std::snprintf(path, sizeof path, "/dev/bus/usb/%03d/%03d", std::atoi(bus.c_str()),
                  std::atoi(number.c_str()));
    return path;
}

// Group names by number and their members from /etc/group.
struct GroupEntry {
    std::string name;
    std::vector<std::string> members;
};

// Takes the first /etc/group line whose third field is the number. "dialout:x:20:" splits into
// three fields, because getline yields no trailing empty field, so it has no members.
// "dialout:x:20:ann,bob" adds a fourth field, which is split at its commas.
std::optional<GroupEntry> GroupOf(const fs::path& root, std::uint32_t gid) {
    std::ifstream in(root / "etc/group");
    std::string line;
    while (std::getline(in, line)) {
        std::vector<std::string> fields;
        std::stringstream fieldStream(line);
        for (std::string field; std::getline(fieldStream, field, ':');) fields.push_back(field);
        if (fields.size() < 3 || fields[2] != std::to_string(gid)) continue;
        GroupEntry entry{fields[0], {}};
        if (fields.size() > 3) {
            std::stringstream memberStream(fields[3]);
            for (std::string member; std::getline(memberStream, member, ',');)
                entry.members.push_back(member);
        }
        return entry;
    }
    return std::nullopt;
}

bool Contains(const std::vector<std::uint32_t>& values, std::uint32_t value) {
    return std::find(values.begin(), values.end(), value) != values.end();
}

bool Contains(const std::vector<std::string>& values, const std::string& value) {
    return std::find(values.begin(), values.end(), value) != values.end();
}

}  // namespace

// Tells a tree without the USB devices folder apart from one with no FTDI device; FtdiBridges
// returns an empty list for both.
bool UsbDevicesVisible(const fs::path& root) {
    std::error_code error;
    return fs::is_directory(root / "sys/bus/usb/devices", error);
}

// Each entry whose idVendor reads 0403 becomes a bridge; root hubs and other vendors fail that
// check, and interface entries are skipped by their colon. A bridge's interfaces are its
// subfolders named after it plus ':'.
std::vector<FtdiBridge> FtdiBridges(const fs::path& root) {
    std::vector<FtdiBridge> bridges;
    for (const fs::path& device : Children(root / "sys/bus/usb/devices")) {
        const std::string name = device.filename().string();
        // Interfaces ("1-1:1.0") are listed beside their devices.
        if (name.find(':') != std::string::npos) continue;
        if (FirstLine(device / "idVendor") != kFtdiVendorId) continue;
        FtdiBridge bridge{name, UsbDeviceFile(device), {}};
        for (const fs::path& child : Children(device))
            if (StartsWith(child.filename().string(), name + ":"))
                bridge.interfaces.push_back(InterfaceAt(child));
        bridges.push_back(bridge);
    }
    return bridges;
}

bool SerialDriverLoaded(const fs::path& root, const std::string& driver) {
    std::error_code error;
    return fs::is_directory(root / "sys/bus/usb-serial/drivers" / driver, error);
}

// Only all-digit entries of /proc are processes. Children sorts by name, which puts "10" before
// "9", so the list is sorted again by number.
std::vector<Process> Processes(const fs::path& root) {
    std::vector<Process> processes;
    for (const fs::path& entry : Children(root / "proc")) {
        const std::string name = entry.filename().string();
        if (name.empty() || name.find_first_not_of("0123456789") != std::string::npos) continue;
        processes.push_back({std::atol(name.c_str()), FirstLine(entry / "comm")});
    }
    std::sort(processes.begin(), processes.end(),
              [](const Process& a, const Process& b) { return a.pid < b.pid; });
    return processes;
}

// Each descriptor's link target is compared with `device` exactly as given, so the name must be
// the absolute path the link shows, such as "/dev/ttyUSB0". The first match in process-id order
// wins.
std::optional<Process> HolderOf(const fs::path& root, const std::vector<Process>& processes,
                                const std::string& device, long ownProcess) {
    if (device.empty()) return std::nullopt;
    for (const Process& process : processes) {
        if (process.pid == ownProcess) continue;
        // Other users' descriptors are unreadable without privileges: best effort.
        for (const fs::path& descriptor :
             Children(root / "proc" / std::to_string(process.pid) / "fd"))
            if (LinkTarget(descriptor) == device) return process;
    }
    return std::nullopt;
}

std::optional<Process> LockHolderOf(const fs::path& root, const std::string& device,
                                    long ownProcess) {
    // Where Qt looks for the folder of its lock files, in its order.
    static const char* const kLockFolders[] = {"var/lock",         "etc/locks", "var/spool/locks",
                                               "var/spool/uucp",   "tmp",       "var/tmp",
                                               "var/lock/lockdev", "run/lock"};
    // The lock name comes from the device path: "/dev/ttyUSB0" gives "LCK..ttyUSB0", and
    // "/dev/serial/x" gives "LCK..serial_x" because the remaining slashes become underscores.
    std::string name = StartsWith(device, "/dev/") ? device.substr(5) : device;
    std::replace(name.begin(), name.end(), '/', '_');
    for (const char* folder : kLockFolders) {
        std::ifstream lock(root / folder / ("LCK.." + name));
        std::string pidLine;
        std::string program;
        if (!std::getline(lock, pidLine)) continue;
        std::getline(lock, program);
        // The pid may be padded with spaces or tabs, and a line of blanks only is skipped. The
        // second line, the program name, is used when the process's comm cannot be read.
        const auto digits = pidLine.find_first_not_of(" \t");
        if (digits == std::string::npos) continue;
        const long pid = std::atol(pidLine.c_str() + digits);
        std::error_code error;
        // A lock of a process that has ended is stale: it holds nothing.
        if (pid <= 0 || pid == ownProcess ||
            !fs::is_directory(root / "proc" / std::to_string(pid), error))
            continue;
        const std::string running = FirstLine(root / "proc" / std::to_string(pid) / "comm");
        return Process{pid, running.empty() ? program : running};
    }
    return std::nullopt;
}

std::optional<Process> PortHolderOf(const fs::path& root, const std::vector<Process>& processes,
                                    const std::string& device, long ownProcess) {
    if (auto holder = LockHolderOf(root, device, ownProcess)) return holder;
    return HolderOf(root, processes, device, ownProcess);
}

// A symlink in /etc/udev/rules.d that points at /dev/null masks the installed rule. Otherwise the
// rule is active when either the /usr/lib or the /lib rules folder holds it.
bool BrlttyRuleActive(const fs::path& root) {
    constexpr const char* kRule = "85-brltty.rules";
    std::error_code error;
    const fs::path mask = root / "etc/udev/rules.d" / kRule;
    if (fs::is_symlink(mask, error) && LinkTarget(mask) == "/dev/null") return false;
    return fs::exists(root / "usr/lib/udev/rules.d" / kRule, error) ||
           fs::exists(root / "lib/udev/rules.d" / kRule, error);
}

// Decides access by permission class, as Unix does. Root always may. The owner is judged by the
// owner bits alone, a member of the file's group (by the session's group list) by the group bits,
// and anyone else by the other bits. So an owner without owner bits is refused even when the group
// bits allow access.
PortAccess AccessOf(const DoctorSystem& system, const std::string& device) {
    PortAccess access;
    const QFileInfo file(QString::fromStdString(Inside(system.root, device).string()));
    access.exists = file.exists();
    if (!access.exists) return access;

    const DoctorUser& user = system.user;
    const auto permissions = file.permissions();
    const bool ownerMay = permissions.testFlags(QFile::ReadOwner | QFile::WriteOwner);
    access.groupMayReadWrite = permissions.testFlags(QFile::ReadGroup | QFile::WriteGroup);
    const bool otherMay = permissions.testFlags(QFile::ReadOther | QFile::WriteOther);
    const std::uint32_t owner = file.ownerId();
    const std::uint32_t group = file.groupId();
    if (user.uid == 0)
        access.mayReadWrite = true;
    else if (owner == user.uid)
        access.mayReadWrite = ownerMay;
    else if (Contains(user.groups, group))
        access.mayReadWrite = access.groupMayReadWrite;
    else
        access.mayReadWrite = otherMay;
    // When the bits say no and the system allows asking, QFileInfo's own readable and writable
    // checks decide instead.
    if (!access.mayReadWrite && system.askKernelForAccess)
        access.mayReadWrite = file.isReadable() && file.isWritable();

    // The group is named from the tree's /etc/group, else shown by number. listedInGroup can be
    // true while user.groups, the session's groups, still lacks the group.
    const std::optional<GroupEntry> entry = GroupOf(system.root, group);
    access.group = entry ? entry->name : std::to_string(group);
    access.listedInGroup = entry && !user.name.empty() && Contains(entry->members, user.name);
    return access;
}

}  // namespace varkunda::link::doctor
