#include <QElapsedTimer>
#include <QFileInfo>
#include <QSerialPort>
#include <QSerialPortInfo>

#include "link/DoctorFacts.h"
#include "link/backends/SerialPortIo.h"

#if defined(__linux__)
#include <linux/serial.h>
#include <sys/ioctl.h>
#endif
#if defined(Q_OS_UNIX)
#include <poll.h>
#endif

namespace varkunda::link {
namespace {

constexpr quint16 kFtdiVendorId = 0x0403;

SerialPortEntry EntryOf(const QSerialPortInfo& info) {
    SerialPortEntry entry;
    entry.portName = info.systemLocation().toStdString();
    entry.serialNumber = info.serialNumber().toStdString();
    entry.description = info.description().toStdString();
    entry.ftdiBridge = info.hasVendorIdentifier() && info.vendorIdentifier() == kFtdiVendorId;
    return entry;
}

QSerialPort::Parity ParityOf(SerialParity parity) {
    switch (parity) {
        case SerialParity::Odd:
            return QSerialPort::OddParity;
        case SerialParity::Even:
            return QSerialPort::EvenParity;
        case SerialParity::Mark:
            return QSerialPort::MarkParity;
        case SerialParity::Space:
            return QSerialPort::SpaceParity;
        case SerialParity::None:
            break;
    }
    return QSerialPort::NoParity;
}

PortProblem ProblemOf(QSerialPort::SerialPortError error) {
    switch (error) {
        case QSerialPort::NoError:
            return PortProblem::None;
        case QSerialPort::PermissionError:
            return PortProblem::PermissionDenied;
        case QSerialPort::DeviceNotFoundError:
            return PortProblem::NotFound;
        // The system took the device away under the open port (unplugged): EIO.
        case QSerialPort::ResourceError:
            return PortProblem::Gone;
        // The port said it was ready to be read, and the read gave nothing.
        case QSerialPort::ReadError:
            return PortProblem::EmptyRead;
        default:
            return PortProblem::Other;
    }
}

// QSerialPort calls every refused open a permission error: a lock file or an exclusive
// open of another program as well as a port this user may not use. Only a port the
// system would not let this process read and write is the latter; on Windows a port
// another program has open is refused this way.
PortError OpenRefusal(const QString& portName, const QString& systemWords) {
    PortError error{PortProblem::Busy, systemWords.toStdString(), std::nullopt};
#if defined(Q_OS_UNIX)
    const QString file =
        portName.startsWith(QLatin1Char('/')) ? portName : QStringLiteral("/dev/") + portName;
    const QFileInfo info(file);
    if (!info.isReadable() || !info.isWritable()) {
        error.problem = PortProblem::PermissionDenied;
        return error;
    }
    // Who holds it, as /proc and the lock files show: by the device's own path.
    const QString canonical = info.canonicalFilePath();
    const std::string device = (canonical.isEmpty() ? file : canonical).toStdString();
    const std::filesystem::path root = "/";
    if (const auto holder = doctor::PortHolderOf(root, doctor::Processes(root), device, 0))
        error.holder = PortHolder{holder->name, holder->pid};
#else
    Q_UNUSED(portName);
#endif
    return error;
}

class QtSerialPortIo final : public SerialPortIo {
  public:
    bool open(const std::string& portName) override {
        lost_.reset();
        refusal_.reset();
        port_.setPortName(QString::fromStdString(portName));
        if (port_.open(QIODevice::ReadWrite)) return true;
        if (port_.error() == QSerialPort::PermissionError)
            refusal_ = OpenRefusal(port_.portName(), port_.errorString());
        return false;
    }

    void close() override {
        if (port_.isOpen()) port_.close();
    }

    bool configure(const SerialLineConfig& config) override {
        if (lost_) return false;
        port_.clearError();
        const bool baudSet = port_.setBaudRate(static_cast<qint32>(config.baudRate));
        const bool bitsSet = port_.setDataBits(static_cast<QSerialPort::DataBits>(config.dataBits));
        const bool paritySet = port_.setParity(ParityOf(config.parity));
        const bool stopSet = port_.setStopBits(
            config.stopBits == SerialStopBits::Two ? QSerialPort::TwoStop : QSerialPort::OneStop);
        return baudSet && bitsSet && paritySet && stopSet;
    }

    bool clear(bool input, bool output) override {
        if (lost_) return false;
        port_.clearError();
        QSerialPort::Directions directions;
        if (input) directions |= QSerialPort::Input;
        if (output) directions |= QSerialPort::Output;
        return port_.clear(directions);
    }

