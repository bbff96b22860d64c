// Words in any case, and the MIDI channels the tool takes.

#include <QFile>
#include <QTemporaryDir>

#include "CliFixture.h"
#include "protocol/Messages.h"

namespace {

using namespace varkunda;
namespace exitstatus = cli::exitstatus;

using CliWords = CliFixture;

// Commands, sub-commands and choices are words the player may type in any case: each
// line sends what it sends as the help spells it.
TEST_F(CliWords, EveryWordIsTakenInAnyCase) {
    const struct {
        QStringList typed;
        QStringList spelled;
    } cases[] = {
        {{"MIDI", "Omni"}, {"midi", "omni"}},
        {{"footswitch", "Bypass", "PRESET"}, {"footswitch", "bypass", "preset"}},
        {{"Footswitch", "Preset", "Bypass"}, {"footswitch", "preset", "bypass"}},
        {{"range", "LOW"}, {"range", "low"}},
        {{"Range", "Standard"}, {"range", "standard"}},
        {{"EEPROM", "Erase", "51", "--yes"}, {"eeprom", "erase", "51", "--yes"}},
        {{"Assign", "Remote", "BYPASS", "i", "WAVE CLIP"},
         {"assign", "remote", "bypass", "I", "Wave Clip"}},
        {{"Erase-Settings", "--yes"}, {"erase-settings", "--yes"}},
        {{"Tuning-Data"}, {"tuning-data"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.typed.join(' ').toStdString());
        pedal().clearWireLog();
        ASSERT_EQ(Run(c.spelled).status, exitstatus::kDone);
        const std::string spelled = wire();
        ASSERT_FALSE(spelled.empty());
        pedal().clearWireLog();
        const auto run = Run(c.typed);
        EXPECT_EQ(run.status, exitstatus::kDone) << run.err.toStdString();
        EXPECT_EQ(wire(), spelled);
    }
    QTemporaryDir folder;
    const auto saved = Run({"PRESET", "Save", folder.filePath("p.txt")});
    EXPECT_EQ(saved.status, exitstatus::kDone) << saved.err.toStdString();
    EXPECT_TRUE(QFile::exists(folder.filePath("p.txt")));
    EXPECT_EQ(Run({"Status", "--json"}).status, exitstatus::kDone);
}

// The pedal's channel byte 0 is omni: typed as a number it is refused, as every number
// outside 1 to 16, with the choices named.
TEST_F(CliWords, MidiTakesOneToSixteenOrOmni) {
    for (const char* refused : {"0", "00", "17", "-1", "x"}) {
        SCOPED_TRACE(refused);
        const auto run = Run({"midi", refused});
        EXPECT_EQ(run.status, exitstatus::kUsage);
        EXPECT_EQ(run.errLines(),
                  QStringList{QStringLiteral("varkunda-cli: midi: \"%1\" is no MIDI channel: use "
                                             "1 to 16 or omni")
                                  .arg(refused)});
    }
    EXPECT_EQ(wire(), "");
    for (const auto& [typed, channel] : {std::pair{"1", 1}, {"16", 16}, {"omni", 0}}) {
        pedal().clearWireLog();
        EXPECT_EQ(Run({"midi", typed}).status, exitstatus::kDone);
        EXPECT_EQ(wire(), protocol::MidiChannelMessage(static_cast<std::uint8_t>(channel)));
    }
}

}  // namespace
