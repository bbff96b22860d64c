/*
 * Tests the conversions between a parameter's 32-bit word, the value a player sees, its text and
 * the dial angle, over every parameter in kParameterInfo. PlayerValue maps words to values and
 * WordFor maps them back, while PlayerValueText and ParsePlayerValue handle text. WordToSend and
 * IsValidWord decide which words are accepted, and DialAngleToValue, PlayerValueAtAngle and
 * DialAngleForWord link words to dial angles. Stepped parameters are also checked against
 * ReportedStep, which models the pedal rounding a word to its step number.
 */
#include <gtest/gtest.h>

#include "protocol/Parameters.h"
#include "protocol/ParameterValues.h"
#include "protocol/ValueEncoding.h"

using namespace varkunda::protocol;

namespace {

// The step a pedal that keeps a parameter as a step number reports for a word it took.
std::uint32_t ReportedStep(std::uint32_t word, std::uint32_t steps) {
    // Scales the word by steps over 0x800000, adding half the divisor so the result rounds to
    // nearest. For example, word 0x400000 with 10 steps gives (41943040 + 4194304) / 8388608 =
    // 5.5, which integer division makes 5. The 64-bit product keeps word * steps from overflowing.
    return static_cast<std::uint32_t>((std::uint64_t{word} * steps + 0x400000) / 0x800000);
}

}  // namespace

TEST(ParameterValues, EveryValueOnEachScaleSetsAWordThatReadsBackAsTheSameValueAndText) {
    for (std::size_t p = 0; p < kParameterCount; ++p) {
        const ScaleRange range = RangeOf(p);
        // Every integer in the closed range is tried, so each value must have a word and survive
        // both the word round trip and the text round trip.
        for (int value = range.lowest; value <= range.highest; ++value) {
            SCOPED_TRACE(std::string(kParameterInfo[p].name) + " " + std::to_string(value));
            const auto word = WordFor(p, value);
            ASSERT_TRUE(word);
            EXPECT_EQ(PlayerValue(p, *word), value);
            EXPECT_EQ(WordToSend(p, *word), word);
            const std::string text = PlayerValueText(p, value);
            EXPECT_EQ(ParsePlayerValue(p, text), value);
            EXPECT_EQ(WordValueText(p, *word), text);
        }
        // The values just outside the range must get no word at all.
        EXPECT_FALSE(WordFor(p, range.lowest - 1));
        EXPECT_FALSE(WordFor(p, range.highest + 1));
    }
}

// Every angle the window's dial can point at: its word, the value the window and the tool
// show for it, and that value typed back give what the pedal then holds.
TEST(ParameterValues, WindowDialToWordToToolValueToWordKeepsWhatThePedalHolds) {
    for (std::size_t p = 0; p < kParameterCount; ++p) {
        if (kParameterInfo[p].kind != ParameterKind::Dial) continue;
        const std::uint32_t steps = kParameterInfo[p].fullScale;
        // Both ends are inclusive, so -180 and 180 are each sampled.
        for (int angle = -180; angle <= 180; ++angle) {
            SCOPED_TRACE(std::string(kParameterInfo[p].name) + " at " + std::to_string(angle));
            const std::uint32_t sent = DialAngleToValue(angle);
            const auto toolValue = PlayerValue(p, sent);
            ASSERT_TRUE(toolValue);
            EXPECT_EQ(PlayerValueAtAngle(p, angle), *toolValue);
            const auto typed = ParsePlayerValue(p, PlayerValueText(p, *toolValue));
            ASSERT_TRUE(typed);
            const auto resent = WordFor(p, *typed);
            ASSERT_TRUE(resent);
            // Level parameters must resend exactly the dial's word. Other scales only need to land
            // on the same step the pedal would report, because the word rebuilt from the typed
            // value may differ from the dial's word within that step.
            if (ScaleOf(p) == ValueScale::Level) {
                EXPECT_EQ(*resent, sent);
            } else {
                EXPECT_EQ(ReportedStep(*resent, steps), ReportedStep(sent, steps));
                // What the pedal reports for the dial's word reads as the same step.
                EXPECT_EQ(PlayerValue(p, ReportedStep(sent, steps)), toolValue);
            }
        }
    }
}

