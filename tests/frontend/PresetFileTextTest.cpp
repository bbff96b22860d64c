/*
 * Checks PresetFileRefusalText, the sentence that says why ParsePresetFile refused a preset file's
 * text. Lines builds a well-formed file of up to nineteen values with a chosen line ending. Each
 * case damages that file at a computed offset before parsing, and an accepted file gives an empty
 * text.
 */
#include <gtest/gtest.h>

#include <array>
#include <utility>

#include "frontend/PresetFileText.h"
#include "protocol/HexText.h"

using namespace varkunda::protocol;

namespace {

// The digit lines of nineteen values, the first `count` of them, joined by `separator`.
std::string Lines(std::size_t count, const std::string& separator) {
    constexpr std::array<std::uint32_t, 19> kValues = {
        0x00400000, 0x00124000, 0x00000000, 0x007FE000, 0x00600000, 0x0000000C, 0x00000003,
        0x00200000, 0x00000001, 0x00000016, 0x00654000, 0x00455558, 0x00100000, 0x00000001,
        0x00000000, 0x00332000, 0x00000001, 0x00000001, 0x007DE000};
    std::string text;
    // The offsets below take each line as eight digits plus its separator. With "\n" or "\r", line
    // k starts at 9 × (k − 1); with "\r\n", it starts at 10 × (k − 1).
    for (std::size_t i = 0; i < count; ++i) text += (i ? separator : "") + HexWord32(kValues[i]);
    return text;
}

TEST(PresetFileText, NamesTheFirstBadLineOfARefusedFile) {
    std::string shortLine = Lines(19, "\r");
    shortLine.erase(10, 1);  // line 2 loses a digit
    std::string longLine = Lines(19, "\n");
    longLine.insert(27, "0");  // line 4 gains one
    std::string notHex = Lines(19, "\r\n");
    notHex.replace(20, 8, "0000XY12");  // line 3
    std::string innerBlank = Lines(19, "\n");
    innerBlank.insert(9, "\n");  // an empty line 2
    // The explicit length keeps the zero bytes that would otherwise end the literal. Such text is
    // counted, not quoted.
    const std::string binary("\x00\x01\xFF\xFE garbage \x7F\x80", 16);
    std::string longText = Lines(19, "\n");
    longText.replace(0, 8, std::string(25, 'A'));  // printable, too long to quote

    const std::pair<std::string, QString> cases[] = {
        {shortLine, "line 2 holds \"0124000\", not a value of 8 hexadecimal digits"},
        {longLine, "line 4 holds \"0007FE000\", not a value of 8 hexadecimal digits"},
        {notHex, "line 3 holds \"0000XY12\", not a value of 8 hexadecimal digits"},
        {innerBlank, "line 2 is empty; every line must hold a value of 8 hexadecimal digits"},
        {Lines(16, "\r"), "the file ends after line 16; a preset holds 17 to 19 values"},
        {Lines(19, "\r") + "\r00000000", "line 20 is one more than the 19 values a preset holds"},
        {"", "the file holds no values"},
        {"\xEF\xBB\xBF\r\n\r\n", "the file holds no values"},
        {binary, "line 1 holds 16 characters, not a value of 8 hexadecimal digits"},
        {longText, "line 1 holds 25 characters, not a value of 8 hexadecimal digits"},
    };
    for (const auto& [text, reason] : cases)
        EXPECT_EQ(PresetFileRefusalText(ParsePresetFile(text)), reason);
    EXPECT_EQ(PresetFileRefusalText(ParsePresetFile(Lines(19, "\r"))), QString());
}

TEST(PresetFileText, NamesTheParameterAndTheWordsItTakes) {
    std::string wave = Lines(19, "\r");
    wave.replace(36, 8, "12345678");
    std::string lineThreeDeleted = Lines(19, "\r");
    lineThreeDeleted.erase(18, 9);
    std::string dry = Lines(19, "\r");
    dry.replace(0, 8, "FFFFFFFF");
    std::string pitch = Lines(19, "\r");
    pitch.replace(99, 8, "00400001");
    std::string lowPass = Lines(19, "\r");
    lowPass.replace(45, 8, "00000019");
    const std::pair<std::string, QString> cases[] = {
        {wave, "line 5 holds 12345678, which Wave cannot take: expected 00400000 (on) or "
               "00600000 (off)"},
        {lineThreeDeleted,
         "line 5 holds 0000000C, which Wave cannot take: expected 00400000 (on) or 00600000 "
         "(off) (the file holds 18 of 19 values: is a line above it missing?)"},
        {dry, "line 1 holds FFFFFFFF, which Dry cannot take: expected a level word from "
              "00000000 to 007FE000 in steps of 00002000"},
        {pitch, "line 12 holds 00400001, which 1st Harmonic Pitch cannot take: expected one of "
                "the 25 pitch words from 00200000 (-12) to 00800000 (+12)"},
        {lowPass, "line 6 holds 00000019, which Low Pass cannot take: expected a step from "
                  "00000000 to 00000018, or a level word from 00000000 to 007FE000 in steps of "
                  "00002000"},
    };
    for (const auto& [text, reason] : cases)
        EXPECT_EQ(PresetFileRefusalText(ParsePresetFile(text)), reason);
}

// A line that holds a placeholder of Qt's own is quoted as it stands.
TEST(PresetFileText, QuotesTheLineAsItStands) {
    // If the line were used as a QString::arg format, %1 and %2 would be filled in; the expected
    // text shows them left as typed.
    std::string text = Lines(19, "\n");
    text.replace(0, 8, "%1%2");
    EXPECT_EQ(PresetFileRefusalText(ParsePresetFile(text)),
              "line 1 holds \"%1%2\", not a value of 8 hexadecimal digits");
}

}  // namespace
