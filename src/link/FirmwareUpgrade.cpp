#include "link/FirmwareUpgrade.h"

namespace varkunda::link {

namespace {

bool ReadMemoryRefused(const BootloaderResult& result) {
    return result && result->step == BootloaderStep::ReadCommand && result->chunk == 0 &&
           result->failure == BootloaderFailure::NotAcknowledged;
}

}  // namespace

BootloaderResult RunFirmwareUpgrade(Transport& transport, std::span<const std::uint8_t> image,
                                    unsigned firmwareNumber, const FirmwareUpgradeHooks& hooks) {
    if (!BootloaderClient::ImageFits(image))
        return BootloaderError{.failure = BootloaderFailure::BadImage,
                               .step = BootloaderStep::GlobalErase};
    if (firmwareNumber < bootloader::kOldestFirmware ||
        firmwareNumber > bootloader::kNewestFirmware)
        return BootloaderError{.failure = BootloaderFailure::BadFirmwareNumber,
                               .step = BootloaderStep::GlobalErase};
    BootloaderClient client(transport);
    client.LogChunks(image);
    if (auto error = client.EraseAll()) return error;
    if (auto error = client.WriteImage(image, hooks.written)) return error;
    if (hooks.readBack) {
        const BootloaderResult verified = client.VerifyImage(image, hooks.verified);
        if (ReadMemoryRefused(verified))
            transport.log().Print("Read Memory refused: the image is not checked");
        else if (verified)
            return verified;
    }
    if (auto error = client.WriteVersionRecord(firmwareNumber)) return error;
    if (hooks.beforeGo) hooks.beforeGo();
    if (auto error = client.Go()) return error;
    D2xxAccess& access = transport.access();
    access.SetLineParameters(LineMode::NormalLine);
    access.SetDeviceDataCharacteristics();
    return std::nullopt;
}

}  // namespace varkunda::link
