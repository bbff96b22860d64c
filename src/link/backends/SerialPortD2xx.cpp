/*
 * Serves the D2xx calls with the system's serial ports. Listing builds a list of FTDI bridges with
 * the named port last and keeps it in counted_, which the index queries and openBySerialNumber
 * read. Opening maps a serial number to a port name, then opens and configures a SerialPortIo and
 * files it in open_ under a fresh handle. Later calls find the port by handle and reapply its
 * whole stored line. Every call but lastFailure() starts by clearing failure_, so lastFailure()
 * tells only why the latest call failed.
 */
#include "link/backends/SerialPortD2xx.h"

#include <algorithm>
#include <limits>

namespace varkunda::link {
namespace {

// The open call compares at most this many characters, as the driver receives them.
constexpr std::size_t kOpenSerialLimit = 49;

// Driver parity codes 0 to 4; any other code gives nothing, which setDataCharacteristics refuses
// as INVALID_PARAMETER.
std::optional<SerialParity> ParityOf(std::uint8_t code) {
    switch (code) {
        case 0:
            return SerialParity::None;
        case 1:
            return SerialParity::Odd;
        case 2:
            return SerialParity::Even;
        case 3:
            return SerialParity::Mark;
        case 4:
            return SerialParity::Space;
        default:
            return std::nullopt;
    }
}

// Only codes 0 and 2 are taken; every other code, 1 included, is refused.
std::optional<SerialStopBits> StopBitsOf(std::uint8_t code) {
    if (code == 0) return SerialStopBits::One;
    if (code == 2) return SerialStopBits::Two;
    return std::nullopt;
}

// A port the system refuses is told apart from one another program holds, and from one
// that is not there.
LinkError OpenFailure(const PortError& error, const std::string& portName) {
    // Starts as a plain driver failure with DEVICE_NOT_OPENED. A hung-up, gone, empty-read or
    // other problem keeps that kind, and the holder is copied only for a busy port.
    LinkError failure{.kind = LinkErrorKind::DriverCall,
                      .driverStatus = ft::DEVICE_NOT_OPENED,
                      .device = portName,
                      .detail = error.text};
    if (error.problem == PortProblem::PermissionDenied)
        failure.kind = LinkErrorKind::PermissionDenied;
    if (error.problem == PortProblem::NotFound) failure.kind = LinkErrorKind::PortNotFound;
    if (error.problem == PortProblem::Busy) {
        failure.kind = LinkErrorKind::PortBusy;
        if (error.holder) {
            failure.holder = error.holder->program;
            failure.holderPid = error.holder->pid;
        }
    }
    return failure;
}

// Allows each byte 11 bits and doubles the wire time. Example: 100 bytes at 9600 baud give 1100
// bits, and 1100 * 1000 / 9600 = 114 ms by integer division, so the limit is kSerialWriteMargin
// plus 228 ms. A zero rate counts as 1, so the division never divides by zero.
std::chrono::milliseconds WriteLimit(std::size_t count, std::uint32_t baudRate) {
    const std::uint64_t bits = static_cast<std::uint64_t>(count) * 11;  // start, 8, parity, stop
    const std::uint64_t wireMs = bits * 1000 / std::max<std::uint32_t>(baudRate, 1);
    return kSerialWriteMargin + std::chrono::milliseconds(2 * wireMs);
}

}  // namespace

SerialPortD2xx::SerialPortD2xx(std::unique_ptr<SerialPortSystem> system, std::string namedPort)
    : system_(std::move(system)), namedPort_(std::move(namedPort)) {}

// Example: bridge A with serial "FT1", bridge B on ttyUSB1 with no serial, and named port
// "/dev/pts/4" give A, then B with "ttyUSB1" as its serial, then the named port with "/dev/pts/4"
// as its serial. Ports that are not FTDI bridges are left out, and the named port is listed only
// once, even when it is a bridge.
std::vector<SerialPortEntry> SerialPortD2xx::ListPorts() {
    std::vector<SerialPortEntry> ports;
    std::optional<SerialPortEntry> namedListed;
    for (SerialPortEntry& entry : system_->availablePorts()) {
        if (!namedPort_.empty() && entry.portName == namedPort_) namedListed = entry;
        if (!entry.ftdiBridge || entry.portName == namedPort_) continue;
        if (entry.serialNumber.empty()) entry.serialNumber = entry.portName;
        ports.push_back(std::move(entry));
    }
    if (!namedPort_.empty()) {
        SerialPortEntry named = namedListed ? *namedListed : system_->describePort(namedPort_);
        named.portName = namedPort_;
        named.serialNumber = namedPort_;
        if (named.description.empty()) named.description = kNamedPortDescription;
        ports.push_back(std::move(named));
    }
    return ports;
}

// Clears failure_ even for an unknown handle, so a call that then returns INVALID_HANDLE leaves no
// earlier reason behind.
SerialPortD2xx::OpenPort* SerialPortD2xx::Find(FtHandle handle) {
    failure_.reset();
    const auto it = open_.find(handle);
    return it == open_.end() ? nullptr : &it->second;
}

FtStatus SerialPortD2xx::PortFailed(const OpenPort& port, FtStatus status) {
    const PortError error = port.io->error();
    const bool gone = MeansDeviceGone(error.problem);
    failure_ = LinkError{.kind = gone ? LinkErrorKind::DeviceLost : LinkErrorKind::DriverCall,
                         .driverStatus = status,
                         .device = port.portName,
                         .detail = error.text};
    return status;
}

const std::vector<SerialPortEntry>& SerialPortD2xx::CountedPorts() {
    // Filled only when nothing has been counted yet. Only listDeviceCount and a failed open
    // refresh it, so indexes stay those of the last count.
    if (!counted_) counted_ = ListPorts();
    return *counted_;
}

FtStatus SerialPortD2xx::listDeviceCount(std::uint32_t& count) {
    failure_.reset();
    counted_ = ListPorts();
    count = static_cast<std::uint32_t>(counted_->size());
    return ft::OK;
}

FtStatus SerialPortD2xx::listSerialNumber(std::uint32_t index, std::string& serial) {
    failure_.reset();
    const std::vector<SerialPortEntry>& ports = CountedPorts();
    if (index >= ports.size()) return ft::DEVICE_NOT_FOUND;
    serial = ports[index].serialNumber;
    return ft::OK;
}

FtStatus SerialPortD2xx::listDescription(std::uint32_t index, std::string& description) {
    failure_.reset();
    const std::vector<SerialPortEntry>& ports = CountedPorts();
    if (index >= ports.size()) return ft::DEVICE_NOT_FOUND;
    description = ports[index].description;
    return ft::OK;
}

FtStatus SerialPortD2xx::openBySerialNumber(const std::string& serial, FtHandle& handle) {
    failure_.reset();
    if (serial.empty()) return ft::DEVICE_NOT_FOUND;
    const auto same = [&](const std::string& other) {
        // Only the first kOpenSerialLimit characters count, so serials that agree in their first
        // 49 characters match even when they differ later; a shorter serial is compared whole.
        return other.substr(0, kOpenSerialLimit) == serial.substr(0, kOpenSerialLimit);
    };
    // The named port is its own serial number: opened without asking for the list.
    if (!namedPort_.empty() && same(namedPort_)) return OpenPortNamed(namedPort_, handle);
    const auto find = [&](const std::vector<SerialPortEntry>& ports) -> std::optional<std::string> {
        for (const SerialPortEntry& port : ports)
            if (same(port.serialNumber)) return port.portName;
        return std::nullopt;
    };
    // A bridge the last count found is opened where it was found, without asking the
    // system again. Not found, or not there any more (plugged into another socket since),
    // the list is asked afresh.
    const std::optional<std::string> counted = find(CountedPorts());
    const FtStatus countedStatus =
        counted ? OpenPortNamed(*counted, handle) : FtStatus{ft::DEVICE_NOT_FOUND};
    if (countedStatus == ft::OK) return ft::OK;
    // Kept because the fresh list may put the bridge on the same port, and then this open's reason
    // is the one to report.
    const std::optional<LinkError> countedFailure = failure_;
    counted_ = ListPorts();
    const std::optional<std::string> listed = find(*counted_);
    if (!listed) {
        failure_.reset();
        return ft::DEVICE_NOT_FOUND;  // gone from every socket
    }
    // The bridge is still on the port already tried, so that status and reason are returned
    // without a second open.
    if (listed == counted) {
        failure_ = countedFailure;
        return countedStatus;
    }
    return OpenPortNamed(*listed, handle);
}

FtStatus SerialPortD2xx::OpenPortNamed(const std::string& portName, FtHandle& handle) {
    failure_.reset();
    OpenPort port{system_->createPort(), SerialLineConfig{}, portName};
    if (!port.io->open(portName)) {
        failure_ = OpenFailure(port.io->error(), portName);
        return ft::DEVICE_NOT_OPENED;
    }
    if (!port.io->configure(port.line)) {
        // PortFailed fills failure_ from the port's error; the port is then closed and no handle
        // is given out.
        PortFailed(port, ft::IO_ERROR);
        failure_->kind = LinkErrorKind::DriverCall;  // not open yet: nothing was lost
        port.io->close();
        return ft::IO_ERROR;
    }
    handle = nextHandle_++;
    open_.emplace(handle, std::move(port));
    return ft::OK;
}

FtStatus SerialPortD2xx::close(FtHandle handle) {
    OpenPort* port = Find(handle);
    if (!port) return ft::INVALID_HANDLE;
    port->io->close();
    open_.erase(handle);
    return ft::OK;
}

FtStatus SerialPortD2xx::setBaudRate(FtHandle handle, std::uint32_t baudRate) {
    OpenPort* port = Find(handle);
    if (!port) return ft::INVALID_HANDLE;
    if (baudRate == 0) return ft::INVALID_BAUD_RATE;
    port->line.baudRate = baudRate;
    return port->io->configure(port->line) ? ft::OK : PortFailed(*port, ft::IO_ERROR);
}

FtStatus SerialPortD2xx::setDataCharacteristics(FtHandle handle, std::uint8_t wordLength,
                                                std::uint8_t stopBits, std::uint8_t parity) {
    OpenPort* port = Find(handle);
    if (!port) return ft::INVALID_HANDLE;
    const auto parityChoice = ParityOf(parity);
    const auto stopChoice = StopBitsOf(stopBits);
    // All three values are checked before any is stored, so a refused call leaves the line as it
    // was. Example: (8, 0, 0) is 8 data bits, one stop bit, no parity; (8, 1, 0) is refused.
    if ((wordLength != 7 && wordLength != 8) || !parityChoice || !stopChoice)
        return ft::INVALID_PARAMETER;
    port->line.dataBits = wordLength;
    port->line.parity = *parityChoice;
    port->line.stopBits = *stopChoice;
    return port->io->configure(port->line) ? ft::OK : PortFailed(*port, ft::IO_ERROR);
}

FtStatus SerialPortD2xx::purge(FtHandle handle, std::uint32_t mask) {
    OpenPort* port = Find(handle);
    if (!port) return ft::INVALID_HANDLE;
    const bool input = (mask & ft::PURGE_RX) != 0;
    const bool output = (mask & ft::PURGE_TX) != 0;
    // A mask with neither PURGE_RX nor PURGE_TX set would clear nothing and is refused.
    if (!input && !output) return ft::INVALID_PARAMETER;
    return port->io->clear(input, output) ? ft::OK : PortFailed(*port, ft::IO_ERROR);
}

FtStatus SerialPortD2xx::setLatencyTimer(FtHandle handle, std::uint8_t /*milliseconds*/) {
    OpenPort* port = Find(handle);
    if (!port) return ft::INVALID_HANDLE;
    return port->io->setLowLatency() ? ft::OK : ft::NOT_SUPPORTED;
}

FtStatus SerialPortD2xx::getQueueStatus(FtHandle handle, std::uint32_t& rxBytes) {
    OpenPort* port = Find(handle);
    if (!port) return ft::INVALID_HANDLE;
    // A zero wait counts only what the port already holds; the count is capped at the largest
    // 32-bit value.
    const auto available = port->io->bytesAvailable(std::chrono::milliseconds(0));
    if (!available) return PortFailed(*port, ft::IO_ERROR);
    rxBytes = static_cast<std::uint32_t>(
        std::min<std::size_t>(*available, std::numeric_limits<std::uint32_t>::max()));
    return ft::OK;
}

FtStatus SerialPortD2xx::read(FtHandle handle, std::uint8_t* buffer, std::uint32_t toRead,
                              std::uint32_t& bytesRead) {
    // Example: asked for 10 bytes with 4 ready, it reads 4, waits up to what is left of
    // kSerialReadLimit, reads what came, and returns OK with however many it has once the limit
    // runs out or nothing more arrives. A request for 0 bytes returns after one read. On failure,
    // bytes already taken are dropped and bytesRead is 0.
    bytesRead = 0;
    OpenPort* port = Find(handle);
    if (!port) return ft::INVALID_HANDLE;
    const auto start = std::chrono::steady_clock::now();
    // Asks the port at least once, so a read of nothing on a port gone fails as well.
    for (;;) {
        const std::int64_t n = port->io->read(buffer + bytesRead, toRead - bytesRead);
        if (n < 0) {
            bytesRead = 0;
            return PortFailed(*port, ft::IO_ERROR);
        }
        bytesRead += static_cast<std::uint32_t>(n);
        if (bytesRead == toRead) break;
        const auto waited = std::chrono::duration_cast<std::chrono::milliseconds>(
            std::chrono::steady_clock::now() - start);
        if (waited >= kSerialReadLimit) break;  // like a driver read timeout: what came
        const auto more = port->io->bytesAvailable(kSerialReadLimit - waited);
        if (!more) {
            bytesRead = 0;
            return PortFailed(*port, ft::IO_ERROR);
        }
        if (*more == 0) break;  // nothing more came within the limit
    }
    return ft::OK;
}

FtStatus SerialPortD2xx::write(FtHandle handle, const std::uint8_t* buffer, std::uint32_t toWrite,
                               std::uint32_t& bytesWritten) {
    bytesWritten = 0;
    OpenPort* port = Find(handle);
    if (!port) return ft::INVALID_HANDLE;
    const std::int64_t n =
        port->io->write(buffer, toWrite, WriteLimit(toWrite, port->line.baudRate));
    if (n < 0) return PortFailed(*port, ft::IO_ERROR);
    bytesWritten = static_cast<std::uint32_t>(n);
    // A write cut short reports IO_ERROR, yet bytesWritten keeps how many bytes left.
    return bytesWritten == toWrite ? ft::OK : PortFailed(*port, ft::IO_ERROR);
}

}  // namespace varkunda::link
