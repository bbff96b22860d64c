/*
 * Saves the console's log lines to a text file. The save dialog starts in the folder remembered by
 * `folder`, or in the documents folder, and proposes a fixed file name. The chosen path is
 * remembered, the lines are joined with the platform's line end, and the file is written in one
 * go. A message then reports the result with the path in native separators.
 */
#include "console/LogFile.h"

#include <QDir>

#include "core/EditorContext.h"
#include "core/LastFolder.h"
#include "platform/Dialogs.h"
#include "platform/FileWrites.h"
#include "platform/KnownFolders.h"

namespace {
const QString kSaveLogCaption = QStringLiteral("Save Log As");
const QString kSaveLogFilter = QStringLiteral("Text files (*.txt)");
const QString kSuggestedLogName = QStringLiteral("Varkunda console log.txt");
#ifdef Q_OS_WIN
const QString kLineEnd = QStringLiteral("\r\n");
#else
const QString kLineEnd = QStringLiteral("\n");
#endif
}  // namespace

// The lines end as the platform's text files do.
void SaveLogFile(EditorContext& context, const QStringList& lines, LastFolder& folder) {
    const QString path = context.dialogs.saveFileName(
        kSaveLogCaption,
        QDir(folder.startFolder(context.folders.documents())).filePath(kSuggestedLogName),
        kSaveLogFilter);
    // An empty path means no file was chosen, so nothing is remembered or written.
    if (path.isEmpty()) return;
    folder.remember(path);
    QString text = lines.join(kLineEnd);
    // A line end follows the last line only when there is text, so an empty log gives an empty
    // file. On Windows, lines "a" and "b" give "a\r\nb\r\n".
    if (!text.isEmpty()) text.append(kLineEnd);
    QString error;
    const QString shownPath = QDir::toNativeSeparators(path);
    if (filewrite::ReplaceFile(path, text.toUtf8(), &error))
        context.dialogs.showMessage(QStringLiteral("File saved successfully: ") + shownPath);
    else
        context.dialogs.showMessage(QStringLiteral("Error saving file: ") + shownPath +
                                    QStringLiteral(": ") + error);
}
