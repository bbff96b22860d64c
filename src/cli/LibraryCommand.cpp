// presets: the preset library as the editor's library window lists it.

#include <QDir>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QStandardPaths>

#include "cli/Commands.h"
#include "library/PresetLibrary.h"
#include "library/PresetLibraryFilter.h"
#include "platform/AppDataFolder.h"

namespace varkunda::cli {

namespace {

// The editor's preset folder: KAVRO/Varkunda TZ5/Preset in the documents folder, which
// VARKUNDA_DOCUMENTS stands for when set.
QString EditorPresetFolder() {
    // The variable takes precedence; without it the documents folder is used, and the home folder
    // when that is unknown too.
    QString documents = qEnvironmentVariable("VARKUNDA_DOCUMENTS");
    if (documents.isEmpty())
        documents = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    if (documents.isEmpty()) documents = QDir::homePath();
    return QDir(documents).filePath(QStringLiteral("KAVRO/Varkunda TZ5/Preset"));
}

}  // namespace

int PresetsCommand(CommandContext& context, const QStringList& arguments) {
    QCommandLineParser parser;
    const QCommandLineOption search(
        QStringLiteral("search"),
        QStringLiteral("Only the presets whose name or folder holds every word of TEXT."),
        QStringLiteral("TEXT"));
    const QCommandLineOption favourites(QStringLiteral("favourites"),
                                        QStringLiteral("Only the favourites."));
    const QCommandLineOption folder(
        QStringLiteral("folder"),
        QStringLiteral("Lists DIR instead of the editor's preset folder."), QStringLiteral("DIR"));
    const QCommandLineOption json(QStringLiteral("json"),
                                  QStringLiteral("Prints JSON instead of text."));
    // A status comes back for --help, for a usage error and while syntax is being gathered. Since
    // no positional arguments are declared, any positional word is a usage error.
    if (auto end = ParseCommand(
            context, parser,
            {.name = QStringLiteral("presets"),
             .description = QStringLiteral(
                 "Lists the preset library as the editor's Preset Library shows it: the preset "
                 "folder and its subfolders, one file a line with its path in the folder, date, "
                 "\"favourite\" and, for a file that is not a preset, why."),
             .options = {search, favourites, folder, json}},
            arguments))
        return *end;
    // A --folder value is used as typed, relative to the working folder.
    const QString presetFolder = parser.isSet(folder) ? parser.value(folder) : EditorPresetFolder();
    // A missing path and a path that is a file both end with kBadInputFile.
    if (!QFileInfo(presetFolder).isDir())
        return context.Fail(
            exitstatus::kBadInputFile,
            QStringLiteral("No preset folder at %1.").arg(QDir::toNativeSeparators(presetFolder)));
    // The favourites index lives in the application's data folder, not in the preset folder being
    // listed.
    library::PresetLibrary presets(
        presetFolder,
        QDir(AppDataFolder()).filePath(QString::fromLatin1(library::FavouriteIndex::kFileName)));
    // A problem with the index is reported on stderr, but the listing still goes on.
    if (!presets.indexProblem().isEmpty()) context.err << presets.indexProblem() << '\n';
    library::PresetLibraryFilter filter;
    filter.setSourceModel(&presets);
    // Without --search the value is empty.
    filter.setSearchText(parser.value(search));
    filter.setFavouritesOnly(parser.isSet(favourites));

    QJsonArray list;
    // Rows are read through the filter, so only the presets that pass the search and favourites
    // filters are listed.
    for (int row = 0; row < filter.rowCount(); ++row) {
        const QString relative =
            filter.index(row, 0).data(library::PresetLibrary::RelativePathRole).toString();
        // The filter's row yields only a relative path; the entry itself is looked up in the
        // library by that path.
        const library::PresetEntry& entry = *presets.entry(relative);
        const QString date = entry.modified.toString(QStringLiteral("yyyy-MM-dd HH:mm"));
        // In JSON mode items are gathered and printed once at the end; in text mode each line is
        // printed at once.
        if (parser.isSet(json)) {
            QJsonObject item{{QStringLiteral("path"), relative},
                             {QStringLiteral("file"), presets.filePath(relative)},
                             {QStringLiteral("name"), entry.name},
                             {QStringLiteral("folder"), entry.folder},
                             {QStringLiteral("modified"), entry.modified.toString(Qt::ISODate)},
                             {QStringLiteral("favourite"), entry.favourite},
                             {QStringLiteral("preset"), !entry.broken()}};
            // "fault" is present only for a file that is not a preset.
            if (entry.broken()) item.insert(QStringLiteral("fault"), entry.fault);
            list.append(item);
            continue;
        }
        // Always four tab-separated fields; an ordinary non-favourite preset ends in two empty
        // fields, which keeps the columns in place.
        context.out << relative << '\t' << date << '\t'
                    << (entry.favourite ? QStringLiteral("favourite") : QString()) << '\t'
                    << (entry.broken() ? QStringLiteral("not a preset: ") + entry.fault : QString())
                    << '\n';
    }
    if (parser.isSet(json)) context.out << QJsonDocument(list).toJson(QJsonDocument::Indented);
    return exitstatus::kDone;
}

}  // namespace varkunda::cli
