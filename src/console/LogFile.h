#pragma once

#include <QStringList>

class LastFolder;
struct EditorContext;

// Asks where (starting in `folder`, the documents folder at first), then writes the
// console's log lines to a text file: the file is replaced as a whole or left untouched,
// and a message says which.
void SaveLogFile(EditorContext& context, const QStringList& lines, LastFolder& folder);
