#pragma once

#include <QStringList>
#include <QWidget>

#include "core/LastFolder.h"

class ConsoleLog;
class PedalSession;
class QCheckBox;
class QComboBox;
class QMenu;
class QPlainTextEdit;
class QPushButton;
struct EditorContext;

// The debug console: a hidden window that keeps a running log of what the editor does
// (Ctrl+Shift+P on the main window opens it), and the EEPROM tools.
class ConsoleWindow : public QWidget {
    Q_OBJECT

public:
    ConsoleWindow(EditorContext& context, PedalSession& session, QWidget* parent = nullptr);

    // The log, one entry per line, including lines not yet in the view.
    QStringList lines();
    bool autoScroll() const { return autoScroll_; }

    // The EEPROM tools talk to the pedal: they are offered while one is linked and no
    // exchange with it is in progress (the control-state table's switch).
    void enableEepromTools(bool enabled);

    // Erases the pedal's EEPROM at the bus address chosen ("50" the settings, "51" the
    // tuning data) once the player agreed and a copy of it was saved, and reads a dump of one.
    void eraseEeprom();
    void readEeprom();
    // Writes the whole log to a text file the player chooses.
    void saveLogAs();

    // The log's context menu: the text edit's own entries and "Save Log As...".
    QMenu* createLogContextMenu();

protected:
    void showEvent(QShowEvent* event) override;

private:
    // Appends text as the new last line; with `scroll` and auto-scroll on, the view then
    // follows the end of the log. Lines that come in a burst reach the view together,
    // with one scroll, as soon as control returns to the event loop.
    void appendLine(const QString& text, bool scroll);
    void scheduleViewUpdate();
    void updateView();
    void flushPendingLines();
    void clearLog();
    void setBusy(bool busy);
    void showEepromTools();
    // Reads the whole chip and saves it in a new dated file; false, with the reason shown,
    // when either fails.
    bool keepEepromCopy(const QString& address);

    EditorContext& context_;
    PedalSession& session_;
    QPlainTextEdit* log_ = nullptr;
    QCheckBox* scroll_ = nullptr;
    QPushButton* eraseEeprom_ = nullptr;
    QPushButton* readEeprom_ = nullptr;
    QComboBox* address_ = nullptr;
    bool autoScroll_ = true;
    bool viewUpdateScheduled_ = false;
    bool scrollPending_ = false;
    qsizetype documentLines_ = 0;
    QStringList pendingLines_;
    LastFolder logFolder_;
    bool eepromToolsEnabled_ = false;
    bool busy_ = false;
};
