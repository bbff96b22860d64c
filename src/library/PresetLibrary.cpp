/*
 * Table model over every .txt file beneath the preset folder. scan reads each file into a
 * PresetEntry with its name, folder, date, values or fault, and a favourite flag taken from the
 * FavouriteIndex, then sorts the entries. refresh merges that list into entries_ using the model's
 * remove, insert and dataChanged notifications, so views keep their rows and selection. A watcher
 * on every folder restarts a single-shot timer, so a burst of changes leads to one refresh. The
 * file operations (rename, duplicate, create, trash and restore) change the disk, keep the
 * favourites index in step and then refresh; failures come back as an Outcome error or through the
 * problem signal.
 */
#include "library/PresetLibrary.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QMimeData>
#include <algorithm>

#include "library/PresetFileRead.h"
#include "platform/FileWrites.h"

namespace library {
namespace {

const QString kSuffix = QStringLiteral(".txt");
// Characters no file name can hold on one of the systems the editor runs on.
const QString kForbiddenInNames = QStringLiteral("/\\:*?\"<>|");
// Each directory change restarts the timer, so refresh runs once, 300 ms after the last change in
// a burst.
constexpr std::chrono::milliseconds kRescanDelay{300};

// Names are ordered without regard to case first; case-sensitive order breaks ties, so "Apple" and
// "apple" still keep a fixed order, with "Apple" first.
bool Before(const QString& left, const QString& right) {
    const int folded = QString::compare(left, right, Qt::CaseInsensitive);
    return folded != 0 ? folded < 0 : left < right;
}

// Decides whether a kept row needs dataChanged. The paths already match, so the name and folder
// match too; values are compared only by their text.
bool SameEntry(const PresetEntry& a, const PresetEntry& b) {
    if (a.modified != b.modified || a.favourite != b.favourite || a.fault != b.fault ||
        a.values.has_value() != b.values.has_value())
        return false;
    if (!a.values) return true;
    return std::equal(a.values->begin(), a.values->end(), b.values->begin(), b.values->end(),
                      [](const auto& x, const auto& y) { return x.text == y.text; });
}

// The default trash_ function. After a successful move, QFile's fileName is the file's new place
// in the trash, which is what restore moves back.
bool SystemTrash(const QString& path, QString* pathInTrash, QString* error) {
    QFile file(path);
    if (file.moveToTrash()) {
        *pathInTrash = file.fileName();
        return true;
    }
    *error = file.errorString();
    return false;
}

// The trash of freedesktop.org systems keeps a record of each file beside it; a file
// taken back out leaves no record behind.
void ForgetTrashRecord(const QString& pathInTrash) {
    const QFileInfo file(pathInTrash);
    QDir trash = file.dir();
    // Acts only when the file sits in a folder named "files". The record then lives at
    // info/NAME.trashinfo in that folder's parent; any other trash layout is left alone.
    if (trash.dirName() != QStringLiteral("files") || !trash.cdUp()) return;
    QFile::remove(
        trash.filePath(QStringLiteral("info/") + file.fileName() + QStringLiteral(".trashinfo")));
}

QString NameRefusal(const QString& fileName) {
    // The stem is the name minus the suffix's length; renameFile always passes a name that ends in
    // the suffix. A blank stem, such as "  .txt", is refused.
    const QString stem = fileName.left(fileName.size() - kSuffix.size()).trimmed();
    if (stem.isEmpty()) return QStringLiteral("A preset needs a name.");
    if (fileName.startsWith(u'.'))
        return QStringLiteral("A preset's name cannot begin with a dot.");
    // A control character below 0x20 is refused with the same message as the listed characters.
    for (const QChar c : fileName)
        if (kForbiddenInNames.contains(c) || c.unicode() < 0x20)
            return QStringLiteral("A preset's name cannot hold any of / \\ : * ? \" < > |.");
    return {};
}

}  // namespace

PresetLibrary::PresetLibrary(QString presetFolder, const QString& indexPath, QObject* parent)
    : QAbstractTableModel(parent),
      presetFolder_(std::move(presetFolder)),
      index_(indexPath),
      trash_(SystemTrash) {
    // The index is loaded before the first refresh, so the first entries already carry their
    // favourite flags.
    index_.load();
    rescan_.setSingleShot(true);
    rescan_.setInterval(kRescanDelay);
    connect(&rescan_, &QTimer::timeout, this, &PresetLibrary::refresh);
    // qOverload<> picks the start() that takes no interval, so each change restarts the same 300
    // ms wait.
    connect(&watcher_, &QFileSystemWatcher::directoryChanged, &rescan_,
            qOverload<>(&QTimer::start));
    refresh();
}

QString PresetLibrary::relativeTo(const QString& path) const {
    return QDir(presetFolder_).relativeFilePath(path);
}

QString PresetLibrary::filePath(const QString& relativePath) const {
    return QDir(presetFolder_).filePath(relativePath);
}

PresetEntry PresetLibrary::readEntry(const QString& relativePath) const {
    const QFileInfo info(filePath(relativePath));
    PresetEntry entry;
    entry.relativePath = relativePath;
    // For a preset folder named P, the entry for Live/Song.txt gets the name "Song" and the folder
    // "P/Live"; a file at the top level gets just "P".
    entry.name = info.fileName().left(info.fileName().size() - kSuffix.size());
    const QString folder = QFileInfo(relativePath).path();
    entry.folder = QFileInfo(presetFolder_).fileName() +
                   (folder == QStringLiteral(".") ? QString() : u'/' + folder);
    entry.modified = info.lastModified();
    // A file that cannot be read or parsed still becomes an entry, with no values and its fault
    // text.
    PresetFileRead read = ReadPresetFile(info.filePath());
    entry.values = std::move(read.values);
    entry.fault = read.error;
    entry.favourite = index_.contains(relativePath);
    return entry;
}

std::vector<PresetEntry> PresetLibrary::scan() const {
    std::vector<PresetEntry> found;
    QDirIterator files(presetFolder_, {QStringLiteral("*") + kSuffix}, QDir::Files,
                       QDirIterator::Subdirectories);
    while (files.hasNext()) found.push_back(readEntry(relativeTo(files.next())));
    // Sorted with Before, the same order refresh relies on when it merges.
    std::sort(found.begin(), found.end(), [](const PresetEntry& a, const PresetEntry& b) {
        return Before(a.relativePath, b.relativePath);
    });
    return found;
}

void PresetLibrary::refresh() {
    std::vector<PresetEntry> fresh = scan();
    // Rows are removed from the last one down, so erasing a row never shifts the rows still to be
    // visited.
    for (int row = static_cast<int>(entries_.size()) - 1; row >= 0; --row) {
        const bool kept = std::any_of(fresh.begin(), fresh.end(), [&](const PresetEntry& e) {
            return e.relativePath == entries_[row].relativePath;
        });
        if (kept) continue;
        beginRemoveRows({}, row, row);
        entries_.erase(entries_.begin() + row);
        endRemoveRows();
    }
    // After the removals, entries_ is a subsequence of fresh in the same order. Each fresh item
    // therefore either matches entries_[i] or is inserted at i, and at the end entries_ equals
    // fresh.
    for (std::size_t i = 0; i < fresh.size(); ++i) {
        const int row = static_cast<int>(i);
        if (i < entries_.size() && entries_[i].relativePath == fresh[i].relativePath) {
            if (SameEntry(entries_[i], fresh[i])) continue;
            entries_[i] = std::move(fresh[i]);
            // One notification covers the whole row, since any of its columns may have changed.
            emit dataChanged(index(row, 0), index(row, ColumnCount - 1));
            continue;
        }
        beginInsertRows({}, row, row);
        entries_.insert(entries_.begin() + row, std::move(fresh[i]));
        endInsertRows();
    }
    // The folders are re-watched after every refresh, so new subfolders are seen and removed ones
    // dropped.
    watchFolders();
}

void PresetLibrary::watchFolders() {
    QStringList folders{presetFolder_};
    QDirIterator subfolders(presetFolder_, QDir::Dirs | QDir::NoDotAndDotDot,
                            QDirIterator::Subdirectories);
    while (subfolders.hasNext()) folders << subfolders.next();
    const QStringList watched = watcher_.directories();
    if (!watched.isEmpty()) watcher_.removePaths(watched);
    // Every watch is dropped and then added again. If the preset folder no longer exists, nothing
    // is watched.
    if (QFileInfo(presetFolder_).isDir()) watcher_.addPaths(folders);
}

const PresetEntry* PresetLibrary::entry(const QString& relativePath) const {
    const int row = rowOf(relativePath);
    // Returns a pointer into entries_, which stays valid only until the next refresh changes the
    // rows.
    return row < 0 ? nullptr : &entries_[static_cast<std::size_t>(row)];
}

int PresetLibrary::rowOf(const QString& relativePath) const {
    const auto found = std::find_if(entries_.begin(), entries_.end(), [&](const PresetEntry& e) {
        return e.relativePath == relativePath;
    });
    return found == entries_.end() ? -1 : static_cast<int>(found - entries_.begin());
}

int PresetLibrary::rowCount(const QModelIndex& parent) const {
    // A flat table: any valid parent has no children.
    return parent.isValid() ? 0 : static_cast<int>(entries_.size());
}

int PresetLibrary::columnCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : ColumnCount;
}

