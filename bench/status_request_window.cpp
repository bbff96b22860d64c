// The status read as the player starts it, against the software pedal with its wire
// pacing on, on the real clock: a click on Request until the main window and the effect
// window show the reply, and Link until the editor is ready, each in process and over a
// pseudo-terminal to varkunda-pedal-sim. The floor of each is the wire time of the 2-byte
// request and of the reply at 115 200 baud, 10 bit times a byte. Target: within 1.3
// times the floor. The bridge's latency timer is the editor's own (it sets it on every
// Link; the program on the pseudo-terminal is started with it, as a pseudo-terminal
// cannot be told).
#include <QLabel>
#include <QTemporaryDir>
#include <memory>

#include "EditorBenchSupport.h"
#include "PedalSimProcess.h"
#include "app/ConnectionCommands.h"
#include "app/EditorApplication.h"
#include "app/MainWindow.h"
#include "link/DeviceLink.h"
#include "link/backends/SerialPortD2xx.h"
#include "link/backends/SimulatedD2xx.h"
#include "platform/Dialogs.h"
#include "protocol/Messages.h"
#include "session/PedalSession.h"
#include "sim/FactorySettings.h"
#include "sim/StatusReply.h"

namespace {

using bench_support::CountingDialogs;

constexpr double kBaudRate = 115200.0;
constexpr double kBitsPerByte = 10.0;

double WireMilliseconds(const std::vector<std::uint8_t>& replyNumbers) {
    double bytes = 2.0;  // the request 02 00
    for (std::uint8_t number : replyNumbers) bytes += std::to_string(number).size() + 2.0;
    return bytes * kBitsPerByte / kBaudRate * 1000.0;
}

// The editor on one of the two ways to the software pedal.
struct BenchEditor {
    explicit BenchEditor(bool overPseudoTerminal) {
        qputenv("VARKUNDA_DOCUMENTS", documents.path().toLocal8Bit());
        if (overPseudoTerminal) {
            const std::string latency = std::to_string(varkunda::link::kEditorLatencyTimerMs);
            program = std::make_unique<varkunda::simtool::PedalSimProcess>(
                std::vector<std::string>{"--latency-timer", latency});
            terminal = program->firstLine();
            device = std::make_unique<varkunda::link::SerialPortD2xx>(
                varkunda::link::CreateQtSerialPortSystem(), terminal);
        } else {
            auto simulated = std::make_unique<varkunda::link::SimulatedD2xx>();
            simulated->pedal(0)->setPacing(true);
            device = std::move(simulated);
        }
        services.dialogs = &dialogs;
        editor = std::make_unique<EditorApplication>(*device, services);
        editor->showMainWindow();
        firmware = editor->mainWindow().findChild<QLabel*>(QStringLiteral("firmwareVersion"));
        request = bench_support::ButtonOf(editor->mainWindow(), QStringLiteral("Request"));
    }

    bool link() {
        editor->connection().linkAction()->trigger();
        return ready();
    }
    bool ready() const {
        return editor->session().isLinked() && dialogs.shown == 0 && firmware &&
               firmware->text() == QStringLiteral("Device Firmware: 13");
    }
    // The software pedal's reply as it leaves the factory, as both ways send it.
    static double FloorMs() {
        return WireMilliseconds(varkunda::sim::StatusNumbers(varkunda::sim::PedalIdentity{},
                                                             varkunda::sim::FactoryState()));
    }

    QTemporaryDir documents;
    std::unique_ptr<varkunda::simtool::PedalSimProcess> program;
    std::string terminal;
    std::unique_ptr<varkunda::link::D2xx> device;
    CountingDialogs dialogs;
    EditorServices services;
    std::unique_ptr<EditorApplication> editor;
    QLabel* firmware = nullptr;
    QPushButton* request = nullptr;
};

void Report(benchmark::State& state, double totalMs) {
    const double floorMs = BenchEditor::FloorMs();
    const double meanMs = totalMs / static_cast<double>(state.iterations());
    state.counters["floor_ms"] = floorMs;
    state.counters["mean_ms"] = meanMs;
    state.counters["x_floor"] = meanMs / floorMs;
}

void RequestToWindowsUpdated(benchmark::State& state, bool overPseudoTerminal) {
    BenchEditor bench(overPseudoTerminal);
    if (!bench.link() || !bench.request || !bench.request->isEnabled()) {
        state.SkipWithError(qPrintable(QStringLiteral("the software pedal could not be linked: ") +
                                       bench.dialogs.last));
        return;
    }
    double totalMs = 0;
    for (auto _ : state) {
        bench.firmware->clear();
        QElapsedTimer clock;
        clock.start();
        bench.request->click();
        totalMs += static_cast<double>(clock.nsecsElapsed()) / 1e6;
        if (!bench.ready()) {
            state.SkipWithError("the windows were not updated from a complete reply");
            return;
        }
    }
    Report(state, totalMs);
}

void LinkToReady(benchmark::State& state, bool overPseudoTerminal) {
    BenchEditor bench(overPseudoTerminal);
    if (!bench.link()) {
        state.SkipWithError(qPrintable(QStringLiteral("the software pedal could not be linked: ") +
                                       bench.dialogs.last));
        return;
    }
    double totalMs = 0;
    for (auto _ : state) {
        state.PauseTiming();
        bench.editor->session().unlink();
        bench.firmware->clear();
        state.ResumeTiming();
        QElapsedTimer clock;
        clock.start();
        const bool ready = bench.link();
        totalMs += static_cast<double>(clock.nsecsElapsed()) / 1e6;
        if (!ready) {
            state.SkipWithError(qPrintable(QStringLiteral("the software pedal could not be linked: ") +
                                           bench.dialogs.last));
            return;
        }
    }
    Report(state, totalMs);
}

BENCHMARK_CAPTURE(RequestToWindowsUpdated, InProcess, false)
    ->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(20);
BENCHMARK_CAPTURE(RequestToWindowsUpdated, OverPseudoTerminal, true)
    ->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(20);
BENCHMARK_CAPTURE(LinkToReady, InProcess, false)
    ->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(20);
BENCHMARK_CAPTURE(LinkToReady, OverPseudoTerminal, true)
    ->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(20);

}  // namespace

int main(int argc, char** argv) { return bench_support::RunWithApplication(argc, argv); }
