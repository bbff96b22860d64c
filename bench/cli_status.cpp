// `varkunda-cli status` as the player runs it: a whole process, from start to exit,
// against varkunda-pedal-sim on a pseudo-terminal with its wire pacing on. The floor is
// the start-up of the tool (a whole `varkunda-cli --help`, measured here) plus the wire
// time of the 2-byte request and of the reply at 115 200 baud, 10 bit times a byte.
// Target: within 1.5 times the floor. The program on the pseudo-terminal keeps the
// latency timer the editor and the tool ask of a real bridge.
#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QProcess>
#include <string>

#include "PedalSimProcess.h"
#include "link/DeviceLink.h"
#include "sim/FactorySettings.h"
#include "sim/StatusReply.h"

namespace {

constexpr double kBaudRate = 115200.0;
constexpr double kBitsPerByte = 10.0;
constexpr int kProcessTimeLimitMs = 10000;

double WireMilliseconds() {
    double bytes = 2.0;  // the request 02 00
    for (std::uint8_t number : varkunda::sim::StatusNumbers(varkunda::sim::PedalIdentity{},
                                                            varkunda::sim::FactoryState()))
        bytes += std::to_string(number).size() + 2.0;
    return bytes * kBitsPerByte / kBaudRate * 1000.0;
}

// Runs the tool once; the wall time in ms, or a negative number when it failed.
double RunTool(const QStringList& arguments) {
    QProcess tool;
    QElapsedTimer clock;
    clock.start();
    tool.start(QStringLiteral(VARKUNDA_CLI_PROGRAM), arguments);
    if (!tool.waitForFinished(kProcessTimeLimitMs) || tool.exitStatus() != QProcess::NormalExit ||
        tool.exitCode() != 0)
        return -1;
    return static_cast<double>(clock.nsecsElapsed()) / 1e6;
}

double MeanStartUpMs(int runs) {
    double total = 0;
    for (int i = 0; i < runs; ++i) {
        const double ms = RunTool({QStringLiteral("--help")});
        if (ms < 0) return -1;
        total += ms;
    }
    return total / runs;
}

void CliStatusAsAWholeProcess(benchmark::State& state) {
    const std::string latency = std::to_string(varkunda::link::kEditorLatencyTimerMs);
    varkunda::simtool::PedalSimProcess pedal({"--latency-timer", latency});
    const std::string terminal = pedal.firstLine();
    const double startUpMs = MeanStartUpMs(10);
    if (terminal.empty() || startUpMs < 0) {
        state.SkipWithError("the software pedal or the tool did not start");
        return;
    }
    const QStringList arguments{QStringLiteral("--device"),
                                QStringLiteral("serial:") + QString::fromStdString(terminal),
                                QStringLiteral("status")};
    double totalMs = 0;
    for (auto _ : state) {
        const double ms = RunTool(arguments);
        if (ms < 0) {
            state.SkipWithError("varkunda-cli status failed");
            return;
        }
        totalMs += ms;
    }
    const double floorMs = startUpMs + WireMilliseconds();
    const double meanMs = totalMs / static_cast<double>(state.iterations());
    state.counters["startup_ms"] = startUpMs;
    state.counters["floor_ms"] = floorMs;
    state.counters["mean_ms"] = meanMs;
    state.counters["x_floor"] = meanMs / floorMs;
}
BENCHMARK(CliStatusAsAWholeProcess)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(20);

}  // namespace

int main(int argc, char** argv) {
    QCoreApplication application(argc, argv);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