QVariant PresetLibrary::data(const QModelIndex& index, int role) const {
    // Checks the row against rowCount, so an index left over from before a refresh gives nothing.
    if (!index.isValid() || index.row() >= rowCount()) return {};
    const PresetEntry& e = entries_[static_cast<std::size_t>(index.row())];
    const int column = index.column();
    switch (role) {
        case Qt::DisplayRole:
            if (column == NameColumn) return e.name;
            if (column == FolderColumn) return e.folder;
            if (column == DateColumn)
                return e.modified.toString(QStringLiteral("yyyy-MM-dd HH:mm"));
            return {};
        case Qt::EditRole:
            return column == NameColumn ? QVariant(e.name) : QVariant();
        case Qt::CheckStateRole:
            if (column != FavouriteColumn) return {};
            return e.favourite ? Qt::Checked : Qt::Unchecked;
        case Qt::ToolTipRole:
        case Qt::AccessibleDescriptionRole:
            // A broken entry shows its fault; any other entry shows its full path in the system's
            // separators.
            return e.broken() ? QStringLiteral("Not a preset: ") + e.fault
                              : QDir::toNativeSeparators(filePath(e.relativePath));
        case RelativePathRole:
            return e.relativePath;
        case BrokenRole:
            return e.broken();
        case SearchTextRole:
            // The name and the folder are joined by a space, so a filter matches either of them.
            return e.name + u' ' + e.folder;
        case SortRole:
            // Sorting by name or folder ignores case. The favourite column sorts by its bool.
            if (column == NameColumn) return e.name.toLower();
            if (column == FolderColumn) return e.folder.toLower();
            if (column == DateColumn) return e.modified;
            return e.favourite;
        default:
            return {};
    }
}

