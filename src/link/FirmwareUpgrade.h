#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <span>
#include <string>

#include "link/BootloaderClient.h"

namespace varkunda::link {

// What a front end hears while a firmware upgrade runs.
struct FirmwareUpgradeHooks {
    BootloaderClient::Progress written{};   // chunks written so far, of all
    BootloaderClient::Progress verified{};  // chunks read back and compared so far
    // The image is in flash, checked, with its version record; the pedal starts on Go.
    std::function<void()> beforeGo{};
    // Off: no chunk is read back (a quicker run for a bench that checks otherwise).
    bool readBack = true;
    // A step of the run begins ("erase", "write", ...), for the run's record.
    std::function<void(const std::string& step)> stepStarted{};
    // Called once, before the first erase or write: the last moment the flash is as the
    // run found it.
    std::function<void()> beforeFlashChanges{};
    // The bootloader acknowledged chunk `chunk` (from 0).
    std::function<void(std::size_t chunk)> chunkWritten{};
    // The image's part of 1 KB page `page` (from 0) reads back as the image.
    std::function<void(std::size_t page)> pageConfirmed{};
};

// The whole upgrade through a connected bootloader: erase, write, read every chunk back
// and compare it, version record, Go, then the line back to the firmware's settings. An
// image or number the flash cannot take is refused before anything is erased. The first
// failure ends the run: no record and no Go after a failed write or read-back, so the
// pedal stays in its bootloader. A bootloader that refuses Read Memory is noted in the
// log and the run goes on unchecked.
BootloaderResult RunFirmwareUpgrade(Transport& transport, std::span<const std::uint8_t> image,
                                    unsigned firmwareNumber,
                                    const FirmwareUpgradeHooks& hooks = {});

// Finishes a run that stopped part-way, keeping what is already right: page by page the
// image's part of the flash is read; a page that differs is erased (unless it reads
// blank), written and read back. Then the version record (written when it is not there
// already) and Go. Nothing is sent ahead of an answer and no chunk is written twice onto
// a page not erased in between. A pedal that already holds the image only reads, gets
// its record and starts. Read Memory is needed: a bootloader refusing it fails the run.
BootloaderResult ResumeFirmwareUpgrade(Transport& transport, std::span<const std::uint8_t> image,
                                       unsigned firmwareNumber,
                                       const FirmwareUpgradeHooks& hooks = {});

}  // namespace varkunda::link
