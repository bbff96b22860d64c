/*
 * Runs the command-line tool in process against the simulated pedal and checks each command's exit
 * status, its stdout and stderr text, and the exact bytes the pedal received. The tests cover
 * status and get output, how set turns a player's value into the word it sends, arguments refused
 * with one error line and nothing sent, and the settings and preset commands. They also check that
 * every command's help appears in --help-all and how link faults map to exit statuses. Fixtures
 * with zero and two pedals check how a pedal is found and chosen.
 */
#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QRegularExpression>
#include <QTemporaryDir>

#include "CliFixture.h"
#include "PresetFileCases.h"
#include "cli/CommandCatalogue.h"
#include "protocol/Messages.h"
#include "protocol/ParameterValues.h"
#include "protocol/Parameters.h"
#include "protocol/PresetFile.h"
#include "protocol/ValueEncoding.h"

namespace {

using namespace varkunda;
namespace exitstatus = cli::exitstatus;

class CliCommands : public CliFixture {
  protected:
    // Takes the address from the simulated pedal's own table at the parameter's slot, so expected
    // messages match what the pedal will accept.
    std::uint16_t AddressOf(std::size_t parameter) {
        return pedal()
            .state()
            .addressTable[static_cast<std::size_t>(protocol::kParameterInfo[parameter].slot)];
    }
    QJsonDocument Json(const QString& text) { return QJsonDocument::fromJson(text.toUtf8()); }
};

TEST_F(CliCommands, StatusPrintsEveryParameterAndAsksOnce) {
    // Entry 19 of the pitch table is shown as +7 with its word 0x00655558; the single "0200" on
    // the wire shows status reads the pedal once.
    pedal().state().parameters[protocol::param::kHarmonicPitch] = protocol::HarmonicPitchTable[19];
    pedal().state().midiChannel = 7;
    const auto text = Run({"status"});
    EXPECT_EQ(text.status, exitstatus::kDone);
    EXPECT_TRUE(text.err.isEmpty());
    EXPECT_EQ(wire(), "0200");
    EXPECT_TRUE(text.out.contains("Firmware: 13\n"));
    EXPECT_TRUE(text.out.contains("Algorithm: 0014\n"));
    EXPECT_TRUE(text.out.contains("MIDI channel: 7\n"));
    EXPECT_TRUE(text.out.contains("1st Harmonic Pitch    0x00655558  +7\n"));

    const auto json = Run({"status", "--json"});
    ASSERT_EQ(json.status, exitstatus::kDone);
    const QJsonObject status = Json(json.out).object();
    EXPECT_EQ(status["serial"].toString(), "VKTZ5001");
    const QJsonArray parameters = status["parameters"].toArray();
    // One entry per parameter; the pitch sits at index 11.
    ASSERT_EQ(parameters.size(), 19);
    EXPECT_EQ(parameters[11].toObject()["shown"].toString(), "+7");
    EXPECT_EQ(status["midiChannel"].toString(), "7");
    EXPECT_EQ(status["range"].toString(), "standard");
}

TEST_F(CliCommands, GetPrintsTheRawWordAndThePlayersValue) {
    // 0x00552000 divided by 0x2000 is 681, the level status and get show for the dial at 45
    // degrees.
    pedal().state().parameters[protocol::param::kDry] = protocol::DialAngleToValue(45);
    pedal().state().parameters[protocol::param::kSplit] = 1;
    const auto dry = Run({"get", "dry"});
    EXPECT_EQ(dry.status, exitstatus::kDone);
    EXPECT_EQ(dry.out, "0x00552000\t681\n");  // the dial at 45 degrees sends level 681
    const auto split = Run({"get", "Split", "--json"});
    EXPECT_EQ(Json(split.out).object()["shown"].toString(), "on");
    EXPECT_EQ(Json(split.out).object()["value"].toBool(), true);
    EXPECT_EQ(Json(split.out).object()["raw"].toString(), "0x00000001");
}

// One set command: the parameter's name as typed, the value argument, the parameter's index and
// the word the pedal must receive.
struct SetCase {
    const char* name;
    const char* value;
    std::size_t parameter;
    std::uint32_t sent;
};

TEST_F(CliCommands, SetSendsTheWordTheWindowWouldSend) {
    // Levels take their number times 0x2000; for example 512 gives 0x400000. Pitch -12 and +12
    // give 0x200000 and 0x800000, and names match case-insensitively.
    const SetCase cases[] = {
        {"Dry", "512", protocol::param::kDry, 0x400000},
        {"dry hpf", "45", protocol::param::kDryHpf, 45 * 0x2000},
        {"Low Pass", "12", protocol::param::kLowPass, protocol::DialAngleToValue(90)},
        // The step as status reports it sets that step.
        {"Low Pass", "raw:0x0000000C", protocol::param::kLowPass, protocol::DialAngleToValue(90)},
        {"Wave", "on", protocol::param::kWave, protocol::kWaveOnValue},
        {"Split", "OFF", protocol::param::kSplit, 0},
        {"Noise Gate Status", "on", protocol::param::kNoiseGateStatus, 1},
        {"1st Harmonic Pitch", "-12", protocol::param::kHarmonicPitch, 0x200000},
        {"1st Harmonic Pitch", "+12", protocol::param::kHarmonicPitch, 0x800000},
        {"Input Level", "raw:0x00124000", protocol::param::kInputLevel, 0x124000},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.name) + " " + c.value);
        pedal().clearWireLog();
        const auto result = Run({"set", c.name, c.value});
        EXPECT_EQ(result.status, exitstatus::kDone);
        EXPECT_TRUE(result.err.isEmpty()) << result.err.toStdString();
        EXPECT_EQ(wire(), protocol::SetParameterMessage(AddressOf(c.parameter), c.sent));
        // The pedal keeps the dials it counts in steps as a step number.
        const std::uint32_t kept = c.parameter == protocol::param::kLowPass ? 12 : c.sent;
        EXPECT_EQ(pedal().state().parameters[c.parameter], kept);
    }
}

