#pragma once

#include <QObject>
#include <QString>
#include <chrono>
#include <functional>
#include <optional>
#include <string>

#include "core/LastFolder.h"
#include "ui/CommandPlaces.h"

class ControlBinder;
class EffectSettings;
class FirmwareUpgradeDialog;
class PedalSession;
class QAction;
class UpgradeHistoryWindow;
struct EditorContext;

// What reaches into the pedal's memory: the effect algorithm (the main window's Upload
// Selected and File > Load Effect From File), the firmware (Firmware Upgrade > Upgrade
// Mode and Start Firmware Upgrade) and the settings (Erase Settings).
class FirmwareCommands : public QObject, public FeatureCommands {
    Q_OBJECT

public:
    FirmwareCommands(EditorContext& context, PedalSession& session, EffectSettings& effects,
                     FirmwareUpgradeDialog& upgradeDialog, ControlBinder& controls,
                     QObject* parent = nullptr);

    QList<MenuEntry> menuEntries() const override;
    QList<ButtonEntry> buttonEntries() const override;

    // Asks, then uploads the selected effect's built-in image; a pedal that answered is
    // read again.
    void uploadSelected();
    // Asks for a .dat file, checks it, asks, then uploads it as it is.
    void uploadFromFile();
    // Ticking arms the legacy way (the next Link connects to the bootloader) or, with a
    // linked pedal on firmware 9 or newer, asks and then sends the pedal into its
    // bootloader. Unticking only unticks.
    void toggleUpgradeMode();
    void startFirmwareUpgrade();
    // Info > Upgrade History: the recorded upgrade runs and their logs.
    void showUpgradeHistory();
    // One question; with its box ticked the pedal's current parameters are first saved
    // as a dated preset, and nothing is erased unless they were or, when they cannot be
    // read, the player agrees to erase without them.
    void eraseSettings();

private:
    enum class UploadKind { BuiltIn, File };

    void enterBootloader();
    void showUpgradeMode();
    // One algorithm upload after the question: bypass and its pause, reports on, the
    // message `prepareMessage` gives (nothing sent when it gives none), a file's with the
    // console line of each read and a progress bar,
    // and the bounded wait for the answer. True when the pedal answered.
    bool runAlgorithmUpload(std::chrono::milliseconds bypassPause,
                            const std::function<std::optional<std::string>()>& prepareMessage,
                            UploadKind kind);
    // The selected effect's image as hex text, with the console lines that go with it.
    std::optional<std::string> selectedAlgorithmMessage();
    // `agreedWithoutBackup`: the values could not be read and the player said to erase.
    bool backUpBeforeErase(bool& agreedWithoutBackup);
    void showStatus(const QString& text);
    void log(const QString& text);

    EditorContext& context_;
    PedalSession& session_;
    EffectSettings& effects_;
    FirmwareUpgradeDialog& upgradeDialog_;
    // Where the open dialog for algorithm files starts: the folder of the last file chosen.
    LastFolder algorithmFolder_;
    QAction* uploadSelected_ = nullptr;
    QAction* loadFromFile_ = nullptr;
    QAction* upgradeMode_ = nullptr;
    QAction* startUpgrade_ = nullptr;
    QAction* eraseSettings_ = nullptr;
    QAction* upgradeHistory_ = nullptr;
    UpgradeHistoryWindow* historyWindow_ = nullptr;
};
