/*
 * Builds the whole editor and tears it down again. Each service in EditorServices is used as given
 * or, when null, replaced by an owned Qt or system implementation kept in an owned member. The
 * constructor then creates the context, catalogue, session, controls and edit history, the
 * windows, the feature commands and the main window, each receiving references to objects made
 * before it, so the order of calls is also the order of dependency. Signal wiring for status
 * replies, accessibility and device arrivals comes once the objects it joins exist, and the
 * destructor resets members explicitly so views and commands go before what they reference.
 */
#include "app/EditorApplication.h"

#include <QApplication>
#include <QStyle>
#include <QStyleFactory>

#include "app/ConnectionCommands.h"
#include "backup/BackupCommands.h"
#include "app/MainWindow.h"
#include "app/SpokenEvents.h"
#include "console/ConsoleCommands.h"
#include "console/ConsoleWindow.h"
#include "core/BuiltinResources.h"
#include "core/ConsoleLog.h"
#include "core/EffectCatalogue.h"
#include "core/SettingsFiles.h"
#include "effects/EditHistory.h"
#include "effects/EffectCommands.h"
#include "effects/EffectWindow.h"
#include "firmware/FirmwareCommands.h"
#include "firmware/FirmwareUpgradeDialog.h"
#include "frontend/DoctorText.h"
#include "link/ConnectionDoctor.h"
#include "link/DeviceArrivalWatcher.h"
#include "link/QtLinkEnvironment.h"
#include "platform/QtDialogs.h"
#include "platform/QtHttpClient.h"
#include "platform/QtKnownFolders.h"
#include "platform/QtResourceStore.h"
#include "platform/QtShell.h"
#include "platform/SleepInhibitor.h"
#include "prefs/PreferenceCommands.h"
#include "protocol/StatusReply.h"
#include "presets/PresetCommands.h"
#include "presets/PresetLibraryCommands.h"
#include "session/PedalSession.h"
#include "tunings/TuningCommands.h"
#include "ui/AccessibleRoles.h"
#include "ui/Announcer.h"
#include "ui/ControlBinder.h"
#include "ui/FocusKeeper.h"
#include "ui/Styles.h"
#include "update/NewVersionDialog.h"
#include "update/UpdateCommands.h"
#include "update/UpdateServer.h"
#include "update/Updater.h"

namespace {
// The looks are style sheets over one base style, so they look alike on every platform.
void useFusionBaseStyle() {
    // Only a style that is not already Fusion is replaced, so an application already on Fusion
    // keeps its style object; the name comparison ignores case.
    if (QApplication::style()->name().compare(QStringLiteral("fusion"), Qt::CaseInsensitive) != 0)
        QApplication::setStyle(QStyleFactory::create(QStringLiteral("Fusion")));
}

// A given service is used without taking ownership, so the caller keeps it alive; otherwise a
// QtService is made and stored in owned, a member of the application, so the returned reference
// stays valid as long as the editor does.
template <typename Service, typename QtService>
Service& serviceOr(Service* given, std::unique_ptr<Service>& owned) {
    if (given) return *given;
    owned = std::make_unique<QtService>();
    return *owned;
}

// A window that is not the main one: closing it only hides it, and it never keeps the
// editor running.
void secondary(QWidget& window) { window.setAttribute(Qt::WA_QuitOnClose, false); }
}  // namespace

// The delegated constructor runs the whole start-up against *driver before this body takes
// ownership; moving the unique_ptr does not move the driver object, so references made to it stay
// valid.
EditorApplication::EditorApplication(std::unique_ptr<varkunda::link::D2xx> driver,
                                     EditorServices services)
    : EditorApplication(*driver, std::move(services)) {
    ownedDriver_ = std::move(driver);
}

EditorApplication::EditorApplication(varkunda::link::D2xx& driver, EditorServices services)
    : editorVersion_(services.editorVersion) {
    useFusionBaseStyle();
    InstallComboBoxAccessibility();
    // The order is needed: the session and doctor use context_ from createServices, the windows
    // and commands use the session, accessibility and status readers need those windows and
    // commands, and connectArrivals needs connection_.
    createServices(services);
    createSession(driver, services.linkEnvironment);
    connectDoctor(services.doctorSystem);
    // The saved look is in place before the windows are made, as every later window
    // gets it: a drop-down list made before a style sheet keeps the base style's
    // menu-like popup, whose rows are far wider than the list.
    ApplySavedStyle(*context_);
    createWindowsAndCommands();
    connectAccessibility();
    connectStatusReaders();
    startUp(services.checkVersionAtStart);
    connectArrivals(services.arrivals);
}