// Every refusal exits with the usage status, writes exactly one stderr line and no stdout, and
// sends no bytes. The two Dry refusals show 1024 is out of range both as a level and as its raw
// word 0x00800000, and "0x123456789" is longer than 32 bits. erase-settings is refused without
// --yes.
TEST_F(CliCommands, BadArgumentsGiveOneLineAndSendNothing) {
    const struct {
        QStringList arguments;
        int status;
    } cases[] = {
        {{"set", "Volume", "45"}, exitstatus::kUsage},
        {{"get", "Volume"}, exitstatus::kUsage},
        {{"set", "Dry", "-90"}, exitstatus::kUsage},
        {{"set", "Dry", "1024"}, exitstatus::kUsage},
        {{"set", "Dry", "45°"}, exitstatus::kUsage},
        {{"set", "Low Pass", "25"}, exitstatus::kUsage},
        {{"set", "Dry", "raw:0x00800000"}, exitstatus::kUsage},
        {{"set", "Dry", "raw:0xFFFFFFFF"}, exitstatus::kUsage},
        {{"set", "Sub Mix", "raw:0x00400001"}, exitstatus::kUsage},
        {{"set", "Dry", "raw:0x123456789"}, exitstatus::kUsage},
        {{"set", "Wave", "raw:0x00000001"}, exitstatus::kUsage},
        {{"set", "Split", "maybe"}, exitstatus::kUsage},
        {{"set", "1st Harmonic Pitch", "+13"}, exitstatus::kUsage},
        {{"set", "1st Harmonic Pitch", "raw:0x00210000"}, exitstatus::kUsage},
        {{"set", "Dry"}, exitstatus::kUsage},
        {{"midi", "17"}, exitstatus::kUsage},
        {{"midi", "x"}, exitstatus::kUsage},
        {{"range", "high"}, exitstatus::kUsage},
        {{"tuning", "9", "0"}, exitstatus::kUsage},
        {{"tuning", "1", "-6"}, exitstatus::kUsage},
        {{"tuning", "1", "4"}, exitstatus::kUsage},
        {{"footswitch", "bypass", "hold"}, exitstatus::kUsage},
        {{"erase-settings"}, exitstatus::kUsage},
        {{"preset", "copy", "a.txt"}, exitstatus::kUsage},
        {{"frobnicate"}, exitstatus::kUsage},
        {{}, exitstatus::kUsage},
        {{"status", "--bogus"}, exitstatus::kUsage},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.arguments.join(' ').toStdString());
        const auto result = Run(c.arguments);
        EXPECT_EQ(result.status, c.status);
        EXPECT_EQ(result.errLines().size(), 1) << result.err.toStdString();
        EXPECT_TRUE(result.out.isEmpty());
        EXPECT_EQ(wire(), "");
    }
}

