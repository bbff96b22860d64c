#pragma once

#include <QString>
#include <memory>
#include <optional>

#include "core/EditorContext.h"

class BackupCommands;
class Announcer;
class ConnectionCommands;
class ConsoleCommands;
class ConsoleLog;
class ConsoleWindow;
class ControlBinder;
class Dialogs;
class EditHistory;
class EffectCatalogue;
class EffectCommands;
class EffectWindow;
class FocusKeeper;
class FirmwareCommands;
class FirmwareUpgradeDialog;
class HttpClient;
class KnownFolders;
class MainWindow;
class NewVersionDialog;
class PedalSession;
class PreferenceCommands;
class PresetCommands;
class PresetLibraryCommands;
class ResourceStore;
class Shell;
class SpokenEvents;
class SleepInhibitor;
class TuningCommands;
class UpdateCommands;
class Updater;

namespace varkunda::link {
class D2xx;
class DeviceArrivalWatcher;
class LinkEnvironment;
struct DoctorSystem;
}  // namespace varkunda::link

// The platform services the editor uses; each one left null is the Qt implementation.
struct EditorServices {
    Dialogs* dialogs = nullptr;
    KnownFolders* folders = nullptr;
    ResourceStore* resources = nullptr;
    Shell* shell = nullptr;
    // Events, pauses and clock of the waits for the pedal and of the fixed pauses; null
    // is the Qt event loop and the real clock.
    varkunda::link::LinkEnvironment* linkEnvironment = nullptr;
    // The update server's requests; null is Qt's network access with its 10 s limit.
    HttpClient* http = nullptr;
    // The update server's base address; none is the configured one (environment, then
    // build setting).
    std::optional<QString> updateServer;
    // Bridges plugged in and pulled out while the editor runs; null: none are noticed.
    varkunda::link::DeviceArrivalWatcher* arrivals = nullptr;
    // The system the connection doctor examines when no pedal is found or a port does not
    // open; null: no doctor (the software pedal and the vendor library need none).
    const varkunda::link::DoctorSystem* doctorSystem = nullptr;
    // Start-up arms the version check one second later; off for tests that do not want it.
    bool checkVersionAtStart = true;
    // The editor's own version as the version check compares it; none is the build's.
    std::optional<QString> editorVersion;
    // Keeps the computer awake while a firmware image is written; null: the system's.
    SleepInhibitor* sleepInhibitor = nullptr;
};

// The whole editor: the services, the session on the given driver, the windows as its
// views and the features' commands, wired together here and nowhere else. Construction
// runs the start-up sequence; console lines logged before the console exists are kept
// and shown once it does.
class EditorApplication {
public:
    explicit EditorApplication(varkunda::link::D2xx& driver, EditorServices services = {});
    explicit EditorApplication(std::unique_ptr<varkunda::link::D2xx> driver,
                               EditorServices services = {});
    ~EditorApplication();
    EditorApplication(const EditorApplication&) = delete;
    EditorApplication& operator=(const EditorApplication&) = delete;

    // Shows the main window; the others stay hidden until opened.
    void showMainWindow();

    EditorContext& context() { return *context_; }
    PedalSession& session() { return *session_; }
    EffectCatalogue& catalogue() { return *catalogue_; }
    EditHistory& editHistory() { return *editHistory_; }
    MainWindow& mainWindow() { return *mainWindow_; }
    EffectWindow& effectWindow() { return *effectWindow_; }
    ConsoleWindow& consoleWindow() { return *consoleWindow_; }
    FirmwareUpgradeDialog& firmwareUpgradeDialog() { return *firmwareUpgradeDialog_; }
    NewVersionDialog& newVersionDialog() { return *newVersionDialog_; }
    Updater& updater() { return *updater_; }
    ConnectionCommands& connection() { return *connection_; }
    EffectCommands& effects() { return *effects_; }
    PresetCommands& presets() { return *presets_; }
    PresetLibraryCommands& presetLibrary() { return *presetLibrary_; }
    TuningCommands& tunings() { return *tunings_; }
    FirmwareCommands& firmware() { return *firmware_; }
    PreferenceCommands& preferences() { return *preferences_; }
    UpdateCommands& update() { return *update_; }
    ConsoleCommands& consoleCommands() { return *consoleCommands_; }
    BackupCommands& backups() { return *backups_; }
    // What the editor says to a player who listens (assistive tools).
    Announcer& announcer() { return *announcer_; }

private:
    void createServices(const EditorServices& services);
    void createSession(varkunda::link::D2xx& driver, varkunda::link::LinkEnvironment* environment);
    void connectDoctor(const varkunda::link::DoctorSystem* system);
    void createWindowsAndCommands();
    void connectStatusReaders();
    void connectArrivals(varkunda::link::DeviceArrivalWatcher* arrivals);
    void startUp(bool checkVersion);
    void connectAccessibility();
    std::optional<QString> editorVersion_;

    std::unique_ptr<varkunda::link::D2xx> ownedDriver_;
    std::unique_ptr<Dialogs> ownedDialogs_;
    std::unique_ptr<KnownFolders> ownedFolders_;
    std::unique_ptr<ResourceStore> ownedResources_;
    std::unique_ptr<Shell> ownedShell_;
    std::unique_ptr<HttpClient> ownedHttp_;
    std::unique_ptr<varkunda::link::LinkEnvironment> ownedLinkEnvironment_;
    std::unique_ptr<SleepInhibitor> ownedSleepInhibitor_;
    SleepInhibitor* sleepInhibitor_ = nullptr;
    std::unique_ptr<ConsoleLog> console_;
    std::unique_ptr<EditorContext> context_;
    std::unique_ptr<EffectCatalogue> catalogue_;
    std::unique_ptr<PedalSession> session_;
    std::unique_ptr<ControlBinder> controls_;
    std::unique_ptr<EditHistory> editHistory_;

    std::unique_ptr<FirmwareUpgradeDialog> firmwareUpgradeDialog_;
    std::unique_ptr<ConsoleWindow> consoleWindow_;
    std::unique_ptr<EffectWindow> effectWindow_;
    std::unique_ptr<Updater> updater_;
    std::unique_ptr<NewVersionDialog> newVersionDialog_;

    std::unique_ptr<ConnectionCommands> connection_;
    std::unique_ptr<EffectCommands> effects_;
    std::unique_ptr<PresetCommands> presets_;
    std::unique_ptr<PresetLibraryCommands> presetLibrary_;
    std::unique_ptr<TuningCommands> tunings_;
    std::unique_ptr<FirmwareCommands> firmware_;
    std::unique_ptr<PreferenceCommands> preferences_;
    std::unique_ptr<UpdateCommands> update_;
    std::unique_ptr<ConsoleCommands> consoleCommands_;
    std::unique_ptr<BackupCommands> backups_;
    std::unique_ptr<MainWindow> mainWindow_;
    std::unique_ptr<Announcer> announcer_;
    std::unique_ptr<FocusKeeper> focusKeeper_;
    std::unique_ptr<SpokenEvents> spokenEvents_;
};
