/*
 * Writes and reads preset files of parameter words as hexadecimal text. PresetFileBytes joins the
 * words after a byte-order mark, with a single CR between them. ParsePresetFile first strips an
 * optional mark, splits the lines and drops blank lines at the end. It then parses each line as 8
 * hex digits and checks the count, and finally checks each word against its parameter with
 * IsValidWord. The first fault stops the read, and Refused records which fault and which line.
 */
#include "protocol/PresetFile.h"

#include <optional>

#include "protocol/HexText.h"
#include "protocol/ParameterValues.h"

namespace varkunda::protocol {
namespace {

// A 32-bit word takes two digits per byte.
constexpr std::size_t kValueDigits = 8;

bool IsBlank(char c) { return c == ' ' || c == '\t'; }

std::string_view Trimmed(std::string_view line) {
    while (!line.empty() && IsBlank(line.front())) line.remove_prefix(1);
    while (!line.empty() && IsBlank(line.back())) line.remove_suffix(1);
    return line;
}

// Splits at CR LF, LF or CR; a final line end adds no empty line.
std::vector<std::string_view> SplitLines(std::string_view text) {
    std::vector<std::string_view> lines;
    std::size_t start = 0;
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] != '\r' && text[i] != '\n') continue;
        lines.push_back(text.substr(start, i - start));
        // CR LF counts as one line end, so "A\r\nB" gives two lines, while "A\n\nB" gives three
        // with an empty middle one.
        if (text[i] == '\r' && i + 1 < text.size() && text[i + 1] == '\n') ++i;
        start = i + 1;
    }
    // Keeps a last line that has no line end; a final line end leaves start at the text's size, so
    // it adds nothing.
    if (start < text.size()) lines.push_back(text.substr(start));
    return lines;
}

std::optional<std::uint32_t> ParseValue(std::string_view digits) {
    if (digits.size() != kValueDigits) return std::nullopt;
    const auto bytes = HexTextToBytes(digits);
    if (!bytes) return std::nullopt;
    std::uint32_t value = 0;
    // The first byte becomes the most significant, so "0012ABCD" reads as 0x0012ABCD.
    for (std::uint8_t byte : *bytes) value = value << 8 | byte;
    return value;
}

PresetReadResult Refused(PresetFileFault fault, std::size_t line, std::string_view lineText = {}) {
    // A fresh result, so a refused file carries no values.
    PresetReadResult result;
    result.fault = fault;
    result.line = line;
    result.lineText = std::string(lineText);
    return result;
}

}  // namespace

std::string PresetFileBytes(std::span<const std::uint32_t> values) {
    std::string text(kUtf8ByteOrderMark);
    for (std::size_t i = 0; i < values.size(); ++i) {
        if (i > 0) text += '\r';
        text += HexWord32(values[i]);
    }
    return text;
}

PresetReadResult ParsePresetFile(std::string_view bytes) {
    if (bytes.starts_with(kUtf8ByteOrderMark)) bytes.remove_prefix(kUtf8ByteOrderMark.size());
    std::vector<std::string_view> lines = SplitLines(bytes);
    while (!lines.empty() && Trimmed(lines.back()).empty()) lines.pop_back();

    if (lines.empty()) return Refused(PresetFileFault::NoValues, 0);

    PresetReadResult result;
    for (std::size_t i = 0; i < lines.size(); ++i) {
        // Tested before the line is parsed, so the twentieth line reports TooManyValues even when
        // it holds no valid value.
        if (i == kMostPresetValues) return Refused(PresetFileFault::TooManyValues, i + 1);
        const std::string_view digits = Trimmed(lines[i]);
        // Blank lines between values are refused; only those at the end were dropped.
        if (digits.empty()) return Refused(PresetFileFault::EmptyLine, i + 1);
        const auto value = ParseValue(digits);
        if (!value) return Refused(PresetFileFault::NotAValue, i + 1, digits);
        result.values.push_back({*value, std::string(digits)});
    }
    // The count is tested only after every line has parsed, so a malformed line in a short file
    // reports NotAValue instead. Here the last line is the one reported.
    if (lines.size() < kFewestPresetValues)
        return Refused(PresetFileFault::TooFewValues, lines.size());
    // A line missing in the middle moves every later value onto the parameter before
    // its own; a word that parameter cannot hold shows it.
    for (std::size_t i = 0; i < result.values.size(); ++i) {
        // Line i + 1 holds the parameter of index i.
        if (IsValidWord(i, result.values[i].value)) continue;
        PresetReadResult refused = Refused(PresetFileFault::NotForParameter, i + 1,
                                           result.values[i].text);
        // Only this fault fills valueCount.
        refused.valueCount = result.values.size();
        return refused;
    }
    return result;
}

}  // namespace varkunda::protocol
