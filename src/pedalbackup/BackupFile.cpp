/*
 * Turns a PedalBackup into indented JSON and reads such JSON back, refusing the whole file at the
 * first field that fails a check. Reading sends every field through FieldReader, whose fault
 * string is shared by reference with the Read helpers. Once that string holds a message, every
 * later read returns nothing, so ParseBackup can call the helpers in order and test the fault once
 * at the end.
 */
#include "pedalbackup/BackupFile.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <array>

#include "protocol/Assignments.h"
#include "protocol/HexText.h"
#include "protocol/Messages.h"
#include "protocol/ParameterValues.h"
#include "protocol/Parameters.h"

namespace pedalbackup {
namespace {

using varkunda::protocol::StatusReply;
namespace protocol = varkunda::protocol;

// Indexed by assignment control. The names are written into the file, and on reading they must
// match the same position exactly, so renaming or reordering one makes earlier files fail to read.
constexpr std::array<const char*, protocol::kAssignControlCount> kControlNames = {
    "Control I", "Control II", "Control III", "Control IV", "Remote"};
constexpr std::size_t kEepromLineBytes = 64;
// What the pedal takes: tunings 0..8, semitones -5..+3, MIDI 0..16 (255 also omni).
constexpr int kHighestTuning = 8;
constexpr int kLowestSemitone = -5;
constexpr int kHighestSemitone = 3;
constexpr int kHighestMidiChannel = 16;
constexpr int kMidiOmniHigh = 255;

QString Hex(const std::string& text) { return QString::fromStdString(text); }

// Writes one object per parameter, in kParameterInfo order. ReadParameters refuses an entry whose
// value text differs from WordValueText of its word, so any change to that text makes older files
// unreadable.
QJsonArray ParametersJson(const StatusReply& status) {
    QJsonArray parameters;
    for (std::size_t i = 0; i < protocol::kParameterCount; ++i) {
        const std::uint32_t word = status.parameters[i];
        parameters.append(
            QJsonObject{{QStringLiteral("name"), QLatin1String(protocol::kParameterInfo[i].name)},
                        {QStringLiteral("word"), Hex(protocol::HexWord32(word))},
                        {QStringLiteral("value"), Hex(protocol::WordValueText(i, word))}});
    }
    return parameters;
}

QJsonArray AssignmentsJson(const StatusReply& status) {
    QJsonArray assignments;
    for (std::size_t k = 0; k < protocol::kAssignControlCount; ++k)
        assignments.append(QJsonObject{
            {QStringLiteral("control"), QLatin1String(kControlNames[k])},
            // The pedal takes any flag but 0 as set, as the assign message does.
            {QStringLiteral("flag"), status.assignmentFlags[k] != 0 ? 1 : 0},
            {QStringLiteral("field"), Hex(protocol::HexWord16(status.assignmentFields[k]))}});
    return assignments;
}

// Cuts the dump into 64-byte lines with a shorter last line. For example, 100 bytes give one line
// of 64 and one of 36. An empty dump gives an empty list, which ParseBackup then refuses for its
// size.
QJsonArray EepromJson(const std::vector<std::uint8_t>& eeprom) {
    QJsonArray lines;
    for (std::size_t start = 0; start < eeprom.size(); start += kEepromLineBytes) {
        const std::size_t length = std::min(kEepromLineBytes, eeprom.size() - start);
        lines.append(Hex(protocol::BytesToHexText(std::span(eeprom).subspan(start, length))));
    }
    return lines;
}

// Reads the fields of one JSON object; the first field that fails names the fault, and
// every later read gives nothing.
class FieldReader {
  public:
    // The fault string is held by reference and shared by several readers and helpers, so it must
    // outlive this reader. where_ goes before the key in messages, for example "assignments:
    // Remote: " followed by "field".
    FieldReader(const QJsonObject& object, QString& fault, QString where = {})
        : object_(object), fault_(fault), where_(std::move(where)) {}

    // Accepts only a JSON number that is whole and within lowest..highest inclusive. For example,
    // 1.5 fails because it differs from its int cast 1, and 9 fails against tuning's 0..8. A
    // non-number fails through isDouble.
    std::optional<int> number(const QString& key, int lowest, int highest) {
        const QJsonValue value = field(key);
        if (fault_.size()) return std::nullopt;
        const double number = value.toDouble(-1e9);
        if (!value.isDouble() || number != static_cast<int>(number) || number < lowest ||
            number > highest) {
            fail(key,
                 QStringLiteral("is not a whole number from %1 to %2").arg(lowest).arg(highest));
            return std::nullopt;
        }
        return static_cast<int>(number);
    }

