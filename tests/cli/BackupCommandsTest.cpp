// backup, restore and diff against the software pedal.

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include "CliFixture.h"
#include "pedalbackup/BackupFile.h"
#include "platform/AppDataFolder.h"
#include "protocol/Messages.h"
#include "protocol/ParameterValues.h"
#include "protocol/Parameters.h"

namespace {

using namespace varkunda;
namespace exitstatus = cli::exitstatus;
namespace param = protocol::param;

// Each test writes its backup to a file in its own temporary folder.
class CliBackup : public CliFixture {
  protected:
    // The messages the pedal received, one hex text each.
    std::vector<std::string> Messages() {
        std::vector<std::string> messages;
        for (const auto& record : pedal().wireLog())
            messages.push_back(protocol::BytesToHexText(record.bytes));
        return messages;
    }

    // Builds the set message the tool should send for a player's value, using the pedal's own
    // address for the parameter's slot and the word WordFor gives. The optional is dereferenced,
    // so `value` must be one the parameter accepts.
    std::string Set(std::size_t parameter, int value) {
        const auto slot = static_cast<std::size_t>(protocol::kParameterInfo[parameter].slot);
        return protocol::SetParameterMessage(pedal().state().addressTable[slot],
                                             *protocol::WordFor(parameter, value));
    }

    QByteArray Read(const QString& path) {
        QFile file(path);
        EXPECT_TRUE(file.open(QIODevice::ReadOnly)) << path.toStdString();
        return file.readAll();
    }

    void Write(const QString& path, const QByteArray& bytes) {
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write(bytes);
    }

    // Kept backups live in "Backups" under AppDataFolder(), matched by name and sorted like the
    // window test's.
    QStringList RollingBackups() {
        return QDir(QDir(AppDataFolder()).filePath("Backups"))
            .entryList({"Pedal backup *.json"}, QDir::Files, QDir::Name);
    }

