#include "platform/AppDataFolder.h"

#include <QDir>
#include <QStandardPaths>

QString AppDataFolder() {
    const QString overridden = qEnvironmentVariable("VARKUNDA_APP_DATA");
    if (!overridden.isEmpty()) return overridden;
    // The generic location, so both programs find the same folder whatever their names.
    const QString data = QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation);
    return QDir(data.isEmpty() ? QDir::homePath() : data).filePath(QStringLiteral("varkunda-editor"));
}
