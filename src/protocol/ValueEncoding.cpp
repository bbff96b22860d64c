/*
 * Converts between dial angles, 10-bit level words, step numbers, pitch-list entries and switch
 * words. An angle is wrapped into range, moved out of the dead zone to a stop, placed at a sweep
 * position 0..269, scaled to a level 0..1023 and shifted to bit 13. ValueToDialAngle runs the
 * other way: StepNumber reduces a word to a level, and six straight segments then place that level
 * on the dial. WordToStep rounds a fraction word to a step count. The pitch, wave and on/off
 * helpers map fixed words to list entries or booleans.
 */
#include "protocol/ValueEncoding.h"

#include <algorithm>

namespace varkunda::protocol {
namespace {

constexpr int kMaximumStep = 1023;  // 10 significant bits
constexpr int kValueShift = 13;

// Straight line through (i0, o0) and (i1, o1), dividing with truncation toward zero.
int Lin(int n, int i0, int i1, int o0, int o1) { return o0 + (n - i0) * (o1 - o0) / (i1 - i0); }

int StepNumber(std::uint32_t value, std::uint32_t fullScale) {
    if (fullScale == kDialFullScale)
        return static_cast<int>(std::min<std::uint32_t>(value >> kValueShift, kMaximumStep));
    // Avoids dividing by zero; the level is 0, which is the minimum stop.
    if (fullScale == 0) return 0;
    // With 24 steps, 8192 / 24 = 341, so step 12 gives 4092 >> 3 = 511, and step 24 gives 1023.
    // With 16 steps, step 16 gives 1024 and is clamped to 1023.
    const std::uint32_t scaled = (8192 / fullScale) * value;  // wraps to 32 bits
    return static_cast<int>(std::min<std::uint32_t>(scaled >> 3, kMaximumStep));
}

}  // namespace

int NormaliseDialAngle(int angle) {
    if (angle >= -180 && angle <= 180) return angle;
    // Works in 64 bits so that adding 180 cannot overflow. The double modulo keeps the result
    // non-negative: 190 gives -170, and -181 gives 179.
    const long long turned = ((static_cast<long long>(angle) + 180) % 360 + 360) % 360;
    return static_cast<int>(turned - 180);
}

int SnapDialAngle(int angle) {
    angle = NormaliseDialAngle(angle);
    // The dead zone lies strictly between the stops: -100 snaps to -135 and -60 snaps to -45.
    if (angle >= kDialMaximumStop || angle <= kDialMinimumStop) return angle;
    return angle <= -90 ? kDialMinimumStop : kDialMaximumStop;
}

int DialSweepPosition(int angle) {
    angle = SnapDialAngle(angle);
    // -180 and 180 are the same direction, so both take position 44, as -179 does.
    if (angle == -180) angle = 180;
    if (angle <= kDialMinimumStop) return kDialMinimumStop - angle;
    // The sweep runs clockwise from the minimum stop: -135 is 0, -179 is 44, 180 is 44, 90 is 134,
    // 0 is 224 and -45 is 269.
    return 224 - angle;
}

std::uint32_t DialAngleToValue(int angle) {
    constexpr int kLastPosition = 1076 / 4;  // 269
    const int position = DialSweepPosition(angle);
    // n = position * 1023 / 269 rounded to the nearest integer.
    const int step = (2 * position * kMaximumStep + kLastPosition) / (2 * kLastPosition);
    // Position 269 gives level 1023 (1023.5 truncated) and position 134 gives 510. Shifting by 13
    // places the level in bits 13 to 22.
    return static_cast<std::uint32_t>(step) << kValueShift;
}

std::uint32_t WordToStep(std::uint32_t word, std::uint32_t steps) {
    // Computed in 64 bits because word × steps can exceed 32 bits. Adding half the full scale
    // rounds to the nearest step: 0x7FE000 with 24 steps gives 24.48, which becomes 24. The min
    // clamps words above full scale.
    const std::uint64_t scaled = std::uint64_t{word} * steps + kDialFullScale / 2;
    return static_cast<std::uint32_t>(std::min<std::uint64_t>(scaled / kDialFullScale, steps));
}

std::uint32_t DialAngleToStep(int angle, std::uint32_t steps) {
    return WordToStep(DialAngleToValue(angle), steps);
}

int ValueToDialAngle(std::uint32_t value, std::uint32_t fullScale) {
    const int n = StepNumber(value, fullScale);
    // The segments join level 0 at -135, 169 at -179, 170 at 180, 511 at 90, 850 at 0 and 1023 at
    // -45. The step from -179 to 180 is where the sweep crosses the ±180 line.
    if (n <= 169) return Lin(n, 0, 169, -135, -179);
    if (n <= 339) return Lin(n, 170, 339, 180, 135);
    if (n <= 511) return Lin(n, 340, 511, 136, 90);
    if (n <= 680) return Lin(n, 512, 680, 89, 45);
    if (n <= 850) return Lin(n, 681, 850, 44, 0);
    return Lin(n, 851, 1023, -1, -45);
}

std::optional<std::size_t> PitchTableIndex(std::uint32_t value) {
    // A linear search; the first equal entry wins.
    const auto entry = std::find(HarmonicPitchTable.begin(), HarmonicPitchTable.end(), value);
    if (entry == HarmonicPitchTable.end()) return std::nullopt;
    return static_cast<std::size_t>(entry - HarmonicPitchTable.begin());
}

std::uint32_t EncodeWave(bool on) { return on ? kWaveOnValue : kWaveOffValue; }

// Every word other than the two wave words gives nothing.
std::optional<bool> DecodeWave(std::uint32_t value) {
    if (value == kWaveOnValue) return true;
    if (value == kWaveOffValue) return false;
    return std::nullopt;
}

std::uint32_t EncodeOnOff(bool on) { return on ? 1 : 0; }

std::optional<bool> DecodeSplit(std::uint32_t value) {
    if (value == 1) return true;
    if (value == 0) return false;
    return std::nullopt;
}

// Unlike DecodeSplit, every word other than 1 reads as off here.
bool DecodeOnOff(std::uint32_t value) { return value == 1; }

bool DecodeCheckBox(std::uint32_t value) { return value == 1; }

}  // namespace varkunda::protocol
