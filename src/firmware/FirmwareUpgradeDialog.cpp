#include "firmware/FirmwareUpgradeDialog.h"

#include <QCloseEvent>
#include <QComboBox>
#include <QGuiApplication>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QScreen>
#include <span>

#include "core/ConsoleLog.h"
#include "core/EditorContext.h"
#include "frontend/BootloaderErrorText.h"
#include "platform/BuiltinFirmware.h"
#include "platform/Dialogs.h"
#include "session/PedalSession.h"
#include "ui/ControlBinder.h"

namespace {

using namespace std::chrono_literals;

constexpr auto kBeforeCompletionPause = 10ms;
// "Firmware_" and the number.
constexpr qsizetype kFirmwareNamePrefixLength = 9;

}  // namespace

FirmwareUpgradeDialog::FirmwareUpgradeDialog(EditorContext& context, PedalSession& session,
                                             ControlBinder& controls, QWidget* parent)
    : QWidget(parent, Qt::Window), context_(context), session_(session) {
    setWindowTitle(QStringLiteral("Firmware Upgrade"));
    setWindowFlags(Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                   Qt::WindowSystemMenuHint | Qt::WindowMinimizeButtonHint |
                   Qt::WindowCloseButtonHint | Qt::MSWindowsFixedSizeDialogHint);
    setFixedSize(196, 140);
    if (const QScreen* screen = QGuiApplication::primaryScreen()) {
        QRect place(QPoint(), size());
        place.moveCenter(screen->availableGeometry().center());
        move(place.topLeft());
    }

    firmwareList_ = new QComboBox(this);
    firmwareList_->setObjectName(QStringLiteral("firmwareList"));
    firmwareList_->setGeometry(8, 8, 179, 32);
    firmwareList_->addItems({QStringLiteral("Firmware_12"), QStringLiteral("Firmware_13")});
    firmwareList_->setCurrentIndex(-1);
    // The list has no caption of its own in the window; screen readers take its name
    // from a label tied to it (on Linux Qt names a list after its entry otherwise).
    auto* caption = new QLabel(QStringLiteral("Firmware"), this);
    caption->hide();
    caption->setBuddy(firmwareList_);
    firmwareList_->setAccessibleName(caption->text());
    connect(firmwareList_, &QComboBox::currentIndexChanged, this,
            &FirmwareUpgradeDialog::firmwareChosen);

    upgradeButton_ = new QPushButton(QStringLiteral("Upgrade Firmware"), this);
    upgradeButton_->setGeometry(8, 48, 179, 33);
    connect(upgradeButton_, &QPushButton::clicked, this, &FirmwareUpgradeDialog::upgradeFirmware);

    progress_ = new QProgressBar(this);
    progress_->setGeometry(8, 94, 179, 35);
    progress_->setTextVisible(false);
    progress_->setValue(0);

    controls.bind(Control::UpgradeFirmware, upgradeButton_);
    // A run that ended with the pedal gone leaves no bar half full.
    connect(&session_, &PedalSession::unlinked, this, [this] { progress_->setValue(0); });
}

void FirmwareUpgradeDialog::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    firmwareList_->setCurrentIndex(firmwareList_->count() - 1);
}

// A run in progress keeps the window.
void FirmwareUpgradeDialog::closeEvent(QCloseEvent* event) {
    if (session_.state() == PedalSession::State::Upgrading) {
        event->ignore();
        return;
    }
    QWidget::closeEvent(event);
}

void FirmwareUpgradeDialog::firmwareChosen() {
    selectedName_ = firmwareList_->currentText();
    const qsizetype length = selectedName_.size();
    if (length >= 10 && length <= 12) {
        bool isNumber = false;
        const int number = selectedName_.mid(kFirmwareNamePrefixLength).toInt(&isNumber);
        if (isNumber) selectedNumber_ = number;
    }
    context_.console.print(QStringLiteral("Firmware Version(DEC): ") +
                           QString::number(selectedNumber_));
    context_.console.print(selectedName_);
}

// The write fills the first half of the bar, the read-back the second: both take about
// as long.
void FirmwareUpgradeDialog::showProgress(std::size_t done, std::size_t total) {
    progress_->setMaximum(static_cast<int>(2 * total));
    progress_->setValue(static_cast<int>(done));
}

// Going back to an older firmware than the pedal reported before its bootloader is the
// player's choice, asked with No as the default. A pedal found in its bootloader
// reported nothing: then nothing is asked.
bool FirmwareUpgradeDialog::downgradeAccepted() {
    const unsigned running = session_.identity().firmware();
    if (running == 0 || static_cast<unsigned>(selectedNumber_) >= running) return true;
    return context_.dialogs.askYesNoDefaultNo(
               QStringLiteral("The pedal runs firmware %1; %2 is older. Write the older "
                              "firmware all the same?")
                   .arg(running)
                   .arg(selectedName_)) == Dialogs::Answer::Yes;
}

void FirmwareUpgradeDialog::upgradeFirmware() {
    if (session_.state() != PedalSession::State::BootloaderConnected) return;
    const BuiltinFirmware firmware = LoadBuiltinFirmware(context_.resources, selectedName_);
    if (!firmware.image) {
        context_.console.print(firmware.refusal);
        context_.dialogs.showMessage(firmware.refusal);
        return;
    }
    // The pedal may have gone while the question was open.
    if (!downgradeAccepted() || session_.state() != PedalSession::State::BootloaderConnected)
        return;
    const QByteArray& image = *firmware.image;
    context_.console.print(QStringLiteral("Firmware num of bytes: ") +
                           QString::number(image.size()));
    const std::span<const std::uint8_t> bytes(reinterpret_cast<const std::uint8_t*>(image.data()),
                                              static_cast<std::size_t>(image.size()));
    varkunda::link::FirmwareUpgradeHooks hooks;
    hooks.written = [this](std::size_t done, std::size_t total) { showProgress(done, total); };
    hooks.verified = [this](std::size_t done, std::size_t total) {
        showProgress(total + done, total);
    };
    // Complete only once the bootloader has taken Go: a refused start is a failure.
    hooks.beforeGo = [this] { session_.pause(kBeforeCompletionPause); };

    firmwareList_->setEnabled(false);  // the image chosen is the image written
    const auto result =
        session_.runFirmwareUpgrade(bytes, static_cast<unsigned>(selectedNumber_), hooks);
    firmwareList_->setEnabled(true);
    if (result) {
        progress_->setValue(0);
        // A pedal that went away has had its own message, with the way back.
        if (session_.isLinked()) {
            const QString text =
                QStringLiteral("Firmware upgrade failed: ") +
                QString::fromStdString(BootloaderErrorText(*result)) +
                QStringLiteral(
                    " The pedal stays in its bootloader; click Upgrade Firmware to start "
                    "again from the erase.");
            context_.console.print(text);
            context_.dialogs.showMessage(text);
        }
        session_.endUpgradeRun();
        return;
    }
    context_.dialogs.showMessage(
        QStringLiteral("Firmware Upgrade Complete, device will now restart"));
    progress_->setValue(0);
    hide();
    session_.endUpgradeRun();
}