// Each command must send exactly its message; "omni" sends channel 0.
TEST_F(CliCommands, SettingsCommandsSendTheirMessages) {
    const struct {
        QStringList arguments;
        std::string message;
    } cases[] = {
        {{"midi", "3"}, protocol::MidiChannelMessage(3)},
        {{"midi", "omni"}, protocol::MidiChannelMessage(0)},
        {{"midi", "16"}, protocol::MidiChannelMessage(16)},
        {{"range", "low"}, "0FBA0203040506B3"},
        {{"range", "standard"}, "0FFF0102030405F1"},
        // The erase after the backup kept before it: the status and the settings EEPROM.
        {{"erase-settings", "--yes"},
         protocol::StatusRequestMessage() + protocol::ReadEepromMessage("50") + "0B50000000"},
        {{"tuning", "2", "-3"}, "0902FD"},
        {{"tuning", "8", "+3"}, "090803"},
        {{"footswitch", "preset", "bypass"}, "080101"},
        {{"footswitch", "bypass", "preset"}, "080000"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.arguments.join(' ').toStdString());
        pedal().clearWireLog();
        EXPECT_EQ(Run(c.arguments).status, exitstatus::kDone);
        EXPECT_EQ(wire(), c.message);
    }
    // The channel reads 0 although "midi 16" went before the erase, and the range was last set to
    // standard.
    EXPECT_EQ(pedal().state().midiChannel, 0);
    EXPECT_EQ(pedal().state().instrumentRange, protocol::kInstrumentRangeStandard);
}

// save reads the status and stores the nine values from index 10, the first of them being Input
// Level.
TEST_F(CliCommands, SaveStoresThePedalsAssignableValues) {
    pedal().state().parameters[protocol::param::kInputLevel] = 0x123456;
    EXPECT_EQ(Run({"save"}).status, exitstatus::kDone);
    std::array<std::uint32_t, 9> values{};
    std::copy_n(pedal().state().parameters.begin() + 10, 9, values.begin());
    EXPECT_EQ(values[0], 0x123456u);
    EXPECT_EQ(wire(), "0200" + protocol::StoreParametersMessage(values));
}

// Saving writes PresetFileBytes of the pedal's values; loading after two changes puts both back,
// starting with Dry's set message.
TEST_F(CliCommands, PresetSaveWritesTheFileAndLoadSendsItBack) {
    QTemporaryDir folder;
    const QString path = folder.filePath("sound.txt");
    pedal().state().parameters[protocol::param::kDry] = 0x124000;
    pedal().state().parameters[protocol::param::kNoiseGateStatus] = 1;
    const auto saved = pedal().state().parameters;
    ASSERT_EQ(Run({"preset", "save", path}).status, exitstatus::kDone);
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_EQ(file.readAll().toStdString(), protocol::PresetFileBytes(saved));

    ASSERT_EQ(Run({"set", "Dry", "0"}).status, exitstatus::kDone);
    ASSERT_EQ(Run({"set", "Noise Gate Status", "off"}).status, exitstatus::kDone);
    pedal().clearWireLog();
    ASSERT_EQ(Run({"preset", "load", path}).status, exitstatus::kDone);
    EXPECT_EQ(pedal().state().parameters[protocol::param::kDry], 0x124000u);
    EXPECT_EQ(pedal().state().parameters[protocol::param::kNoiseGateStatus], 1u);
    EXPECT_TRUE(wire().starts_with(
        protocol::SetParameterMessage(AddressOf(protocol::param::kDry), 0x124000)));
}

// A line with non-hex digits and a missing file are both refused with kBadInputFile, one error
// line and nothing sent; a save into a folder that does not exist gets the same status.
TEST_F(CliCommands, BadPresetFilesAreRefusedBeforeAnythingIsSent) {
    QTemporaryDir folder;
    const QString malformed = folder.filePath("bad.txt");
    QFile file(malformed);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("00400000\r0040ZZ00\r");
    file.close();
    for (const QString& path : {malformed, folder.filePath("missing.txt")}) {
        const auto result = Run({"preset", "load", path});
        EXPECT_EQ(result.status, exitstatus::kBadInputFile);
        EXPECT_EQ(result.errLines().size(), 1);
        EXPECT_EQ(wire(), "");
    }
    const auto unwritable = Run({"preset", "save", folder.filePath("no/such/folder/p.txt")});
    EXPECT_EQ(unwritable.status, exitstatus::kBadInputFile);
    EXPECT_EQ(unwritable.errLines().size(), 1);
}

