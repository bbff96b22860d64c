#include "console/LogFile.h"

#include <QDir>
#include <QSaveFile>

#include "core/EditorContext.h"
#include "platform/Dialogs.h"
#include "platform/KnownFolders.h"

namespace {
const QString kSaveLogCaption = QStringLiteral("Save Log As");
const QString kSaveLogFilter = QStringLiteral("Text files (*.txt)");
const QString kSuggestedLogName = QStringLiteral("Varkunda console log.txt");
}  // namespace

// The lines end as the platform's text files do.
void SaveLogFile(EditorContext& context, const QStringList& lines) {
    const QString path = context.dialogs.saveFileName(
        kSaveLogCaption, QDir(context.folders.documents()).filePath(kSuggestedLogName),
        kSaveLogFilter);
    if (path.isEmpty()) return;
    QSaveFile file(path);
    QByteArray text = lines.join(u'\n').toUtf8();
    if (!text.isEmpty()) text.append('\n');
    const bool written = file.open(QIODevice::WriteOnly | QIODevice::Text) &&
                         file.write(text) == text.size() && file.commit();
    const QString shownPath = QDir::toNativeSeparators(path);
    if (written)
        context.dialogs.showMessage(QStringLiteral("File saved successfully: ") + shownPath);
    else
        context.dialogs.showMessage(QStringLiteral("Error saving file: ") + shownPath +
                                    QStringLiteral(": ") + file.errorString());
}
