#pragma once

#include <QString>

// Where the file dialogs of one kind of file (presets, effect files, console logs) start:
// the folder of the file the player chose last in this run, or the default while there is
// none (or that folder has gone). It lives for the run only: each start opens the kind's
// own default folder, and a folder on a stick or share that is gone by the next start is
// never offered.
class LastFolder {
public:
    // The remembered folder while it still exists, otherwise `fallback`.
    QString startFolder(const QString& fallback) const;
    // Remembers the folder of a file the player chose; an empty name (a cancelled dialog)
    // changes nothing.
    void remember(const QString& chosenFile);

private:
    QString folder_;
};
