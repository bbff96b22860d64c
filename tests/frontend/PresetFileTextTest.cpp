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
        0x00400000, 0x00123456, 0x00000000, 0x007FFFFF, 0x00600000, 0x0000000C, 0x00000003,
        0x00200000, 0x00000001, 0x00000016, 0x00654321, 0xFFF40000, 0x00100000, 0x00000001,
        0x00000000, 0x00333333, 0x00000001, 0x00000001, 0xABCDEF01};
    std::string text;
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
    const std::string binary("\x00\x01\xFF\xFE garbage \x7F\x80", 16);
    std::string longText = Lines(19, "\n");
    longText.replace(0, 8, std::string(25, 'A'));  // printable, too long to quote

    const std::pair<std::string, QString> cases[] = {
        {shortLine, "line 2 holds \"0123456\", not a value of 8 hexadecimal digits"},
        {longLine, "line 4 holds \"0007FFFFF\", not a value of 8 hexadecimal digits"},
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

// A line that holds a placeholder of Qt's own is quoted as it stands.
TEST(PresetFileText, QuotesTheLineAsItStands) {
    std::string text = Lines(19, "\n");
    text.replace(0, 8, "%1%2");
    EXPECT_EQ(PresetFileRefusalText(ParsePresetFile(text)),
              "line 1 holds \"%1%2\", not a value of 8 hexadecimal digits");
}

}  // namespace
