/*
 * Checks SerialPortD2xx, which answers D2XX-style driver calls from a system serial port, using a
 * scripted system and port. ScriptedSystem lists and describes ports and hands out ScriptedPort
 * objects that all share one PortScript. That lets a test change the port's behaviour, and read
 * what the port saw, after the backend has taken ownership of it. The fixture builds the backend
 * with three listed ports and one pseudo-terminal path that the system knows only by name. The
 * tests cover listing, opening by serial number or by path, line settings, purges, reads and
 * writes, and how each port problem becomes a driver status and a LinkError kind; HangUpSigns also
 * runs D2xxAccess over the backend.
 */
#include <gtest/gtest.h>

#include <algorithm>

#include <deque>
#include <functional>

#include "link/D2xxAccess.h"
#include "link/backends/SerialPortD2xx.h"

using namespace varkunda::link;
using namespace std::chrono_literals;

namespace {

// What the scripted port does and what it saw; shared with the test after the backend
// took ownership of the port object.
struct PortScript {
    // This is the last name open was asked for, kept even when the open fails.
    std::string openedName;
    std::vector<std::string> missing;           // names whose open finds nothing
    PortProblem failOpen = PortProblem::None;  // why the open fails, if it does
    std::optional<PortHolder> holder;          // who holds the port when it is busy
    bool unplugged = false;  // every call fails, the port's error shows the sign below
    PortProblem goneSign = PortProblem::Gone;
    bool failConfigure = false;
    std::vector<std::uint8_t> ready;                 // readable now
    std::deque<std::vector<std::uint8_t>> arrivals;  // one arrives per wait for more
    std::int64_t writeAccepts = -2;                  // -2: all, -1: failure, n: n bytes
    std::vector<std::uint8_t> written;
    // One limit is recorded per write call, even when the port is unplugged.
    std::vector<std::chrono::milliseconds> writeLimits;
    std::vector<SerialLineConfig> configs;
    // Each clear call's (input, output) flags, in call order.
    std::vector<std::pair<bool, bool>> clears;
    bool closed = false;
    bool lowLatencyRefused = false;  // as a pseudo-terminal refuses it
    bool lowLatencyAsked = false;
};

class ScriptedPort final : public SerialPortIo {
  public:
    explicit ScriptedPort(std::shared_ptr<PortScript> script) : s_(std::move(script)) {}

    // A missing name fails as NotFound before failOpen is looked at. Otherwise failOpen picks the
    // error text, and only None opens.
    bool open(const std::string& portName) override {
        s_->openedName = portName;
        if (std::find(s_->missing.begin(), s_->missing.end(), portName) != s_->missing.end()) {
            error_ = {PortProblem::NotFound, "No such file or directory"};
            return false;
        }
        if (s_->failOpen == PortProblem::PermissionDenied)
            error_ = {s_->failOpen, "Permission denied"};
        if (s_->failOpen == PortProblem::NotFound)
            error_ = {s_->failOpen, "No such file or directory"};
        // Only Busy carries the holder, which the tests read back as holder and holderPid.
        if (s_->failOpen == PortProblem::Busy)
            error_ = {s_->failOpen, "Permission error while locking the device", s_->holder};
        return s_->failOpen == PortProblem::None;
    }
    void close() override { s_->closed = true; }
    bool configure(const SerialLineConfig& config) override {
        s_->configs.push_back(config);
        if (s_->failConfigure) error_ = {PortProblem::Other, "Unsupported operation"};
        return !s_->failConfigure;
    }
    // An input clear drops only the ready bytes; arrivals still pending stay queued.
    bool clear(bool input, bool output) override {
        s_->clears.emplace_back(input, output);
        if (input) s_->ready.clear();
        return true;
    }
    // Only a positive wait moves an arrival into ready, one per call, so a zero wait sees just
    // what is ready now.
    std::optional<std::size_t> bytesAvailable(std::chrono::milliseconds wait) override {
        if (s_->unplugged) {
            Gone();
            return std::nullopt;
        }
        if (wait > 0ms && !s_->arrivals.empty()) {
            s_->ready.insert(s_->ready.end(), s_->arrivals.front().begin(),
                             s_->arrivals.front().end());
            s_->arrivals.pop_front();
        }
        return s_->ready.size();
    }
    std::int64_t read(std::uint8_t* out, std::size_t max) override {
        if (s_->unplugged) {
            Gone();
            return -1;
        }
        // A read never waits: it takes up to max ready bytes and removes them, returning 0 when
        // none are ready.
        const std::size_t n = std::min(max, s_->ready.size());
        std::copy_n(s_->ready.begin(), n, out);
        s_->ready.erase(s_->ready.begin(), s_->ready.begin() + static_cast<std::ptrdiff_t>(n));
        return static_cast<std::int64_t>(n);
    }
    std::int64_t write(const std::uint8_t* data, std::size_t count,
                       std::chrono::milliseconds limit) override {
        s_->writeLimits.push_back(limit);
        if (s_->unplugged) {
            Gone();
            return -1;
        }
        // -1 fails and stores nothing; -2 stores everything; any other count caps the bytes
        // stored.
        if (s_->writeAccepts == -1) return -1;
        const std::size_t accepted =
            s_->writeAccepts == -2 ? count : std::min<std::size_t>(count, s_->writeAccepts);
        s_->written.insert(s_->written.end(), data, data + accepted);
        return static_cast<std::int64_t>(accepted);
    }
    PortError error() const override { return error_; }
    bool setLowLatency() override {
        s_->lowLatencyAsked = true;
        return !s_->lowLatencyRefused;
    }

