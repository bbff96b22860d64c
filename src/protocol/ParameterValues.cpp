/*
 * Converts each parameter's 32-bit pedal word to the one integer a player reads and types, and
 * back again. ScaleOf picks the scale from the parameter's kind and full scale in kParameterInfo,
 * and RangeOf bounds it. PlayerValue decodes a word and WordFor encodes a value. The text and dial
 * functions go through these two, so they check words and ranges in the same way. A stepped dial
 * takes a raw step number as well as a level word, so WordToSend rewrites a step number as the
 * word the window's dial would send.
 */
#include "protocol/ParameterValues.h"

#include <algorithm>
#include <cctype>
#include <charconv>

#include "protocol/Parameters.h"
#include "protocol/ValueEncoding.h"

namespace varkunda::protocol {
namespace {

constexpr std::uint32_t kHighestLevelWord = kHighestLevel * kLevelWordUnit;  // 0x7FE000

bool IsLevelWord(std::uint32_t word) {
    // A level word has no bits below bit 13 and a level of at most 1023: 0x400000 (512 × 0x2000)
    // passes, and 0x400001 or 0x800000 fail.
    return word % kLevelWordUnit == 0 && word <= kHighestLevelWord;
}

// For a stepped dial this is the step count, for example 24, and for a fraction dial it is
// kDialFullScale.
std::uint32_t StepsOf(std::size_t parameter) { return kParameterInfo.at(parameter).fullScale; }

std::string_view Trimmed(std::string_view text) {
    while (!text.empty() && std::isspace(static_cast<unsigned char>(text.front())))
        text.remove_prefix(1);
    while (!text.empty() && std::isspace(static_cast<unsigned char>(text.back())))
        text.remove_suffix(1);
    return text;
}

bool SameWord(std::string_view text, std::string_view word) {
    // Only `text` is lowered, so `word` must be given in lower case. The four-iterator form also
    // needs equal lengths, so "ON" and "On" match "on" but "onn" does not.
    return std::equal(text.begin(), text.end(), word.begin(), word.end(), [](char a, char b) {
        return std::tolower(static_cast<unsigned char>(a)) == b;
    });
}

// An integer with an optional sign, nothing around it.
std::optional<int> Number(std::string_view text) {
    // std::from_chars takes no leading '+', so the '+' is stripped here. Without the '-' check,
    // "+-3" would then read as -3.
    if (text.starts_with('+')) {
        text.remove_prefix(1);
        if (text.starts_with('-')) return std::nullopt;
    }
    int number = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), number);
    // An empty text, a bare "+", an overflow (result_out_of_range) or trailing characters such as
    // "12a" all give nothing.
    if (text.empty() || error != std::errc() || end != text.data() + text.size())
        return std::nullopt;
    return number;
}

}  // namespace

ValueScale ScaleOf(std::size_t parameter) {
    const ParameterInfo& info = kParameterInfo.at(parameter);
    switch (info.kind) {
        case ParameterKind::Dial:
            // Only a dial whose full scale is exactly kDialFullScale counts as a level dial; any
            // other full scale is a step count.
            return info.fullScale == kDialFullScale ? ValueScale::Level : ValueScale::Step;
        case ParameterKind::PitchTable:
            return ValueScale::Semitones;
        default:
            return ValueScale::OnOff;
    }
}

ScaleRange RangeOf(std::size_t parameter) {
    switch (ScaleOf(parameter)) {
        case ValueScale::Level:
            return {0, kHighestLevel};
        case ValueScale::Step:
            return {0, static_cast<int>(StepsOf(parameter))};
        case ValueScale::OnOff:
            return {0, 1};
        case ValueScale::Semitones:
            // With 25 table entries this gives -12 to -12 + 25 - 1 = +12.
            return {kHarmonicPitchLowestSemitone,
                    kHarmonicPitchLowestSemitone + static_cast<int>(HarmonicPitchTable.size()) - 1};
    }
    // Reached only for a ValueScale outside its four enumerators.
    return {0, 0};
}

bool IsValidWord(std::size_t parameter, std::uint32_t word) {
    return PlayerValue(parameter, word).has_value();
}

std::optional<int> PlayerValue(std::size_t parameter, std::uint32_t word) {
    const ParameterKind kind = kParameterInfo.at(parameter).kind;
    switch (ScaleOf(parameter)) {
        case ValueScale::Level:
            if (!IsLevelWord(word)) return std::nullopt;
            return static_cast<int>(word / kLevelWordUnit);
        case ValueScale::Step:
            // A word no larger than the step count is read as a step number, the form the pedal
            // reports in. A larger word must be a level word and is rounded to a step: with 24
            // steps, 0x3FC000 gives step 12.
            if (word <= StepsOf(parameter)) return static_cast<int>(word);
            if (!IsLevelWord(word)) return std::nullopt;
            return static_cast<int>(WordToStep(word, StepsOf(parameter)));
        case ValueScale::OnOff:
            // Only the two words EncodeSwitch gives for this kind are accepted; every other word
            // has no value.
            if (word == EncodeSwitch(kind, true)) return 1;
            if (word == EncodeSwitch(kind, false)) return 0;
            return std::nullopt;
        case ValueScale::Semitones:
            // The table position is shifted by the lowest semitone, so entry 0 is -12 and entry 24
            // is +12.
            if (const auto entry = PitchTableIndex(word))
                return static_cast<int>(*entry) + kHarmonicPitchLowestSemitone;
            return std::nullopt;
    }
    return std::nullopt;
}

