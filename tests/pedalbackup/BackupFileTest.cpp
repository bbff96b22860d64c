// The backup file: what is written reads back the same, and a changed file is refused by
// the field that fails.

#include <gtest/gtest.h>

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <functional>

#include "BackupCases.h"
#include "pedalbackup/BackupFile.h"

namespace {

using pedalbackup::ParseBackup;
using pedalbackup::PedalBackup;

// Writes the backup with BackupJson and parses it back into an object, so each case edits a file
// the writer really produced rather than one built by hand.
QJsonObject Json(const PedalBackup& backup) {
    return QJsonDocument::fromJson(pedalbackup::BackupJson(backup)).object();
}

// Serialises the edited object, parses it, and records a test failure if it is still accepted. It
// returns the parser's fault text for the substring check.
QString FaultOf(const QJsonObject& json) {
    const auto read = ParseBackup(QJsonDocument(json).toJson());
    EXPECT_FALSE(read.backup.has_value());
    return read.fault;
}

// Sets one key of the entry at `index` of the list `list`.
std::function<void(QJsonObject&)> SetInList(const QString& list, int index, const QString& key,
                                            const QJsonValue& value) {
    // QJsonObject::operator[] followed by toArray or toObject gives copies, so the changed entry
    // is stored back into the array, and the array back into the object. Without this the edit
    // would be lost.
    return [=](QJsonObject& json) {
        QJsonArray entries = json[list].toArray();
        QJsonObject entry = entries[index].toObject();
        entry[key] = value;
        entries[index] = entry;
        json[list] = entries;
    };
}

// The value is captured by copy, so the returned function can be applied later to any fresh copy
// of the good file.
std::function<void(QJsonObject&)> Set(const QString& key, const QJsonValue& value) {
    return [=](QJsonObject& json) { json[key] = value; };
}

TEST(BackupFile, ReadsBackWhatItWrote) {
    const PedalBackup written = backupcases::SampleBackup();
    // The text is kept as well as the parsed result, so the checks below can look at the written
    // layout as well as the round trip.
    const QByteArray text = pedalbackup::BackupJson(written);
    const auto read = ParseBackup(text);
    ASSERT_TRUE(read.backup) << read.fault.toStdString();
    EXPECT_EQ(read.backup->status, written.status);
    EXPECT_EQ(read.backup->eeprom, written.eeprom);
    EXPECT_EQ(read.backup->serial, written.serial);
    EXPECT_EQ(read.backup->editorVersion, written.editorVersion);
    EXPECT_EQ(read.backup->taken, written.taken);
    // Words in hexadecimal, values on the player's scale beside them.
    EXPECT_TRUE(text.contains("\"word\": \"00124000\"")) << text.left(2000).toStdString();
    EXPECT_TRUE(text.contains("\"value\": \"146\""));
    // 0041 is Control I's field, the address of Input Level from the sample's assignments.
    EXPECT_TRUE(text.contains("\"field\": \"0041\""));
}

TEST(BackupFile, AChangedOrBrokenFileIsRefusedNamingTheField) {
    const QJsonObject good = Json(backupcases::SampleBackup());
    // Each case has a label for the trace, an edit applied to a copy of the good file, and a
    // substring the fault must contain. Some substrings are cut short so they check only which
    // field is named.
    const struct {
        const char* change;
        std::function<void(QJsonObject&)> apply;
        const char* fault;
    } cases[] = {
        {"a Dry word between two levels", SetInList("parameters", 0, "word", "00001234"),
         "\"parameters: Dry: word\" 00001234 is not a word Dry holds"},
        {"a value that disagrees with its word", SetInList("parameters", 0, "value", "600"),
         "\"parameters: Dry: value\" 600 does not match the word 00124000"},
        {"a step beyond Low Pass's last", SetInList("parameters", 5, "word", "00000019"),
         "\"parameters: Low Pass: word\""},
        {"parameters in another order", SetInList("parameters", 1, "name", "Dry"),
         "\"parameters: Sub Mix: name\" is not \"Sub Mix\""},
        {"a parameter missing",
         [](QJsonObject& json) {
             // Dropping the last entry leaves 18, one short of the 19 the algorithm has.
             QJsonArray parameters = json["parameters"].toArray();
             parameters.removeLast();
             json["parameters"] = parameters;
         },
         "\"parameters\" is not a list of 19 entries"},
        {"an assignment flag of 2", SetInList("assignments", 0, "flag", 2),
         "\"assignments: Control I: flag\" is not a whole number from 0 to 1"},
        {"a field of three digits", SetInList("assignments", 4, "field", "FFE"),
         "\"assignments: Remote: field\" is not 4 hexadecimal digits"},
        {"MIDI channel 17", Set("midiChannel", 17), "\"midiChannel\" is neither 0 to 16 nor 255"},
        {"a third instrument range", Set("instrumentRange", 3), "\"instrumentRange\" is neither"},
        {"tuning 9", Set("tuning", 9), "\"tuning\" is not a whole number from 0 to 8"},
        {"semitones +4", Set("semitoneVariation", 4), "\"semitoneVariation\""},
        {"a footswitch mode of 1.5", Set("footswitchMode", 1.5), "\"footswitchMode\""},
        {"firmware as text", Set("firmware", "13"), "\"firmware\" is not a whole number"},
        {"an algorithm of five digits", Set("algorithm", "00140"), "\"algorithm\" is not 4"},
        {"no date", Set("taken", "yesterday"), "\"taken\" is not a date and time"},
        {"the EEPROM cut short",
         [](QJsonObject& json) {
             // Dropping one line leaves fewer bytes than the full EEPROM size.
             QJsonArray lines = json["eeprom"].toArray();
             lines.removeLast();
             json["eeprom"] = lines;
         },
         "\"eeprom\" is not 16384 bytes in hexadecimal"},
        {"the EEPROM with a non-hex digit",
         [](QJsonObject& json) {
             QJsonArray lines = json["eeprom"].toArray();
             lines[3] = lines[3].toString().replace(0, 1, "G");
             json["eeprom"] = lines;
         },
         "\"eeprom\" is not 16384 bytes"},
        {"no serial", [](QJsonObject& json) { json.remove("serial"); }, "\"serial\" is missing"},
        {"another format", Set("format", "preset"), "not a backup file"},
        {"a newer format version", Set("formatVersion", 2), "written by a newer editor"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.change);
        // Each case starts from the untouched file, so one edit never hides another case's fault.
        QJsonObject json = good;
        c.apply(json);
        // The fault is parsed again only to print it when the check fails.
        EXPECT_TRUE(FaultOf(json).contains(QLatin1String(c.fault))) << FaultOf(json).toStdString();
    }
    // Text that is not complete JSON gets the same "not a backup file" wording as a file of
    // another format.
    const auto notJson = ParseBackup("{\"format\": ");
    EXPECT_FALSE(notJson.backup);
    EXPECT_TRUE(notJson.fault.startsWith("not a backup file")) << notJson.fault.toStdString();
}

}  // namespace
