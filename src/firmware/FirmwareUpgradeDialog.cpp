#include "firmware/FirmwareUpgradeDialog.h"

#include <QCloseEvent>
#include <QComboBox>
#include <QGuiApplication>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QScreen>
#include <QTimer>
#include <span>

#include "core/ConsoleLog.h"
#include "core/EditorContext.h"
#include "frontend/BootloaderErrorText.h"
#include "platform/BuiltinFirmware.h"
#include "platform/Dialogs.h"
#include "platform/KnownFolders.h"
#include "platform/SleepInhibitor.h"
#include "platform/UpgradeRecorder.h"
#include "session/PedalSession.h"
#include "ui/ControlBinder.h"

namespace {

using namespace std::chrono_literals;

constexpr auto kBeforeCompletionPause = 10ms;
// "Firmware_" and the number.
constexpr qsizetype kFirmwareNamePrefixLength = 9;

const QString kWritingNotice = QStringLiteral("Do not unplug the pedal or close the editor");

QString FirmwareName(unsigned number) { return QStringLiteral("Firmware_%1").arg(number); }

QString TimeText(const QDateTime& time) {
    return time.toString(QStringLiteral("yyyy-MM-dd HH:mm"));
}

std::span<const std::uint8_t> BytesOf(const QByteArray& image) {
    return {reinterpret_cast<const std::uint8_t*>(image.data()),
            static_cast<std::size_t>(image.size())};
}

}  // namespace

FirmwareUpgradeDialog::FirmwareUpgradeDialog(EditorContext& context, PedalSession& session,
                                             ControlBinder& controls,
                                             SleepInhibitor& sleepInhibitor, QWidget* parent)
    : QWidget(parent, Qt::Window),
      context_(context),
      session_(session),
      recorder_(std::make_unique<UpgradeRecorder>(
          context.folders.appData(), sleepInhibitor,
          [&console = context.console](const QString& text) { console.print(text); })) {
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

    // Stands in the list's place while the flash is written (the list cannot be used
    // then): the window keeps its size.
    writingNotice_ = new QLabel(kWritingNotice, this);
    writingNotice_->setObjectName(QStringLiteral("writingNotice"));
    writingNotice_->setGeometry(8, 4, 179, 40);
    writingNotice_->setWordWrap(true);
    writingNotice_->setAlignment(Qt::AlignCenter);
    QFont bold = writingNotice_->font();
    bold.setBold(true);
    writingNotice_->setFont(bold);
    writingNotice_->hide();

    controls.bind(Control::UpgradeFirmware, upgradeButton_);
    // A run that ended with the pedal gone leaves no bar half full.
    connect(&session_, &PedalSession::unlinked, this, [this] { progress_->setValue(0); });
    connect(&session_, &PedalSession::stateChanged, this,
            &FirmwareUpgradeDialog::sessionStateChanged);
}

FirmwareUpgradeDialog::~FirmwareUpgradeDialog() = default;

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

void FirmwareUpgradeDialog::showWriting(bool writing) {
    firmwareList_->setVisible(!writing);
    writingNotice_->setVisible(writing);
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
    const auto bytes = BytesOf(image);
    varkunda::link::FirmwareUpgradeHooks hooks;
    hooks.written = [this](std::size_t done, std::size_t total) { showProgress(done, total); };
    hooks.verified = [this](std::size_t done, std::size_t total) {
        showProgress(total + done, total);
    };
    // Complete only once the bootloader has taken Go: a refused start is a failure.
    hooks.beforeGo = [this] { session_.pause(kBeforeCompletionPause); };

    const QString serial = session_.identity().serial;
    const bool resume = recorder_->resumes(serial, bytes);
    if (resume)
        context_.console.print(
            QStringLiteral("Finishing the interrupted upgrade: pages already right are kept"));
    const auto number = static_cast<unsigned>(selectedNumber_);
    firmwareList_->setEnabled(false);  // the image chosen is the image written
    showWriting(true);
    recorder_->begin(serial, session_.identity().firmware(), number, bytes, resume);
    const auto result = session_.runFirmwareUpgrade(
        bytes, number, recorder_->hooks(hooks),
        resume ? PedalSession::UpgradeRun::Resume : PedalSession::UpgradeRun::Whole);
    recorder_->end(result);
    showWriting(false);
    firmwareList_->setEnabled(true);
    reportRun(result);
}

