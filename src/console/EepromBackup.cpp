/*
 * Keeps a copy of an EEPROM chip's bytes before an erase. FolderPath puts an EEPROM folder inside
 * the product folder. FilePath names the file by bus address and time, and UnusedFilePath turns
 * that into a path not yet taken. Save makes the folder, writes the bytes as a new file and tells
 * the player the result.
 */
#include "console/EepromBackup.h"

#include <QDir>

#include "core/EditorContext.h"
#include "core/SettingsFiles.h"
#include "platform/Dialogs.h"
#include "platform/FileWrites.h"

namespace eeprombackup {
namespace {
const QString kFolder = QStringLiteral("EEPROM");

QString Native(const QString& path) { return QDir::toNativeSeparators(path); }
}  // namespace

QString FolderPath(const KnownFolders& folders) {
    return QDir(ProductFolderPath(folders)).filePath(kFolder);
}

QString FilePath(const KnownFolders& folders, const QString& busAddress, const QDateTime& when) {
    // Example: address "50" gives "E2P 50 before erase <yyyy-MM-dd HH-mm-ss>.bin". The time uses
    // hyphens, so no colon reaches the file name.
    return filewrite::UnusedFilePath(
        FolderPath(folders),
        QStringLiteral("E2P %1 before erase %2")
            .arg(busAddress, when.toString(QStringLiteral("yyyy-MM-dd HH-mm-ss"))),
        QStringLiteral(".bin"));
}

std::optional<QString> Save(EditorContext& context, const QString& busAddress,
                            const std::vector<std::uint8_t>& contents) {
    const QString notErased =
        QStringLiteral("Nothing was erased: the copy of the EEPROM could not be saved (%1: %2).");
    const QString folder = FolderPath(context.folders);
    // mkpath also returns true when the folder already exists.
    if (!QDir().mkpath(folder)) {
        context.dialogs.showMessage(
            notErased.arg(Native(folder), QStringLiteral("the folder could not be made")));
        return std::nullopt;
    }
    const QString path = FilePath(context.folders, busAddress, QDateTime::currentDateTime());
    QString error;
    const QByteArray bytes(reinterpret_cast<const char*>(contents.data()),
                           static_cast<qsizetype>(contents.size()));
    // On failure, the error text that CreateNewFile filled in goes into the message with the path.
    if (!filewrite::CreateNewFile(path, bytes, &error)) {
        context.dialogs.showMessage(notErased.arg(Native(path), error));
        return std::nullopt;
    }
    context.dialogs.showMessage(QStringLiteral("File saved successfully: ") + Native(path));
    // Callers such as keepEepromCopy check only that a path came back.
    return path;
}

}  // namespace eeprombackup
