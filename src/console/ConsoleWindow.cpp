/*
 * Builds the fixed-size debug console window and feeds its log from the editor's ConsoleLog, first
 * the backlog and then each lineAdded. New lines gather in pendingLines_ and reach the document in
 * one insertion per event-loop turn, through a zero-delay timer. Scrolling to the end waits until
 * the window is visible. The EEPROM buttons are enabled only while the control-state switch allows
 * it and no exchange with the pedal is running. An erase goes ahead only after a yes, a complete
 * read of the chip, a saved copy and a pedal backup.
 */
#include "console/ConsoleWindow.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QMenu>
#include <QPlainTextEdit>
#include <QScrollBar>
#include <QTextBlock>
#include <QTextCursor>
#include <QTimer>

#include "backup/PedalBackups.h"
#include "console/EepromBackup.h"
#include "console/LogFile.h"
#include "core/ConsoleLog.h"
#include "core/EditorContext.h"
#include "platform/Dialogs.h"
#include "protocol/Messages.h"
#include "session/PedalSession.h"
#include "session/SendReports.h"
#include "ui/Fonts.h"
#include "ui/WindowPlacement.h"
#include "ui/WrappingButton.h"

namespace {
// What an erase takes away, by the chip's bus address.
QString EraseQuestion(const QString& address) {
    // "51" gets the tuning-data text; any other address, "50" included, gets the settings text.
    const QString lost =
        address == QStringLiteral("51")
            ? QStringLiteral("The tuning data is cleared.")
            : QStringLiteral(
                  "The pedal's settings go back to their defaults: the algorithm, the "
                  "presets, the assignments and the parameters are lost.");
    return QStringLiteral("Erase the EEPROM at %1?\n%2\nA copy of the EEPROM is saved first.")
        .arg(address, lost);
}

constexpr int kClientWidth = 506;
constexpr int kClientHeight = 676;
constexpr int kDesignLeft = 1075;
constexpr int kDesignTop = 0;
}  // namespace

ConsoleWindow::ConsoleWindow(EditorContext& context, PedalSession& session, QWidget* parent)
    : QWidget(parent, Qt::Window), context_(context), session_(session) {
    setWindowTitle(QStringLiteral("Debug Console"));
    // The widgets below sit at absolute positions, so the window keeps one size.
    setFixedSize(kClientWidth, kClientHeight);
    PlaceAsDesigned(*this, QPoint(kDesignLeft, kDesignTop));
    SetTextFont(*this, text_size::kWindow);

    log_ = new QPlainTextEdit(this);
    log_->setObjectName(QStringLiteral("log"));
    log_->setGeometry(8, 62, 489, 606);
    log_->setReadOnly(true);
    // The log only grows through code, so an undo history would just keep a record of every
    // insertion.
    log_->setUndoRedoEnabled(false);
    // Lets the customContextMenuRequested handler below build the menu that adds "Save Log As...".
    log_->setContextMenuPolicy(Qt::CustomContextMenu);
    log_->setAccessibleName(QStringLiteral("Log"));

    auto* clear = new QPushButton(QStringLiteral("Clear"), this);
    clear->setGeometry(8, 5, 37, 25);
    SetTextFont(*clear, text_size::kTool);
    auto* scrollTop = new QPushButton(QStringLiteral("UP"), this);
    scrollTop->setGeometry(53, 5, 25, 25);
    scroll_ = new QCheckBox(QStringLiteral("scroll"), this);
    scroll_->setGeometry(86, 7, 56, 25);
    // The box starts checked to match autoScroll_'s initial true. The toggled connection is made
    // later, so this call does not touch the field.
    scroll_->setChecked(true);
    eraseEeprom_ = new WrappingButton(QStringLiteral("Erase E2P"), this);
    eraseEeprom_->setGeometry(184, 5, 73, 32);
    SetTextFont(*eraseEeprom_, text_size::kTool);
    readEeprom_ = new WrappingButton(QStringLiteral("Read E2P"), this);
    readEeprom_->setGeometry(265, 4, 62, 32);
    SetTextFont(*readEeprom_, text_size::kTool);
    auto* addressCaption = new QLabel(QStringLiteral("E2P addr"), this);
    addressCaption->setGeometry(387, 8, 43, 17);
    SetTextFont(*addressCaption, text_size::kTool);
    address_ = new QComboBox(this);
    address_->setObjectName(QStringLiteral("eepromAddress"));
    address_->setGeometry(438, 4, 43, 26);
    // Index 0, "50", is the address chosen at first.
    address_->addItems({QStringLiteral("50"), QStringLiteral("51")});
    address_->setCurrentIndex(0);
    addressCaption->setBuddy(address_);
    // The combo box takes the caption's text as its accessible name, so screen readers announce
    // it.
    address_->setAccessibleName(addressCaption->text());
    // Tab reads the tools along the top first, then the log below them.
    setTabOrder(clear, scrollTop);
    setTabOrder(scrollTop, scroll_);
    setTabOrder(scroll_, eraseEeprom_);
    setTabOrder(eraseEeprom_, readEeprom_);
    setTabOrder(readEeprom_, address_);
    setTabOrder(address_, log_);

    connect(clear, &QPushButton::clicked, this, &ConsoleWindow::clearLog);
    connect(scrollTop, &QPushButton::clicked, this,
            [this] { log_->verticalScrollBar()->setValue(0); });
    connect(scroll_, &QCheckBox::toggled, this, [this](bool on) { autoScroll_ = on; });
    connect(eraseEeprom_, &QPushButton::clicked, this, &ConsoleWindow::eraseEeprom);
    connect(readEeprom_, &QPushButton::clicked, this, &ConsoleWindow::readEeprom);
    // Both flags start false, so the tools stay disabled until enableEepromTools(true) arrives.
    showEepromTools();
    connect(log_, &QWidget::customContextMenuRequested, this, [this](const QPoint& position) {
        QMenu* menu = createLogContextMenu();
        // A new menu is made per request; it deletes itself once closed, because popup does not
        // block.
        menu->setAttribute(Qt::WA_DeleteOnClose);
        menu->popup(log_->viewport()->mapToGlobal(position));
    });

    // The lines logged before the window existed come first.
    for (const ConsoleLog::Line& line : context_.console.takeBacklog())
        appendLine(line.text, line.scroll);
    // Connected only after the backlog is replayed, so backlog lines stay ahead of new ones.
    connect(&context_.console, &ConsoleLog::lineAdded, this, &ConsoleWindow::appendLine);
    // busy_ follows the session's exchanges, disabling the EEPROM tools while one runs.
    connect(&session_, &PedalSession::exchangeStarted, this, [this] { setBusy(true); });
    connect(&session_, &PedalSession::exchangeFinished, this, [this] { setBusy(false); });
}

