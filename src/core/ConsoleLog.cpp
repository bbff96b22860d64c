#include "core/ConsoleLog.h"

#include <utility>

void ConsoleLog::print(const QString& text) { add(text, true); }

void ConsoleLog::appendDirect(const QString& text) { add(text, false); }

// From this call on add() stops keeping lines, and the backlog is handed over once and left empty.
QVector<ConsoleLog::Line> ConsoleLog::takeBacklog() {
    viewAttached_ = true;
    return std::exchange(backlog_, {});
}

void ConsoleLog::add(const QString& text, bool scroll) {
    // Before a view attaches, each line is both kept and signalled.
    if (!viewAttached_) backlog_.append({text, scroll});
    emit lineAdded(text, scroll);
}