QVariant PresetLibrary::headerData(int section, Qt::Orientation orientation, int role) const {
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole) return {};
    switch (section) {
        case NameColumn:
            return QStringLiteral("Name");
        case FolderColumn:
            return QStringLiteral("Folder");
        case DateColumn:
            return QStringLiteral("Date");
        case FavouriteColumn:
            return QStringLiteral("Favourite");
        default:
            return {};
    }
}

Qt::ItemFlags PresetLibrary::flags(const QModelIndex& index) const {
    if (!index.isValid()) return Qt::NoItemFlags;
    // Every valid cell can be dragged; only the name can be edited, and only the favourite can be
    // checked.
    Qt::ItemFlags flags = Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsDragEnabled;
    if (index.column() == NameColumn) flags |= Qt::ItemIsEditable;
    if (index.column() == FavouriteColumn) flags |= Qt::ItemIsUserCheckable;
    return flags;
}

bool PresetLibrary::setData(const QModelIndex& index, const QVariant& value, int role) {
    if (!index.isValid() || index.row() >= rowCount()) return false;
    const QString relativePath = entries_[static_cast<std::size_t>(index.row())].relativePath;
    if (index.column() == FavouriteColumn && role == Qt::CheckStateRole) {
        QString error;
        // A failed favourite write is reported through problem, and the check box keeps its old
        // state.
        const bool done =
            setFavourite(relativePath, value.value<Qt::CheckState>() == Qt::Checked, &error);
        if (!done) emit problem(error);
        return done;
    }
    if (index.column() == NameColumn && role == Qt::EditRole) {
        // The file is renamed now, but the rows are refreshed only later, as the comment below
        // explains.
        const Outcome outcome = renameFile(relativePath, value.toString());
        if (!outcome.ok()) {
            emit problem(outcome.error);
            return false;
        }
        // The view still holds the name's editor: its row goes once the editor is closed.
        QTimer::singleShot(0, this, [this, relativePath, to = outcome.relativePath] {
            refresh();
            emit renamed(relativePath, to);
        });
        return true;
    }
    return false;
}

