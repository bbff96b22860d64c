#pragma once

#include <QObject>
#include <QString>

class Announcer;
class EditHistory;
class PedalSession;
class PresetCommands;
class QWidget;

// What the editor says to a player who listens when something happened that moves no
// focus: an undo or redo, a link, unlink or lost pedal, a line on the status line (what
// Save Parameters, Assign, Set Footswitch Mode, Set Tuning and the uploads came to), a
// loaded preset.
class SpokenEvents : public QObject {
    Q_OBJECT

  public:
    SpokenEvents(PedalSession& session, EditHistory& history, PresetCommands& presets,
                 Announcer& announcer, QObject* parent = nullptr);

    // "Varkunda TZ5 linked, firmware 13, algorithm 0014": the pedal as the main window
    // shows it.
    static QString LinkedText(const PedalSession& session);

    // The closed drop-down lists of `window` say the entry the player moved to: screen
    // readers on Qt's bridge hear a closed list's new value from nothing else.
    void speakListChoices(QWidget& window);

  private:
    void sayLinked();
    void sayUnlinked();

    PedalSession& session_;
    Announcer& announcer_;
    bool linkPending_ = false;    // a link's own status read has not ended yet
    bool unlinkPending_ = false;  // said once the unlink's signals are all in
    bool lost_ = false;
    QString unlinkedName_;
};
