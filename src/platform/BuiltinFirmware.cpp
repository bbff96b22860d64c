/*
 * Loads a built-in firmware image and hands it on only after three checks in this order: the
 * resource exists, its SHA-256 matches the digest the build recorded for that name, and the
 * protocol's image check finds no fault. Each refusal returns no image and a whole sentence naming
 * the resource; only the last path returns the image with an empty refusal.
 */
#include "platform/BuiltinFirmware.h"

#include <QCryptographicHash>
#include <span>

#include "platform/ResourceStore.h"
#include "protocol/FirmwareImageCheck.h"

BuiltinFirmware LoadBuiltinFirmware(const ResourceStore& resources, const QString& name) {
    const auto image = resources.find(name);
    if (!image)
        return {.image = std::nullopt,
                .refusal = QStringLiteral("Error loading resource: ") + name};
    const QByteArray recorded = RecordedFirmwareDigest(name);
    const QByteArray digest = QCryptographicHash::hash(*image, QCryptographicHash::Sha256).toHex();
    // A name with no recorded digest is refused too. toHex gives lower-case hex, the same form the
    // recorded digest uses, so equal images compare equal.
    if (recorded.isEmpty() || digest != recorded)
        return {.image = std::nullopt,
                .refusal = QStringLiteral("%1 is not the firmware image this program was built "
                                          "with (its SHA-256 differs): nothing was sent to the "
                                          "pedal.")
                               .arg(name)};
    // The bytes are viewed in place as unsigned bytes for the protocol check.
    const std::span<const std::uint8_t> bytes(reinterpret_cast<const std::uint8_t*>(image->data()),
                                              static_cast<std::size_t>(image->size()));
    if (const auto fault = varkunda::protocol::CheckFirmwareImage(bytes))
        return {
            .image = std::nullopt,
            .refusal = QStringLiteral("%1 cannot be written: %2; nothing was sent to the pedal.")
                           .arg(name, QString::fromStdString(
                                          varkunda::protocol::FirmwareImageFaultText(*fault)))};
    return {.image = image, .refusal = {}};
}