void EditorApplication::createServices(const EditorServices& services) {
    Dialogs& dialogs = serviceOr<Dialogs, QtDialogs>(services.dialogs, ownedDialogs_);
    KnownFolders& folders =
        serviceOr<KnownFolders, QtKnownFolders>(services.folders, ownedFolders_);
    ResourceStore& resources =
        serviceOr<ResourceStore, QtResourceStore>(services.resources, ownedResources_);
    Shell& shell = serviceOr<Shell, QtShell>(services.shell, ownedShell_);
    HttpClient& http = serviceOr<HttpClient, QtHttpClient>(services.http, ownedHttp_);
    // The sleep inhibitor comes from SystemSleepInhibitor rather than serviceOr; sleepInhibitor_
    // points at either the caller's object or the owned one, and the firmware dialog later gets it
    // by reference.
    sleepInhibitor_ = services.sleepInhibitor;
    if (!sleepInhibitor_) {
        ownedSleepInhibitor_ = SystemSleepInhibitor();
        sleepInhibitor_ = ownedSleepInhibitor_.get();
    }
    // The console log is made before the context because the context is built with a reference to
    // it.
    console_ = std::make_unique<ConsoleLog>();
    context_ =
        std::make_unique<EditorContext>(dialogs, folders, resources, shell, http, *console_);
    // value_or evaluates its argument first, so ConfiguredBaseAddress is called even when an
    // address was given; only its result is then unused.
    context_->updateServerAddress =
        services.updateServer.value_or(UpdateServer::ConfiguredBaseAddress());
}

void EditorApplication::createSession(varkunda::link::D2xx& driver,
                                      varkunda::link::LinkEnvironment* environment) {
    if (!environment) {
        ownedLinkEnvironment_ = std::make_unique<varkunda::link::QtLinkEnvironment>();
        environment = ownedLinkEnvironment_.get();
    }
    catalogue_ = std::make_unique<EffectCatalogue>(*context_);
    session_ = std::make_unique<PedalSession>(*context_, driver, *environment, *catalogue_);
    controls_ = std::make_unique<ControlBinder>(*session_);
    // The clock lambda copies the environment pointer; an owned environment is a member destroyed
    // only after the destructor body has reset editHistory_.
    editHistory_ = std::make_unique<EditHistory>(
        [environment] { return environment->now(); });
}

// The doctor names one cause with its fix; a system where all looks well, or where it
// cannot tell, gives nothing to say.
void EditorApplication::connectDoctor(const varkunda::link::DoctorSystem* system) {
    if (!system) return;
    // The DoctorSystem is copied into the lambda, so the caller's object is not needed afterwards;
    // each call diagnoses afresh.
    context_->diagnoseConnection = [system = *system] {
        const varkunda::link::ConnectionDiagnosis diagnosis = DiagnoseConnection(system);
        // Example: a diagnosis with cause AllFine or CannotTell yields an empty string, meaning
        // nothing to add; any other cause yields DoctorText's wording for it.
        if (diagnosis.cause == varkunda::link::ConnectionCause::AllFine ||
            diagnosis.cause == varkunda::link::ConnectionCause::CannotTell)
            return QString();
        return DoctorText(diagnosis);
    };
}

void EditorApplication::createWindowsAndCommands() {
    EditorContext& context = *context_;
    PedalSession& session = *session_;
    ControlBinder& controls = *controls_;
    firmwareUpgradeDialog_ =
        std::make_unique<FirmwareUpgradeDialog>(context, session, controls, *sleepInhibitor_);
    consoleWindow_ = std::make_unique<ConsoleWindow>(context, session);
    effectWindow_ =
        std::make_unique<EffectWindow>(context, session, *catalogue_, *editHistory_);
    // The edit history gets its target only once the effect window exists, and the destructor
    // clears it before that window goes.
    editHistory_->setTarget(effectWindow_.get());
    updater_ = std::make_unique<Updater>(context);
    newVersionDialog_ = std::make_unique<NewVersionDialog>(context, *updater_);
    // Four windows are marked secondary; the main window is left out, so under Qt's default
    // closing it still counts toward quitting.
    for (QWidget* window : {static_cast<QWidget*>(firmwareUpgradeDialog_.get()),
                            static_cast<QWidget*>(consoleWindow_.get()),
                            static_cast<QWidget*>(effectWindow_.get()),
                            static_cast<QWidget*>(newVersionDialog_.get())})
        secondary(*window);

    connection_ = std::make_unique<ConnectionCommands>(context, session, controls);
    // The geometry callback runs later; until mainWindow_ is assigned below it returns an empty
    // QRect.
    effects_ = std::make_unique<EffectCommands>(
        context, session, *effectWindow_, *editHistory_, controls,
        [this] { return mainWindow_ ? mainWindow_->frameGeometry() : QRect(); });
    presets_ = std::make_unique<PresetCommands>(context, session, *effectWindow_, controls);
    presetLibrary_ = std::make_unique<PresetLibraryCommands>(context, session, *effectWindow_,
                                                             *editHistory_, *presets_);
    tunings_ = std::make_unique<TuningCommands>(context, session, *effectWindow_, controls);
    firmware_ = std::make_unique<FirmwareCommands>(context, session, *effectWindow_,
                                                   *firmwareUpgradeDialog_, controls);
    preferences_ = std::make_unique<PreferenceCommands>(context, session, controls);
    update_ = std::make_unique<UpdateCommands>(context, *updater_, *newVersionDialog_,
                                               editorVersion_.value_or(GetAppVersionText()));
    consoleCommands_ = std::make_unique<ConsoleCommands>(*consoleWindow_, controls);
    backups_ = std::make_unique<BackupCommands>(context, session, *effectWindow_, controls);

    // The main window is made after all ten feature command objects because it takes them in this
    // list; the destructor resets it before any of them.
    mainWindow_ = std::make_unique<MainWindow>(
        context, session, controls,
        QList<FeatureCommands*>{connection_.get(), effects_.get(), presets_.get(),
                                presetLibrary_.get(), tunings_.get(),
                                firmware_.get(), preferences_.get(), update_.get(),
                                consoleCommands_.get(), backups_.get()});
    controls.setPedalValuesCheck([this] { return effectWindow_->holdsPedalValues(); });
    QObject::connect(mainWindow_.get(), &MainWindow::effectChosen, effects_.get(),
                     &EffectCommands::showChosenEffect);
}