QStringList PresetLibrary::mimeTypes() const { return {QString::fromLatin1(kMimeType)}; }

// Each dragged cell yields its row's path, and the several cells of one row give that path only
// once. The paths are joined by newlines and encoded as UTF-8.
QMimeData* PresetLibrary::mimeData(const QModelIndexList& indexes) const {
    QStringList paths;
    for (const QModelIndex& index : indexes) {
        const QString path = data(index, RelativePathRole).toString();
        if (!path.isEmpty() && !paths.contains(path)) paths << path;
    }
    auto* mime = new QMimeData;
    mime->setData(QString::fromLatin1(kMimeType), paths.join(u'\n').toUtf8());
    return mime;
}

QStringList PresetLibrary::DraggedPaths(const QMimeData* mime) {
    if (!mime || !mime->hasFormat(QString::fromLatin1(kMimeType))) return {};
    // Empty parts are skipped, so an empty payload yields no paths.
    return QString::fromUtf8(mime->data(QString::fromLatin1(kMimeType)))
        .split(u'\n', Qt::SkipEmptyParts);
}

// An unknown path returns false without setting error. Otherwise the index file is written first,
// and the row changes only if that write succeeded.
bool PresetLibrary::setFavourite(const QString& relativePath, bool favourite, QString* error) {
    const int row = rowOf(relativePath);
    if (row < 0) return false;
    if (!index_.set(relativePath, favourite, error)) return false;
    entries_[static_cast<std::size_t>(row)].favourite = favourite;
    emit dataChanged(index(row, 0), index(row, ColumnCount - 1));
    return true;
}

PresetLibrary::Outcome PresetLibrary::rename(const QString& relativePath, const QString& newName) {
    const Outcome outcome = renameFile(relativePath, newName);
    // refresh and renamed follow only when the path really changed; renaming a preset to its own
    // name succeeds quietly.
    if (outcome.ok() && outcome.relativePath != relativePath) {
        refresh();
        emit renamed(relativePath, outcome.relativePath);
    }
    return outcome;
}

PresetLibrary::Outcome PresetLibrary::renameFile(const QString& relativePath,
                                                 const QString& newName) {
    // ".txt" is added unless the name already ends with it in any case, so "Song.TXT" keeps its
    // own suffix.
    QString fileName = newName.trimmed();
    if (!fileName.endsWith(kSuffix, Qt::CaseInsensitive)) fileName += kSuffix;
    if (const QString refusal = NameRefusal(fileName); !refusal.isEmpty()) return {{}, refusal};
    const QFileInfo source(filePath(relativePath));
    const QString target = source.dir().filePath(fileName);
    const QString targetRelative = relativeTo(target);
    if (targetRelative == relativePath) return {relativePath, {}};
    // Allows a rename that changes only case, such as "song" to "Song", where the target exists
    // because it is the same file.
    const bool sameFileOtherCase =
        QString::compare(targetRelative, relativePath, Qt::CaseInsensitive) == 0;
    if (QFileInfo::exists(target) && !sameFileOtherCase)
        return {{},
                QStringLiteral("There is already a preset named \"%1\" in %2.")
                    .arg(fileName.left(fileName.size() - kSuffix.size()),
                         QDir::toNativeSeparators(source.path()))};
    QFile file(source.filePath());
    if (!file.rename(target))
        return {{},
                QStringLiteral("%1 could not be renamed: %2")
                    .arg(QDir::toNativeSeparators(source.filePath()), file.errorString())};
    QString error;
    // By this point the file is already renamed. A failure in the index is reported, but it does
    // not fail the rename.
    if (!index_.rename(relativePath, targetRelative, &error)) emit problem(error);
    return {targetRelative, {}};
}