    // Requires exactly the given number of characters, then parses them in base 16. For 2 digits,
    // "0A" gives 10, "A" fails on length and "0G" fails on parsing.
    std::optional<std::uint32_t> hex(const QString& key, int digits) {
        const QString text = string(key);
        if (fault_.size()) return std::nullopt;
        bool ok = text.size() == digits;
        const std::uint32_t word = ok ? text.toUInt(&ok, 16) : 0;
        if (!ok) {
            fail(key, QStringLiteral("is not %1 hexadecimal digits").arg(digits));
            return std::nullopt;
        }
        return word;
    }

    // A value of another type records a fault but still returns toString(), which is empty for
    // non-strings. Callers must judge by the fault, not by the text.
    QString string(const QString& key) {
        const QJsonValue value = field(key);
        if (fault_.size()) return {};
        if (!value.isString()) fail(key, QStringLiteral("is not a text"));
        return value.toString();
    }

    // A negative length accepts a list of any size. With a fixed length, the Read helpers can
    // index entries 0..count-1 without their own size check.
    QJsonArray array(const QString& key, qsizetype length) {
        const QJsonValue value = field(key);
        if (fault_.size()) return {};
        if (!value.isArray() || (length >= 0 && value.toArray().size() != length)) {
            fail(key, length >= 0 ? QStringLiteral("is not a list of %1 entries").arg(length)
                                  : QStringLiteral("is not a list"));
            return {};
        }
        return value.toArray();
    }

    // Keeps only the first fault, written as "where+key" followed by the reason, for example
    // "tuning" is not a whole number from 0 to 8.
    void fail(const QString& key, const QString& why) {
        if (fault_.isEmpty()) fault_ = QStringLiteral("\"%1\" %2").arg(where_ + key, why);
    }

  private:
    QJsonValue field(const QString& key) {
        if (fault_.size()) return {};
        if (!object_.contains(key)) fail(key, QStringLiteral("is missing"));
        return object_.value(key);
    }