// The readers of a status reply, in the order they read it: the effect window's
// settings, the pedal-wide menus, then the parameters.
void EditorApplication::connectStatusReaders() {
    // Qt calls the slots of one signal in the order they were connected, so these five connections
    // fix the reading order; moving one changes which reader sees the reply first.
    PedalSession* session = session_.get();
    QObject::connect(session, &PedalSession::statusReceived, effectWindow_.get(),
                     &EffectWindow::showPedalSettings);
    QObject::connect(session, &PedalSession::statusReceived, preferences_.get(),
                     [this](const varkunda::protocol::StatusReply& reply) { preferences_->showBypassStorage(reply); });
    QObject::connect(session, &PedalSession::statusReceived, tunings_.get(),
                     [this](const varkunda::protocol::StatusReply& reply) { tunings_->showPedalRange(reply); });
    QObject::connect(session, &PedalSession::statusReceived, preferences_.get(),
                     [this](const varkunda::protocol::StatusReply& reply) { preferences_->showMidiChannel(reply); });
    QObject::connect(session, &PedalSession::statusReceived, effectWindow_.get(),
                     &EffectWindow::showPedalParameters);
}

void EditorApplication::connectAccessibility() {
    announcer_ = std::make_unique<Announcer>();
    // Both helpers take the main window as home, so this step must follow
    // createWindowsAndCommands.
    announcer_->setHomeWindow(mainWindow_.get());
    focusKeeper_ = std::make_unique<FocusKeeper>(*session_);
    focusKeeper_->setHomeWindow(mainWindow_.get());
    spokenEvents_ =
        std::make_unique<SpokenEvents>(*session_, *editHistory_, *presets_, *announcer_);
    spokenEvents_->speakListChoices(*effectWindow_);
    QObject::connect(mainWindow_.get(), &MainWindow::focusStayed, announcer_.get(),
                     &Announcer::announce);
}

void EditorApplication::startUp(bool checkVersion) {
    // The maker folder is created before its product subfolder, and both before any settings are
    // loaded.
    CreateSettingsFolder(*context_, settings::kMakerFolder);
    CreateSettingsSubfolder(*context_, settings::kMakerFolder, settings::kProductFolder);
    update_->loadStartupSettings();
    // With checkVersion false only the version-check timer is stopped; the update settings are
    // still loaded.
    if (!checkVersion) update_->versionCheckTimer().stop();
    preferences_->loadStartupSettings();
    session_->findDevicesAtStartup();
    catalogue_->load();
    firmwareUpgradeDialog_->offerToFinishAtStart();
}

void EditorApplication::connectArrivals(varkunda::link::DeviceArrivalWatcher* arrivals) {
    // Without a watcher, plug-in and pull-out events never reach the connection commands.
    if (!arrivals) return;
    QObject::connect(arrivals, &varkunda::link::DeviceArrivalWatcher::devicesRemoved,
                     connection_.get(), &ConnectionCommands::devicesRemoved);
    QObject::connect(arrivals, &varkunda::link::DeviceArrivalWatcher::devicesArrived,
                     connection_.get(), &ConnectionCommands::devicesArrived);
}

// The views go before the session they show, and the session before the services.
EditorApplication::~EditorApplication() {
    // spokenEvents_ holds the session, edit history, presets and announcer, so it goes before all
    // of them.
    spokenEvents_.reset();
    focusKeeper_.reset();
    announcer_.reset();
    mainWindow_.reset();
    consoleCommands_.reset();
    backups_.reset();
    update_.reset();
    preferences_.reset();
    firmware_.reset();
    tunings_.reset();
    presetLibrary_.reset();
    presets_.reset();
    effects_.reset();
    connection_.reset();
    newVersionDialog_.reset();
    updater_.reset();
    // The target is cleared before effectWindow_ is reset, so the edit history holds no pointer to
    // a destroyed window.
    editHistory_->setTarget(nullptr);
    effectWindow_.reset();
    consoleWindow_.reset();
    firmwareUpgradeDialog_.reset();
    editHistory_.reset();
    controls_.reset();
    // Members not reset here are destroyed afterwards in reverse declaration order: catalogue_,
    // context_, console_, then the owned services and ownedDriver_, all after the session that
    // refers to them.
    session_.reset();
}

void EditorApplication::showMainWindow() { mainWindow_->show(); }