// --help-all holds every command's own help (its arguments, description and options), so
// the manual page made of it cannot leave one out.
TEST_F(CliCommands, EachCommandHasItsHelpAndHelpAllHoldsThemAll) {
    // --help-all must begin with the text of --help, followed by one block per command.
    const auto all = Run({"--help-all"});
    ASSERT_EQ(all.status, exitstatus::kDone);
    EXPECT_TRUE(all.out.startsWith(Run({"--help"}).out));
    static const QRegularExpression optionName(QStringLiteral("--[a-z-]+"));
    for (const QString& command : cli::CommandNames()) {
        SCOPED_TRACE(command.toStdString());
        const auto own = Run({command, "--help"});
        EXPECT_EQ(own.status, exitstatus::kDone);
        ASSERT_TRUE(own.out.startsWith("Usage: ")) << own.out.toStdString();
        // "Usage: PROGRAM eeprom [options] dump|erase 50|51 [FILE]" gives the heading
        // "eeprom [options] dump|erase 50|51 [FILE]:" when the command has options of its own.
        const QString usage = own.out.section(u'\n', 0, 0);
        // The arguments are whatever follows " [options]" on the usage line; QString::section
        // gives an empty string when the separator is missing.
        const QString arguments = usage.section(QStringLiteral(" [options]"), 1).trimmed();
        // Every command's help lists --help, so a second option name means the command has options
        // of its own.
        const bool hasOptions = own.out.count(optionName) > 1;  // more than --help
        QString heading = command + (hasOptions ? QStringLiteral(" [options]") : QString());
        if (!arguments.isEmpty()) heading += u' ' + arguments;
        const qsizetype start = all.out.indexOf(u'\n' + heading);
        ASSERT_GE(start, 0) << heading.toStdString();
        static const QRegularExpression nextHeading(QStringLiteral("\n\n[^ \n]"));
        // The block runs up to the next unindented line after a blank line; when there is none,
        // indexOf returns -1, the length comes out negative and mid takes the rest.
        const QString block = all.out.mid(start, all.out.indexOf(nextHeading, start + 1) - start);
        // The second line of the command's help must appear in the block, with whitespace
        // normalised because the two texts may wrap differently.
        EXPECT_TRUE(block.simplified().contains(own.out.section(u'\n', 1, 1).simplified()))
            << block.toStdString();
        for (const auto& match : optionName.globalMatch(own.out)) {
            // --help and matches ending in a hyphen are not looked for in the block.
            if (match.captured() == QStringLiteral("--help") || match.captured().endsWith(u'-'))
                continue;
            EXPECT_TRUE(block.contains(match.captured())) << match.captured().toStdString();
        }
    }
    EXPECT_EQ(wire(), "");
}

// Version and help need no pedal; wire() staying empty shows none was contacted.
TEST_F(CliCommands, VersionAndHelpAnswerWithoutAPedal) {
    EXPECT_TRUE(Run({"--help"}).out.contains("--version"));
    const auto version = Run({"--version"});
    EXPECT_EQ(version.status, exitstatus::kDone);
    EXPECT_TRUE(version.out.startsWith("varkunda-cli ")) << version.out.toStdString();
    EXPECT_EQ(Run({"-v"}).out, version.out);
    EXPECT_EQ(wire(), "");
}

// A silent pedal gives kNoAnswer, with one error line and no output.
TEST_F(CliCommands, APedalThatDoesNotAnswerGivesStatusThree) {
    pedal().injectFault(sim::Fault::Silence);
    const auto result = Run({"status"});
    EXPECT_EQ(result.status, exitstatus::kNoAnswer);
    EXPECT_EQ(result.errLines().size(), 1);
    EXPECT_TRUE(result.out.isEmpty());
}

// An unplug after the first byte gives kNoDevice for both commands; replug() puts the pedal back
// for the next case.
TEST_F(CliCommands, APedalUnpluggedOnTheWayGivesStatusTwo) {
    for (const QStringList& arguments : {QStringList{"status"}, {"save"}}) {
        SCOPED_TRACE(arguments.join(' ').toStdString());
        pedal().injectFault(sim::Fault::UnplugAfterBytes, 1);
        const auto result = Run(arguments);
        EXPECT_EQ(result.status, exitstatus::kNoDevice);
        EXPECT_EQ(result.errLines().size(), 1);
        EXPECT_TRUE(result.out.isEmpty());
        pedal().replug();
    }
}

// Control II carries flag 1 and Wave Clip's address; the fifth field, shown as Remote, holds
// kRemoteBypass with flag 0.
TEST_F(CliCommands, StatusNamesTheAssignedParameters) {
    pedal().state().assignmentFlags[1] = 1;
    pedal().state().assignmentFields[1] = AddressOf(protocol::param::kWaveClip);
    pedal().state().assignmentFields[4] = protocol::kRemoteBypass;
    const auto result = Run({"status"});
    EXPECT_TRUE(result.out.contains("  Control II:   Wave Clip (flag 1)\n"));
    EXPECT_TRUE(result.out.contains("  Remote:       bypass (flag 0)\n"));
}

