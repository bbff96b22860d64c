/*
 * Write helpers for the player's files. ReplaceFile first asks ReplaceRefusal whether an existing
 * file may be overwritten, then writes through QSaveFile so the old file is swapped out only after
 * a full commit. CreateNewFile writes a file that must not exist yet and deletes it again if the
 * write fails. UnusedFilePath picks a free name in a folder.
 */
#include "platform/FileWrites.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

namespace filewrite {
namespace {

// Any of the three write bits. A file with none of them counts as read-only even when isWritable
// says this user could still write it.
constexpr QFileDevice::Permissions kAnyWrite =
    QFileDevice::WriteOwner | QFileDevice::WriteGroup | QFileDevice::WriteOther;

void SetError(QString* error, const QString& text) {
    if (error) *error = text;
}

}  // namespace

QString ReplaceRefusal(const QString& path) {
    const QFileInfo file(path);
    if (!file.exists() || file.isDir()) return {};
    if (!file.isWritable() || !(file.permissions() & kAnyWrite))
        return QStringLiteral("the file is read-only, so it was left as it was");
    return {};
}

bool ReplaceFile(const QString& path, const QByteArray& bytes, QString* error) {
    if (const QString refusal = ReplaceRefusal(path); !refusal.isEmpty()) {
        SetError(error, refusal);
        return false;
    }
    const QFileInfo before(path);
    const bool existed = before.exists();
    const QFileDevice::Permissions permissions = before.permissions();
    QSaveFile file(path);
    // QSaveFile renames its temporary file over `path` only in commit, so a short write or a
    // failed commit leaves the old file as it was.
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size() || !file.commit()) {
        SetError(error, file.errorString());
        return false;
    }
    // The new file takes the old one's place: it keeps the old one's permissions too.
    if (existed && QFile::permissions(path) != permissions)
        QFile::setPermissions(path, permissions);
    return true;
}

bool CreateNewFile(const QString& path, const QByteArray& bytes, QString* error) {
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::NewOnly)) {
        SetError(error, file.errorString());
        return false;
    }
    // Both write and flush must succeed, and close can still report an error, which is checked
    // after it.
    if (file.write(bytes) == bytes.size() && file.flush()) {
        file.close();
        if (file.error() == QFileDevice::NoError) return true;
    }
    SetError(error, file.errorString());
    file.close();
    // NewOnly made this file in this call, so removing it deletes nothing that existed before.
    file.remove();
    return false;
}

QString UnusedFilePath(const QString& folder, const QString& stem, const QString& suffix) {
    const QDir dir(folder);
    QString path = dir.filePath(stem + suffix);
    // Example: with "a.json" and "a (2).json" present, the loop tries copy 2, then 3, and returns
    // "a (3).json".
    for (int copy = 2; QFileInfo::exists(path); ++copy)
        path = dir.filePath(stem + QStringLiteral(" (%1)").arg(copy) + suffix);
    return path;
}

}  // namespace filewrite
