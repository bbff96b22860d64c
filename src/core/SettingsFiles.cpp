/*
 * Builds the paths of the preference folders below the documents folder, and reads and writes the
 * setting files in the product folder. Folder creation shows a failure in a dialog and returns
 * nothing, so start-up goes on. Reading falls back to the default text and logs one console line.
 * Saving shows a failure in a dialog and returns whether the file was written, and replacing
 * writes only a file that already exists.
 */
#include "core/SettingsFiles.h"

#include <QDir>
#include <QFileInfo>
#include <filesystem>
#include <system_error>

#include "core/EditorContext.h"
#include "core/TextFiles.h"
#include "platform/Dialogs.h"
#include "core/ConsoleLog.h"
#include "platform/KnownFolders.h"

namespace {
QString documentsPath(const KnownFolders& folders, const QString& relative) {
    return QDir(folders.documents()).filePath(relative);
}

void ensureFolder(EditorContext& context, const QString& path, const QString& messagePrefix) {
    std::error_code error;
    // With an error_code argument the call reports failure there and creates every missing level;
    // an existing folder is left as it is.
    std::filesystem::create_directories(QFileInfo(path).filesystemFilePath(), error);
    // Success needs both no error and a folder at the path. With no error but no folder, the
    // reason given is a file in the way.
    if (!error && QFileInfo(path).isDir()) return;
    const QString reason = error ? QString::fromStdString(error.message())
                                 : QStringLiteral("a file of that name is in the way");
    context.dialogs.showMessage(messagePrefix + reason + QStringLiteral(": ") +
                                QDir::toNativeSeparators(path));
}
}  // namespace

QString MakerFolderPath(const KnownFolders& folders) {
    return documentsPath(folders, settings::kMakerFolder);
}

QString ProductFolderPath(const KnownFolders& folders) {
    return QDir(MakerFolderPath(folders)).filePath(settings::kProductFolder);
}

// For "style.txt" this gives documents/KAVRO/Varkunda TZ5/style.txt, joined with '/'; native
// separators appear only in the messages.
QString ProductFilePath(const KnownFolders& folders, const QString& fileName) {
    return QDir(ProductFolderPath(folders)).filePath(fileName);
}

void CreateSettingsFolder(EditorContext& context, const QString& name) {
    ensureFolder(context, documentsPath(context.folders, name),
                 QStringLiteral("Error creating folder: "));
}

void CreateSettingsSubfolder(EditorContext& context, const QString& name, const QString& subname) {
    // The subfolder path is built under documents/name, and any missing level, including name
    // itself, is created with it.
    ensureFolder(context, QDir(documentsPath(context.folders, name)).filePath(subname),
                 QStringLiteral("Error creating subfolder: "));
}

QString ReadSettingFile(EditorContext& context, const QString& fileName,
                        const QString& defaultText) {
    const QString path = ProductFilePath(context.folders, fileName);
    QString error;
    // A missing file is created with the default text. The default is returned whether or not that
    // write worked, and only a console line tells of a failure.
    if (!QFileInfo::exists(path)) {
        if (!WriteSettingText(path, defaultText, &error))
            context.console.print(QStringLiteral("Could not create %1 (%2); using \"%3\"")
                                     .arg(QDir::toNativeSeparators(path), error, defaultText));
        return defaultText;
    }
    // An existing file that cannot be read also gives the default, but it is not overwritten.
    if (auto text = ReadSettingText(path, &error)) return *text;
    context.console.print(QStringLiteral("Could not read %1 (%2); using \"%3\"")
                             .arg(QDir::toNativeSeparators(path), error, defaultText));
    return defaultText;
}

bool SaveSettingFile(EditorContext& context, const QString& path, const QString& text) {
    QString error;
    if (WriteSettingText(path, text, &error)) return true;
    context.dialogs.showMessage(QStringLiteral("Could not save the setting to %1: %2")
                                    .arg(QDir::toNativeSeparators(path), error));
    return false;
}

ReplaceResult ReplaceExistingSettingFile(EditorContext& context, const QString& fileName,
                                         const QString& text) {
    const QString path = ProductFilePath(context.folders, fileName);
    // A missing file is reported as Missing with no message and is not created; only an existing
    // file goes through SaveSettingFile, whose failure is shown in a dialog.
    if (!QFileInfo::exists(path)) return ReplaceResult::Missing;
    return SaveSettingFile(context, path, text) ? ReplaceResult::Written : ReplaceResult::Failed;
}
