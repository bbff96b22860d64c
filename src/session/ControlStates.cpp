#include "session/ControlStates.h"

#include <iterator>

namespace {

struct ControlLine {
    Control control;
    std::array<Cell, kStateCount> cells;
};

constexpr Cell K = Cell::Keep;
constexpr Cell Off = Cell::Off;
constexpr Cell On = Cell::On;
constexpr Cell PV = Cell::WithPedalValues;

// One line per control, one column per state, in the order of the two enums. Nothing
// that talks to the pedal is left on without a linked one; the four commands that send
// what the effect window shows wait for the pedal's own values in it. While the pedal
// sits in its ROM bootloader only the upgrade talks to it: any other message would reach
// a bootloader that reads bytes as commands; and the upgrade's button is off whenever
// no bootloader is connected.
// A new control is a Control value, a line here and a bind() by the command that owns
// it; a new state is an EditorState value and a column here.
// clang-format off
constexpr ControlLine kTable[] = {
    //                                   NoDevice Found Unlinked Linked FwOld AlgOld Bootloader Upgraded
    {Control::Scan,                     {On,      K,    On,      Off,   K,    K,     K,         K}},
    {Control::Link,                     {Off,     On,   On,      Off,   K,    K,     K,         K}},
    {Control::Unlink,                   {Off,     K,    Off,     On,    K,    K,     K,         K}},
    {Control::UpgradeMode,              {K,       K,    K,       On,    K,    K,     K,         K}},
    {Control::StartFirmwareUpgrade,     {Off,     K,    Off,     K,     K,    K,     On,        Off}},
    {Control::UpgradeFirmware,          {Off,     Off,  Off,     Off,   Off,  Off,   On,        Off}},
    {Control::EraseSettings,            {Off,     K,    Off,     On,    K,    K,     Off,       K}},
    {Control::UploadSelected,           {Off,     K,    Off,     On,    Off,  On,    Off,       On}},
    {Control::Request,                  {Off,     K,    Off,     On,    Off,  Off,   Off,       On}},
    {Control::SaveParameters,           {Off,     K,    Off,     PV,    Off,  Off,   Off,       K}},
    {Control::Assign,                   {Off,     K,    Off,     PV,    Off,  Off,   Off,       K}},
    {Control::SetFootswitchMode,        {Off,     K,    Off,     PV,    Off,  Off,   Off,       K}},
    {Control::SetTuning,                {Off,     K,    Off,     PV,    Off,  Off,   Off,       K}},
    {Control::InstrumentRange,          {Off,     K,    Off,     On,    Off,  On,    Off,       K}},
    {Control::BypassStatus,             {Off,     K,    Off,     On,    Off,  On,    Off,       K}},
    {Control::LoadPreset,               {Off,     K,    Off,     On,    Off,  On,    Off,       K}},
    {Control::SavePreset,               {Off,     K,    Off,     On,    Off,  On,    Off,       K}},
    {Control::LoadEffectFromFile,       {Off,     K,    Off,     On,    Off,  On,    Off,       K}},
    {Control::EffectList,               {K,       K,    K,       On,    Off,  On,    Off,       K}},
    {Control::UploadTuningData,         {Off,     K,    Off,     On,    Off,  On,    Off,       K}},
    {Control::MIDI,                     {Off,     K,    Off,     On,    Off,  On,    Off,       K}},
    {Control::EffectWindowControls,     {Off,     K,    Off,     On,    Off,  On,    Off,       K}},
    {Control::EditHistory,              {Off,     K,    Off,     PV,    Off,  PV,    Off,       K}},
    {Control::BackUpPedal,              {Off,     K,    Off,     On,    Off,  On,    Off,       K}},
    {Control::RestorePedal,             {Off,     K,    Off,     PV,    Off,  Off,   Off,       K}},
    {Control::ConsoleEepromTools,       {Off,     K,    Off,     On,    K,    K,     Off,       K}},
};
// clang-format on

constexpr Control kDeviceControls[] = {Control::UploadSelected,
                                       Control::SaveParameters,
                                       Control::Assign,
                                       Control::SetFootswitchMode,
                                       Control::SetTuning,
                                       Control::InstrumentRange,
                                       Control::BypassStatus,
                                       Control::Request,
                                       Control::LoadPreset,
                                       Control::SavePreset,
                                       Control::LoadEffectFromFile,
                                       Control::EffectList,
                                       Control::UploadTuningData,
                                       Control::MIDI,
                                       Control::EffectWindowControls,
                                       Control::EditHistory};
constexpr Control kMainButtons[] = {Control::Request, Control::SaveParameters, Control::Assign,
                                    Control::SetFootswitchMode, Control::SetTuning};

constexpr bool TableListsEveryControlInOrder() {
    if (std::size(kTable) != kControlCount) return false;
    for (std::size_t i = 0; i < kControlCount; ++i)
        if (static_cast<std::size_t>(kTable[i].control) != i) return false;
    return true;
}
static_assert(TableListsEveryControlInOrder(), "one line per control, in the enum's order");

}  // namespace

ControlRow RowOf(EditorState state) {
    ControlRow row{};
    for (const ControlLine& line : kTable)
        row[IndexOf(line.control)] = line.cells[static_cast<std::size_t>(state)];
    return row;
}

ControlRow GroupRow(ControlGroup group, bool enabled) {
    ControlRow row{};
    row.fill(Cell::Keep);
    const auto set = [&](const auto& members) {
        for (Control control : members) row[IndexOf(control)] = enabled ? Cell::On : Cell::Off;
    };
    if (group == ControlGroup::DeviceControls)
        set(kDeviceControls);
    else
        set(kMainButtons);
    return row;
}
