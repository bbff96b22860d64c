#pragma once

#include <QString>
#include <QWidget>
#include <cstddef>

class ControlBinder;
class PedalSession;
class QComboBox;
class QLabel;
class QProgressBar;
class QPushButton;
struct EditorContext;

// The Firmware Upgrade window: choosing a built-in firmware image and writing it
// through the pedal's bootloader. Created hidden at start-up, centred on the screen.
class FirmwareUpgradeDialog : public QWidget {
    Q_OBJECT

public:
    FirmwareUpgradeDialog(EditorContext& context, PedalSession& session, ControlBinder& controls,
                          QWidget* parent = nullptr);

    const QString& selectedFirmwareName() const { return selectedName_; }
    int selectedFirmwareNumber() const { return selectedNumber_; }

    // Writes the chosen built-in image once it proved to be the one built in; asks first
    // only when it is older than the firmware the pedal reported. Any failure stops the
    // run with one message; the pedal then stays in its bootloader and a click starts
    // again from the erase.
    void upgradeFirmware();

protected:
    void showEvent(QShowEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    void firmwareChosen();
    bool downgradeAccepted();
    void showProgress(std::size_t done, std::size_t total);

    EditorContext& context_;
    PedalSession& session_;
    QComboBox* firmwareList_ = nullptr;
    QPushButton* upgradeButton_ = nullptr;
    QProgressBar* progress_ = nullptr;
    QString selectedName_;
    int selectedNumber_ = 0;
};
