#pragma once

#include <QDateTime>
#include <QFile>
#include <QString>
#include <QStringList>
#include <memory>

// What a run's record starts with.
struct UpgradeHistoryFacts {
    QString serial;
    unsigned fromFirmware = 0;  // 0: not known (the pedal was found in its bootloader)
    unsigned toFirmware = 0;
    QString imageSha256;
    bool resume = false;
};

// One text file per upgrade run in the history folder: the facts, then each step with its
// time as it happens, so a run cut short by a power cut still tells how far it came.
class UpgradeHistoryLog {
  public:
    // Nothing, with the reason in `error`, when the file cannot be created.
    static std::unique_ptr<UpgradeHistoryLog> Start(const QString& folder,
                                                    const UpgradeHistoryFacts& facts,
                                                    const QDateTime& now, QString& error);
    void step(const QString& text, const QDateTime& now);
    QString path() const { return file_.fileName(); }

  private:
    explicit UpgradeHistoryLog(const QString& path);
    QFile file_;
};

// "<Upgrades folder>/History".
QString UpgradeHistoryFolder(const QString& upgradesFolder);
// The history's files, newest first.
QStringList UpgradeHistoryFiles(const QString& historyFolder);