    QJsonObject object_;
    QString& fault_;
    QString where_;
};

// Each entry must carry its parameter's own name at the same position, an 8-digit word the
// parameter can hold, and a value text equal to the one derived from that word. A word is stored
// only after its entry passes every check.
void ReadParameters(const QJsonArray& parameters, StatusReply& status, QString& fault) {
    for (std::size_t i = 0; i < protocol::kParameterCount && fault.isEmpty(); ++i) {
        const QString name = QLatin1String(protocol::kParameterInfo[i].name);
        FieldReader entry(parameters.at(static_cast<qsizetype>(i)).toObject(), fault,
                          QStringLiteral("parameters: %1: ").arg(name));
        if (entry.string(QStringLiteral("name")) != name && fault.isEmpty())
            entry.fail(QStringLiteral("name"), QStringLiteral("is not \"%1\"").arg(name));
        const auto word = entry.hex(QStringLiteral("word"), 8);
        const QString value = entry.string(QStringLiteral("value"));
        // A missing or malformed word has already set the fault, so returning here only skips the
        // checks that need the word.
        if (!word) return;
        if (!protocol::IsValidWord(i, *word))
            return entry.fail(
                QStringLiteral("word"),
                QStringLiteral("%1 is not a word %2 holds (%3)")
                    .arg(Hex(protocol::HexWord32(*word)), name, Hex(protocol::ScaleText(i))));
        // The value is written for the reader; one that disagrees with its word means the
        // file was changed by hand, and which of the two was meant is unknown.
        if (value != Hex(protocol::WordValueText(i, *word)))
            return entry.fail(QStringLiteral("value"),
                              QStringLiteral("%1 does not match the word %2")
                                  .arg(value, Hex(protocol::HexWord32(*word))));
        status.parameters[i] = *word;
    }
}

// Works like ReadParameters. Names must match by position, the flag must be 0 or 1, and the field
// must be exactly four hex digits, so narrowing it to 16 bits loses nothing.
void ReadAssignments(const QJsonArray& assignments, StatusReply& status, QString& fault) {
    for (std::size_t k = 0; k < protocol::kAssignControlCount && fault.isEmpty(); ++k) {
        const QString name = QLatin1String(kControlNames[k]);
        FieldReader entry(assignments.at(static_cast<qsizetype>(k)).toObject(), fault,
                          QStringLiteral("assignments: %1: ").arg(name));
        if (entry.string(QStringLiteral("control")) != name && fault.isEmpty())
            entry.fail(QStringLiteral("control"), QStringLiteral("is not \"%1\"").arg(name));
        const auto flag = entry.number(QStringLiteral("flag"), 0, 1);
        const auto field = entry.hex(QStringLiteral("field"), 4);
        if (!flag || !field) return;
        status.assignmentFlags[k] = static_cast<std::uint8_t>(*flag);
        status.assignmentFields[k] = static_cast<std::uint16_t>(*field);
    }
}

// Every setting is read before anything is stored. After the first fault, later reads give
// nullopt, so the single fault test below guards all the dereferences. The fault argument is the
// same string the reader writes to.
void ReadSettings(FieldReader& reader, StatusReply& status, QString& fault) {
    const auto footswitch = reader.number(QStringLiteral("footswitchMode"), 0, 3);
    const auto tuning = reader.number(QStringLiteral("tuning"), 0, kHighestTuning);
    const auto semitones =
        reader.number(QStringLiteral("semitoneVariation"), kLowestSemitone, kHighestSemitone);
    const auto midi = reader.number(QStringLiteral("midiChannel"), 0, kMidiOmniHigh);
    // The range check allows 0..255 and this narrows it further: 20 fails here, while 16 and 255
    // pass.
    if (midi && *midi > kHighestMidiChannel && *midi != kMidiOmniHigh)
        reader.fail(QStringLiteral("midiChannel"), QStringLiteral("is neither 0 to 16 nor 255"));
    const auto range = reader.number(QStringLiteral("instrumentRange"), 0, 255);
    if (range && *range != protocol::kInstrumentRangeStandard &&
        *range != protocol::kInstrumentRangeLow)
        reader.fail(QStringLiteral("instrumentRange"),
                    QStringLiteral("is neither 255 (standard) nor 186 (low)"));
    const auto storeBypass = reader.number(QStringLiteral("storeBypassStatus"), 0, 1);
    const auto bypass = reader.number(QStringLiteral("bypass"), 0, 1);
    if (!fault.isEmpty()) return;
    status.footswitchMode = static_cast<std::uint8_t>(*footswitch);
    status.tuning = static_cast<std::uint8_t>(*tuning);
    status.semitoneVariation = static_cast<std::int8_t>(*semitones);
    status.midiChannel = static_cast<std::uint8_t>(*midi);
    status.instrumentRange = static_cast<std::uint8_t>(*range);
    status.storeBypassStatus = static_cast<std::uint8_t>(*storeBypass);
    status.bypass = static_cast<std::uint8_t>(*bypass);
}

// Joins the text of all lines, in order, into one hex string before decoding, so the file may
// split it anywhere. The result must decode, have an even number of characters and hold exactly
// kEepromSize bytes.
std::vector<std::uint8_t> ReadEeprom(FieldReader& reader, QString& fault) {
    const QJsonArray lines = reader.array(QStringLiteral("eeprom"), -1);
    std::string text;
    for (const QJsonValue& line : lines) text += line.toString().toStdString();
    const auto bytes = protocol::HexTextToBytes(text);
    if (fault.isEmpty() &&
        (!bytes || text.size() % 2 != 0 || bytes->size() != protocol::kEepromSize))
        reader.fail(QStringLiteral("eeprom"),
                    QStringLiteral("is not %1 bytes in hexadecimal").arg(protocol::kEepromSize));
    // The decoded bytes are taken only when no fault is set, which after the test above means they
    // decoded to the right size.
    return fault.isEmpty() ? *bytes : std::vector<std::uint8_t>{};
}

}  // namespace

// firmware and the settings go out as numbers. algorithm and effectNumber go out as StatusReply's
// hex texts, which ParseBackup reads back as exactly 4 and 2 digits. taken is written in UTC.
QByteArray BackupJson(const PedalBackup& backup) {
    const StatusReply& status = backup.status;
    const QJsonObject root{
        {QStringLiteral("format"), kFormatName},
        {QStringLiteral("formatVersion"), kFormatVersion},
        {QStringLiteral("taken"), backup.taken.toUTC().toString(Qt::ISODate)},
        {QStringLiteral("editorVersion"), backup.editorVersion},
        {QStringLiteral("serial"), backup.serial},
        {QStringLiteral("firmware"), status.firmware},
        {QStringLiteral("algorithm"), Hex(status.AlgorithmVersionText())},
        {QStringLiteral("effectNumber"), Hex(status.EffectNumberText())},
        {QStringLiteral("parameters"), ParametersJson(status)},
        {QStringLiteral("assignments"), AssignmentsJson(status)},
        {QStringLiteral("footswitchMode"), status.footswitchMode},
        {QStringLiteral("tuning"), status.tuning},
        {QStringLiteral("semitoneVariation"), status.semitoneVariation},
        {QStringLiteral("midiChannel"), status.midiChannel},
        {QStringLiteral("instrumentRange"), status.instrumentRange},
        {QStringLiteral("storeBypassStatus"), status.storeBypassStatus},
        {QStringLiteral("bypass"), status.bypass},
        {QStringLiteral("eeprom"), EepromJson(backup.eeprom)},
    };
    return QJsonDocument(root).toJson(QJsonDocument::Indented);
}

// Checks run in a fixed order: JSON syntax, an object at the top, the format name, then the format
// version. This way a foreign or newer file gets its own message instead of a field fault. The
// partly filled backup is dropped if any later check fails.
BackupRead ParseBackup(const QByteArray& bytes) {
    QJsonParseError error;
    const QJsonDocument document = QJsonDocument::fromJson(bytes, &error);
    if (error.error != QJsonParseError::NoError)
        return {std::nullopt, QStringLiteral("not a backup file: %1 at character %2")
                                  .arg(error.errorString())
                                  .arg(error.offset)};
    if (!document.isObject()) return {std::nullopt, QStringLiteral("not a backup file")};
    const QJsonObject root = document.object();
    if (root.value(QStringLiteral("format")).toString() != kFormatName)
        return {std::nullopt,
                QStringLiteral("not a backup file: \"format\" is not \"%1\"").arg(kFormatName)};
    QString fault;
    FieldReader reader(root, fault);
    // Any whole version from 1 up is accepted here; only a version newer than kFormatVersion is
    // refused, with its own message. A missing version leaves the fault set, and the remaining
    // reads do nothing.
    const auto version = reader.number(QStringLiteral("formatVersion"), 1, 1 << 30);
    if (version && *version > kFormatVersion)
        return {std::nullopt,
                QStringLiteral("the backup is of format version %1, written by a newer editor; "
                               "this one reads version %2")
                    .arg(*version)
                    .arg(kFormatVersion)};
    PedalBackup backup;
    StatusReply& status = backup.status;
    backup.taken = QDateTime::fromString(reader.string(QStringLiteral("taken")), Qt::ISODate);
    if (fault.isEmpty() && !backup.taken.isValid())
        reader.fail(QStringLiteral("taken"), QStringLiteral("is not a date and time"));
    backup.editorVersion = reader.string(QStringLiteral("editorVersion"));
    backup.serial = reader.string(QStringLiteral("serial"));
    const auto firmware = reader.number(QStringLiteral("firmware"), 0, 255);
    const auto algorithm = reader.hex(QStringLiteral("algorithm"), 4);
    const auto effect = reader.hex(QStringLiteral("effectNumber"), 2);
    if (fault.isEmpty()) {
        status.firmware = static_cast<std::uint8_t>(*firmware);
        // The 4-digit algorithm word is split into two bytes: "1A2B" gives high 0x1A and low 0x2B.
        status.algorithmHigh = static_cast<std::uint8_t>(*algorithm >> 8);
        status.algorithmLow = static_cast<std::uint8_t>(*algorithm & 0xFF);
        status.effectNumber = static_cast<std::uint8_t>(*effect);
    }
    // If the reader has already failed, array returns an empty list and the helpers' loops do not
    // run, since they continue only while the fault is empty.
    ReadParameters(reader.array(QStringLiteral("parameters"),
                                static_cast<qsizetype>(protocol::kParameterCount)),
                   status, fault);
    ReadAssignments(reader.array(QStringLiteral("assignments"),
                                 static_cast<qsizetype>(protocol::kAssignControlCount)),
                    status, fault);
    ReadSettings(reader, status, fault);
    backup.eeprom = ReadEeprom(reader, fault);
    if (!fault.isEmpty()) return {std::nullopt, fault};
    return {std::move(backup), {}};
}

}  // namespace pedalbackup