void FirmwareUpgradeDialog::reportRun(const std::optional<varkunda::link::BootloaderError>& result) {
    if (!recorder_->historyPath().isEmpty())
        context_.console.print(QStringLiteral("Upgrade history: ") + recorder_->historyPath());
    context_.console.print(QStringLiteral("chunks written: %1 of %2")
                               .arg(recorder_->chunksWritten())
                               .arg(recorder_->chunkCount()));
    if (result) {
        progress_->setValue(0);
        // A pedal that went away has had its own message, with the way back.
        if (session_.isLinked()) {
            const QString text =
                QStringLiteral("Firmware upgrade failed: ") +
                QString::fromStdString(BootloaderErrorText(*result)) +
                QStringLiteral(
                    " The pedal stays in its bootloader; click Upgrade Firmware to finish the "
                    "upgrade, keeping the pages already written.");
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

std::optional<UpgradeJournalEntry> FirmwareUpgradeDialog::finishableRun() const {
    const auto entry = recorder_->interrupted(session_.identity().serial);
    if (!entry) return std::nullopt;
    const BuiltinFirmware firmware = LoadBuiltinFirmware(context_.resources,
                                                         FirmwareName(entry->firmware));
    if (!firmware.image || !recorder_->resumes(entry->serial, BytesOf(*firmware.image))) {
        context_.console.print(
            QStringLiteral("The interrupted upgrade of this pedal wrote an image this editor "
                           "does not hold; a new upgrade writes the whole image"));
        return std::nullopt;
    }
    return entry;
}

// Reached from the bootloader's handshake (a Link, or Upgrade Mode), not from the end of
// a run that failed: that run's own message says what to do. Asked once the handshake's
// own message is out, unless a run started in between.
void FirmwareUpgradeDialog::sessionStateChanged() {
    const bool upgrading = session_.state() == PedalSession::State::Upgrading;
    const bool fromRun = wasUpgrading_;
    wasUpgrading_ = upgrading;
    if (upgrading) ++runsStarted_;
    if (fromRun || session_.state() != PedalSession::State::BootloaderConnected) return;
    if (!recorder_->interrupted(session_.identity().serial)) {
        finishAccepted_ = false;
        return;
    }
    QTimer::singleShot(0, this, [this, runs = runsStarted_] {
        if (runs == runsStarted_) offerToFinish();
    });
}

void FirmwareUpgradeDialog::offerToFinish() {
    if (session_.state() != PedalSession::State::BootloaderConnected) return;
    const bool acceptedAtStart = std::exchange(finishAccepted_, false);
    const auto run = finishableRun();
    if (!run) return;
    const bool accepted =
        acceptedAtStart ||
        context_.dialogs.askYesNo(
            QStringLiteral("The upgrade of this pedal to firmware %1, started %2, did not "
                           "finish. Finish it now? Only what differs from the image is written.")
                .arg(run->firmware)
                .arg(TimeText(run->started))) == Dialogs::Answer::Yes;
    if (!accepted || session_.state() != PedalSession::State::BootloaderConnected) return;
    show();
    firmwareList_->setCurrentText(FirmwareName(run->firmware));
    upgradeFirmware();
}

// The runs recorded when the editor starts; asked once the main window is up, unless
// the pedal's bootloader was reached in between.
void FirmwareUpgradeDialog::offerToFinishAtStart() {
    const QList<UpgradeJournalEntry> runs = UpgradeJournal(recorder_->journalFolder()).all();
    if (runs.isEmpty()) return;
    QTimer::singleShot(0, this, [this, run = runs.first()] {
        if (session_.inBootloader()) return;
        const QString question =
            QStringLiteral("The upgrade of the pedal %1 to firmware %2, started %3, did not "
                           "finish; the pedal waits in its bootloader. Finish it now? Then hold "
                           "the pedal's SHIFT button while you plug it in and choose Connection > "
                           "Link: only what differs from the image is written.")
                .arg(run.serial)
                .arg(run.firmware)
                .arg(TimeText(run.started));
        if (context_.dialogs.askYesNo(question) != Dialogs::Answer::Yes) return;
        finishAccepted_ = true;
        if (!session_.isLinked()) session_.armBootloaderLink(true);
    });
}