  private:
    // The message is fixed while the problem comes from goneSign, so HangUpSigns can vary only the
    // sign.
    void Gone() { error_ = {s_->goneSign, "Input/output error"}; }

    std::shared_ptr<PortScript> s_;
    PortError error_;
};

class ScriptedSystem final : public SerialPortSystem {
  public:
    std::vector<SerialPortEntry> ports;
    // describePort finds these entries, but availablePorts never lists them.
    std::vector<SerialPortEntry> unlisted;  // describable by name only
    std::shared_ptr<PortScript> script = std::make_shared<PortScript>();

    int listings = 0;  // how often the system was asked for its list

    std::vector<SerialPortEntry> availablePorts() override {
        ++listings;
        return ports;
    }
    SerialPortEntry describePort(const std::string& portName) override {
        for (const auto& entry : ports)
            if (entry.portName == portName) return entry;
        for (const auto& entry : unlisted)
            if (entry.portName == portName) return entry;
        // An unknown name is described by its name alone, with empty texts and the flag clear.
        return SerialPortEntry{portName, "", "", false};
    }
    std::unique_ptr<SerialPortIo> createPort() override {
        return std::make_unique<ScriptedPort>(script);
    }
};

class SerialPortD2xxTest : public ::testing::Test {
  protected:
    SerialPortD2xxTest() {
        // The backend owns the system after the move; the raw pointer and the shared script stay
        // for the test's use.
        auto owned = std::make_unique<ScriptedSystem>();
        system = owned.get();
        // The built-in port, whose flag is clear, is left out of the listing that follows.
        system->ports = {{"/dev/ttyS0", "", "Built-in port", false},
                         {"/dev/ttyUSB0", "VK0001", "Varkunda TZ5", true},
                         {"/dev/ttyUSB1", "", "FT232R USB UART", true}};
        system->unlisted = {{"/dev/pts/7", "", "", false}};
        script = system->script;
        // "/dev/pts/7" is the named port, which the backend lists last.
        backend = std::make_unique<SerialPortD2xx>(std::move(owned), "/dev/pts/7");
    }