std::optional<std::uint32_t> WordFor(std::size_t parameter, int value) {
    const ScaleRange range = RangeOf(parameter);
    if (value < range.lowest || value > range.highest) return std::nullopt;
    // Makes the value zero-based. This changes only Semitones, where +7 becomes index 19; for the
    // other scales the lowest value is 0.
    const auto unsignedValue = static_cast<std::uint32_t>(value - range.lowest);
    switch (ScaleOf(parameter)) {
        case ValueScale::Level:
            return unsignedValue * kLevelWordUnit;
        case ValueScale::Step:
            // Goes through the dial angle, so the word matches what the window's dial sends. With
            // 24 steps, step 12 gives level 511, then angle 90, then sweep position 134, then
            // level 510, so the word is 0x3FC000. This word reads back as step 12.
            return DialAngleToValue(ValueToDialAngle(unsignedValue, StepsOf(parameter)));
        case ValueScale::OnOff:
            return EncodeSwitch(kParameterInfo.at(parameter).kind, value == 1);
        case ValueScale::Semitones:
            // The range check above keeps the index within 0..24.
            return HarmonicPitchTable[unsignedValue];
    }
    return std::nullopt;
}

std::optional<std::uint32_t> WordToSend(std::size_t parameter, std::uint32_t word) {
    const auto value = PlayerValue(parameter, word);
    if (!value) return std::nullopt;
    // Only a word read as a step number is rewritten: with 24 steps, 12 is sent as 0x3FC000.
    // Level, switch and pitch words go out unchanged.
    if (ScaleOf(parameter) == ValueScale::Step && word <= StepsOf(parameter))
        return WordFor(parameter, *value);
    return word;
}

std::string PlayerValueText(std::size_t parameter, int value) {
    switch (ScaleOf(parameter)) {
        case ValueScale::OnOff:
            return value == 1 ? "on" : "off";
        case ValueScale::Semitones:
            // Only positive pitches get an explicit '+'; std::to_string writes the '-' of a
            // negative one.
            return value > 0 ? "+" + std::to_string(value) : std::to_string(value);
        default:
            return std::to_string(value);
    }
}

std::string WordValueText(std::size_t parameter, std::uint32_t word) {
    const auto value = PlayerValue(parameter, word);
    // A word the parameter cannot hold shows as "-", never as a number.
    return value ? PlayerValueText(parameter, *value) : "-";
}

std::optional<int> ParsePlayerValue(std::size_t parameter, std::string_view text) {
    text = Trimmed(text);
    std::optional<int> value;
    switch (ScaleOf(parameter)) {
        case ValueScale::OnOff:
            // Each word is tested on its own; at most one can match.
            if (SameWord(text, "on")) value = 1;
            if (SameWord(text, "off")) value = 0;
            break;
        case ValueScale::Semitones:
            value = Number(text);
            break;
        default:
            // Levels and steps refuse a leading '-', so "-0" is refused, but "+5" is still read as
            // 5.
            if (!text.starts_with('-')) value = Number(text);
            break;
    }
    const ScaleRange range = RangeOf(parameter);
    // The range check applies to every scale. It is what refuses "13" for a pitch and "1024" for a
    // level.
    if (!value || *value < range.lowest || *value > range.highest) return std::nullopt;
    return value;
}

std::string ScaleText(std::size_t parameter) {
    const ScaleRange range = RangeOf(parameter);
    switch (ScaleOf(parameter)) {
        case ValueScale::Level:
            return "a level from 0 to " + std::to_string(range.highest);
        case ValueScale::Step:
            return "a step from 0 to " + std::to_string(range.highest);
        case ValueScale::OnOff:
            return "on or off";
        case ValueScale::Semitones:
            return "a pitch from " + std::to_string(range.lowest) + " to +" +
                   std::to_string(range.highest) + " semitones";
    }
    return {};
}

int DialAngleForWord(std::size_t parameter, std::uint32_t word) {
    const auto value = PlayerValue(parameter, word);
    const std::uint32_t steps = StepsOf(parameter);
    if (value && ScaleOf(parameter) == ValueScale::Step)
        return ValueToDialAngle(static_cast<std::uint32_t>(*value), steps);
    return ValueToDialAngle(word, steps);
}

int PlayerValueAtAngle(std::size_t parameter, int angle) {
    // A stepped dial gives the rounded step; every other scale gives the 10-bit level of the word
    // the dial sends.
    if (ScaleOf(parameter) == ValueScale::Step)
        return static_cast<int>(DialAngleToStep(angle, StepsOf(parameter)));
    return static_cast<int>(DialAngleToValue(angle) / kLevelWordUnit);
}

}  // namespace varkunda::protocol
