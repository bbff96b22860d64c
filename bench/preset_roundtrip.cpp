// A preset saved and loaded back through the windows: Save Preset (the status request,
// the file written) and Load Preset (the file read, the values sent through the effect
// window) against the software pedal without wire pacing, on the real clock. The figure
// is reported: the status request is read as its reply arrives, so what is left is the
// windows' and the file's own work.
#include <QTemporaryDir>

#include "EditorBenchSupport.h"
#include "app/ConnectionCommands.h"
#include "app/EditorApplication.h"
#include "effects/ArcDial.h"
#include "effects/EffectWindow.h"
#include "link/backends/SimulatedD2xx.h"
#include "platform/Dialogs.h"
#include "presets/PresetCommands.h"
#include "session/PedalSession.h"

namespace {

// Answers both file dialogs with one file and counts the messages.
class PresetDialogs : public Dialogs {
  public:
    explicit PresetDialogs(QString file) : file_(std::move(file)) {}
    void showMessage(const QString& text) override { last = text; }
    Answer askYesNo(const QString&) override { return Answer::Yes; }
    Answer askYesNoDefaultNo(const QString&) override { return Answer::No; }
    QString openFileName(const QString&, const QString&, const QString&) override { return file_; }
    QString saveFileName(const QString&, const QString&, const QString&) override { return file_; }
    QString last;

  private:
    QString file_;
};

void PresetSaveAndLoad(benchmark::State& state) {
    QTemporaryDir documents;
    qputenv("VARKUNDA_DOCUMENTS", documents.path().toLocal8Bit());
    varkunda::link::SimulatedD2xx device;
    PresetDialogs dialogs(documents.filePath(QStringLiteral("bench.txt")));
    EditorServices services;
    services.dialogs = &dialogs;
    EditorApplication editor(device, services);
    editor.showMainWindow();
    editor.connection().linkAction()->trigger();
    EffectWindow& effects = editor.effectWindow();
    auto* dry = effects.findChild<ArcDial*>(QStringLiteral("dialDry"));
    if (!editor.session().isLinked() || !dry) {
        state.SkipWithError("the software pedal could not be linked");
        return;
    }

    double totalMs = 0;
    for (auto _ : state) {
        QElapsedTimer clock;
        clock.start();
        editor.presets().savePreset();
        const qint64 saveNs = clock.nsecsElapsed();
        const bool written = dialogs.last.startsWith(QStringLiteral("File saved successfully"));
        state.PauseTiming();
        const auto saved = device.pedal(0)->state().parameters;
        dry->setAngle(dry->angle() == 120 ? 100 : 120);
        effects.flushPendingChanges();
        state.ResumeTiming();
        clock.restart();
        editor.presets().loadPreset();
        totalMs += static_cast<double>(saveNs + clock.nsecsElapsed()) / 1e6;
        if (!written || device.pedal(0)->state().parameters != saved) {
            state.SkipWithError("the preset did not bring the pedal's values back");
            return;
        }
    }
    state.counters["mean_ms"] = totalMs / static_cast<double>(state.iterations());
}

BENCHMARK(PresetSaveAndLoad)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(10);

}  // namespace

int main(int argc, char** argv) { return bench_support::RunWithApplication(argc, argv); }
