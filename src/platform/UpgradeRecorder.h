#pragma once

#include <QDateTime>
#include <QString>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <span>

#include "link/FirmwareUpgrade.h"
#include "platform/UpgradeJournal.h"

class SleepInhibition;
class SleepInhibitor;
class UpgradeHistoryLog;

// What the editor and the command-line tool keep around one firmware upgrade run: the
// computer kept awake from the run's start to its end, the journal written before the
// flash first changes and removed once the pedal took Go, the run's history file with
// each step, and the count of chunks written.
class UpgradeRecorder {
  public:
    using Notice = std::function<void(const QString& text)>;
    using Clock = std::function<QDateTime()>;

    // `notice` hears what the player may want to know but does not stop the run (no
    // sleep inhibitor, a record that could not be written).
    UpgradeRecorder(const QString& appData, SleepInhibitor& inhibitor, Notice notice,
                    Clock clock = {});
    ~UpgradeRecorder();
    UpgradeRecorder(const UpgradeRecorder&) = delete;
    UpgradeRecorder& operator=(const UpgradeRecorder&) = delete;

    // The journal of an interrupted run on the pedal with this serial number.
    std::optional<UpgradeJournalEntry> interrupted(const QString& serial) const;
    // Whether that run wrote this very image, so the next run may finish it.
    bool resumes(const QString& serial, std::span<const std::uint8_t> image) const;

    // The run starts: sleep held, history file begun. `runningFirmware` 0 when unknown.
    void begin(const QString& serial, unsigned runningFirmware, unsigned toFirmware,
               std::span<const std::uint8_t> image, bool resume);
    // The front end's hooks with the records' own around them.
    varkunda::link::FirmwareUpgradeHooks hooks(varkunda::link::FirmwareUpgradeHooks frontEnd);
    // A line of its own in the history.
    void note(const QString& text);
    // The run's outcome: journal removed on success, sleep released, history closed.
    void end(const varkunda::link::BootloaderResult& result);

    std::size_t chunksWritten() const { return chunksWritten_; }
    std::size_t chunkCount() const { return chunkCount_; }
    // Empty when no history file could be written.
    QString historyPath() const;
    QString journalFolder() const { return folder_; }

    static QString Sha256(std::span<const std::uint8_t> image);

  private:
    QDateTime now() const;
    void writeJournal();
    void pageConfirmed(std::size_t page);

    QString folder_;
    SleepInhibitor& inhibitor_;
    Notice notice_;
    Clock clock_;
    UpgradeJournal journal_;
    UpgradeJournalEntry entry_;
    std::unique_ptr<SleepInhibition> sleep_;
    std::unique_ptr<UpgradeHistoryLog> history_;
    std::size_t chunksWritten_ = 0;
    std::size_t chunkCount_ = 0;
    bool journalFailed_ = false;
};
