#include "core/LastFolder.h"

#include <QFileInfo>

QString LastFolder::startFolder(const QString& fallback) const {
    // The folder is checked on each call, so one removed since it was remembered falls back to
    // `fallback`.
    return !folder_.isEmpty() && QFileInfo(folder_).isDir() ? folder_ : fallback;
}

void LastFolder::remember(const QString& chosenFile) {
    // Only the file's folder is kept, as an absolute path.
    if (!chosenFile.isEmpty()) folder_ = QFileInfo(chosenFile).absolutePath();
}
