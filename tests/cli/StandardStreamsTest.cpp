// "-" for standard output and standard input.

#include <QFile>
#include <QTemporaryDir>

#include "CliFixture.h"
#include "protocol/Messages.h"
#include "protocol/PresetFile.h"
#include "tools/TestImages.h"

namespace {

using namespace varkunda;
namespace exitstatus = cli::exitstatus;

using CliStreams = CliFixture;

TEST_F(CliStreams, DashWritesPresetsAndDumpsToStandardOutputByteForByte) {
    pedal().state().parameters[protocol::param::kDry] = 0x123456;
    const auto preset = Run({"preset", "save", "-"});
    EXPECT_EQ(preset.status, exitstatus::kDone) << preset.err.toStdString();
    EXPECT_EQ(preset.outBytes.toStdString(), protocol::PresetFileBytes(pedal().state().parameters));
    EXPECT_TRUE(preset.err.isEmpty());
    EXPECT_FALSE(QFile::exists("-"));

    const auto dump = Run({"eeprom", "dump", "51", "-"});
    EXPECT_EQ(dump.status, exitstatus::kDone) << dump.err.toStdString();
    ASSERT_EQ(dump.outBytes.size(), static_cast<qsizetype>(protocol::kEepromSize));
    EXPECT_EQ(std::vector<std::uint8_t>(dump.outBytes.begin(), dump.outBytes.end()),
              pedal().eeprom(0x51));

    // The preset first, then the backup kept before the erase (the status and the settings
    // EEPROM), then the erase; a preset that cannot be saved erases nothing.
    pedal().clearWireLog();
    const auto erase = Run({"erase-settings", "--yes", "--save-preset", "-"});
    EXPECT_EQ(erase.status, exitstatus::kDone) << erase.err.toStdString();
    EXPECT_EQ(erase.outBytes.toStdString(), preset.outBytes.toStdString());
    EXPECT_EQ(wire(), "02000200" + protocol::ReadEepromMessage("50") + "0B50000000");
    EXPECT_FALSE(QFile::exists("-"));
}

// A preset read from a pipe is checked as a whole before anything is sent, as a file is.
TEST_F(CliStreams, DashReadsAPresetCheckedAsAFileIs) {
    pedal().state().parameters[protocol::param::kDry] = 0x124000;
    standardInput = Run({"preset", "save", "-"}).outBytes;
    pedal().state().parameters[protocol::param::kDry] = 0;
    pedal().clearWireLog();
    const auto load = Run({"preset", "load", "-"});
    EXPECT_EQ(load.status, exitstatus::kDone) << load.err.toStdString();
    EXPECT_EQ(pedal().state().parameters[protocol::param::kDry], 0x124000u);

    pedal().clearWireLog();
    standardInput.replace(3, 8, "FFFFFFFF");
    const auto refused = Run({"preset", "load", "-"});
    EXPECT_EQ(refused.status, exitstatus::kBadInputFile);
    EXPECT_TRUE(refused.err.contains("line 1 holds FFFFFFFF")) << refused.err.toStdString();
    EXPECT_EQ(wire(), "");
}

// A file marked read-only is left as it was, mode and bytes, even for an administrator.
TEST_F(CliStreams, AReadOnlyFileIsNotWrittenOver) {
    QTemporaryDir folder;
    const QString path = folder.filePath("kept.txt");
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("mine");
    file.close();
    const auto readOnly = QFile::ReadOwner | QFile::ReadGroup | QFile::ReadOther;
    ASSERT_TRUE(QFile::setPermissions(path, readOnly));
    const auto before = QFile::permissions(path);
    const auto save = Run({"preset", "save", path});
    EXPECT_EQ(save.status, exitstatus::kBadInputFile);
    EXPECT_TRUE(save.err.contains("read-only")) << save.err.toStdString();
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_EQ(file.readAll(), "mine");
    EXPECT_EQ(QFile::permissions(path), before);
}

// Binary data would garble a terminal: the dump is refused before the pedal is asked.
TEST_F(CliStreams, ADumpToATerminalIsRefused) {
    outIsTerminal = true;
    const auto run = Run({"eeprom", "dump", "50", "-"});
    EXPECT_EQ(run.status, exitstatus::kUsage);
    EXPECT_EQ(run.errLines().size(), 1);
    EXPECT_TRUE(run.outBytes.isEmpty());
    EXPECT_EQ(wire(), "");
    EXPECT_EQ(Run({"preset", "save", "-"}).status, exitstatus::kDone);  // text is fine
}

// An effect image says its own length, so one cut short on a pipe is refused as a file
// would be; a raw firmware image does not, so it is never taken from a pipe.
TEST_F(CliStreams, DashReadsAnEffectImageButNeverAFirmwareImage) {
    const auto bytes = protocol::HexTextToBytes(images::AlgorithmTestImageHex()).value();
    standardInput = QByteArray(reinterpret_cast<const char*>(bytes.data()),
                               static_cast<qsizetype>(bytes.size()));
    const auto whole = Run({"upload", "-"});
    EXPECT_EQ(whole.status, exitstatus::kDone) << whole.err.toStdString();
    EXPECT_EQ(wire(), "0D01" + images::AlgorithmTestImageHex());

    pedal().clearWireLog();
    standardInput.chop(100);
    const auto cut = Run({"upload", "-"});
    EXPECT_EQ(cut.status, exitstatus::kBadInputFile);
    EXPECT_EQ(cut.errLines().size(), 1);

    const auto firmware = Run({"upgrade", "-", "--number", "13", "--yes"});
    EXPECT_EQ(firmware.status, exitstatus::kUsage);
    EXPECT_EQ(firmware.errLines().size(), 1);
    EXPECT_TRUE(firmware.err.contains("standard input")) << firmware.err.toStdString();
    EXPECT_EQ(wire(), "");
}

}  // namespace
