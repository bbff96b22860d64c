// varkunda-pedal-sim: serves one software pedal on a pseudo-terminal, which a serial
// port client opens like the pedal's USB serial port. The first line of standard
// output is the terminal's path. Runs until SIGINT or SIGTERM.
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <termios.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "StateDirectory.h"
#include "sim/PedalSimulator.h"

namespace {

using varkunda::sim::Fault;
using varkunda::sim::PedalIdentity;
using varkunda::sim::PedalSimulator;
using varkunda::simtool::StateDirectory;

// The longest sleep of the serve loop. It is used when nothing is due and nothing waits for the
// host. It is also the ceiling on a known arrival time, so the loop turns at least every 50 ms.
constexpr std::chrono::milliseconds kIdleWait{50};  // nothing on its way
// Used while bytes are in flight or waiting for the host but the simulator gives no arrival time,
// so the loop checks again every millisecond.
constexpr std::chrono::milliseconds kPacedWait{1};  // on its way, when is not known
// Most bytes taken from the host per read; a larger burst is moved over several turns of the loop.
constexpr std::size_t kChunk = 4096;

// Written only by the signal handler and read by Serve's loop condition; volatile sig_atomic_t is
// the type a handler may set and the loop must reread.
volatile std::sig_atomic_t stopRequested = 0;

void RequestStop(int) { stopRequested = 1; }

// Printed to standard output for --help, and to standard error after any argument error.
const char kUsage[] =
    "usage: varkunda-pedal-sim [options]\n"
    "Serves a software Varkunda TZ5 pedal on a pseudo-terminal and prints the\n"
    "terminal's path on the first line. Stops on Ctrl+C or SIGTERM.\n"
    "\n"
    "  --serial TEXT     serial number (default VKTZ5001)\n"
    "  --firmware N      firmware version, 0 to 255 (default 13); with a kept\n"
    "                    flash, the version its firmware records\n"
    "  --algorithm N     installed algorithm number, 0 to 9999 (default 14)\n"
    "  --effect N        current effect index, 0 to 99 (default 0)\n"
    "  --bootloader      start in the ROM bootloader, as when powered up with SHIFT\n"
    "                    held (8N1 here: a pseudo-terminal carries no parity)\n"
    "  --no-pacing       answer at once instead of at the pace of 115200 baud\n"
    "  --latency-timer MS\n"
    "                    the USB bridge's latency timer, 1 to 255 ms (default 16)\n"
    "  --status-delay MS answer each status request MS ms late, 0 to 10000, as a\n"
    "                    slow pedal would (default 0)\n"
    "  --fault NAME[:N]  spoil the pedal's next reply of its kind: garbage,\n"
    "                    short-reply (N numbers), extra-bytes (N more), split-reply\n"
    "                    (N bytes per read), short-dump (N bytes); silence lasts;\n"
    "                    or its bootloader's answer to the data of the Nth Write\n"
    "                    Memory, counting from 1: write-nack:N (NACK),\n"
    "                    write-silence:N (no answer), unplug-at-write:N (power lost,\n"
    "                    the chunk half written)\n"
    "  --state DIR       keep the pedal's flash and both EEPROMs in files in DIR\n"
    "                    (created if missing) and start from them next time, as a\n"
    "                    pedal keeps its memory when switched off; each change is\n"
    "                    written at once, so a run stopped part-way through an\n"
    "                    upgrade leaves what the pedal had programmed by then\n"
    "  --verbose         print what the pedal does on standard error\n"
    "  --help            show this text\n";

// The parsed command line; any option that is not given keeps the default written here.
struct Options {
    PedalIdentity identity;
    bool bootloader = false;
    bool pacing = true;
    std::chrono::milliseconds latencyTimer = PedalSimulator::kDefaultLatencyTimer;
    bool verbose = false;
    bool help = false;
    std::optional<std::string> stateDirectory;
    std::chrono::milliseconds statusDelay{0};
    std::optional<std::pair<Fault, std::size_t>> fault;
    std::optional<varkunda::sim::BootloaderFault> bootloaderFault;
};


// Accepts only a non-empty run of decimal digits, so signs, spaces and blanks are refused before
// strtoul sees them. Overflow (ERANGE) and values above max both give nullopt. For example, "0300"
// with max 255 parses to 300 and is refused.
std::optional<unsigned long> ParseNumber(const std::string& text, unsigned long max) {
    if (text.empty() || text.find_first_not_of("0123456789") != std::string::npos)
        return std::nullopt;
    errno = 0;
    const unsigned long value = std::strtoul(text.c_str(), nullptr, 10);
    if (errno != 0 || value > max) return std::nullopt;
    return value;
}

// "write-nack:N", "write-silence:N" or "unplug-at-write:N": the Nth Write Memory's data,
// counting from 1.
std::optional<varkunda::sim::BootloaderFault> ParseBootloaderFault(const std::string& text) {
    using varkunda::sim::BootloaderFaultAction;
    // Each name gives what the bootloader does in place of answering the data step of Write
    // Memory.
    static const std::pair<const char*, BootloaderFaultAction> kNames[] = {
        {"write-nack", BootloaderFaultAction::Nack},
        {"write-silence", BootloaderFaultAction::Silence},
        {"unplug-at-write", BootloaderFaultAction::Unplug}};
    const std::size_t colon = text.find(':');
    // A bootloader fault always needs its count; text without a colon gives nullopt here and is
    // then tried by ParseFault.
    if (colon == std::string::npos) return std::nullopt;
    const auto write = ParseNumber(text.substr(colon + 1), 1u << 20);
    // N counts from 1, so 0 is refused and the stored occurrence is N-1: "write-nack:3" hits the
    // third Write Memory, occurrence 2.
    if (!write || *write == 0) return std::nullopt;
    for (const auto& [known, action] : kNames)
        if (text.substr(0, colon) == known)
            return varkunda::sim::BootloaderFault{.action = action,
                                                  .step = varkunda::sim::BootloaderStep::Data,
                                                  .command =
                                                      varkunda::sim::BootloaderCommand::WriteMemory,
                                                  .occurrence = *write - 1};
    return std::nullopt;
}

// "NAME" or "NAME:N", as --fault takes it.
std::optional<std::pair<Fault, std::size_t>> ParseFault(const std::string& text) {
    static const std::pair<const char*, Fault> kNames[] = {
        {"silence", Fault::Silence},         {"garbage", Fault::Garbage},
        {"short-reply", Fault::ShortReply},  {"extra-bytes", Fault::ExtraBytes},
        {"split-reply", Fault::SplitReply},  {"short-dump", Fault::ShortDump}};
    // Without a colon the whole text is the name and the count stays 0; with a colon the count
    // must parse, so "garbage:" is refused.
    const std::size_t colon = text.find(':');
    const std::string name = text.substr(0, colon);
    std::size_t count = 0;
    if (colon != std::string::npos) {
        const auto number = ParseNumber(text.substr(colon + 1), 1u << 20);
        if (!number) return std::nullopt;
        count = *number;
    }
    // The count is not checked against the fault it goes with, so "silence:5" is accepted.
    for (const auto& [known, fault] : kNames)
        if (name == known) return std::pair{fault, count};
    return std::nullopt;
}

// Fills `options`; on a bad argument returns the message to show.
std::optional<std::string> ParseOptions(int argc, char** argv, Options& options) {
    // An option is written either as "--name=value" or as "--name value"; the text after the first
    // '=' is the value. The four flags ignore an attached value, so "--verbose=x" still sets
    // verbose.
    for (int i = 1; i < argc; ++i) {
        std::string name = argv[i];
        std::optional<std::string> value;
        if (const auto equals = name.find('='); equals != std::string::npos) {
            value = name.substr(equals + 1);
            name.erase(equals);
        }
        if (name == "--help") {
            options.help = true;
            continue;
        }
        if (name == "--no-pacing") {
            options.pacing = false;
            continue;
        }
        if (name == "--bootloader") {
            options.bootloader = true;
            continue;
        }
        if (name == "--verbose") {
            options.verbose = true;
            continue;
        }
        const bool takesValue = name == "--serial" || name == "--firmware" ||
                                name == "--algorithm" || name == "--effect" ||
                                name == "--latency-timer" || name == "--fault" ||
                                name == "--state" || name == "--status-delay";
        // Anything that is neither a flag nor one of these names is refused, including a
        // positional argument.
        if (!takesValue) return "unknown option " + name;
        // Without '=', the next argument is taken as the value, even when it starts with "--".
        if (!value) {
            if (i + 1 >= argc) return name + " needs a value";
            value = argv[++i];
        }
        if (name == "--serial") {
            if (value->empty()) return "--serial needs a non-empty text";
            options.identity.serialNumber = *value;
            continue;
        }
        if (name == "--state") {
            if (value->empty()) return "--state needs a directory";
            options.stateDirectory = *value;
            continue;
        }
        if (name == "--fault") {
            // Each --fault first replaces bootloaderFault, clearing it when the text is not a
            // bootloader fault. options.fault is replaced only when the text is not a bootloader
            // fault. So the last --fault given decides bootloaderFault.
            options.bootloaderFault = ParseBootloaderFault(*value);
            if (options.bootloaderFault) continue;
            options.fault = ParseFault(*value);
            if (!options.fault) return "--fault takes one of the faults listed below";
            continue;
        }
        if (name == "--latency-timer") {
            const auto ms = ParseNumber(*value, 255);
            if (!ms || *ms == 0) return "--latency-timer takes a number from 1 to 255";
            options.latencyTimer = std::chrono::milliseconds(*ms);
            continue;
        }
        if (name == "--status-delay") {
            const auto ms = ParseNumber(*value, 10000);
            if (!ms) return "--status-delay takes a number from 0 to 10000";
            options.statusDelay = std::chrono::milliseconds(*ms);
            continue;
        }
        // Only --firmware, --algorithm and --effect reach this point. The casts below cannot
        // truncate, because ParseNumber has already capped the value at 255, 9999 or 99.
        const unsigned long max = name == "--firmware" ? 255 : name == "--algorithm" ? 9999 : 99;
        const auto number = ParseNumber(*value, max);
        if (!number) return name + " takes a number from 0 to " + std::to_string(max);
        if (name == "--firmware") options.identity.firmware = static_cast<std::uint8_t>(*number);
        if (name == "--algorithm")
            options.identity.algorithmNumber = static_cast<std::uint16_t>(*number);
        if (name == "--effect") options.identity.effectIndex = static_cast<std::uint8_t>(*number);
    }
    return std::nullopt;
}

// Both ends of the pseudo-terminal; `path` names the slave side, which the client opens.
struct Terminal {
    int master = -1;
    int slave = -1;  // held open so the master stays usable between clients
    std::string path;
};

// Opens a master and unlocks its slave, then opens the slave and sets it raw at 115200 baud. The
// master is made nonblocking so that Serve's reads and writes never stall the loop.
std::optional<Terminal> OpenTerminal() {
    Terminal terminal;
    terminal.master = posix_openpt(O_RDWR | O_NOCTTY);
    if (terminal.master < 0 || grantpt(terminal.master) != 0 || unlockpt(terminal.master) != 0)
        return std::nullopt;
    const char* name = ptsname(terminal.master);
    if (name == nullptr) return std::nullopt;
    terminal.path = name;
    terminal.slave = open(name, O_RDWR | O_NOCTTY);
    if (terminal.slave < 0) return std::nullopt;
    termios attributes{};
    if (tcgetattr(terminal.slave, &attributes) != 0) return std::nullopt;
    // Raw mode turns off echo, line editing and CR/LF translation, so bytes pass unchanged in both
    // directions.
    cfmakeraw(&attributes);
    cfsetispeed(&attributes, B115200);
    cfsetospeed(&attributes, B115200);
    if (tcsetattr(terminal.slave, TCSANOW, &attributes) != 0) return std::nullopt;
    const int flags = fcntl(terminal.master, F_GETFL);
    if (flags < 0 || fcntl(terminal.master, F_SETFL, flags | O_NONBLOCK) != 0) return std::nullopt;
    return terminal;
}

void CloseTerminal(const Terminal& terminal) {
    if (terminal.slave >= 0) close(terminal.slave);
    if (terminal.master >= 0) close(terminal.master);
}

// The handlers only set stopRequested; Serve notices it at the top of its next turn.
void InstallSignalHandlers() {
    struct sigaction action {};
    action.sa_handler = RequestStop;
    sigemptyset(&action.sa_mask);
    sigaction(SIGINT, &action, nullptr);  // no SA_RESTART: poll returns at once
    sigaction(SIGTERM, &action, nullptr);
    // With SIGPIPE ignored, a write to a closed pipe or socket returns an error instead of ending
    // the process.
    signal(SIGPIPE, SIG_IGN);
}

// Events are cleared on every turn, with or without --verbose, so their list stays short.
void ShowEvents(PedalSimulator& pedal, bool verbose) {
    if (verbose)
        for (const auto& event : pedal.events()) std::fprintf(stderr, "%s\n", event.c_str());
    pedal.clearEvents();
    pedal.clearWireLog();  // never read here: it would grow for as long as the pedal serves
}

// The server wakes when the next byte on its way is due, so the host reads each packet
// when the bridge would hand it over, not up to a polling interval later.
std::chrono::nanoseconds WaitFor(PedalSimulator& pedal, bool nothingToWrite) {
    // A known arrival time is used, limited to 0..kIdleWait; a time already past becomes a zero
    // wait.
    if (const auto next = pedal.nextArrivalIn())
        return std::clamp<std::chrono::nanoseconds>(*next, std::chrono::nanoseconds(0), kIdleWait);
    // With no time known, the loop takes the idle wait only when nothing waits for the host and no
    // bytes are in flight; otherwise it takes the 1 ms wait.
    return nothingToWrite && pedal.bytesInFlight() == 0 ? kIdleWait : kPacedWait;
}

// Splits a wait into whole seconds and the remaining nanoseconds for ppoll: 1.5 s gives {1,
// 500000000}.
timespec ToTimespec(std::chrono::nanoseconds wait) {
    const auto seconds = std::chrono::duration_cast<std::chrono::seconds>(wait);
    return timespec{static_cast<time_t>(seconds.count()),
                    static_cast<long>((wait - seconds).count())};
}

// Moves host bytes into the pedal and the pedal's readable bytes out, until a stop is
// requested. Changed memory reaches the state directory before the answers that follow
// the change reach the host. Returns false on a terminal or state file error.
bool Serve(const Terminal& terminal, PedalSimulator& pedal, StateDirectory* state, bool verbose) {
    // Bytes the pedal has released that the terminal has not yet taken; they are kept across turns
    // because the nonblocking master may accept only part of them.
    std::vector<std::uint8_t> toHost;
    std::vector<std::uint8_t> chunk(kChunk);
    while (!stopRequested) {
        pollfd watch{terminal.master, POLLIN, 0};
        // POLLOUT is asked for only when there is something to send; otherwise a writable master
        // would wake the poll at once on every turn.
        if (!toHost.empty()) watch.events |= POLLOUT;
        const timespec wait = ToTimespec(WaitFor(pedal, toHost.empty()));
        // A stop signal makes ppoll fail with EINTR, and continue goes back to the while test,
        // which then ends the loop.
        if (ppoll(&watch, 1, &wait, nullptr) < 0) {
            if (errno == EINTR) continue;
            std::perror("poll");
            return false;
        }
        // A read that returns 0 or an error is ignored, and the loop carries on.
        if (watch.revents & POLLIN) {
            const ssize_t count = read(terminal.master, chunk.data(), chunk.size());
            if (count > 0) pedal.hostWrite(chunk.data(), static_cast<std::size_t>(count));
        }
        // Readable bytes are appended to toHost; the second resize keeps only as many as hostRead
        // actually returned.
        if (const std::size_t readable = pedal.hostReadable(); readable > 0) {
            const std::size_t old = toHost.size();
            toHost.resize(old + readable);
            toHost.resize(old + pedal.hostRead(toHost.data() + old, readable));
        }
        // This sits between taking the pedal's answer and writing it to the terminal. Moved after
        // the write, it would let the host see an answer to a change that is not yet in the state
        // files.
        if (state) {
            if (const auto failed = state->keep(pedal)) {
                std::fprintf(stderr, "varkunda-pedal-sim: %s\n", failed->c_str());
                return false;
            }
        }
        // A short write drops only the bytes taken, and the rest stays at the front of toHost. An
        // error such as EAGAIN leaves toHost as it is for the next turn.
        if (!toHost.empty()) {
            const ssize_t written = write(terminal.master, toHost.data(), toHost.size());
            if (written > 0) toHost.erase(toHost.begin(), toHost.begin() + written);
        }
        ShowEvents(pedal, verbose);
    }
    return true;
}

}  // namespace

