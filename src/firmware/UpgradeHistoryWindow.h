#pragma once

#include <QDialog>
#include <QString>

class QLabel;
class QListWidget;
class QPlainTextEdit;

// Info > Upgrade History: the firmware upgrade runs recorded in the history folder, newest
// first, and the chosen run's log.
class UpgradeHistoryWindow : public QDialog {
    Q_OBJECT

public:
    explicit UpgradeHistoryWindow(QString historyFolder, QWidget* parent = nullptr);

    // Lists the runs afresh and shows the newest.
    void reload();

private:
    void showChosen();

    QString historyFolder_;
    QListWidget* runs_ = nullptr;
    QPlainTextEdit* log_ = nullptr;
    QLabel* empty_ = nullptr;
};
