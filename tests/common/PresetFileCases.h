#pragma once

// Preset files as players make them (saved, edited in a text editor, older, damaged),
// shared by the editor's and the tool's load tests: both must send the same words for a
// file they take and nothing for one they refuse.

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "protocol/HexText.h"
#include "protocol/Parameters.h"
#include "protocol/ParameterValues.h"

namespace preset_cases {

using Values = std::array<std::uint32_t, varkunda::protocol::kParameterCount>;

// A preset whose every value differs from the pedal's factory sound.
inline constexpr Values kSound = {
    0x00124000, 0x00400000, 0x007FE000, 0x00200000, 0x00400000, 0x0000000C, 0x00000003,
    0x00552000, 0x00000001, 0x00000016, 0x00654000, 0x00655558, 0x00100000, 0x00000001,
    0x00000001, 0x00332000, 0x00000001, 0x00000001, 0x007DE000};

struct PresetCase {
    std::string name;
    std::string bytes;
    std::size_t valueCount;  // values taken from kSound; 0 when the file is refused
    std::size_t refusedLine;
};

inline std::string Lines(const std::vector<std::string>& lines, const std::string& separator) {
    std::string text;
    for (std::size_t i = 0; i < lines.size(); ++i) text += (i ? separator : "") + lines[i];
    return text;
}

inline std::vector<std::string> SoundLines(std::size_t count = kSound.size()) {
    std::vector<std::string> lines;
    for (std::size_t i = 0; i < count; ++i) lines.push_back(varkunda::protocol::HexWord32(kSound[i]));
    return lines;
}

inline std::vector<std::string> With(std::vector<std::string> lines, std::size_t line,
                                     const std::string& digits) {
    lines[line - 1] = digits;
    return lines;
}

inline std::vector<PresetCase> Cases() {
    const std::string mark = "\xEF\xBB\xBF";
    std::vector<std::string> lineThreeDeleted = SoundLines();
    lineThreeDeleted.erase(lineThreeDeleted.begin() + 2);
    std::string lower = Lines(SoundLines(), "\n");
    for (char& c : lower) c = static_cast<char>(c >= 'A' && c <= 'F' ? c - 'A' + 'a' : c);
    return {
        {"as Save writes it", mark + Lines(SoundLines(), "\r"), 19, 0},
        {"CR LF from a text editor", mark + Lines(SoundLines(), "\r\n") + "\r\n", 19, 0},
        {"LF, lower case, no mark", lower + "\n", 19, 0},
        {"older, 17 values", mark + Lines(SoundLines(17), "\r"), 17, 0},
        {"Dry and -1 Oct past full scale",
         Lines(With(With(SoundLines(), 1, "FFFFFFFF"), 3, "7FFFFFFF"), "\r"), 0, 1},
        {"a Wave word that is neither", Lines(With(SoundLines(), 5, "12345678"), "\r"), 0, 5},
        {"Split 2", Lines(With(SoundLines(), 9, "00000002"), "\r"), 0, 9},
        {"a pitch between entries", Lines(With(SoundLines(), 12, "00400001"), "\r"), 0, 12},
        {"line 3 deleted", mark + Lines(lineThreeDeleted, "\r"), 0, 5},
    };
}

// Valid values unlike `values` in every parameter, so that loading `values` after them
// moves every control of the effect window.
inline Values Unlike(const Values& values) {
    using namespace varkunda::protocol;
    Values other{};
    for (std::size_t p = 0; p < other.size(); ++p) {
        const int value = *PlayerValue(p, values[p]);
        other[p] = *WordFor(p, value == RangeOf(p).lowest ? value + 1 : RangeOf(p).lowest);
    }
    return other;
}

}  // namespace preset_cases
