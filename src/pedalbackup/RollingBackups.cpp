/*
 * Saves a backup into a Backups folder under the given application data folder, named for the time
 * taken and the occasion. It then prunes the folder so only the newest kRollingBackupsKept backups
 * stay. It returns the new path, or nullopt with the error text set.
 */
#include "pedalbackup/RollingBackups.h"

#include <QDir>
#include <QFile>

#include "platform/FileWrites.h"

namespace pedalbackup {
namespace {
const QString kFolder = QStringLiteral("Backups");
const QString kPrefix = QStringLiteral("Pedal backup ");
const QString kSuffix = QStringLiteral(".json");

// The names sort by the time they were taken: the date comes first, fixed-width.
void RemoveOldest(const QString& folder) {
    QDir dir(folder);
    const QStringList names =
        dir.entryList({kPrefix + QStringLiteral("*") + kSuffix}, QDir::Files, QDir::Name);
    // Names sort oldest first, so this removes the first names.size() minus kRollingBackupsKept
    // entries. A failed removal is ignored.
    for (qsizetype i = 0; i + kRollingBackupsKept < names.size(); ++i)
        QFile::remove(dir.filePath(names.at(i)));
}
}  // namespace

QString RollingFolder(const QString& appData) { return QDir(appData).filePath(kFolder); }

std::optional<QString> WriteRollingBackup(const QString& appData, const PedalBackup& backup,
                                          const QString& occasion, QString& error) {
    const QString folder = RollingFolder(appData);
    if (!QDir().mkpath(folder)) {
        error = QStringLiteral("%1: the folder could not be made")
                    .arg(QDir::toNativeSeparators(folder));
        return std::nullopt;
    }
    // The time comes right after the fixed prefix, in a fixed-width form, so sorting by name sorts
    // by time whatever the occasion.
    const QString stem = kPrefix +
                         backup.taken.toString(QStringLiteral("yyyy-MM-dd HH-mm-ss-zzz")) +
                         QStringLiteral(" before ") + occasion;
    const QString path = filewrite::UnusedFilePath(folder, stem, kSuffix);
    QString why;
    if (!filewrite::CreateNewFile(path, BackupJson(backup), &why)) {
        error = QStringLiteral("%1: %2").arg(QDir::toNativeSeparators(path), why);
        return std::nullopt;
    }
    RemoveOldest(folder);
    return path;
}

}  // namespace pedalbackup
