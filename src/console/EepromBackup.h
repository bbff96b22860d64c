#pragma once

#include <QDateTime>
#include <QString>
#include <cstdint>
#include <optional>
#include <vector>

class KnownFolders;
struct EditorContext;

// The copy of an EEPROM chip kept before the console erases it: its 16 384 bytes as they
// came, in a dated file beside the presets that is never written over.
namespace eeprombackup {

// documents/KAVRO/Varkunda TZ5/EEPROM.
QString FolderPath(const KnownFolders& folders);
// "E2P 50 before erase 2026-12-13 14-05-09.bin" in that folder; a name already taken
// gets " (2)", " (3)", ... before the extension.
QString FilePath(const KnownFolders& folders, const QString& busAddress, const QDateTime& when);

// Writes the copy as a new file and says so; nothing, with a message that nothing was
// erased and why, when the folder or the file cannot be made.
std::optional<QString> Save(EditorContext& context, const QString& busAddress,
                            const std::vector<std::uint8_t>& contents);

}  // namespace eeprombackup
