#pragma once

#include <QAbstractTableModel>
#include <QDateTime>
#include <QFileSystemWatcher>
#include <QString>
#include <QTimer>
#include <functional>
#include <optional>
#include <vector>

#include "library/FavouriteIndex.h"
#include "protocol/PresetFile.h"

namespace library {

// One preset file of the library.
struct PresetEntry {
    QString relativePath;  // to the preset folder, with '/': "Live/Song.txt"
    QString name;          // "Song"
    QString folder;        // the folder as the player sees it: "Preset/Live"
    QDateTime modified;
    // The values, or nothing for a file that is not a preset as a whole.
    std::optional<std::vector<varkunda::protocol::PresetValue>> values;
    QString fault;  // why it is not one
    bool favourite = false;

    bool broken() const { return !values.has_value(); }
};

// The preset folder and its subfolders as one list of preset files (*.txt), each read
// and checked, with the player's favourites. The files stay as they are: the library
// only reads them, and renames, copies, makes and trashes whole files when asked.
// Qt Core only, for the editor's window and the command-line tool alike.
class PresetLibrary : public QAbstractTableModel {
    Q_OBJECT

  public:
    enum Column { NameColumn, FolderColumn, DateColumn, FavouriteColumn, ColumnCount };
    enum Role {
        RelativePathRole = Qt::UserRole + 1,
        BrokenRole,     // bool: the file is not a preset
        SortRole,       // what a column sorts by
        SearchTextRole  // what the search looks through: name and folder
    };

    // Moves a file to the system's trash; false, with the reason, when there is none.
    using Trash = std::function<bool(const QString& path, QString* pathInTrash, QString* error)>;

    // `indexPath`: the favourites' file (FavouriteIndex::kFileName in the programs' folder).
    PresetLibrary(QString presetFolder, const QString& indexPath, QObject* parent = nullptr);

    const QString& presetFolder() const { return presetFolder_; }
    // Why the favourites list could not be read (it was put aside); empty normally.
    const QString& indexProblem() const { return index_.problem(); }

    // Reads the folder again; the rows of files that did not change stay as they are.
    // The folder is also watched, so files added or removed elsewhere show up.
    void refresh();

    const std::vector<PresetEntry>& entries() const { return entries_; }
    const PresetEntry* entry(const QString& relativePath) const;
    int rowOf(const QString& relativePath) const;
    QString filePath(const QString& relativePath) const;

    // QAbstractItemModel. The favourite column is a check box; the name is edited to
    // rename the file.
    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;
    bool setData(const QModelIndex& index, const QVariant& value, int role) override;
    QStringList mimeTypes() const override;
    QMimeData* mimeData(const QModelIndexList& indexes) const override;

    // What the operations below give: the file concerned, or why nothing was done.
    struct Outcome {
        QString relativePath;
        QString error;
        bool ok() const { return error.isEmpty(); }
    };

    // A favourite follows its file when it is renamed.
    bool setFavourite(const QString& relativePath, bool favourite, QString* error);
    // `newName` without ".txt" gets it; the file keeps its folder. A name that is taken
    // or cannot be a file name is refused.
    Outcome rename(const QString& relativePath, const QString& newName);
    // "Song copy.txt" beside it ("Song copy (2).txt" when taken), byte for byte.
    Outcome duplicate(const QString& relativePath);
    // "New preset.txt" (or " (2)"...) in `relativeFolder` ("" for the preset folder).
    Outcome create(const QString& relativeFolder, const std::vector<std::uint32_t>& values);

    // A preset moved to the trash, and what putting it back needs.
    struct Trashed {
        QString relativePath;
        QString pathInTrash;
        bool favourite = false;
    };
    std::optional<Trashed> moveToTrash(const QString& relativePath, QString* error);
    // Back under its name, or under "Name (2).txt" when a file took the name meanwhile;
    // a favourite again if it was one.
    Outcome restore(const Trashed& trashed);

    // For tests: a trash other than the system's.
    void setTrash(Trash trash) { trash_ = std::move(trash); }

    // The mime type of dragged presets: their relative paths, one per line.
    static constexpr auto kMimeType = "application/x-varkunda-preset-paths";
    static QStringList DraggedPaths(const QMimeData* mime);

  signals:
    // An edit in a view failed (a rename, a favourite); `text` says why.
    void problem(const QString& text);
    // A file was renamed (its row is a new one).
    void renamed(const QString& from, const QString& to);

  private:
    // Renames the file and moves its favourite; the rows are not read again.
    Outcome renameFile(const QString& relativePath, const QString& newName);
    PresetEntry readEntry(const QString& relativePath) const;
    std::vector<PresetEntry> scan() const;
    void watchFolders();
    QString relativeTo(const QString& path) const;

    QString presetFolder_;
    FavouriteIndex index_;
    std::vector<PresetEntry> entries_;  // by relative path, without regard to case
    QFileSystemWatcher watcher_;
    QTimer rescan_;
    Trash trash_;
};

}  // namespace library
