/*
 * Keeps the favourites set both in memory and in a JSON file. load fills the set, and the other
 * top-level keys, from the file; a file it cannot read as an index is moved aside and the problem
 * recorded. set and rename build a candidate set and hand it to write, which replaces the whole
 * file and only then adopts the candidate, so a failed write leaves memory as it was. When an
 * unreadable file could not be moved aside, path_ is cleared, and every later write fails with the
 * load problem instead of overwriting that file.
 */
#include "library/FavouriteIndex.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonParseError>
#include <QStringList>
#include <algorithm>

#include "platform/FileWrites.h"

namespace library {
namespace {

// Written as "version" on every write, whatever version the file held before.
constexpr int kIndexVersion = 1;
const QString kFavouritesKey = QStringLiteral("favourites");
const QString kVersionKey = QStringLiteral("version");
// An index is a few kilobytes; a file far larger is not one.
constexpr qint64 kLargestIndex = 4 * 1024 * 1024;

// Why the bytes are not an index; empty when they are one.
QString ReadIndex(const QByteArray& bytes, QSet<QString>& favourites, QJsonObject& others) {
    // Stops at the first reason it finds. By then favourites and others may be partly filled,
    // which is why load passes scratch copies.
    QJsonParseError parseError;
    const QJsonDocument document = QJsonDocument::fromJson(bytes, &parseError);
    if (parseError.error != QJsonParseError::NoError)
        return parseError.errorString() + QStringLiteral(" at character %1").arg(parseError.offset);
    if (!document.isObject()) return QStringLiteral("it holds no JSON object");
    // others keeps every top-level key except "favourites", which take removes. That includes any
    // old "version", which write overwrites.
    others = document.object();
    const QJsonValue list = others.take(kFavouritesKey);
    // A file without the key is read as an index with no favourites.
    if (list.isUndefined()) return {};
    if (!list.isArray()) return QStringLiteral("\"favourites\" is not a list");
    for (const QJsonValue& item : list.toArray()) {
        if (!item.isString()) return QStringLiteral("\"favourites\" holds something not a path");
        // The set holds each path once, so a path listed twice in the file counts once.
        favourites.insert(item.toString());
    }
    return {};
}

}  // namespace

FavouriteIndex::FavouriteIndex(QString path) : path_(std::move(path)) {}

void FavouriteIndex::load() {
    // All state is cleared first, so a second load keeps nothing from the first.
    favourites_.clear();
    others_ = {};
    problem_.clear();
    QFile file(path_);
    // A missing file is not a problem: path_ is kept, so the first write creates the file.
    if (!file.exists()) return;
    QString reason;
    if (!file.open(QIODevice::ReadOnly)) {
        reason = file.errorString();
    } else if (file.size() > kLargestIndex) {
        reason = QStringLiteral("it is far larger than an index");
    } else {
        QSet<QString> favourites;
        QJsonObject others;
        reason = ReadIndex(file.readAll(), favourites, others);
        // Only a fully read index replaces the emptied members; any reason falls through to moving
        // the file aside.
        if (reason.isEmpty()) {
            favourites_ = std::move(favourites);
            others_ = std::move(others);
            return;
        }
    }
    // The file is closed before it is renamed below.
    file.close();
    const QFileInfo info(path_);
    // UnusedFilePath picks a free name beside the file from its base name plus " unreadable", such
    // as "library unreadable.json" for library.json.
    const QString aside = filewrite::UnusedFilePath(
        info.path(), info.completeBaseName() + QStringLiteral(" unreadable"),
        QStringLiteral(".json"));
    const bool moved = QFile::rename(path_, aside);
    problem_ = QStringLiteral("The favourites list %1 could not be read (%2)")
                   .arg(QDir::toNativeSeparators(path_), reason) +
               (moved ? QStringLiteral("; it was kept as %1 and a new list begun.")
                            .arg(QDir::toNativeSeparators(aside))
                      : QStringLiteral("; favourites are not kept until it is moved away."));
    // With path_ empty, write refuses and returns problem_ as its error, so the unreadable file in
    // place is never overwritten.
    if (!moved) path_.clear();
}

bool FavouriteIndex::set(const QString& relativePath, bool favourite, QString* error) {
    // Works on a copy, so favourites_ changes only if write succeeds.
    QSet<QString> next = favourites_;
    if (favourite)
        next.insert(relativePath);
    else
        next.remove(relativePath);
    // Setting a favourite to the state it already has writes nothing and succeeds.
    if (next == favourites_) return true;
    return write(next, error);
}

bool FavouriteIndex::rename(const QString& from, const QString& to, QString* error) {
    // Renaming a path that is not a favourite needs no write and succeeds.
    if (!favourites_.contains(from)) return true;
    QSet<QString> next = favourites_;
    next.remove(from);
    // If the new path was already a favourite, the set still holds it only once.
    next.insert(to);
    return write(next, error);
}

bool FavouriteIndex::write(const QSet<QString>& favourites, QString* error) {
    if (path_.isEmpty()) {
        if (error) *error = problem_;
        return false;
    }
    // Sorted so that the same set always writes the same list; QSet gives no fixed order.
    QStringList sorted(favourites.begin(), favourites.end());
    std::sort(sorted.begin(), sorted.end());
    // Starting from others_ keeps keys this code does not know, while version and favourites are
    // written fresh.
    QJsonObject object = others_;
    object.insert(kVersionKey, kIndexVersion);
    object.insert(kFavouritesKey, QJsonArray::fromStringList(sorted));
    QString reason;
    // The folder is made first. If mkpath fails, reason stays empty, and the message names the
    // folder as one that cannot be made.
    if (!QDir().mkpath(QFileInfo(path_).path()) ||
        !filewrite::ReplaceFile(path_, QJsonDocument(object).toJson(), &reason)) {
        if (error)
            *error =
                QStringLiteral("The favourites list %1 could not be written: %2")
                    .arg(QDir::toNativeSeparators(path_),
                         reason.isEmpty() ? QStringLiteral("its folder cannot be made") : reason);
        return false;
    }
    // Adopted only after the file was replaced, which keeps memory and disk in step.
    favourites_ = favourites;
    return true;
}

}  // namespace library
