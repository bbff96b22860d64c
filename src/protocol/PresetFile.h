#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "protocol/Parameters.h"

// Preset files: the nineteen parameter values as text, one value per line in parameter
// order, each written as 8 upper-case hexadecimal digits.
namespace varkunda::protocol {

// Presets written before the noise gate existed hold only the first 17 values.
inline constexpr std::size_t kFewestPresetValues = 17;
inline constexpr std::size_t kMostPresetValues = kParameterCount;
inline constexpr std::string_view kUtf8ByteOrderMark = "\xEF\xBB\xBF";

// The file as Save writes it: the UTF-8 byte-order mark, then the values separated by a
// single CR, none after the last (173 bytes for 19 values).
std::string PresetFileBytes(std::span<const std::uint32_t> values);

struct PresetValue {
    std::uint32_t value = 0;
    std::string text;  // the 8 digits as they stand in the file
};

// Why a preset file is refused, at its first bad line.
enum class PresetFileFault {
    NoValues,       // nothing but blank lines, or nothing at all
    EmptyLine,      // `line` is empty, with values after it
    NotAValue,      // `line` holds `lineText`, not a value of 8 hexadecimal digits
    TooManyValues,  // `line` is one more than the kMostPresetValues values a preset holds
    TooFewValues,   // the file ends after `line`, short of kFewestPresetValues values
    NotForParameter,  // `line` holds `lineText`, a word its parameter cannot hold
};

struct PresetReadResult {
    std::vector<PresetValue> values;       // 17 to 19, in parameter order; empty on error
    std::optional<PresetFileFault> fault;  // why the file is refused; empty when it is not
    std::size_t line = 0;                  // the line concerned, counted from 1
    std::string lineText;                  // that line, blanks around it taken off
    std::size_t valueCount = 0;            // the values the file holds (NotForParameter)
    bool ok() const { return !fault; }
};

// Reads the values line by line. Lines end at CR, LF or CR LF; the byte-order mark is
// optional; blanks around a value and blank lines at the end are ignored; lower-case
// digits are accepted. Anything but 17, 18 or 19 values of exactly 8 hexadecimal
// digits, or a value its parameter cannot hold (line n holds the parameter of index
// n - 1), is refused as a whole.
PresetReadResult ParsePresetFile(std::string_view bytes);

}  // namespace varkunda::protocol
