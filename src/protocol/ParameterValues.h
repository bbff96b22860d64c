#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

// The one scale a player reads and types for each parameter, in the window, by assistive
// tools and on the command line, and the words the pedal holds for it. Every word the
// pedal can hold for a parameter has exactly one value on its scale, and that value sets
// the pedal to it again.
namespace varkunda::protocol {

enum class ValueScale {
    Level,      // a dial the pedal keeps as a fraction: its 10-bit level, 0..1023
    Step,       // a dial the pedal keeps as a step number: 0..steps
    OnOff,      // a switch or check box: 1 on, 0 off
    Semitones,  // the harmonic pitch list: -12..+12
};

inline constexpr int kHighestLevel = 1023;
inline constexpr std::uint32_t kLevelWordUnit = 0x2000;  // one level: bit 13

struct ScaleRange {
    int lowest;
    int highest;
};

ValueScale ScaleOf(std::size_t parameter);
ScaleRange RangeOf(std::size_t parameter);

// Whether the parameter can hold the word: a level word (a multiple of 0x2000 up to
// 0x7FE000) for a fraction dial; a step number or a level word for a stepped dial (the
// pedal reports steps and takes fractions); the two words of a switch; a pitch-table word.
bool IsValidWord(std::size_t parameter, std::uint32_t word);

// The player's value of a word; nothing for a word the parameter cannot hold.
std::optional<int> PlayerValue(std::size_t parameter, std::uint32_t word);

// The word that sets the pedal to a player's value (for a stepped dial, the word the
// window's dial sends at that step); nothing outside the scale.
std::optional<std::uint32_t> WordFor(std::size_t parameter, int value);

// The word to send for a word the parameter can hold: the word itself, or for a step
// number the word that sets that step. Nothing for a word it cannot hold.
std::optional<std::uint32_t> WordToSend(std::size_t parameter, std::uint32_t word);

// "512", "12", "on", "off", "+7", "0", "-3".
std::string PlayerValueText(std::size_t parameter, int value);
// The text of a word's value; "-" for a word the parameter cannot hold.
std::string WordValueText(std::size_t parameter, std::uint32_t word);
// Reads a value as PlayerValueText writes it (on/off in any case, a pitch with or
// without its sign); nothing for other text or a value outside the scale.
std::optional<int> ParsePlayerValue(std::size_t parameter, std::string_view text);
// "a level from 0 to 1023", "a step from 0 to 24", "on or off", "a pitch from -12 to +12
// semitones".
std::string ScaleText(std::size_t parameter);

// Where the window's dial points for a word it can hold; a word it cannot hold is placed
// as the pedal's read-back has always placed it.
int DialAngleForWord(std::size_t parameter, std::uint32_t word);
// The value a dial pointing at `angle` sends, on the parameter's scale.
int PlayerValueAtAngle(std::size_t parameter, int angle);

}  // namespace varkunda::protocol
