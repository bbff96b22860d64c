#pragma once

#include <QString>
#include <cstdint>
#include <vector>

#include "protocol/Parameters.h"
#include "protocol/PresetFile.h"

// What the other features read of the effect window's settings and ask of it: presets
// save and load its parameters, Set Tuning sends its tuning.
class EffectSettings {
public:
    virtual ~EffectSettings() = default;

    // The nineteen effect parameters, in status reply order.
    virtual const varkunda::protocol::ParameterSet& parameters() const = 0;
    virtual std::uint8_t tuning() const = 0;
    virtual std::int8_t semitoneVariation() const = 0;
    // Whether the parameter values are the ones read from the linked pedal for the
    // effect shown; commands that send them to the pedal are for this state only.
    virtual bool holdsPedalValues() const = 0;
    // Puts the values into the window; each control that moves sends its value at once.
    // The whole load is one step of the edit history.
    virtual void loadPreset(const std::vector<varkunda::protocol::PresetValue>& values) = 0;
    // The values shown now are those of the preset file `name` (loaded or saved just
    // now): the window's caption names it, with "*" once the values differ from it.
    virtual void showPreset(const QString& name) = 0;
};
