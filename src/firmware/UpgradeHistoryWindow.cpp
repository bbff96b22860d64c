/*
 * Lists the recorded firmware upgrade runs on the left and the chosen run's log on the right, with
 * a notice above them when nothing is recorded. The constructor only builds the panes and wires a
 * change of row to showChosen, so the list stays empty until reload fills it from the history
 * folder. Each row shows a file's base name and keeps the full path as item data, which showChosen
 * reads back to load that file.
 */
#include "firmware/UpgradeHistoryWindow.h"

#include <QDialogButtonBox>
#include <QFile>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QVBoxLayout>

#include "platform/UpgradeHistory.h"

namespace {
// A history file is a page of text; anything larger is shown up to here.
constexpr qint64 kLargestLogShown = 1024 * 1024;
}  // namespace

UpgradeHistoryWindow::UpgradeHistoryWindow(QString historyFolder, QWidget* parent)
    : QDialog(parent), historyFolder_(std::move(historyFolder)) {
    setWindowTitle(QStringLiteral("Upgrade History"));
    resize(720, 400);

    runs_ = new QListWidget(this);
    runs_->setObjectName(QStringLiteral("upgradeRuns"));
    runs_->setAccessibleName(QStringLiteral("Upgrade runs"));
    log_ = new QPlainTextEdit(this);
    log_->setObjectName(QStringLiteral("upgradeLog"));
    log_->setAccessibleName(QStringLiteral("Run log"));
    log_->setReadOnly(true);
    log_->setLineWrapMode(QPlainTextEdit::NoWrap);
    empty_ = new QLabel(QStringLiteral("No firmware upgrade has been recorded yet."), this);
    empty_->setObjectName(QStringLiteral("noUpgrades"));

    auto* panes = new QHBoxLayout;
    // Stretch factors 3 and 5 give the list about three eighths of the width and the log five
    // eighths.
    panes->addWidget(runs_, 3);
    panes->addWidget(log_, 5);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Close, this);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(empty_);
    layout->addLayout(panes);
    layout->addWidget(buttons);

    connect(runs_, &QListWidget::currentRowChanged, this, &UpgradeHistoryWindow::showChosen);
}

void UpgradeHistoryWindow::reload() {
    runs_->clear();
    for (const QString& path : UpgradeHistoryFiles(historyFolder_)) {
        auto* item = new QListWidgetItem(QFileInfo(path).completeBaseName(), runs_);
        item->setData(Qt::UserRole, path);
    }
    empty_->setVisible(runs_->count() == 0);
    // Choosing row 0 fires currentRowChanged, which loads that run's log. With no rows there is no
    // change of row to clear the log, so it is cleared here.
    if (runs_->count() > 0)
        runs_->setCurrentRow(0);
    else
        log_->clear();
}

void UpgradeHistoryWindow::showChosen() {
    const QListWidgetItem* item = runs_->currentItem();
    if (!item) {
        log_->clear();
        return;
    }
    QFile file(item->data(Qt::UserRole).toString());
    // A file that cannot be opened shows the reason in the log pane instead of its text.
    if (!file.open(QIODevice::ReadOnly)) {
        log_->setPlainText(QStringLiteral("This run's log cannot be read: ") + file.errorString());
        return;
    }
    // Reads at most kLargestLogShown bytes, so a 3 MB file shows only its first 1 MB.
    log_->setPlainText(QString::fromUtf8(file.read(kLargestLogShown)));
}
