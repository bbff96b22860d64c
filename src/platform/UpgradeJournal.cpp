/*
 * Keeps one small text file per pedal for an upgrade in progress. Text writes an entry as "key:
 * value" lines, and Parse reads them back in any order, ignoring unknown keys. find, all, write
 * and remove locate a file from its serial through pathFor. write replaces the file whole through
 * ReplaceFile. find accepts a file only when its serial line equals the serial asked for, because
 * different serials can map to the same file name.
 */
#include "platform/UpgradeJournal.h"

#include <QDir>
#include <QFile>
#include <QRegularExpression>

#include "platform/FileWrites.h"

namespace {

const QString kSuffix = QStringLiteral(".journal");

// A serial number as a file name: letters, digits, '-' and '_' only.
QString FileStem(const QString& serial) {
    // Example: "AB 12/3" becomes "AB_12_3", and an empty serial becomes "_".
    QString stem = serial;
    stem.replace(QRegularExpression(QStringLiteral("[^A-Za-z0-9_-]")), QStringLiteral("_"));
    return stem.isEmpty() ? QStringLiteral("_") : stem;
}

}  // namespace

QString UpgradesFolder(const QString& appData) {
    return QDir(appData).filePath(QStringLiteral("Upgrades"));
}

UpgradeJournal::UpgradeJournal(QString folder) : folder_(std::move(folder)) {}

QString UpgradeJournal::pathFor(const QString& serial) const {
    return QDir(folder_).filePath(FileStem(serial) + kSuffix);
}

QByteArray UpgradeJournal::Text(const UpgradeJournalEntry& entry) {
    QString text;
    text += QStringLiteral("serial: %1\n").arg(entry.serial);
    text += QStringLiteral("image sha-256: %1\n").arg(entry.imageSha256);
    text += QStringLiteral("firmware: %1\n").arg(entry.firmware);
    // ISO format, so Parse reads it back with the same format.
    text += QStringLiteral("started: %1\n").arg(entry.started.toString(Qt::ISODate));
    // "none" when no page has been confirmed yet, which Parse leaves as no value.
    text += QStringLiteral("last page confirmed: %1\n")
                .arg(entry.lastPageConfirmed ? QString::number(*entry.lastPageConfirmed)
                                             : QStringLiteral("none"));
    return text.toUtf8();
}

std::optional<UpgradeJournalEntry> UpgradeJournal::Parse(const QByteArray& text) {
    UpgradeJournalEntry entry;
    bool firmwareRead = false;
    // Empty lines are skipped, but any other line without ": " rejects the whole text.
    for (const QString& line : QString::fromUtf8(text).split(u'\n', Qt::SkipEmptyParts)) {
        const qsizetype colon = line.indexOf(QStringLiteral(": "));
        if (colon < 0) return std::nullopt;
        const QString key = line.left(colon);
        // Trimming also drops a trailing '\r' left by CRLF line ends.
        const QString value = line.mid(colon + 2).trimmed();
        if (key == QLatin1String("serial")) {
            entry.serial = value;
        } else if (key == QLatin1String("image sha-256")) {
            // Lowered, so an upper-case digest still passes the check below and compares equal
            // with Sha256's lower-case hex.
            entry.imageSha256 = value.toLower();
        } else if (key == QLatin1String("firmware")) {
            entry.firmware = value.toUInt(&firmwareRead);
        } else if (key == QLatin1String("started")) {
            entry.started = QDateTime::fromString(value, Qt::ISODate);
        } else if (key == QLatin1String("last page confirmed") && value != QLatin1String("none")) {
            bool isNumber = false;
            const std::size_t page = value.toULongLong(&isNumber);
            if (isNumber) entry.lastPageConfirmed = page;
        }
    }
    static const QRegularExpression sha256(QStringLiteral("^[0-9a-f]{64}$"));
    // A serial, a readable firmware number and a 64-digit lower-case hex digest are required. A
    // missing or unreadable start time is not.
    if (entry.serial.isEmpty() || !firmwareRead || !sha256.match(entry.imageSha256).hasMatch())
        return std::nullopt;
    return entry;
}

std::optional<UpgradeJournalEntry> UpgradeJournal::find(const QString& serial) const {
    QFile file(pathFor(serial));
    if (!file.open(QIODevice::ReadOnly)) return std::nullopt;
    // Only the file's first 4096 bytes are parsed.
    auto entry = Parse(file.read(4096));
    // Example: serials "A/1" and "A_1" share "A_1.journal". If that file holds "A_1", looking up
    // "A/1" gives nothing.
    if (entry && entry->serial != serial) return std::nullopt;
    return entry;
}

QList<UpgradeJournalEntry> UpgradeJournal::all() const {
    QList<UpgradeJournalEntry> entries;
    const QDir folder(folder_);
    for (const QString& name :
         folder.entryList({QStringLiteral("*") + kSuffix}, QDir::Files, QDir::Name)) {
        QFile file(folder.filePath(name));
        if (!file.open(QIODevice::ReadOnly)) continue;
        if (auto entry = Parse(file.read(4096))) entries.append(*entry);
    }
    return entries;
}

bool UpgradeJournal::write(const UpgradeJournalEntry& entry, QString* error) const {
    // The folder is made on the first write.
    if (!QDir().mkpath(folder_)) {
        if (error) *error = QStringLiteral("cannot create the folder %1").arg(folder_);
        return false;
    }
    return filewrite::ReplaceFile(pathFor(entry.serial), Text(entry), error);
}

// Removing a journal that does not exist does nothing.
void UpgradeJournal::remove(const QString& serial) const { QFile::remove(pathFor(serial)); }
