/*
 * Lists the effect window's nineteen parameter controls in one static table and finds the entry
 * for a parameter. Table::Controls builds the array on its first call and hands out that same
 * array afterwards, and ControlOf searches it by parameter number. Each entry names its component
 * through a pointer to an EffectWindow member, which Table may take because EffectWindow declares
 * it a friend. The window's builder, its handlers and its read-back therefore all reach the same
 * component from one entry.
 */
#include "effects/EffectControls.h"

#include <algorithm>
#include <stdexcept>

#include "effects/EffectTexts.h"
#include "protocol/Parameters.h"

namespace effect_controls {
namespace {

namespace param = varkunda::protocol::param;
using W = EffectWindow;

// Shared size of most dials. Entries that need more room give their own width or height instead,
// such as the 1st Harmonic, Input Level and Clip Wave dials, and the Threshold dial at 62 by 60.
constexpr int kDialWidth = 58;
constexpr int kDialHeight = 62;
// Shared size of the toggle switches. Each switch entry with a caption places that label 15 pixels
// above the switch at the same left edge: swtWave sits at y 33 and lblWave at y 18.
constexpr int kSwitchWidth = 40;
constexpr int kSwitchHeight = 22;

}  // namespace

// The array is a function-local static, so it is built on the first call and the returned
// reference stays valid for the whole run. The entries use designated initialisers, which must
// follow EffectControl's field order. Any field left out keeps its default, so an entry without
// .enabled starts enabled and one without .hint holds a null hint.
const std::array<EffectControl, kControlCount>& Table::Controls() {
    // Places are relative to the entry's group, not to the window: dial1stHarmonic at (1, 5) sits
    // near the top left of the Harmonic frame. Only swtWave, dial1stHarmonic and swtSplit set
    // enabled to false. Hints are stored as addresses of the fxtexts strings, which are inline
    // globals that live for the whole program, so the table holds no copy of the text.
    static const std::array<EffectControl, kControlCount> controls = {{
        {.member = &W::dialDry,
         .name = "dialDry",
         .parameter = param::kDry,
         .group = Group::Window,
         .place = {15, 8, kDialWidth, kDialHeight},
         .text = "Dry",
         .angle = -135},
        {.member = &W::dialSubMix,
         .name = "dialSubMix",
         .parameter = param::kSubMix,
         .group = Group::Window,
         .place = {15, 72, kDialWidth, kDialHeight},
         .text = "Sub Mix",
         .angle = -135},
        {.member = &W::dialMinus1Oct,
         .name = "dialMinus1Oct",
         .parameter = param::kMinus1Oct,
         .group = Group::Window,
         .place = {75, 8, kDialWidth, kDialHeight},
         .text = "-1 OCT",
         .angle = -135},
        {.member = &W::dialMinus2Oct,
         .name = "dialMinus2Oct",
         .parameter = param::kMinus2Oct,
         .group = Group::Window,
         .place = {75, 72, kDialWidth, kDialHeight},
         .text = "-2 OCT",
         .angle = -135},
        {.member = &W::swtWave,
         .name = "swtWave",
         .parameter = param::kWave,
         .group = Group::Window,
         .place = {136, 33, kSwitchWidth, kSwitchHeight},
         .enabled = false,
         .caption = Caption{"lblWave", "Wave", {136, 18, 64, 14}}},
        {.member = &W::dialLowPass,
         .name = "dialLowPass",
         .parameter = param::kLowPass,
         .group = Group::Window,
         .place = {15, 136, kDialWidth, kDialHeight},
         .text = "Low Pass",
         .angle = -138},
        {.member = &W::dialHighPass,
         .name = "dialHighPass",
         .parameter = param::kHighPass,
         .group = Group::Window,
         .place = {75, 136, kDialWidth, kDialHeight},
         .text = "High Pass",
         .angle = -128},
        {.member = &W::dial1stHarmonic,
         .name = "dial1stHarmonic",
         .parameter = param::kFirstHarmonic,
         .group = Group::Harmonic,
         .place = {1, 5, 74, kDialHeight},
         .text = "1st Harmonic",
         .angle = -135,
         .enabled = false,
         .hint = &fxtexts::kHint1stHarmonic},
        {.member = &W::swtSplit,
         .name = "swtSplit",
         .parameter = param::kSplit,
         .group = Group::Window,
         .place = {136, 76, kSwitchWidth, kSwitchHeight},
         .enabled = false,
         .caption = Caption{"lblSplit", "Split", {136, 61, 64, 14}}},
        {.member = &W::dialRange,
         .name = "dialRange",
         .parameter = param::kRange,
         .group = Group::Window,
         .place = {15, 200, kDialWidth, kDialHeight},
         .text = "Range",
         .angle = -126},
        {.member = &W::dialInputLevel,
         .name = "dialInputLevel",
         .parameter = param::kInputLevel,
         .group = Group::Window,
         .place = {203, 8, 72, kDialHeight},
         .text = "Input Level",
         .angle = -135,
         .hint = &fxtexts::kHintInputLevel},
        {.member = &W::dialClipWave,
         .name = "dialClipWave",
         .parameter = param::kWaveClip,
         .group = Group::Window,
         .place = {203, 72, 72, kDialHeight},
         .text = "Wave Clip",
         .angle = -135},
        {.member = &W::cmbVariableWavePitch,
         .name = "cmbVariableWavePitch",
         .parameter = param::kHarmonicPitch,
         .group = Group::Harmonic,
         .place = {79, 38, 68, 22},
         .hint = &fxtexts::kHintHarmonicPitch,
         .caption = Caption{"lblHarmonicPitch", "Harmonic Pitch", {77, 4, 72, 30}, true}},
        {.member = &W::chkDominantNoteCut,
         .name = "chkDominantNoteCut",
         .parameter = param::kDominantNotesCut,
         .group = Group::Tracking,
         .place = {6, 74, 144, 20},
         .text = "Dominant Notes Cut",
         .hint = &fxtexts::kHintDominantNoteCut},
        {.member = &W::chkHighNoteCut,
         .name = "chkHighNoteCut",
         .parameter = param::kHighNotesCut,
         .group = Group::Tracking,
         .place = {6, 96, 144, 20},
         .text = "High Notes Cut",
         .hint = &fxtexts::kHintHighNoteCut},
        {.member = &W::dialDryHPF,
         .name = "dialDryHPF",
         .parameter = param::kDryHpf,
         .group = Group::Window,
         .place = {75, 200, kDialWidth, kDialHeight},
         .text = "Dry HPF",
         .angle = -126,
         .hint = &fxtexts::kHintDryHPF},
        {.member = &W::swtLimitRange,
         .name = "swtLimitRange",
         .parameter = param::kLimitRangeUp,
         .group = Group::Window,
         .place = {136, 169, kSwitchWidth, kSwitchHeight},
         .hint = &fxtexts::kHintLimitRange,
         .caption = Caption{"lblLimitRange", "Limit Range", {136, 154, 66, 14}}},
        {.member = &W::swtNoiseGateStatus,
         .name = "swtNoiseGateStatus",
         .parameter = param::kNoiseGateStatus,
         .group = Group::NoiseGate,
         .place = {8, 28, kSwitchWidth, kSwitchHeight},
         .hint = &fxtexts::kHintNoiseGateStatus},
        {.member = &W::dialNoiseGateThreshold,
         .name = "dialNoiseGateThreshold",
         .parameter = param::kNoiseGateThreshold,
         .group = Group::NoiseGate,
         .place = {88, 1, 62, 60},
         .text = "Threshold",
         .angle = -135,
         .hint = &fxtexts::kHintNoiseGateThreshold},
    }};
    return controls;
}

// Walks the table front to back and returns the first entry whose parameter matches, so a lookup
// takes at most nineteen comparisons. For example, param::kWave yields the fifth entry, the
// swtWave switch. A parameter with no entry throws std::out_of_range, and the window's controlName
// and isDial pass that exception on to their callers.
const EffectControl& ControlOf(std::size_t parameter) {
    const auto& controls = Controls();
    const auto found = std::find_if(controls.begin(), controls.end(), [&](const auto& control) {
        return control.parameter == parameter;
    });
    if (found == controls.end()) throw std::out_of_range("no control for this parameter");
    return *found;
}

}  // namespace effect_controls