// A fixture with no simulated pedal attached.
class CliWithoutPedal : public CliFixture {
  protected:
    CliWithoutPedal() : CliFixture(0) {}
};

// Every pedal command exits with kNoDevice and one line saying no FTDI USB bridge is attached.
TEST_F(CliWithoutPedal, EveryPedalCommandSaysNoDevice) {
    for (const QStringList& arguments :
         {QStringList{"status"}, {"get", "Dry"}, {"set", "Dry", "45"}, {"list"}, {"save"}}) {
        SCOPED_TRACE(arguments.join(' ').toStdString());
        const auto result = Run(arguments);
        EXPECT_EQ(result.status, exitstatus::kNoDevice);
        ASSERT_EQ(result.errLines().size(), 1);
        EXPECT_TRUE(
            result.err.startsWith("varkunda-cli: No pedal found: no FTDI USB bridge is attached"))
            << result.err.toStdString();
    }
}

class CliWithTwoPedals : public CliFixture {
  protected:
    CliWithTwoPedals() : CliFixture(2) {}
};

// list prints index, serial and name separated by tabs. With two pedals, a command without
// --serial is refused as usage, an unknown serial gives kNoDevice and neither pedal receives
// anything; naming the second pedal sends the MIDI message to it alone.
TEST_F(CliWithTwoPedals, ListShowsBothAndSerialPicksOne) {
    const auto list = Run({"list", "--json"});
    EXPECT_EQ(list.status, exitstatus::kDone);
    const QJsonArray devices = QJsonDocument::fromJson(list.out.toUtf8()).array();
    ASSERT_EQ(devices.size(), 2);
    EXPECT_EQ(devices[1].toObject()["serial"].toString(), "VKTZ5002");
    EXPECT_EQ(Run({"list"}).out, "0\tVKTZ5001\tVarkunda TZ5\n1\tVKTZ5002\tVarkunda TZ5\n");

    const auto ambiguous = Run({"midi", "5"});
    EXPECT_EQ(ambiguous.status, exitstatus::kUsage);
    EXPECT_EQ(ambiguous.errLines().size(), 1);
    EXPECT_EQ(Run({"--serial", "VKTZ5009", "midi", "5"}).status, exitstatus::kNoDevice);
    EXPECT_EQ(wire(0) + wire(1), "");

    EXPECT_EQ(Run({"--serial", "VKTZ5002", "midi", "5"}).status, exitstatus::kDone);
    EXPECT_EQ(wire(0), "");
    EXPECT_EQ(wire(1), "0705");
}

}  // namespace

// The tool sends a file that fits word for word, in parameter order, and nothing for one
// that does not (the editor's load test shares these files).
TEST_F(CliCommands, PresetLoadSendsFilesThatFitAndRefusesOthersNamingTheLine) {
    // A case with a valueCount of 0 must be refused, naming its refused line, with no bytes sent.
    // Any other case sends one set message for each of its first valueCount parameters in order,
    // with WordToSend turning the stored value into the word on the wire; the pedal then keeps
    // kSound's stored values.
    QTemporaryDir folder;
    const QString path = folder.filePath("preset.txt");
    for (const auto& c : preset_cases::Cases()) {
        SCOPED_TRACE(c.name);
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write(c.bytes.data(), static_cast<qint64>(c.bytes.size()));
        file.close();
        pedal().clearWireLog();
        const auto result = Run({"preset", "load", path});
        if (c.valueCount == 0) {
            EXPECT_EQ(result.status, exitstatus::kBadInputFile);
            EXPECT_TRUE(result.err.contains(
                QStringLiteral("Error loading file: line %1 holds ").arg(c.refusedLine)))
                << result.err.toStdString();
            EXPECT_EQ(wire(), "");
            continue;
        }
        EXPECT_EQ(result.status, exitstatus::kDone) << result.err.toStdString();
        std::string expected;
        for (std::size_t p = 0; p < c.valueCount; ++p)
            expected += protocol::SetParameterMessage(
                AddressOf(p), *protocol::WordToSend(p, preset_cases::kSound[p]));
        EXPECT_EQ(wire(), expected);
        for (std::size_t p = 0; p < c.valueCount; ++p)
            EXPECT_EQ(pedal().state().parameters[p], preset_cases::kSound[p]) << p;
    }
}
