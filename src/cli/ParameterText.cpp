/*
 * Converts between a parameter's words and the texts a player reads and types, leaving each scale
 * to the protocol layer. Names are matched in any case against kParameterInfo, and a raw word may
 * be typed after a "raw:0x" prefix.
 */
#include "cli/ParameterText.h"

#include "protocol/Parameters.h"
#include "protocol/ParameterValues.h"

namespace varkunda::cli {

namespace {

const QString kRawPrefix = QStringLiteral("raw:0x");

std::optional<std::uint32_t> ParseRaw(const QString& text) {
    // The prefix is skipped by length only, so its case does not matter here.
    const QString digits = text.mid(kRawPrefix.size());
    // One to eight hex digits, which fit in 32 bits; "raw:0x" alone is refused.
    if (digits.isEmpty() || digits.size() > 8) return std::nullopt;
    bool ok = false;
    const std::uint32_t value = digits.toUInt(&ok, 16);
    if (!ok) return std::nullopt;
    return value;
}

}  // namespace

std::optional<std::size_t> ParameterIndexOf(const QString& name) {
    for (std::size_t i = 0; i < protocol::kParameterCount; ++i)
        if (name.compare(QLatin1String(protocol::kParameterInfo[i].name), Qt::CaseInsensitive) == 0)
            return i;
    return std::nullopt;
}

QString ShownValue(std::size_t parameter, std::uint32_t value) {
    return QString::fromStdString(protocol::WordValueText(parameter, value));
}

std::optional<int> PlayerValueOf(std::size_t parameter, std::uint32_t value) {
    return protocol::PlayerValue(parameter, value);
}

TypedValue ParseParameterValue(std::size_t parameter, const QString& text) {
    std::optional<std::uint32_t> value;
    // "RAW:0X1F" is accepted too. A raw word still goes through WordToSend, which may refuse it.
    if (text.startsWith(kRawPrefix, Qt::CaseInsensitive)) {
        if (const auto raw = ParseRaw(text)) value = protocol::WordToSend(parameter, *raw);
    } else if (const auto typed =
                   protocol::ParsePlayerValue(parameter, text.toStdString())) {
        value = protocol::WordFor(parameter, *typed);
    }
    // When neither path yields a word, the error names the parameter and its scale.
    if (value) return {value, {}};
    const char* name = protocol::kParameterInfo.at(parameter).name;
    return {std::nullopt,
            QStringLiteral("\"%1\" is out of range for %2: expected %3, or raw:0xHHHHHHHH with "
                           "a word the pedal reports for it.")
                .arg(text, QLatin1String(name),
                     QString::fromStdString(protocol::ScaleText(parameter)))};
}

}  // namespace varkunda::cli
