// The EEPROM dump's 16 384 console lines with auto-scroll on, until the console's
// view shows the last line. Target: under 0.3 s.
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScrollBar>
#include <QTemporaryDir>

#include "EditorBenchSupport.h"
#include "app/EditorApplication.h"
#include "console/ConsoleWindow.h"
#include "core/ConsoleLog.h"
#include "link/backends/NoDeviceBackend.h"

namespace {

// Each address from 0 to 16383 gets one line.
constexpr int kDumpLines = 16384;

void LogEepromDump(benchmark::State& state) {
    QTemporaryDir documents;
    qputenv("VARKUNDA_DOCUMENTS", documents.path().toLocal8Bit());
    EditorApplication editor(std::make_unique<varkunda::link::NoDeviceBackend>());
    ConsoleWindow& console = editor.consoleWindow();
    console.show();
    auto* log = console.findChild<QPlainTextEdit*>(QStringLiteral("log"));
    QPushButton* clear = bench_support::ButtonOf(console, QStringLiteral("Clear"));
    if (!log || !clear || !bench_support::WaitUntilExposed(console)) {
        state.SkipWithError("the console was not exposed within 5 s");
        return;
    }
    QScrollBar& view = *log->verticalScrollBar();
    for (auto _ : state) {
        // Clearing first gives each of the five iterations an empty log, and the events processed
        // here fall outside the timed span.
        clear->click();
        QCoreApplication::processEvents();
        QElapsedTimer clock;
        clock.start();
        // Address 300 prints as "012c: 44": the address as four hex digits padded with zeros, then
        // the address mod 256 in decimal.
        for (int address = 0; address < kDumpLines; ++address)
            editor.context().console.print(
                QStringLiteral("%1: %2").arg(address, 4, 16, QLatin1Char('0')).arg(address % 256));
        // A maximum of 0 means the text is not yet laid out beyond one screen, so a value equal to
        // the maximum there would end the wait too early.
        while (view.value() != view.maximum() || view.maximum() == 0) {
            if (clock.elapsed() > 10000) {
                state.SkipWithError("the view did not reach the end within 10 s");
                return;
            }
            QCoreApplication::processEvents();
        }
        // Only the printing and the scrolling are timed; UseManualTime below reports this figure
        // instead of the loop's wall time.
        state.SetIterationTime(static_cast<double>(clock.nsecsElapsed()) / 1e9);
    }
    state.counters["lines"] = kDumpLines;
}

BENCHMARK(LogEepromDump)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(5);

}  // namespace

int main(int argc, char** argv) { return bench_support::RunWithApplication(argc, argv); }
