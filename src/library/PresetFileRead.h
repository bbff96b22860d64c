#pragma once

#include <QString>
#include <optional>
#include <vector>

#include "protocol/PresetFile.h"

namespace library {

// A preset file as read from disk: its values, or why it is not a preset.
struct PresetFileRead {
    std::optional<std::vector<varkunda::protocol::PresetValue>> values;
    QString error;  // the system's words for a file that cannot be read, or the refusal
    bool ok() const { return values.has_value(); }
};

// Reads and checks the whole file; a file that does not parse gives no values at all.
PresetFileRead ReadPresetFile(const QString& path);

}  // namespace library
