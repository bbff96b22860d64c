#pragma once

#include <QByteArray>
#include <QString>
#include <optional>

class ResourceStore;

// The SHA-256 of the built-in firmware image `name` (any case) as the build recorded it,
// lower-case hexadecimal; empty for a name that is no built-in firmware image.
QByteArray RecordedFirmwareDigest(const QString& name);

// A built-in firmware image ready to be written, or why it may not be.
struct BuiltinFirmware {
    std::optional<QByteArray> image;
    QString refusal;  // a whole sentence; empty when there is an image
};

// The built-in firmware image `name` from `resources`, refused unless it is the very
// image the build recorded and one the pedal can start from: a damaged or swapped
// resource is never written to the pedal.
BuiltinFirmware LoadBuiltinFirmware(const ResourceStore& resources, const QString& name);