int main(int argc, char** argv) {
    Options options;
    // Exit status is 2 for a bad argument or an unusable state directory, 1 for a terminal or
    // serve failure, and 0 for --help or a requested stop.
    if (const auto error = ParseOptions(argc, argv, options)) {
        std::fprintf(stderr, "varkunda-pedal-sim: %s\n\n%s", error->c_str(), kUsage);
        return 2;
    }
    if (options.help) {
        std::fputs(kUsage, stdout);
        return 0;
    }
    const auto terminal = OpenTerminal();
    if (!terminal) {
        std::fprintf(stderr, "varkunda-pedal-sim: cannot open a pseudo-terminal: %s\n",
                     std::strerror(errno));
        return 1;
    }
    InstallSignalHandlers();

    PedalSimulator pedal(options.identity);
    pedal.setParityVisible(false);  // a pseudo-terminal carries no parity
    pedal.setPacing(options.pacing);
    std::optional<StateDirectory> state;
    bool kept = false;
    // The state directory is opened before replug and before the other settings, so the pedal
    // starts from the kept memory.
    if (options.stateDirectory) {
        state.emplace(*options.stateDirectory);
        const auto opened = state->open(pedal);
        if (opened.error) {
            std::fprintf(stderr, "varkunda-pedal-sim: %s\n", opened.error->c_str());
            CloseTerminal(*terminal);
            return 2;
        }
        kept = opened.loaded;
    }
    // replug runs when the bootloader is asked for or kept memory was loaded; its argument says
    // whether to start in the bootloader.
    if (options.bootloader || kept) pedal.replug(options.bootloader);
    pedal.setLatencyTimer(options.latencyTimer);
    pedal.setStatusReplyDelay(options.statusDelay);
    // Faults are injected after replug and the other settings, just before serving starts.
    if (options.fault) pedal.injectFault(options.fault->first, options.fault->second);
    if (options.bootloaderFault) pedal.injectBootloaderFault(*options.bootloaderFault);

    // The path is flushed at once, because a client reading standard output through a pipe waits
    // for this line and stdout would otherwise hold it in a buffer.
    std::printf("%s\n", terminal->path.c_str());
    std::fflush(stdout);
    // A null pointer tells Serve to skip keep when --state was not given.
    const bool ok = Serve(*terminal, pedal, state ? &*state : nullptr, options.verbose);
    CloseTerminal(*terminal);
    return ok ? 0 : 1;
}
