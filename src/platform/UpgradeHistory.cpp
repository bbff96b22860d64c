/*
 * Keeps a plain-text record of each firmware upgrade run and lists those records. Start makes the
 * history folder, picks a free name from the run's start time and target firmware, creates the
 * file with NewOnly and writes the facts header. step then appends one time-stamped line per call.
 * Every write is flushed at once, so the file on disk keeps up with the run.
 */
#include "platform/UpgradeHistory.h"

#include <QDir>
#include <QFileInfo>

#include "platform/FileWrites.h"

namespace {

QString TimeText(const QDateTime& time) {
    return time.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"));
}

QString FirmwareText(unsigned number) {
    // Zero stands for a from-version that is not known.
    return number == 0 ? QStringLiteral("not known (the pedal was in its bootloader)")
                       : QString::number(number);
}

}  // namespace

QString UpgradeHistoryFolder(const QString& upgradesFolder) {
    return QDir(upgradesFolder).filePath(QStringLiteral("History"));
}

QStringList UpgradeHistoryFiles(const QString& historyFolder) {
    const QDir folder(historyFolder);
    // Names start with the run's date and time, so the name orders them.
    QStringList files;
    // The fixed-width date and time at the start of each name sort the same way as time, so
    // reversed name order puts the newest first.
    for (const QString& name : folder.entryList({QStringLiteral("*.log")}, QDir::Files,
                                                QDir::Name | QDir::Reversed))
        files.append(folder.filePath(name));
    return files;
}

UpgradeHistoryLog::UpgradeHistoryLog(const QString& path) : file_(path) {}

std::unique_ptr<UpgradeHistoryLog> UpgradeHistoryLog::Start(const QString& folder,
                                                            const UpgradeHistoryFacts& facts,
                                                            const QDateTime& now,
                                                            QString& error) {
    if (!QDir().mkpath(folder)) {
        error = QStringLiteral("cannot create the folder %1").arg(folder);
        return nullptr;
    }
    // To the millisecond, so that the names order runs of the same second too.
    const QString stem = now.toString(QStringLiteral("yyyy-MM-dd HH-mm-ss.zzz")) +
                         QStringLiteral(" firmware %1").arg(facts.toFirmware);
    std::unique_ptr<UpgradeHistoryLog> log(
        new UpgradeHistoryLog(filewrite::UnusedFilePath(folder, stem, QStringLiteral(".log"))));
    // NewOnly never overwrites, even a file created between the name check and this open.
    if (!log->file_.open(QIODevice::WriteOnly | QIODevice::NewOnly | QIODevice::Text)) {
        error = log->file_.errorString();
        return nullptr;
    }
    QString head;
    head += QStringLiteral("Firmware upgrade of the pedal %1\n").arg(facts.serial);
    head += QStringLiteral("From firmware: %1\n").arg(FirmwareText(facts.fromFirmware));
    head += QStringLiteral("To firmware: %1\n").arg(facts.toFirmware);
    head += QStringLiteral("Image SHA-256: %1\n").arg(facts.imageSha256);
    head += QStringLiteral("Run: %1\n").arg(facts.resume
                                                ? QStringLiteral("finishing an interrupted upgrade")
                                                : QStringLiteral("whole image"));
    log->file_.write(head.toUtf8());
    // Flushed at once, so the header is on disk before the first step.
    log->file_.flush();
    return log;
}

void UpgradeHistoryLog::step(const QString& text, const QDateTime& now) {
    // One line per step: the time, two spaces, then the text.
    file_.write((TimeText(now) + QStringLiteral("  ") + text + u'\n').toUtf8());
    file_.flush();
}
