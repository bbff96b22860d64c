/*
 * Explains why a preset file was refused. PresetFileRefusalText switches on the fault in the parse
 * result and uses the result's line number, counted from 1, the text of that line and the number
 * of values read. Most faults need one sentence. A value that does not fit its parameter is
 * spelled out by NotForParameterText. ExpectedWords supplies the words that parameter would
 * accept, derived from the parameter's value scale and range.
 */
#include "frontend/PresetFileText.h"

#include <algorithm>

#include "protocol/HexText.h"
#include "protocol/ParameterValues.h"

using varkunda::protocol::PresetFileFault;

namespace {

// A line of at most 24 characters can be quoted; anything longer is described by its length.
constexpr std::size_t kShownLineLimit = 24;  // longer lines are not quoted

// Only printable ASCII from 0x20 to 0x7E passes. A tab, a control byte or any byte of a multi-byte
// character makes the line be described by its length instead.
bool IsPrintable(const std::string& text) {
    return std::all_of(text.begin(), text.end(), [](char c) { return c >= 0x20 && c < 0x7F; });
}

// "holds \"0123456\"", or only how long it is when quoting it would not help.
QString WhatTheLineHolds(const std::string& line) {
    // Both conditions must hold for the line to be quoted. A 30-character line, or one holding a
    // tab, becomes "holds N characters".
    if (line.size() <= kShownLineLimit && IsPrintable(line))
        return QStringLiteral("holds \"%1\"").arg(QString::fromStdString(line));
    return QStringLiteral("holds %1 characters").arg(line.size());
}

// Formats a 32-bit word through HexWord32, so the expected words are shown in the protocol's own
// hexadecimal form.
QString Word(std::uint32_t word) { return QString::fromStdString(varkunda::protocol::HexWord32(word)); }

// The words a preset line can hold for its parameter.
QString ExpectedWords(std::size_t parameter) {
    using namespace varkunda::protocol;
    // The top level word is the highest level times the unit, and the step between levels is one
    // unit; both are shown as words.
    const QString levels = QStringLiteral("a level word from 00000000 to %1 in steps of %2")
                               .arg(Word(kHighestLevel * kLevelWordUnit), Word(kLevelWordUnit));
    const ScaleRange range = RangeOf(parameter);
    switch (ScaleOf(parameter)) {
        case ValueScale::Level:
            return levels;
        case ValueScale::Step:
            // A Step parameter accepts either a raw step up to the range's highest value or any
            // level word.
            return QStringLiteral("a step from 00000000 to %1, or %2")
                .arg(Word(static_cast<std::uint32_t>(range.highest)), levels);
        case ValueScale::OnOff:
            return QStringLiteral("%1 (on) or %2 (off)")
                .arg(Word(*WordFor(parameter, 1)), Word(*WordFor(parameter, 0)));
        case ValueScale::Semitones:
            // The number of words is highest - lowest + 1, so a range from -12 to 12 gives 25. A
            // negative lowest value brings its own minus sign into %3, while %5 follows a literal
            // plus.
            return QStringLiteral("one of the %1 pitch words from %2 (%3) to %4 (+%5)")
                .arg(range.highest - range.lowest + 1)
                .arg(Word(*WordFor(parameter, range.lowest)))
                .arg(range.lowest)
                .arg(Word(*WordFor(parameter, range.highest)))
                .arg(range.highest);
    }
    return {};
}

QString NotForParameterText(const varkunda::protocol::PresetReadResult& result) {
    const std::size_t parameter = result.line - 1;
    QString text = QStringLiteral("line %1 holds %2, which %3 cannot take: expected %4")
                       .arg(result.line)
                       .arg(QString::fromStdString(result.lineText),
                            QLatin1String(varkunda::protocol::kParameterInfo.at(parameter).name),
                            ExpectedWords(parameter));
    // A missing line shifts every later value up by one, so a value refused for one parameter may
    // belong to the next. The hint is added only when fewer than the most values were read.
    if (result.valueCount < varkunda::protocol::kMostPresetValues)
        text += QStringLiteral(" (the file holds %1 of %2 values: is a line above it missing?)")
                    .arg(result.valueCount)
                    .arg(varkunda::protocol::kMostPresetValues);
    return text;
}

}  // namespace

QString PresetFileRefusalText(const varkunda::protocol::PresetReadResult& result) {
    // A result without a fault gives empty text, which marks a file that was read.
    if (!result.fault) return {};
    const QString line = QString::number(result.line);
    switch (*result.fault) {
        case PresetFileFault::NoValues:
            return QStringLiteral("the file holds no values");
        case PresetFileFault::EmptyLine:
            return QStringLiteral(
                       "line %1 is empty; every line must hold a value of 8 hexadecimal digits")
                .arg(line);
        case PresetFileFault::NotAValue:
            return QStringLiteral("line %1 %2, not a value of 8 hexadecimal digits")
                .arg(line, WhatTheLineHolds(result.lineText));
        case PresetFileFault::TooManyValues:
            // The line named here is the first one past the most values a preset holds.
            return QStringLiteral("line %1 is one more than the %2 values a preset holds")
                .arg(line, QString::number(varkunda::protocol::kMostPresetValues));
        case PresetFileFault::TooFewValues:
            return QStringLiteral("the file ends after line %1; a preset holds %2 to %3 values")
                .arg(line, QString::number(varkunda::protocol::kFewestPresetValues),
                     QString::number(varkunda::protocol::kMostPresetValues));
        case PresetFileFault::NotForParameter:
            return NotForParameterText(result);
    }
    // Reached only for a fault value outside the listed ones.
    return {};
}
