// The rolling backups: the newest twenty stay, and nothing else in the folder is touched.

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include "BackupCases.h"
#include "pedalbackup/RollingBackups.h"

namespace {

TEST(RollingBackups, KeepsTheNewestTwentyAndOnlyTouchesItsOwnFiles) {
    QTemporaryDir appData;
    ASSERT_TRUE(appData.isValid());
    // Only the rolling folder is used, inside a temporary app-data folder that is removed with the
    // test.
    const QString folder = pedalbackup::RollingFolder(appData.path());
    ASSERT_TRUE(QDir().mkpath(folder));
    // An unrelated file in the same folder, which must survive the pruning.
    QFile notes(QDir(folder).filePath("notes.json"));
    ASSERT_TRUE(notes.open(QIODevice::WriteOnly));
    notes.close();

    auto backup = backupcases::SampleBackup();
    QStringList written;
    for (int i = 0; i < 23; ++i) {
        // Each backup is one minute later than the previous one, so every file name is distinct
        // and name order is time order.
        backup.taken = backup.taken.addSecs(60);
        QString error;
        const auto path = pedalbackup::WriteRollingBackup(
            appData.path(), backup, i % 2 ? QStringLiteral("erase") : QStringLiteral("upgrade"),
            error);
        ASSERT_TRUE(path) << error.toStdString();
        written << *path;
    }
    const QStringList left =
        QDir(folder).entryList({"Pedal backup *.json"}, QDir::Files, QDir::Name);
    // Of the 23 files written, only the pattern-matching files are counted, and
    // kRollingBackupsKept of them remain.
    ASSERT_EQ(left.size(), pedalbackup::kRollingBackupsKept);
    // The three oldest, written first, are the ones deleted.
    for (int i = 0; i < 3; ++i) EXPECT_FALSE(QFile::exists(written[i])) << written[i].toStdString();
    for (int i = 3; i < written.size(); ++i) EXPECT_TRUE(QFile::exists(written[i]));
    EXPECT_TRUE(QFile::exists(notes.fileName()));
    // 15:51:09 plus 23 one-minute steps gives 16:14:09, and the milliseconds appear as 000.
    EXPECT_TRUE(written.last().endsWith("Pedal backup 2026-12-13 16-14-09-000 before upgrade.json"))
        << written.last().toStdString();

    // What was kept reads back as the backup it was.
    QFile last(written.last());
    ASSERT_TRUE(last.open(QIODevice::ReadOnly));
    const auto read = pedalbackup::ParseBackup(last.readAll());
    ASSERT_TRUE(read.backup) << read.fault.toStdString();
    // The loop left backup holding the last time written, so this compares with the file read
    // back.
    EXPECT_EQ(read.backup->status, backup.status);
}

TEST(RollingBackups, AFolderThatCannotBeMadeIsSaid) {
    QTemporaryDir appData;
    ASSERT_TRUE(appData.isValid());
    // A file where the folder would go.
    QFile blocker(pedalbackup::RollingFolder(appData.path()));
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    QString error;
    EXPECT_FALSE(pedalbackup::WriteRollingBackup(appData.path(), backupcases::SampleBackup(),
                                                 QStringLiteral("erase"), error));
    EXPECT_TRUE(error.contains("the folder could not be made")) << error.toStdString();
}

}  // namespace