TEST(ParameterValues, AStepNumberAsThePedalReportsItSetsThatStep) {
    const std::size_t steppedDials[] = {param::kLowPass, param::kHighPass, param::kRange};
    for (std::size_t p : steppedDials) {
        const std::uint32_t steps = kParameterInfo[p].fullScale;
        // Steps run from 0 to fullScale inclusive. A raw step number is itself a word that can be
        // sent and reads back as that step, while fullScale + 1 is refused.
        for (std::uint32_t step = 0; step <= steps; ++step) {
            const auto sent = WordToSend(p, step);
            ASSERT_TRUE(sent) << step;
            EXPECT_EQ(ReportedStep(*sent, steps), step);
            EXPECT_EQ(PlayerValue(p, step), static_cast<int>(step));
        }
        EXPECT_FALSE(IsValidWord(p, steps + 1));
    }
    // The dial shows the step of a step number and of a fraction alike.
    EXPECT_EQ(DialAngleForWord(param::kLowPass, 12), 90);
    EXPECT_EQ(DialAngleForWord(param::kLowPass, 0x3FC000), 90);
    EXPECT_EQ(DialAngleForWord(param::kRange, 11), 90);
}

TEST(ParameterValues, WordsAParameterCannotHoldAreRefused) {
    const std::pair<std::size_t, std::uint32_t> refused[] = {
        {param::kDry, 0xFFFFFFFF},           {param::kMinus1Oct, 0x7FFFFFFF},
        {param::kDry, 0x00800000},           {param::kSubMix, 0x00400001},
        {param::kWave, 0x00500000},          {param::kWave, 0x0000000C},
        {param::kSplit, 2},                  {param::kNoiseGateStatus, 0x12345678},
        {param::kDominantNotesCut, 2},       {param::kHarmonicPitch, 0x00400001},
        {param::kLowPass, 25},               {param::kHighPass, 0x00400001},
    };
    // A refused word is neither valid nor sendable, and its text shows as "-".
    for (const auto& [p, word] : refused) {
        SCOPED_TRACE(std::string(kParameterInfo[p].name) + " " + std::to_string(word));
        EXPECT_FALSE(IsValidWord(p, word));
        EXPECT_FALSE(WordToSend(p, word));
        EXPECT_EQ(WordValueText(p, word), "-");
    }
}

TEST(ParameterValues, TypedTextOutsideTheScaleOrInAnotherFormIsRefused) {
    const std::pair<std::size_t, const char*> refused[] = {
        {param::kDry, "1024"},      {param::kDry, "-1"},       {param::kDry, "45\u00B0"},
        {param::kDry, "4 5"},       {param::kDry, ""},         {param::kLowPass, "25"},
        {param::kWave, "1"},        {param::kWave, "onn"},     {param::kHarmonicPitch, "+13"},
        {param::kHarmonicPitch, "+-3"}, {param::kHarmonicPitch, "7.0"},
    };
    for (const auto& [p, text] : refused)
        EXPECT_FALSE(ParsePlayerValue(p, text)) << kParameterInfo[p].name << " " << text;
    // Blanks around a word are accepted, and so is a leading plus sign, while "+-3" and "7.0" are
    // not.
    EXPECT_EQ(ParsePlayerValue(param::kSplit, " ON "), 1);
    EXPECT_EQ(ParsePlayerValue(param::kHarmonicPitch, "7"), 7);
    EXPECT_EQ(ParsePlayerValue(param::kDry, "+45"), 45);
    // One Dry unit is 0x2000 in the word, so 45 gives 0x5A000. By the same rule "1024" would give
    // 0x800000, the Dry word the previous test refuses.
    EXPECT_EQ(WordFor(param::kDry, 45), 45u * 0x2000);
}