void ConsoleWindow::appendLine(const QString& text, bool scroll) {
    pendingLines_.append(text);
    // A scroll request sticks until updateView handles it. Later lines without `scroll` do not
    // cancel it, and with auto-scroll off nothing is requested.
    if (scroll && autoScroll_) scrollPending_ = true;
    scheduleViewUpdate();
}

// Flushes first so lines still pending are included.
QStringList ConsoleWindow::lines() {
    flushPendingLines();
    QStringList lines;
    // An empty QTextDocument still has one empty block; without this check an empty log would
    // return one empty string.
    if (documentLines_ == 0) return lines;
    for (QTextBlock block = log_->document()->begin(); block.isValid(); block = block.next())
        lines.append(block.text());
    return lines;
}

// One edit of the document for the whole burst keeps logging cheap.
void ConsoleWindow::flushPendingLines() {
    if (pendingLines_.isEmpty()) return;
    // Example: with 2 lines shown and pending "a", "b", the text inserted is "\na\nb" and
    // documentLines_ becomes 4. Into an empty log no leading newline goes, so the first line fills
    // the first block.
    QString text = pendingLines_.join(u'\n');
    if (documentLines_ > 0) text.prepend(u'\n');
    QTextCursor cursor(log_->document());
    cursor.movePosition(QTextCursor::End);
    cursor.insertText(text);
    documentLines_ += pendingLines_.size();
    pendingLines_.clear();
}

void ConsoleWindow::scheduleViewUpdate() {
    // Collapses every append before the timer fires into one update; updateView clears the flag
    // first.
    if (viewUpdateScheduled_) return;
    viewUpdateScheduled_ = true;
    // A zero-delay timer runs once control returns to the event loop, so a burst of appends shares
    // one flush and one scroll.
    QTimer::singleShot(0, this, &ConsoleWindow::updateView);
}

