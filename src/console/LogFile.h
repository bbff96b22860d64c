#pragma once

#include <QStringList>

struct EditorContext;

// Asks where, then writes the console's log lines to a text file: the file is replaced
// as a whole or left untouched, and a message says which.
void SaveLogFile(EditorContext& context, const QStringList& lines);
