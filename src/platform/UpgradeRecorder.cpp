/*
 * Records one firmware upgrade run around the bootloader client, in the order begin, hooks, the
 * upgrade itself, then end. begin sets up the journal entry, the sleep inhibition and the history
 * log. hooks wraps the front end's callbacks so the journal is written before the flash first
 * changes and after each confirmed page, and each step goes into the history. end notes the
 * result, removes the journal only on success, and lets the computer sleep again. The hook lambdas
 * capture `this`, so the recorder must outlive any upgrade that calls them. Failures of the
 * journal, history or inhibitor are reported through notice_ and do not stop the recorder.
 */
#include "platform/UpgradeRecorder.h"

#include <QCryptographicHash>

#include "frontend/BootloaderErrorText.h"
#include "platform/SleepInhibitor.h"
#include "platform/UpgradeHistory.h"

using varkunda::link::BootloaderClient;
using varkunda::link::BootloaderResult;
using varkunda::link::FirmwareUpgradeHooks;

UpgradeRecorder::UpgradeRecorder(const QString& appData, SleepInhibitor& inhibitor, Notice notice,
                                 Clock clock)
    : folder_(UpgradesFolder(appData)),
      inhibitor_(inhibitor),
      notice_(std::move(notice)),
      clock_(std::move(clock)),
      journal_(folder_) {}

UpgradeRecorder::~UpgradeRecorder() = default;

QString UpgradeRecorder::Sha256(std::span<const std::uint8_t> image) {
    const QByteArrayView bytes(reinterpret_cast<const char*>(image.data()),
                               static_cast<qsizetype>(image.size()));
    return QString::fromLatin1(QCryptographicHash::hash(bytes, QCryptographicHash::Sha256).toHex());
}

QDateTime UpgradeRecorder::now() const {
    // Every timestamp comes from the injected clock when one is set; otherwise the current local
    // time is used.
    return clock_ ? clock_() : QDateTime::currentDateTime();
}

std::optional<UpgradeJournalEntry> UpgradeRecorder::interrupted(const QString& serial) const {
    return journal_.find(serial);
}

bool UpgradeRecorder::resumes(const QString& serial, std::span<const std::uint8_t> image) const {
    const auto entry = journal_.find(serial);
    // Resumes only when the journal's digest matches this image's. Both are lower-case hex.
    return entry && entry->imageSha256 == Sha256(image);
}

void UpgradeRecorder::begin(const QString& serial, unsigned runningFirmware,
                            unsigned toFirmware, std::span<const std::uint8_t> image,
                            bool resume) {
    // Counters and the failure flag are reset, so one recorder can record runs one after another.
    chunksWritten_ = 0;
    chunkCount_ = BootloaderClient::ChunkCount(image);
    journalFailed_ = false;
    const QString sha = Sha256(image);
    const auto earlier = journal_.find(serial);
    // On a resume with a journal, the earlier entry is kept whole: its start time, firmware and
    // last confirmed page. Otherwise, including a resume with no journal found, a fresh entry
    // starts with no page confirmed.
    entry_ = resume && earlier ? *earlier
                               : UpgradeJournalEntry{.serial = serial,
                                                     .imageSha256 = sha,
                                                     .firmware = toFirmware,
                                                     .started = now(),
                                                     .lastPageConfirmed = std::nullopt};
    // Held until end resets sleep_. A later begin that replaces sleep_ releases the earlier hold
    // first.
    sleep_ = std::make_unique<SleepInhibition>(
        inhibitor_, QStringLiteral("A firmware upgrade is writing the pedal's flash"));
    if (!sleep_->held())
        notice_(QStringLiteral("The computer is not kept awake during the upgrade: %1")
                    .arg(sleep_->why()));
    QString error;
    history_ = UpgradeHistoryLog::Start(UpgradeHistoryFolder(folder_),
                                        {.serial = serial,
                                         .fromFirmware = runningFirmware,
                                         .toFirmware = toFirmware,
                                         .imageSha256 = sha,
                                         .resume = resume},
                                        now(), error);
    // Without a history, note() does nothing for the rest of the run.
    if (!history_) notice_(QStringLiteral("The upgrade history was not written: %1").arg(error));
    // The earlier run's start time becomes the history's first step line.
    if (resume && earlier)
        note(QStringLiteral("Finishing the upgrade started %1")
                 .arg(earlier->started.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"))));
}

void UpgradeRecorder::note(const QString& text) {
    if (history_) history_->step(text, now());
}

void UpgradeRecorder::writeJournal() {
    // After one failure the journal is not tried again in this run, so the notice appears only
    // once.
    if (journalFailed_) return;
    QString error;
    if (journal_.write(entry_, &error)) return;
    journalFailed_ = true;
    notice_(QStringLiteral("The upgrade journal was not written (%1): an interrupted run could "
                           "not be finished later")
                .arg(error));
}

void UpgradeRecorder::pageConfirmed(std::size_t page) {
    // Each confirmed page replaces the whole journal file with the new last page.
    entry_.lastPageConfirmed = page;
    writeJournal();
}

FirmwareUpgradeHooks UpgradeRecorder::hooks(FirmwareUpgradeHooks frontEnd) {
    // The copy keeps the front end's other hooks. The four wrapped hooks do the recorder's work
    // first and then call the front end's hook when it is set.
    FirmwareUpgradeHooks hooks = frontEnd;
    hooks.stepStarted = [this, frontEnd](const std::string& step) {
        note(QStringLiteral("Step: ") + QString::fromStdString(step));
        if (frontEnd.stepStarted) frontEnd.stepStarted(step);
    };
    hooks.beforeFlashChanges = [this, frontEnd] {
        // The journal is written before the flash first changes, so a run cut off after that point
        // leaves a journal that find and resumes can see.
        writeJournal();
        if (frontEnd.beforeFlashChanges) frontEnd.beforeFlashChanges();
    };
    hooks.chunkWritten = [this, frontEnd](std::size_t chunk) {
        // Counted here and reported in end.
        ++chunksWritten_;
        if (frontEnd.chunkWritten) frontEnd.chunkWritten(chunk);
    };
    hooks.pageConfirmed = [this, frontEnd](std::size_t page) {
        pageConfirmed(page);
        if (frontEnd.pageConfirmed) frontEnd.pageConfirmed(page);
    };
    return hooks;
}

void UpgradeRecorder::end(const BootloaderResult& result) {
    note(QStringLiteral("Chunks written: %1 of %2").arg(chunksWritten_).arg(chunkCount_));
    // A result that tests true is an error. The journal is then left in place so a later run can
    // resume.
    if (result) {
        note(QStringLiteral("Result: failed: ") +
             QString::fromStdString(BootloaderErrorText(*result)));
    } else {
        // Removed only on success, by the entry's serial. On a resume that is the earlier entry's
        // serial.
        journal_.remove(entry_.serial);
        note(QStringLiteral("Result: done, the pedal took the start command"));
    }
    // Lets the computer sleep again. history_ is kept, so historyPath still names this run's file.
    sleep_.reset();
}

// Empty when no history file was created.
QString UpgradeRecorder::historyPath() const { return history_ ? history_->path() : QString(); }
