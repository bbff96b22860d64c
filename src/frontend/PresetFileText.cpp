#include "frontend/PresetFileText.h"

#include <algorithm>

using varkunda::protocol::PresetFileFault;

namespace {

constexpr std::size_t kShownLineLimit = 24;  // longer lines are not quoted

bool IsPrintable(const std::string& text) {
    return std::all_of(text.begin(), text.end(), [](char c) { return c >= 0x20 && c < 0x7F; });
}

// "holds \"0123456\"", or only how long it is when quoting it would not help.
QString WhatTheLineHolds(const std::string& line) {
    if (line.size() <= kShownLineLimit && IsPrintable(line))
        return QStringLiteral("holds \"%1\"").arg(QString::fromStdString(line));
    return QStringLiteral("holds %1 characters").arg(line.size());
}

}  // namespace

QString PresetFileRefusalText(const varkunda::protocol::PresetReadResult& result) {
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
            return QStringLiteral("line %1 is one more than the %2 values a preset holds")
                .arg(line, QString::number(varkunda::protocol::kMostPresetValues));
        case PresetFileFault::TooFewValues:
            return QStringLiteral("the file ends after line %1; a preset holds %2 to %3 values")
                .arg(line, QString::number(varkunda::protocol::kFewestPresetValues),
                     QString::number(varkunda::protocol::kMostPresetValues));
    }
    return {};
}