    QTemporaryDir folder;
    // Declared after `folder`, so the temporary folder exists when this path is built.
    const QString file = folder.filePath("pedal.json");
};

TEST_F(CliBackup, ARestoreSendsOnlyWhatChangedAndBringsThePedalBack) {
    // The JSON status before any change; after the restore the same text must come back.
    const QString before = Run({"status", "--json"}).out;
    const auto backup = Run({"backup", file});
    ASSERT_EQ(backup.status, exitstatus::kDone) << backup.err.toStdString();
    EXPECT_TRUE(pedalbackup::ParseBackup(Read(file)).backup);

    for (const QStringList& change : {QStringList{"set", "Dry", "300"},
                                      {"set", "Low Pass", "3"},
                                      {"assign", "I", "wave clip"},
                                      {"midi", "7"},
                                      {"tuning", "3", "+1"}})
        ASSERT_EQ(Run(change).status, exitstatus::kDone) << change.join(' ').toStdString();

    // diff lists "pedal -> backup" per differing field and exits 1 when anything differs.
    const auto diff = Run({"diff", file});
    EXPECT_EQ(diff.status, 1);
    EXPECT_EQ(diff.out,
              "Dry: 300 -> 768\nLow Pass: 3 -> 12\n"
              "Control I: Wave Clip -> Not Assigned\n"
              "Tuning: DADGAD -> No Tuning Selected\nSemitone variation: +1 -> 0\n"
              "MIDI channel: 7 -> OMNI\n");

    // Unconfirmed: the changes are listed, nothing is sent.
    pedal().clearWireLog();
    // Without --yes the restore only prints the same list as diff and exits with the usage status;
    // only the status read is sent.
    const auto asked = Run({"restore", file});
    EXPECT_EQ(asked.status, exitstatus::kUsage);
    EXPECT_EQ(asked.out, diff.out);
    EXPECT_EQ(Messages(), std::vector<std::string>{"0200"});

    pedal().clearWireLog();
    const QStringList backupsBefore = RollingBackups();
    const auto restore = Run({"restore", file, "--yes"});
    EXPECT_EQ(restore.status, exitstatus::kDone) << restore.err.toStdString();
    EXPECT_TRUE(restore.err.contains("Restored and checked")) << restore.err.toStdString();
    // A reference to the pedal's state after the restore, which now holds the backup's values, so
    // the expected messages are built from it.
    const auto& factory = pedal().state();
    std::array<std::uint32_t, 9> stored{};
    std::copy_n(factory.parameters.begin() + protocol::kFirstAssignableIndex, 9, stored.begin());
    // The pedal read, its backup kept (status and EEPROM), the differing messages, the check.
    EXPECT_EQ(Messages(),
              (std::vector<std::string>{
                  "0200", "0200", protocol::ReadEepromMessage("50"), Set(param::kDry, 768),
                  Set(param::kLowPass, 12), protocol::StoreParametersMessage(stored),
                  protocol::AssignMessage(factory.assignmentFlags, factory.assignmentFields),
                  protocol::TuningMessage(0, 0), protocol::MidiChannelMessage(0), "0200"}));
    EXPECT_EQ(Run({"status", "--json"}).out, before);
    EXPECT_EQ(RollingBackups().size(), backupsBefore.size() + 1);
    EXPECT_TRUE(RollingBackups().last().endsWith(" before restore.json"));

    // After the restore, diff finds nothing and exits kDone, and a further restore sends only the
    // status read.
    const auto same = Run({"diff", file});
    EXPECT_EQ(same.status, exitstatus::kDone);
    EXPECT_TRUE(same.out.isEmpty()) << same.out.toStdString();
    pedal().clearWireLog();
    EXPECT_EQ(Run({"restore", file, "--yes"}).status, exitstatus::kDone);
    EXPECT_EQ(Messages(), std::vector<std::string>{"0200"});
}

TEST_F(CliBackup, ATamperedBackupIsRefusedNamingTheFieldAndNothingIsSent) {
    ASSERT_EQ(Run({"backup", file}).status, exitstatus::kDone);
    const QByteArray good = Read(file);
    // The pedal's address for High Notes Cut as four hex digits, used to write that parameter into
    // Control I's field.
    const auto slot = protocol::kParameterInfo[param::kHighNotesCut].slot;
    const QByteArray highNotesCut =
        QByteArray::fromStdString(protocol::HexWord16(pedal().state().addressTable[slot]));
    // Each case gives the text to find in the good backup, what replaces it, and the quoted field
    // path the error must name.
    const struct {
        const char* from;
        QByteArray to;
        const char* fault;
    } cases[] = {
        {"\"word\": \"00600000\"", "\"word\": \"00601234\"", "\"parameters: Dry: word\""},
        {"\"value\": \"768\"", "\"value\": \"1000\"", "\"parameters: Dry: value\""},
        {"\"midiChannel\": 0", "\"midiChannel\": 99", "\"midiChannel\""},
        // Control I takes only continuous parameters.
        {"\"field\": \"FFFF\"", "\"field\": \"" + highNotesCut + "\"",
         "\"assignments: Control I: field\""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.from);
        QByteArray tampered = good;
        // Only the first occurrence is replaced; ASSERT_GE stops the case if the backup no longer
        // holds that text.
        const auto at = tampered.indexOf(c.from);
        ASSERT_GE(at, 0);
        tampered.replace(at, qsizetype(strlen(c.from)), c.to);
        Write(file, tampered);
        pedal().clearWireLog();
        // Even with --yes and --force the file is refused with kBadInputFile, and wire() stays
        // empty: no bytes at all reach the pedal, not even the status read.
        const auto run = Run({"restore", file, "--yes", "--force"});
        EXPECT_EQ(run.status, exitstatus::kBadInputFile);
        EXPECT_TRUE(run.err.contains(QLatin1String(c.fault))) << run.err.toStdString();
        EXPECT_TRUE(run.err.contains("nothing was sent"));
        EXPECT_EQ(wire(), "");
    }
}

TEST_F(CliBackup, ABackupOfAnotherFirmwareIsRestoredOnlyWhenForced) {
    ASSERT_EQ(Run({"backup", file}).status, exitstatus::kDone);
    QByteArray other = Read(file);
    // The backup claims firmware 12 while the simulated pedal reports 13.
    other.replace("\"firmware\": 13", "\"firmware\": 12");
    Write(file, other);
    ASSERT_EQ(Run({"midi", "9"}).status, exitstatus::kDone);

    pedal().clearWireLog();
    // --yes alone is not enough: the tool exits with the usage status, names both firmwares,
    // points to --force and sends only the status read.
    const auto refused = Run({"restore", file, "--yes"});
    EXPECT_EQ(refused.status, exitstatus::kUsage);
    EXPECT_TRUE(refused.err.contains("the backup is of firmware 12 and the pedal runs firmware 13"))
        << refused.err.toStdString();
    EXPECT_TRUE(refused.err.contains("--force"));
    EXPECT_EQ(Messages(), std::vector<std::string>{"0200"});

    // With --force the restore goes through and brings the channel back from 9 to 0.
    const auto forced = Run({"restore", file, "--yes", "--force"});
    EXPECT_EQ(forced.status, exitstatus::kDone) << forced.err.toStdString();
    EXPECT_EQ(pedal().state().midiChannel, 0);
}

TEST_F(CliBackup, DashAndNoFileWriteTheBackupToStandardOutput) {
    // Both "-" and a missing file name write the backup to standard output; outBytes keeps it byte
    // for byte so it can be parsed back.
    for (const QStringList& arguments : {QStringList{"backup", "-"}, QStringList{"backup"}}) {
        const auto run = Run(arguments);
        EXPECT_EQ(run.status, exitstatus::kDone) << run.err.toStdString();
        const auto read = pedalbackup::ParseBackup(run.outBytes);
        ASSERT_TRUE(read.backup) << read.fault.toStdString();
        // The serial is the first one the fixture gives its simulated pedals.
        EXPECT_EQ(read.backup->serial, "VKTZ5001");
        EXPECT_EQ(read.backup->eeprom, pedal().eeprom(0x50));
    }
}

}  // namespace
