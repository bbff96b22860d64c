#include "library/PresetFileRead.h"

#include <QFile>

#include "frontend/PresetFileText.h"

namespace library {
namespace {

// A preset is 173 bytes; a file much larger than that is not one and is not read.
constexpr qint64 kLargestPresetFile = 64 * 1024;

}  // namespace

PresetFileRead ReadPresetFile(const QString& path) {
    PresetFileRead read;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        read.error = file.errorString();
        return read;
    }
    const QByteArray bytes = file.read(kLargestPresetFile + 1);
    if (file.error() != QFileDevice::NoError) {
        read.error = file.errorString();
        return read;
    }
    if (bytes.size() > kLargestPresetFile) {
        read.error = QStringLiteral("the file is larger than any preset");
        return read;
    }
    auto preset = varkunda::protocol::ParsePresetFile(bytes.toStdString());
    if (!preset.ok()) {
        read.error = PresetFileRefusalText(preset);
        return read;
    }
    read.values = std::move(preset.values);
    return read;
}

}  // namespace library