    std::optional<std::size_t> bytesAvailable(std::chrono::milliseconds wait) override {
        if (lost_ || !port_.isOpen()) return std::nullopt;
        port_.clearError();
        // Lets the port take in what the system has received so far.
        port_.waitForReadyRead(static_cast<int>(wait.count()));
        if (Failed()) return std::nullopt;
        return static_cast<std::size_t>(port_.bytesAvailable());
    }

    std::int64_t read(std::uint8_t* out, std::size_t max) override {
        if (lost_) return -1;
        port_.clearError();
        const qint64 n = port_.read(reinterpret_cast<char*>(out), static_cast<qint64>(max));
        return Failed() ? -1 : n;
    }

    std::int64_t write(const std::uint8_t* data, std::size_t count,
                       std::chrono::milliseconds limit) override {
        if (lost_) return -1;
        port_.clearError();
        if (port_.write(reinterpret_cast<const char*>(data), static_cast<qint64>(count)) < 0) {
            Failed();
            return -1;
        }
        QElapsedTimer elapsed;
        elapsed.start();
        while (port_.bytesToWrite() > 0 && elapsed.elapsed() < limit.count()) {
            port_.waitForBytesWritten(static_cast<int>(limit.count() - elapsed.elapsed()));
            const qint64 pending = port_.bytesToWrite();  // before a lost port lets go of it
            const auto left = static_cast<std::int64_t>(count) - pending;
            if (Failed()) return left > 0 ? left : -1;
        }
        return static_cast<std::int64_t>(count) - port_.bytesToWrite();
    }

    PortError error() const override {
        if (lost_) return *lost_;
        if (refusal_ && !port_.isOpen()) return *refusal_;
        return {ProblemOf(port_.error()), port_.errorString().toStdString(), std::nullopt};
    }

    bool setLowLatency() override {
#if defined(__linux__)
        if (!port_.isOpen()) return false;
        serial_struct settings{};
        const int fd = static_cast<int>(port_.handle());
        if (ioctl(fd, TIOCGSERIAL, &settings) != 0) return false;
        settings.flags |= ASYNC_LOW_LATENCY;
        return ioctl(fd, TIOCSSERIAL, &settings) == 0;
#else
        return false;
#endif
    }

  private:
    // A wait that merely timed out is no failure. Every call starts from a clear error,
    // so a setting the port refused (a pseudo-terminal's parity) fails only itself. A
    // failure that shows the device gone ends the port's reading for good.
    bool Failed() {
        const auto error = port_.error();
        if (error == QSerialPort::TimeoutError) port_.clearError();
        if (error == QSerialPort::NoError || error == QSerialPort::TimeoutError) return false;
        PortProblem problem = HungUp() ? PortProblem::HungUp : ProblemOf(error);
        if (MeansDeviceGone(problem)) LetGo(problem);
        return true;
    }

    // Whether the system reports a hang-up on the open port: the device behind it is gone.
    bool HungUp() const {
#if defined(Q_OS_UNIX)
        if (!port_.isOpen()) return false;
        pollfd watch{static_cast<int>(port_.handle()), POLLIN, 0};
        return ::poll(&watch, 1, 0) > 0 && (watch.revents & (POLLHUP | POLLERR | POLLNVAL)) != 0;
#else
        return false;
#endif
    }

    // A hung-up port stays ready to be read and gives nothing: left open, its notifier
    // would wake the event loop for ever. Closing it stops that and lets go of its lock.
    void LetGo(PortProblem problem) {
        lost_ = PortError{problem, port_.errorString().toStdString(), std::nullopt};
        port_.close();
    }

    QSerialPort port_;
    std::optional<PortError> lost_;     // why the port went, once it did
    std::optional<PortError> refusal_;  // why the last open was refused
};

class QtSerialPortSystem final : public SerialPortSystem {
  public:
    std::vector<SerialPortEntry> availablePorts() override {
        std::vector<SerialPortEntry> entries;
        for (const QSerialPortInfo& info : QSerialPortInfo::availablePorts())
            entries.push_back(EntryOf(info));
        return entries;
    }

    SerialPortEntry describePort(const std::string& portName) override {
        const QString name = QString::fromStdString(portName);
        // A pseudo-terminal is never in the system's list, which is slow to ask.
        if (name.startsWith(QStringLiteral("/dev/pts/"))) return SerialPortEntry{portName, "", "", false};
        for (const QSerialPortInfo& info : QSerialPortInfo::availablePorts())
            if (info.portName() == name || info.systemLocation() == name) return EntryOf(info);
        SerialPortEntry entry;
        entry.portName = portName;
        return entry;
    }

    std::unique_ptr<SerialPortIo> createPort() override {
        return std::make_unique<QtSerialPortIo>();
    }
};

}  // namespace

std::unique_ptr<SerialPortSystem> CreateQtSerialPortSystem() {
    return std::make_unique<QtSerialPortSystem>();
}

}  // namespace varkunda::link