PresetLibrary::Outcome PresetLibrary::duplicate(const QString& relativePath) {
    const QFileInfo source(filePath(relativePath));
    // The copy is named "NAME copy" beside its source, or another unused name if that one is
    // taken.
    const QString target = filewrite::UnusedFilePath(
        source.path(),
        source.fileName().left(source.fileName().size() - kSuffix.size()) + QStringLiteral(" copy"),
        kSuffix);
    QFile file(source.filePath());
    if (!file.copy(target))
        return {{},
                QStringLiteral("%1 could not be copied: %2")
                    .arg(QDir::toNativeSeparators(source.filePath()), file.errorString())};
    refresh();
    return {relativeTo(target), {}};
}

PresetLibrary::Outcome PresetLibrary::create(const QString& relativeFolder,
                                             const std::vector<std::uint32_t>& values) {
    // The folder is made if it is missing, so a preset can be created in a new subfolder.
    const QString folder = QDir(presetFolder_).filePath(relativeFolder);
    if (!QDir().mkpath(folder))
        return {{}, QStringLiteral("Error creating folder: ") + QDir::toNativeSeparators(folder)};
    // Always a name no file holds, so CreateNewFile never meets an existing preset.
    const QString target = filewrite::UnusedFilePath(folder, QStringLiteral("New preset"), kSuffix);
    QString error;
    if (!filewrite::CreateNewFile(
            target, QByteArray::fromStdString(varkunda::protocol::PresetFileBytes(values)), &error))
        return {{},
                QStringLiteral("Error saving file: ") + QDir::toNativeSeparators(target) +
                    QStringLiteral(": ") + error};
    refresh();
    return {relativeTo(target), {}};
}

std::optional<PresetLibrary::Trashed> PresetLibrary::moveToTrash(const QString& relativePath,
                                                                 QString* error) {
    const PresetEntry* trashed = entry(relativePath);
    if (!trashed) return std::nullopt;
    // The favourite flag is read from the entry before the index is changed below, so restore can
    // bring it back.
    Trashed record{relativePath, {}, trashed->favourite};
    QString reason;
    // If the trash fails, the file stays where it was and nothing else changes.
    if (!trash_(filePath(relativePath), &record.pathInTrash, &reason)) {
        if (error)
            *error = QStringLiteral("%1 could not be moved to the trash, so it was not deleted: %2")
                         .arg(QDir::toNativeSeparators(filePath(relativePath)), reason);
        return std::nullopt;
    }
    // The favourite goes with the file; putting the file back makes it one again.
    QString indexError;
    // Failing to clear the favourite is reported, but the move to the trash still counts as done.
    if (record.favourite && !index_.set(relativePath, false, &indexError)) emit problem(indexError);
    refresh();
    return record;
}

PresetLibrary::Outcome PresetLibrary::restore(const Trashed& trashed) {
    QFileInfo target(filePath(trashed.relativePath));
    if (!QDir().mkpath(target.path()))
        return {
            {},
            QStringLiteral("Error creating folder: ") + QDir::toNativeSeparators(target.path())};
    // If a file now occupies the old path, the preset comes back under an unused name with the
    // same suffix as written, such as ".TXT".
    if (target.exists())
        target.setFile(filewrite::UnusedFilePath(
            target.path(), target.fileName().left(target.fileName().size() - kSuffix.size()),
            target.fileName().right(kSuffix.size())));
    QFile file(trashed.pathInTrash);
    if (!file.rename(target.filePath()))
        return {{},
                QStringLiteral("%1 could not be put back from the trash: %2")
                    .arg(QDir::toNativeSeparators(target.filePath()), file.errorString())};
    // The trash record is removed only after the file is back in the library.
    ForgetTrashRecord(trashed.pathInTrash);
    const QString relativePath = relativeTo(target.filePath());
    refresh();
    // The refresh comes first, so the row exists for setFavourite, which fails for a path it does
    // not list.
    if (trashed.favourite) {
        QString error;
        if (!setFavourite(relativePath, true, &error)) emit problem(error);
    }
    return {relativePath, {}};
}

}  // namespace library
