#pragma once

#include <QByteArray>
#include <QString>

// Writing the files the editor keeps for the player: a failed write leaves what was
// there byte for byte, and never leaves half a file.
namespace filewrite {

// Why an existing file may not be replaced: this user may not write it, or it is marked
// read-only (no write permission for anyone, as "chmod a-w" or the Windows read-only
// attribute leave it), which an administrator could write all the same. Empty when the
// file may be replaced or does not exist.
QString ReplaceRefusal(const QString& path);

// Replaces the file as a whole, or creates it: the bytes go to a temporary file that is
// renamed over the old one, which keeps its permissions. Refused, with the reason in
// `error`, for a file ReplaceRefusal refuses.
bool ReplaceFile(const QString& path, const QByteArray& bytes, QString* error = nullptr);

// Creates a file that must not exist yet: an existing one is never touched, and a failed
// write leaves no file behind.
bool CreateNewFile(const QString& path, const QByteArray& bytes, QString* error = nullptr);

// The first of "stem.suffix", "stem (2).suffix", "stem (3).suffix"... in `folder` that
// does not exist.
QString UnusedFilePath(const QString& folder, const QString& stem, const QString& suffix);

}  // namespace filewrite
