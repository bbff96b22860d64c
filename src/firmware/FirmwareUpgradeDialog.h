#pragma once

#include <QString>
#include <QWidget>
#include <cstddef>
#include <memory>
#include <optional>

#include "link/BootloaderClient.h"
#include "platform/UpgradeJournal.h"

class ControlBinder;
class PedalSession;
class QComboBox;
class QLabel;
class QProgressBar;
class QPushButton;
class SleepInhibitor;
class UpgradeRecorder;
struct EditorContext;

// The Firmware Upgrade window: choosing a built-in firmware image and writing it
// through the pedal's bootloader. Created hidden at start-up, centred on the screen.
// Each run is recorded (journal, history) and keeps the computer awake; a pedal whose
// run was interrupted is offered the rest of it when its bootloader is connected again.
class FirmwareUpgradeDialog : public QWidget {
    Q_OBJECT

public:
    FirmwareUpgradeDialog(EditorContext& context, PedalSession& session, ControlBinder& controls,
                          SleepInhibitor& sleepInhibitor, QWidget* parent = nullptr);
    ~FirmwareUpgradeDialog() override;

    const QString& selectedFirmwareName() const { return selectedName_; }
    int selectedFirmwareNumber() const { return selectedNumber_; }

    // Writes the chosen built-in image once it proved to be the one built in; asks first
    // only when it is older than the firmware the pedal reported. Any failure stops the
    // run with one message; the pedal then stays in its bootloader and the next click on
    // the same image finishes the run, keeping the pages already right.
    void upgradeFirmware();
    // The bootloader of a pedal with an interrupted run is connected: asks, then finishes
    // that run with its image.
    void offerToFinish();
    // At start-up: an interrupted run recorded for any pedal is told, and Yes ticks
    // Upgrade Mode so that the next Link reaches the pedal's bootloader.
    void offerToFinishAtStart();

protected:
    void showEvent(QShowEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    void firmwareChosen();
    bool downgradeAccepted();
    void showProgress(std::size_t done, std::size_t total);
    void showWriting(bool writing);
    void reportRun(const std::optional<varkunda::link::BootloaderError>& result);
    // The interrupted run of the connected pedal, when its image is one built in.
    std::optional<UpgradeJournalEntry> finishableRun() const;
    void sessionStateChanged();

    EditorContext& context_;
    PedalSession& session_;
    QComboBox* firmwareList_ = nullptr;
    QPushButton* upgradeButton_ = nullptr;
    QProgressBar* progress_ = nullptr;
    QLabel* writingNotice_ = nullptr;
    std::unique_ptr<UpgradeRecorder> recorder_;
    QString selectedName_;
    int selectedNumber_ = 0;
    bool wasUpgrading_ = false;
    int runsStarted_ = 0;
    bool finishAccepted_ = false;
};
