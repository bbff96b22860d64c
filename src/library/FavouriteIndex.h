#pragma once

#include <QJsonObject>
#include <QSet>
#include <QString>

namespace library {

// The player's favourite presets, kept apart from the preset files in a small JSON file
// in the programs' own folder, by the path relative to the preset folder ("Live/Song.txt").
//   {"version": 1, "favourites": ["Live/Song.txt", "Clean.txt"]}
// Keys the editor does not know are kept when it writes the file again.
class FavouriteIndex {
  public:
    static constexpr auto kFileName = "library.json";

    explicit FavouriteIndex(QString path);

    // Reads the file; a missing file is an empty index. A file that cannot be read as an
    // index is moved aside (never overwritten) and `problem()` says where it went.
    void load();
    const QString& problem() const { return problem_; }

    bool contains(const QString& relativePath) const { return favourites_.contains(relativePath); }
    const QSet<QString>& all() const { return favourites_; }
    // Each writes the whole file at once; false, with the reason, when it could not be
    // written (the index in memory then stays as it was).
    bool set(const QString& relativePath, bool favourite, QString* error);
    bool rename(const QString& from, const QString& to, QString* error);

    const QString& path() const { return path_; }

  private:
    bool write(const QSet<QString>& favourites, QString* error);

    QString path_;
    QSet<QString> favourites_;
    QJsonObject others_;  // what else the file holds
    QString problem_;
};

}  // namespace library
