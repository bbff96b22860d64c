/*
 * Renders a pedal's StatusReply both as readable lines and as a JSON object, using the same helper
 * formatters so the two views agree. Each parameter is shown by name, with its raw 32-bit word and
 * its display text from ShownValue. The four controls and the remote have their assignment field
 * resolved against an optional address table, falling back to a hex address. The remaining status
 * bytes are turned into words: footswitch mode, instrument range, MIDI channel and the bypass
 * flags.
 */
#include "cli/StatusText.h"

#include <QJsonArray>
#include <array>

#include "cli/ParameterText.h"
#include "protocol/Messages.h"
#include "protocol/ParameterValues.h"

namespace varkunda::cli {

namespace {

// One name per assignment slot, indexed in step with reply.assignmentFields and assignmentFlags;
// StatusLines and StatusJson both loop over this array's size.
constexpr std::array<const char*, 5> kControlNames = {"Control I", "Control II", "Control III",
                                                      "Control IV", "Remote"};
// MidiText shows this value as OMNI, just as it does 0.
constexpr std::uint8_t kMidiOmniHigh = 255;

// Gives four uppercase hex digits behind a lowercase prefix: 0x1a pads to "001a", uppercases to
// "0X001A", and the prefix is restored to give "0x001A".
QString Hex4(std::uint16_t field) {
    return QStringLiteral("0x%1")
        .arg(field, 4, 16, QLatin1Char('0'))
        .toUpper()
        .replace(QStringLiteral("0X"), QStringLiteral("0x"));
}

// What an assignment field stands for: a parameter by its address, or a remote function.
QString AssignmentText(std::uint16_t field,
                       const std::optional<protocol::AddressTable>& addresses) {
    // The three special values are tested before the table lookup, so they decide the text even if
    // a parameter's address were equal to one of them.
    if (field == protocol::kNotAssigned) return QStringLiteral("not assigned");
    if (field == protocol::kRemoteBypass) return QStringLiteral("bypass");
    if (field == protocol::kRemotePresetChange) return QStringLiteral("preset change");
    // The first entry of kParameterInfo whose slot holds this address names the field; without a
    // table, or with no match, the field is shown as "address 0x…".
    if (addresses)
        for (const auto& info : protocol::kParameterInfo)
            if ((*addresses)[static_cast<std::size_t>(info.slot)] == field)
                return QLatin1String(info.name);
    return QStringLiteral("address ") + Hex4(field);
}

QString RangeText(std::uint8_t range) {
    if (range == protocol::kInstrumentRangeStandard) return QStringLiteral("standard");
    if (range == protocol::kInstrumentRangeLow) return QStringLiteral("low");
    // Any other byte is shown with its number, so 7 becomes "unknown (7)".
    return QStringLiteral("unknown (%1)").arg(range);
}

QString MidiText(std::uint8_t channel) {
    if (channel == 0 || channel == kMidiOmniHigh) return QStringLiteral("OMNI");
    return QString::number(channel);
}

QString FootswitchText(std::uint8_t mode) {
    const auto choice = protocol::DecodeFootswitchMode(mode);
    if (!choice) return QStringLiteral("unknown mode %1").arg(mode);
    // The two decoded booleans are worded independently, so each press reports its own action.
    return QStringLiteral("short press %1, long press %2")
        .arg(choice->shortPressChangesPreset ? QStringLiteral("changes preset")
                                             : QStringLiteral("bypass"),
             choice->longPressBypasses ? QStringLiteral("bypass")
                                       : QStringLiteral("changes preset"));
}

QString OnOff(bool on) { return on ? QStringLiteral("on") : QStringLiteral("off"); }

QString SignedText(int number) {
    // Only positive numbers get a sign: 3 gives "+3", while 0 gives "0" and -2 gives "-2".
    return number > 0 ? QStringLiteral("+%1").arg(number) : QString::number(number);
}

}  // namespace

QString RawText(std::uint32_t value) {
    // Always eight uppercase hex digits after 0x: 255 gives 0x000000FF.
    return QStringLiteral("0x") +
           QStringLiteral("%1").arg(value, 8, 16, QLatin1Char('0')).toUpper();
}

// "value" is the player's value as a number (a switch as true or false), null for a word
// the parameter cannot hold; "shown" is the same value as text.
QJsonObject ParameterJson(std::size_t parameter, std::uint32_t value) {
    // Stays null when PlayerValueOf has no value for this word. An OnOff parameter becomes a JSON
    // boolean that is true only for player value 1.
    QJsonValue playerValue = QJsonValue::Null;
    if (const auto number = PlayerValueOf(parameter, value))
        playerValue = protocol::ScaleOf(parameter) == protocol::ValueScale::OnOff
                          ? QJsonValue(*number == 1)
                          : QJsonValue(*number);
    return {{QStringLiteral("name"), QLatin1String(protocol::kParameterInfo.at(parameter).name)},
            {QStringLiteral("raw"), RawText(value)},
            {QStringLiteral("shown"), ShownValue(parameter, value)},
            {QStringLiteral("value"), playerValue}};
}

QStringList StatusLines(const protocol::StatusReply& reply, const QString& serial,
                        const std::optional<protocol::AddressTable>& addresses) {
    // The header lines come first, then one line per parameter, the assignments, and the remaining
    // settings in a fixed order.
    QStringList lines{
        QStringLiteral("Serial: ") + serial,
        QStringLiteral("Firmware: ") + QString::fromStdString(reply.FirmwareVersionText()),
        QStringLiteral("Algorithm: ") + QString::fromStdString(reply.AlgorithmVersionText()),
        QStringLiteral("Effect: ") + QString::fromStdString(reply.EffectNumberText()),
        QStringLiteral("Parameters:")};
    // The negative field width pads each name on the right to 21 columns, so the raw and shown
    // columns line up.
    for (std::size_t i = 0; i < reply.parameters.size(); ++i)
        lines << QStringLiteral("  %1 %2  %3")
                     .arg(QLatin1String(protocol::kParameterInfo[i].name), -21)
                     .arg(RawText(reply.parameters[i]), ShownValue(i, reply.parameters[i]));
    lines << QStringLiteral("Assignments:");
    // Control labels get a colon and are padded to 13 columns; the flag is printed as its number.
    for (std::size_t c = 0; c < kControlNames.size(); ++c)
        lines << QStringLiteral("  %1 %2 (flag %3)")
                     .arg(QLatin1String(kControlNames[c]) + QLatin1Char(':'), -13)
                     .arg(AssignmentText(reply.assignmentFields[c], addresses))
                     .arg(reply.assignmentFlags[c]);
    // Bypass reads as on for any nonzero byte, while the stored-bypass flag counts as on only when
    // it is exactly 1.
    lines << QStringLiteral("Footswitch: ") + FootswitchText(reply.footswitchMode)
          << QStringLiteral("Tuning: %1, semitones %2")
                 .arg(reply.tuning)
                 .arg(SignedText(reply.semitoneVariation))
          << QStringLiteral("Range: ") + RangeText(reply.instrumentRange)
          << QStringLiteral("MIDI channel: ") + MidiText(reply.midiChannel)
          << QStringLiteral("Bypass: ") + OnOff(reply.bypass != 0)
          << QStringLiteral("Bypass stored with the settings: ") +
                 OnOff(reply.storeBypassStatus == 1);
    return lines;
}

QJsonObject StatusJson(const protocol::StatusReply& reply, const QString& serial,
                       const std::optional<protocol::AddressTable>& addresses) {
    // The JSON mirrors StatusLines but keeps numbers beside the words: footswitchMode and
    // semitones stay integers, and each assignment carries both its hex field and its resolved
    // text.
    QJsonArray parameters;
    for (std::size_t i = 0; i < reply.parameters.size(); ++i)
        parameters.append(ParameterJson(i, reply.parameters[i]));
    QJsonArray assignments;
    for (std::size_t c = 0; c < kControlNames.size(); ++c)
        assignments.append(QJsonObject{
            {QStringLiteral("control"), QLatin1String(kControlNames[c])},
            {QStringLiteral("flag"), reply.assignmentFlags[c]},
            {QStringLiteral("field"), Hex4(reply.assignmentFields[c])},
            {QStringLiteral("assigned"), AssignmentText(reply.assignmentFields[c], addresses)}});
    return {
        {QStringLiteral("serial"), serial},
        {QStringLiteral("firmware"), QString::fromStdString(reply.FirmwareVersionText())},
        {QStringLiteral("algorithm"), QString::fromStdString(reply.AlgorithmVersionText())},
        {QStringLiteral("effect"), QString::fromStdString(reply.EffectNumberText())},
        {QStringLiteral("parameters"), parameters},
        {QStringLiteral("assignments"), assignments},
        {QStringLiteral("footswitch"), FootswitchText(reply.footswitchMode)},
        {QStringLiteral("footswitchMode"), reply.footswitchMode},
        {QStringLiteral("tuning"), reply.tuning},
        {QStringLiteral("semitones"), reply.semitoneVariation},
        {QStringLiteral("range"), RangeText(reply.instrumentRange)},
        {QStringLiteral("midiChannel"), MidiText(reply.midiChannel)},
        {QStringLiteral("bypass"), reply.bypass != 0},
        {QStringLiteral("storeBypass"), reply.storeBypassStatus == 1},
    };
}

}  // namespace varkunda::cli