void ConsoleWindow::updateView() {
    viewUpdateScheduled_ = false;
    flushPendingLines();
    // A hidden log has no final layout yet; its scroll waits until it is shown.
    if (!scrollPending_ || !isVisible()) return;
    scrollPending_ = false;
    // Scrolls back to the left edge, then to the bottom, so the newest line shows from its start.
    log_->horizontalScrollBar()->setValue(0);
    log_->verticalScrollBar()->setValue(log_->verticalScrollBar()->maximum());
}

void ConsoleWindow::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    // Runs any scroll that waited while the window was hidden, now that it has a layout.
    scheduleViewUpdate();
}

void ConsoleWindow::enableEepromTools(bool enabled) {
    eepromToolsEnabled_ = enabled;
    showEepromTools();
}

void ConsoleWindow::setBusy(bool busy) {
    busy_ = busy;
    showEepromTools();
}

void ConsoleWindow::showEepromTools() {
    // Each button needs both the control-state switch on and no exchange running.
    for (QPushButton* tool : {readEeprom_, eraseEeprom_})
        tool->setEnabled(eepromToolsEnabled_ && !busy_);
}

void ConsoleWindow::clearLog() {
    // Lines still pending are dropped too. With documentLines_ at zero, the next flush starts the
    // document without a leading newline.
    pendingLines_.clear();
    log_->clear();
    documentLines_ = 0;
}

QMenu* ConsoleWindow::createLogContextMenu() {
    QMenu* menu = log_->createStandardContextMenu();
    menu->addSeparator();
    QAction* save = menu->addAction(QStringLiteral("Save Log As..."));
    connect(save, &QAction::triggered, this, &ConsoleWindow::saveLogAs);
    return menu;
}

// lines() flushes first, so the saved file includes lines not yet in the view.
void ConsoleWindow::saveLogAs() { SaveLogFile(context_, lines(), logFolder_); }

// The EEPROM tools: erasing one of the pedal's two EEPROM chips and reading a dump of one.
// An erase is asked first and a copy of the chip is kept before it: without a whole copy
// nothing is erased.
void ConsoleWindow::eraseEeprom() {
    // Each step returns early on refusal or failure, and the earlier steps show their own
    // messages. The erase is sent only after a yes, a saved copy of the chip and a pedal backup.
    if (!RequireLinkedPedal(context_, session_, QStringLiteral("Erasing the EEPROM"))) return;
    const QString address = address_->currentText();
    // The question's default answer is No.
    if (context_.dialogs.askYesNoDefaultNo(EraseQuestion(address)) == Dialogs::Answer::No) return;
    if (!keepEepromCopy(address)) return;
    if (!pedalbackups::KeepBackupBefore(context_, session_, QStringLiteral("erase"))) return;
    const auto sent = session_.eraseEeprom(address);
    // A failed send is reported; on success nothing is shown from here.
    if (!sent.ok())
        ReportSendFailure(context_, session_, QStringLiteral("The EEPROM was not erased"), sent);
}

bool ConsoleWindow::keepEepromCopy(const QString& address) {
    // Read with DumpLines::NotLogged, unlike readEeprom, which uses the default.
    const auto dump = session_.readEepromDump(address, varkunda::link::DumpLines::NotLogged);
    if (!dump.sent.ok()) {
        ReportSendFailure(context_, session_,
                          QStringLiteral("Nothing was erased: the EEPROM read was not sent"),
                          dump.sent);
        return false;
    }
    if (!session_.isLinked()) return false;  // the pedal went away: its own message said so
    // Example: if 100 bytes came, the message reads "100 of" protocol::kEepromSize "bytes came".
    if (!dump.complete()) {
        context_.dialogs.showMessage(
            QStringLiteral("Nothing was erased: the EEPROM at %1 could not be read (%2 of %3 "
                           "bytes came).")
                .arg(address)
                .arg(dump.contents.size())
                .arg(varkunda::protocol::kEepromSize));
        return false;
    }
    // True only when Save returned a path. Save has already shown the outcome either way.
    return eeprombackup::Save(context_, address, dump.contents).has_value();
}

// The dump is read here, not by the session's poll, which is off while it comes.
void ConsoleWindow::readEeprom() {
    if (!RequireLinkedPedal(context_, session_, QStringLiteral("Reading the EEPROM"))) return;
    // Uses the default DumpLines, so the dump's lines are left to the session and the console log.
    const auto dump = session_.readEepromDump(address_->currentText());
    if (!dump.sent.ok())
        ReportSendFailure(context_, session_, QStringLiteral("The EEPROM read was not sent"),
                          dump.sent);
}
