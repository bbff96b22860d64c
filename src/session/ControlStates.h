#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

// The controls whose enabled state follows the editor's state, wherever they sit.
enum class Control : std::uint8_t {
    Scan,
    Link,
    Unlink,
    UpgradeMode,
    StartFirmwareUpgrade,
    UpgradeFirmware,  // the Firmware Upgrade window's button
    EraseSettings,
    UploadSelected,
    Request,
    SaveParameters,
    Assign,
    SetFootswitchMode,
    SetTuning,
    InstrumentRange,
    BypassStatus,
    LoadPreset,
    SavePreset,
    LoadEffectFromFile,
    EffectList,
    UploadTuningData,
    MIDI,
    EffectWindowControls,
    EditHistory,  // the Edit menu's undo, redo and A/B items, in both windows
    BackUpPedal,
    RestorePedal,
    ConsoleEepromTools,
};
inline constexpr std::size_t kControlCount =
    static_cast<std::size_t>(Control::ConsoleEepromTools) + 1;

// The states the editor enters, each a column of the table in ControlStates.cpp. A
// column says what entering the state does to each control; a control it keeps stays
// as the states before left it, so the order of entering tells the whole story (a
// bootloader handshake inside Link, for instance, is followed by Linked).
enum class EditorState : std::uint8_t {
    NoDevice,             // start-up or a scan without a device
    DeviceFound,          // a scan offered a device and the user did not link it
    Unlinked,             // start-up with a device; Unlink; the pedal was lost
    Linked,               // Link opened the device; a status reply was accepted
    FirmwareTooOld,       // the status reply's firmware gate stopped the request
    AlgorithmTooOld,      // the status reply's algorithm gate stopped the request
    BootloaderConnected,  // the bootloader answered the handshake
    UpgradeFinished,      // a firmware upgrade went through and the pedal restarted
};
inline constexpr std::size_t kStateCount =
    static_cast<std::size_t>(EditorState::UpgradeFinished) + 1;

// The two groups switched on their own: the device controls and the main buttons.
enum class ControlGroup : std::uint8_t { DeviceControls, MainButtons };

// What entering a state does with one control.
enum class Cell : std::uint8_t {
    Keep,             // leaves it as it is
    Off,              // disables it
    On,               // enables it
    WithPedalValues,  // enables it only while the effect window holds the pedal's values
};

using ControlRow = std::array<Cell, kControlCount>;

ControlRow RowOf(EditorState state);
ControlRow GroupRow(ControlGroup group, bool enabled);

constexpr std::size_t IndexOf(Control control) { return static_cast<std::size_t>(control); }
