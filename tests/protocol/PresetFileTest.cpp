/*
 * Tests the text preset format. PresetFileBytes writes a byte-order mark and one eight-digit hex
 * line per value, separated by single carriage returns; ParsePresetFile reads such text back into
 * values, each keeping its digits as written. Reading accepts other line ends, blanks and lower
 * case, and takes 17 to 19 values. On a refusal it reports the kind, the file line, that line's
 * text and the count of values, and leaves values empty. The edited variants rely on fixed
 * offsets: counting lines from one, line n starts at 9 * (n - 1) with a one-character separator
 * and at 10 * (n - 1) with "\r\n".
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cctype>

#include "protocol/HexText.h"
#include "protocol/PresetFile.h"

using namespace varkunda::protocol;

namespace {

// Each word must fit the parameter of its line, since ParsePresetFile refuses values their
// parameters cannot hold and the round-trip test expects all nineteen back.
constexpr std::array<std::uint32_t, 19> kValues = {
    0x00400000, 0x00124000, 0x00000000, 0x007FE000, 0x00600000, 0x0000000C, 0x00000003,
    0x00200000, 0x00000001, 0x00000016, 0x00654000, 0x00455558, 0x00100000, 0x00000001,
    0x00000000, 0x00332000, 0x00000001, 0x00000001, 0x007DE000};

std::vector<std::uint32_t> Values(const PresetReadResult& result) {
    std::vector<std::uint32_t> values;
    for (const auto& value : result.values) values.push_back(value.value);
    return values;
}

// The digit lines of kValues, the first `count` of them, joined by `separator`.
std::string Lines(std::size_t count, const std::string& separator) {
    std::string text;
    // The separator goes before every line but the first, so the text has no trailing line end.
    for (std::size_t i = 0; i < count; ++i) text += (i ? separator : "") + HexWord32(kValues[i]);
    return text;
}

}  // namespace

TEST(PresetFile, SaveWritesMarkDigitsAndSingleCarriageReturns) {
    const std::string bytes = PresetFileBytes(kValues);
    // 3 mark bytes, 19 × 8 digits and 18 carriage returns make 3 + 152 + 18 = 173.
    ASSERT_EQ(bytes.size(), 173u);
    EXPECT_EQ(bytes.substr(0, 3), "\xEF\xBB\xBF");
    EXPECT_EQ(bytes.substr(3, 20), "00400000\r00124000\r00");
    EXPECT_EQ(bytes.substr(165), "007DE000");
    EXPECT_EQ(std::count(bytes.begin(), bytes.end(), '\r'), 18);
    EXPECT_EQ(bytes.find('\n'), std::string::npos);
}

TEST(PresetFile, ReadsBackWhatSaveWrote) {
    const auto result = ParsePresetFile(PresetFileBytes(kValues));
    ASSERT_TRUE(result.ok()) << "refused at line " << result.line;
    EXPECT_EQ(Values(result), std::vector<std::uint32_t>(kValues.begin(), kValues.end()));
    EXPECT_EQ(result.values[0].text, "00400000");
}

TEST(PresetFile, EditedFilesReadTheSame) {
    const std::vector<std::uint32_t> all(kValues.begin(), kValues.end());
    std::string lowerCase = Lines(19, "\r");
    for (char& c : lowerCase) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    // Each variant differs from what save writes only in mark, line ends, blanks or letter case,
    // and must still give all 19 values.
    const std::pair<const char*, std::string> cases[] = {
        {"CR LF", "\xEF\xBB\xBF" + Lines(19, "\r\n")},
        {"LF without mark", Lines(19, "\n")},
        {"final line end", Lines(19, "\r\n") + "\r\n"},
        {"blank lines at the end", Lines(19, "\n") + "\n\n  \n"},
        {"blanks around values", " " + Lines(19, " \t\r\n\t") + "  "},
        {"lower case", lowerCase},
    };
    for (const auto& [name, text] : cases) {
        const auto result = ParsePresetFile(text);
        ASSERT_TRUE(result.ok()) << name << ": refused at line " << result.line;
        EXPECT_EQ(Values(result), all) << name;
    }
    // Values keep their digits as written, lower case included.
    EXPECT_EQ(ParsePresetFile(lowerCase).values[18].text, "007de000");
}

TEST(PresetFile, OlderPresetsWithoutNoiseGateLinesLoad) {
    // 17 and 18 lines load as that many values, while 16 is refused as too few further down.
    for (std::size_t count : {17u, 18u}) {
        const auto result = ParsePresetFile(Lines(count, "\r"));
        ASSERT_TRUE(result.ok()) << count << ": refused at line " << result.line;
        EXPECT_EQ(Values(result),
                  std::vector<std::uint32_t>(kValues.begin(), kValues.begin() + count));
    }
}

TEST(PresetFile, MalformedFilesAreRefusedNamingTheFirstBadLine) {
    std::string shortLine = Lines(19, "\r");
    shortLine.erase(10, 1);  // line 2 loses a digit
    std::string longLine = Lines(19, "\n");
    longLine.insert(27, "0");  // line 4 gains one
    std::string notHex = Lines(19, "\r\n");
    notHex.replace(20, 8, "0000XY12");  // line 3
    std::string innerBlank = Lines(19, "\n");
    innerBlank.insert(9, "\n");  // an empty line 2
    const std::string binary("\x00\x01\xFF\xFE garbage \x7F\x80", 16);

    struct Refusal {
        std::string text;
        PresetFileFault fault;
        std::size_t line;
        std::string lineText;
    };
    const Refusal cases[] = {
        {shortLine, PresetFileFault::NotAValue, 2, "0124000"},
        {longLine, PresetFileFault::NotAValue, 4, "0007FE000"},
        {notHex, PresetFileFault::NotAValue, 3, "0000XY12"},
        {innerBlank, PresetFileFault::EmptyLine, 2, ""},
        {Lines(16, "\r"), PresetFileFault::TooFewValues, 16, ""},
        {Lines(19, "\r") + "\r00000000", PresetFileFault::TooManyValues, 20, ""},
        {"", PresetFileFault::NoValues, 0, ""},
        {"\xEF\xBB\xBF\r\n\r\n", PresetFileFault::NoValues, 0, ""},
        {binary, PresetFileFault::NotAValue, 1, binary},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.line);
        const auto result = ParsePresetFile(c.text);
        EXPECT_FALSE(result.ok());
        EXPECT_EQ(result.fault, c.fault);
        EXPECT_EQ(result.line, c.line);
        EXPECT_EQ(result.lineText, c.lineText);
        EXPECT_TRUE(result.values.empty());
    }
}

// Each value must be one its parameter can hold; a line lost in the middle of a file moves
// later values onto the wrong parameters and is caught where they stop fitting.
TEST(PresetFile, ValuesTheirParametersCannotHoldAreRefusedNamingTheLine) {
    const auto withLine = [](std::size_t line, const std::string& digits) {
        std::string text = Lines(19, "\r\n");
        // With "\r\n" line n starts at (n - 1) * 10, and only its eight digits are replaced,
        // keeping the line ends.
        text.replace((line - 1) * 10, 8, digits);
        return text;
    };
    std::string lineThreeDeleted = Lines(19, "\r");
    lineThreeDeleted.erase(18, 9);
    struct Refusal {
        const char* name;
        std::string text;
        std::size_t line;
        std::size_t valueCount;
    };
    const Refusal cases[] = {
        {"Dry past full scale", withLine(1, "FFFFFFFF"), 1, 19},
        {"-1 Oct past full scale", withLine(3, "7FFFFFFF"), 3, 19},
        {"Sub Mix between levels", withLine(2, "00400001"), 2, 19},
        {"Wave word", withLine(5, "12345678"), 5, 19},
        {"Split word", withLine(9, "00000002"), 9, 19},
        {"Low Pass step", withLine(6, "00000019"), 6, 19},
        {"pitch between entries", withLine(12, "00400001"), 12, 19},
        {"line 3 deleted", lineThreeDeleted, 5, 18},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const auto result = ParsePresetFile(c.text);
        EXPECT_EQ(result.fault, PresetFileFault::NotForParameter);
        EXPECT_EQ(result.line, c.line);
        // valueCount reports how many values the file held even though the file is refused.
        EXPECT_EQ(result.valueCount, c.valueCount);
        EXPECT_TRUE(result.values.empty());
    }
    // A stepped dial holds a step as the pedal reports it or the word a dial sent.
    EXPECT_TRUE(ParsePresetFile(withLine(6, "003FC000")).ok());
}