    // Asks for one count, then for a serial number and description at each index, as a driver
    // client would.
    std::vector<std::pair<std::string, std::string>> Listed() {
        std::uint32_t count = 0;
        EXPECT_EQ(backend->listDeviceCount(count), ft::OK);
        std::vector<std::pair<std::string, std::string>> listed;
        for (std::uint32_t i = 0; i < count; ++i) {
            std::string serial, description;
            EXPECT_EQ(backend->listSerialNumber(i, serial), ft::OK);
            EXPECT_EQ(backend->listDescription(i, description), ft::OK);
            listed.emplace_back(serial, description);
        }
        return listed;
    }

    FtHandle Open(const std::string& serial = "VK0001") {
        FtHandle handle = 0;
        EXPECT_EQ(backend->openBySerialNumber(serial, handle), ft::OK);
        return handle;
    }

    ScriptedSystem* system = nullptr;
    std::shared_ptr<PortScript> script;
    std::unique_ptr<SerialPortD2xx> backend;
};

TEST_F(SerialPortD2xxTest, ListsFtdiBridgesAndTheNamedPortLast) {
    using Listing = std::vector<std::pair<std::string, std::string>>;
    // The built-in port is skipped; ttyUSB1, which has no serial, is listed under its port name;
    // the named port comes last under its path, with the pedal's description because the system
    // gives none for it.
    EXPECT_EQ(Listed(), (Listing{{"VK0001", "Varkunda TZ5"},
                                 {"/dev/ttyUSB1", "FT232R USB UART"},
                                 {"/dev/pts/7", "Varkunda TZ5"}}));
    std::string serial;
    // Index 3 is one past the three listed entries.
    EXPECT_EQ(backend->listSerialNumber(3, serial), ft::DEVICE_NOT_FOUND);

    // A named port the system knows keeps its own description and is listed once.
    system->unlisted.clear();
    // Renaming the pedal's entry to the named path lists it once, last, under the path, with no
    // separate VK0001 entry.
    system->ports[1].portName = "/dev/pts/7";
    EXPECT_EQ(Listed(),
              (Listing{{"/dev/ttyUSB1", "FT232R USB UART"}, {"/dev/pts/7", "Varkunda TZ5"}}));
    system->ports[1].description = "USB Serial";
    EXPECT_EQ(Listed().back(), (std::pair<std::string, std::string>{"/dev/pts/7", "USB Serial"}));
}

TEST_F(SerialPortD2xxTest, OpensByTheSerialNumberWithThePedalsLineSettings) {
    const FtHandle handle = Open("VK0001");
    // The serial number is resolved to the port that carries it.
    EXPECT_EQ(script->openedName, "/dev/ttyUSB0");
    EXPECT_NE(handle, 0u);

    EXPECT_EQ(backend->setBaudRate(handle, 115200), ft::OK);
    // In D2XX numbering, 8 bits, stop value 0 and parity value 2 become 8 data bits, one stop bit
    // and even parity; parity 0 sets it back to none.
    EXPECT_EQ(backend->setDataCharacteristics(handle, 8, 0, 2), ft::OK);
    const SerialLineConfig& line = script->configs.back();
    EXPECT_EQ(line.baudRate, 115200u);
    EXPECT_EQ(line.dataBits, 8);
    EXPECT_EQ(line.parity, SerialParity::Even);
    EXPECT_EQ(line.stopBits, SerialStopBits::One);
    EXPECT_EQ(backend->setDataCharacteristics(handle, 8, 0, 0), ft::OK);
    EXPECT_EQ(script->configs.back().parity, SerialParity::None);

    // Nine data bits, stop value 1, parity value 5 and a zero baud rate are each refused with a
    // status.
    EXPECT_EQ(backend->setDataCharacteristics(handle, 9, 0, 0), ft::INVALID_PARAMETER);
    EXPECT_EQ(backend->setDataCharacteristics(handle, 8, 1, 0), ft::INVALID_PARAMETER);
    EXPECT_EQ(backend->setDataCharacteristics(handle, 8, 0, 5), ft::INVALID_PARAMETER);
    EXPECT_EQ(backend->setBaudRate(handle, 0), ft::INVALID_BAUD_RATE);
}

TEST_F(SerialPortD2xxTest, TheLatencyTimerIsThePortsLowLatencyFlag) {
    const FtHandle handle = Open();
    // The timer value is not passed on: setLowLatency takes none, so only whether it was granted
    // shows.
    EXPECT_EQ(backend->setLatencyTimer(handle, 2), ft::OK);
    EXPECT_TRUE(script->lowLatencyAsked);
    script->lowLatencyRefused = true;
    // A refusal becomes NOT_SUPPORTED, a status the link's open tolerates.
    EXPECT_EQ(backend->setLatencyTimer(handle, 2), ft::NOT_SUPPORTED);
    EXPECT_EQ(backend->close(handle), ft::OK);
    EXPECT_EQ(backend->setLatencyTimer(handle, 2), ft::INVALID_HANDLE);
}

TEST_F(SerialPortD2xxTest, OpenFailuresAndStaleHandlesGiveTheDriversStatuses) {
    FtHandle handle = 0;
    // An unknown or empty serial number is not found, while a port that is found but fails to open
    // gives DEVICE_NOT_OPENED.
    EXPECT_EQ(backend->openBySerialNumber("VK9999", handle), ft::DEVICE_NOT_FOUND);
    EXPECT_EQ(backend->openBySerialNumber("", handle), ft::DEVICE_NOT_FOUND);
    script->failOpen = PortProblem::NotFound;
    EXPECT_EQ(backend->openBySerialNumber("VK0001", handle), ft::DEVICE_NOT_OPENED);
    script->failOpen = PortProblem::None;

    // The named path is accepted as a serial number and opened directly.
    handle = Open("/dev/pts/7");
    EXPECT_EQ(script->openedName, "/dev/pts/7");
    EXPECT_EQ(backend->close(handle), ft::OK);
    EXPECT_TRUE(script->closed);
    std::uint32_t queued = 0;
    // After close the handle is stale: each call gives INVALID_HANDLE, and write zeroes the count
    // it was handed as 7.
    EXPECT_EQ(backend->close(handle), ft::INVALID_HANDLE);
    EXPECT_EQ(backend->getQueueStatus(handle, queued), ft::INVALID_HANDLE);
    std::uint32_t written = 7;
    const std::uint8_t bytes[] = {0x0D, 0x01};
    EXPECT_EQ(backend->write(handle, bytes, 2, written), ft::INVALID_HANDLE);
    EXPECT_EQ(written, 0u);
}

TEST_F(SerialPortD2xxTest, PurgesClearTheRequestedDirection) {
    const FtHandle handle = Open();
    script->ready = {1, 2, 3};
    // PURGE_TX clears only output, so the three ready bytes stay; PURGE_RX then drops them.
    EXPECT_EQ(backend->purge(handle, ft::PURGE_TX), ft::OK);
    EXPECT_EQ(script->ready.size(), 3u);
    EXPECT_EQ(backend->purge(handle, ft::PURGE_RX), ft::OK);
    EXPECT_TRUE(script->ready.empty());
    EXPECT_EQ(script->clears, (std::vector<std::pair<bool, bool>>{{false, true}, {true, false}}));
}

TEST_F(SerialPortD2xxTest, ReadsWhatIsQueuedAndWaitsBoundedlyForMore) {
    const FtHandle handle = Open();
    script->ready = {'1', '2'};
    std::uint32_t queued = 0;
    ASSERT_EQ(backend->getQueueStatus(handle, queued), ft::OK);
    EXPECT_EQ(queued, 2u);

    // Asked for more than is queued, the read takes what comes later as well...
    script->arrivals = {{'\r'}, {'\n'}};
    std::uint8_t buffer[8] = {};
    std::uint32_t bytesRead = 0;
    // Worked through: two bytes are ready and 4 are asked for, so two bounded waits bring '\r'
    // then '\n', filling all 4 with "12\r\n".
    EXPECT_EQ(backend->read(handle, buffer, 4, bytesRead), ft::OK);
    EXPECT_EQ(bytesRead, 4u);
    EXPECT_EQ(std::string(buffer, buffer + 4), "12\r\n");

    // ...and ends with what it has when nothing more comes.
    script->ready = {'7'};
    // With one byte ready and no arrivals, asking for 8 still ends with OK and 1 byte rather than
    // a timeout error.
    EXPECT_EQ(backend->read(handle, buffer, 8, bytesRead), ft::OK);
    EXPECT_EQ(bytesRead, 1u);
}

TEST_F(SerialPortD2xxTest, AnUnpluggedPortFailsTheQueryAndTheReadAsLost) {
    const FtHandle handle = Open();
    script->unplugged = true;
    std::uint32_t queued = 0;
    // The failure is kept as DeviceLost, with the port's path and the port's own message.
    EXPECT_EQ(backend->getQueueStatus(handle, queued), ft::IO_ERROR);
    ASSERT_TRUE(backend->lastFailure());
    EXPECT_EQ(backend->lastFailure()->kind, LinkErrorKind::DeviceLost);
    EXPECT_EQ(backend->lastFailure()->device, "/dev/ttyUSB0");
    EXPECT_EQ(backend->lastFailure()->detail, "Input/output error");
    std::uint8_t buffer[4];
    std::uint32_t bytesRead = 9;
    // A failed read zeroes bytesRead, which started at 9.
    EXPECT_EQ(backend->read(handle, buffer, 4, bytesRead), ft::IO_ERROR);
    EXPECT_EQ(bytesRead, 0u);
    EXPECT_EQ(backend->lastFailure()->kind, LinkErrorKind::DeviceLost);
    // Unlinking still lets go of the port.
    EXPECT_EQ(backend->close(handle), ft::OK);
    // Closing succeeds on the lost port and clears lastFailure.
    EXPECT_FALSE(backend->lastFailure());
}

// Whatever sign the system gives of a device gone under the open port, the next call
// on the handle finds it lost, be it the query of the editor's poll, a read or a write;
// a port that merely failed is no loss.
struct HangUpSign {
    const char* name;
    PortProblem problem;
    bool lost;
};

class HangUpSigns : public SerialPortD2xxTest, public ::testing::WithParamInterface<HangUpSign> {};

TEST_P(HangUpSigns, AreADeviceLostOnTheNextCall) {
    const HangUpSign& sign = GetParam();
    D2xxAccess access(*backend);
    std::vector<LinkError> lost, reports;
    access.setDeviceLostHandler([&](const LinkError& error) { lost.push_back(error); });
    access.setErrorReporter([&](const LinkError& error) { reports.push_back(error); });
    // The three calls are the queue query of a poll, a read, and a 2-byte write.
    const std::function<void()> calls[] = {
        [&] { access.GetDeviceQueueStatus(); },
        [&] { access.ReadDeviceBuffer(); },
        [&] { access.WriteDeviceBuffer(2); },
    };
    for (const auto& call : calls) {
        // Each pass reopens a working port, then unplugs it with this sign, so the call under test
        // is the first to meet the failure.
        script->unplugged = false;
        ASSERT_EQ(access.Open_USB_Device_By_Serial_Number("VK0001"), ft::OK);
        lost.clear();
        reports.clear();
        script->unplugged = true;
        script->goneSign = sign.problem;
        call();
        // A loss goes only to the lost handler and stays in DeviceLoss; any other failure goes
        // only to the reporter.
        ASSERT_EQ(lost.size(), sign.lost ? 1u : 0u);
        EXPECT_EQ(reports.size(), sign.lost ? 0u : 1u);
        EXPECT_EQ(access.DeviceLoss().has_value(), sign.lost);
        if (sign.lost) {
            EXPECT_EQ(lost[0].kind, LinkErrorKind::DeviceLost);
            EXPECT_EQ(lost[0].device, "/dev/ttyUSB0");
            // The driver status is IO_ERROR whatever the sign.
            EXPECT_EQ(lost[0].driverStatus, ft::IO_ERROR);
        }
        access.CloseDevice();
    }
}

INSTANTIATE_TEST_SUITE_P(
    Signs, HangUpSigns,
    ::testing::Values(HangUpSign{"HangUp", PortProblem::HungUp, true},
                      HangUpSign{"NothingReadWhereDataWasReady", PortProblem::EmptyRead, true},
                      HangUpSign{"InputOutputError", PortProblem::Gone, true},
                      HangUpSign{"DeviceFileGone", PortProblem::NotFound, true},
                      HangUpSign{"OtherFailure", PortProblem::Other, false}),
    [](const auto& info) { return std::string(info.param.name); });

// The system's reason stays with the failure; a denied or missing port is told apart.
TEST_F(SerialPortD2xxTest, FailuresKeepThePortsOwnReason) {
    FtHandle handle = 0;
    script->failOpen = PortProblem::PermissionDenied;
    EXPECT_EQ(backend->openBySerialNumber("VK0001", handle), ft::DEVICE_NOT_OPENED);
    ASSERT_TRUE(backend->lastFailure());
    EXPECT_EQ(backend->lastFailure()->kind, LinkErrorKind::PermissionDenied);
    EXPECT_EQ(backend->lastFailure()->device, "/dev/ttyUSB0");
    EXPECT_EQ(backend->lastFailure()->detail, "Permission denied");

    // No such port: the open fails as ever, and says the port is not there.
    script->failOpen = PortProblem::NotFound;
    EXPECT_EQ(backend->openBySerialNumber("VK0001", handle), ft::DEVICE_NOT_OPENED);
    ASSERT_TRUE(backend->lastFailure());
    EXPECT_EQ(backend->lastFailure()->kind, LinkErrorKind::PortNotFound);
    EXPECT_EQ(backend->lastFailure()->device, "/dev/ttyUSB0");
    EXPECT_EQ(backend->lastFailure()->detail, "No such file or directory");

    // Held by another program: busy, with the holder when the system shows it.
    for (const auto& holder : {std::optional<PortHolder>{},
                               std::optional<PortHolder>{PortHolder{"varkunda-cli", 4242}}}) {
        // Busy is tried twice, without a holder and with one; when none is shown, the holder is
        // empty and the pid 0.
        script->failOpen = PortProblem::Busy;
        script->holder = holder;
        EXPECT_EQ(backend->openBySerialNumber("VK0001", handle), ft::DEVICE_NOT_OPENED);
        ASSERT_TRUE(backend->lastFailure());
        EXPECT_EQ(backend->lastFailure()->kind, LinkErrorKind::PortBusy);
        EXPECT_EQ(backend->lastFailure()->device, "/dev/ttyUSB0");
        EXPECT_EQ(backend->lastFailure()->holder, holder ? "varkunda-cli" : "");
        EXPECT_EQ(backend->lastFailure()->holderPid, holder ? 4242 : 0);
    }

    script->failOpen = PortProblem::None;
    handle = Open();
    // A successful open clears the failure left by the refused opens.
    EXPECT_FALSE(backend->lastFailure());
    script->failConfigure = true;
    // A configure failure gives IO_ERROR and a DriverCall failure that carries the port's own
    // message.
    EXPECT_EQ(backend->setBaudRate(handle, 115200), ft::IO_ERROR);
    ASSERT_TRUE(backend->lastFailure());
    EXPECT_EQ(backend->lastFailure()->kind, LinkErrorKind::DriverCall);
    EXPECT_EQ(backend->lastFailure()->detail, "Unsupported operation");
}

// Every scan asks the system again: a pedal plugged back in on another port is found and
// opened there by its serial number.
TEST_F(SerialPortD2xxTest, APedalBackOnAnotherPortIsFoundThere) {
    const FtHandle first = Open("VK0001");
    EXPECT_EQ(script->openedName, "/dev/ttyUSB0");
    script->unplugged = true;
    std::uint32_t queued = 0;
    EXPECT_EQ(backend->getQueueStatus(first, queued), ft::IO_ERROR);
    EXPECT_EQ(backend->close(first), ft::OK);

    // The pedal is now only on ttyUSB3. The next count lists it there, with the named port still
    // last.
    system->ports = {{"/dev/ttyUSB3", "VK0001", "Varkunda TZ5", true}};
    script->unplugged = false;
    using Listing = std::vector<std::pair<std::string, std::string>>;
    EXPECT_EQ(Listed(), (Listing{{"VK0001", "Varkunda TZ5"}, {"/dev/pts/7", "Varkunda TZ5"}}));
    std::string serial;
    ASSERT_EQ(backend->listSerialNumber(0, serial), ft::OK);
    EXPECT_EQ(serial, "VK0001");

    // The open follows the fresh list to ttyUSB3.
    const FtHandle second = Open("VK0001");
    EXPECT_EQ(script->openedName, "/dev/ttyUSB3");
    EXPECT_EQ(backend->getQueueStatus(second, queued), ft::OK);
}

// Asking the system for its list is slow on some systems: a count asks once for the
// serial numbers, descriptions and the open that follow, and the named port is opened
// without a list. A bridge moved to another socket since the count is still found.
TEST_F(SerialPortD2xxTest, OneListPerCountAndNoneForTheNamedPort) {
    Listed();
    Open("VK0001");
    // Listed asked for one list, and the open by serial number reused it.
    EXPECT_EQ(system->listings, 1);

    // The named port opens without any list.
    Open("/dev/pts/7");
    EXPECT_EQ(script->openedName, "/dev/pts/7");
    EXPECT_EQ(system->listings, 1);

    // The cached list still says ttyUSB0, which is now missing; that failed open fetches one fresh
    // list, which finds ttyUSB3.
    system->ports = {{"/dev/ttyUSB3", "VK0001", "Varkunda TZ5", true}};
    script->missing = {"/dev/ttyUSB0"};
    Open("VK0001");
    EXPECT_EQ(script->openedName, "/dev/ttyUSB3");
    EXPECT_EQ(system->listings, 2);

    // Gone from every socket: not found, as a fresh list says.
    system->ports.clear();
    script->missing = {"/dev/ttyUSB3"};
    FtHandle handle = 0;
    // The fresh list is empty, so the status is not found rather than not opened.
    EXPECT_EQ(backend->openBySerialNumber("VK0001", handle), ft::DEVICE_NOT_FOUND);

    // Still listed where it was but refused: the open's own reason.
    system->ports = {{"/dev/ttyUSB3", "VK0001", "Varkunda TZ5", true}};
    script->missing.clear();
    script->failOpen = PortProblem::PermissionDenied;
    // The bridge is listed but refused: DEVICE_NOT_OPENED, with the failure naming the new port.
    EXPECT_EQ(backend->openBySerialNumber("VK0001", handle), ft::DEVICE_NOT_OPENED);
    ASSERT_TRUE(backend->lastFailure());
    EXPECT_EQ(backend->lastFailure()->device, "/dev/ttyUSB3");
}

TEST_F(SerialPortD2xxTest, WritesReportFailuresAndPartialWrites) {
    const FtHandle handle = Open();
    const std::vector<std::uint8_t> message(4352, 0x55);
    std::uint32_t written = 0;
    EXPECT_EQ(backend->write(handle, message.data(), 4352, written), ft::OK);
    EXPECT_EQ(written, 4352u);
    // The limit covers the wire time of the whole block at 115200 baud, twice over.
    EXPECT_GE(script->writeLimits.back(), kSerialWriteMargin + 2 * 415ms);

    script->writeAccepts = 100;
    // A partial write is a failure, but still reports the 100 bytes that went out.
    EXPECT_EQ(backend->write(handle, message.data(), 4352, written), ft::IO_ERROR);
    EXPECT_EQ(written, 100u);
    script->writeAccepts = -1;
    // A failed write reports 0 bytes written.
    EXPECT_EQ(backend->write(handle, message.data(), 2, written), ft::IO_ERROR);
    EXPECT_EQ(written, 0u);
}

}  // namespace
