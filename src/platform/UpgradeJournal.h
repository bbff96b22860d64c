#pragma once

#include <QDateTime>
#include <QList>
#include <QString>
#include <cstddef>
#include <optional>

// What a firmware upgrade that has begun to change a pedal's flash leaves behind until
// the pedal took Go: enough to finish the run with the same image on the next one.
struct UpgradeJournalEntry {
    QString serial;       // the bridge's serial number: the pedal
    QString imageSha256;  // lower-case hex
    unsigned firmware = 0;
    QDateTime started;
    std::optional<std::size_t> lastPageConfirmed;  // the last 1 KB page read back right
};

// One journal file per pedal, "<serial>.journal" in `folder`, each replaced whole.
class UpgradeJournal {
  public:
    explicit UpgradeJournal(QString folder);

    // The journal of the pedal with this serial number; nothing when there is none or it
    // cannot be read as one.
    std::optional<UpgradeJournalEntry> find(const QString& serial) const;
    QList<UpgradeJournalEntry> all() const;
    bool write(const UpgradeJournalEntry& entry, QString* error = nullptr) const;
    void remove(const QString& serial) const;
    QString pathFor(const QString& serial) const;

    static QByteArray Text(const UpgradeJournalEntry& entry);
    static std::optional<UpgradeJournalEntry> Parse(const QByteArray& text);

  private:
    QString folder_;
};

// "<app data>/Upgrades": journals, and the history under it.
QString UpgradesFolder(const QString& appData);
