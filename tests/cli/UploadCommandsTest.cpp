/*
 * Runs the command-line tool's upload, tuning-data and eeprom commands against the simulated pedal
 * of CliFixture. Each run is checked by its exit status, its stderr and stdout, and the hex log of
 * the bytes the pedal received. Faults injected into the pedal stand for silence, an unplug part
 * way through and a short dump. Effect files go into a temporary folder the fixture owns, and
 * clearWireLog between runs keeps each wire check to a single run.
 */
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include "CliFixture.h"
#include "protocol/AlgorithmFile.h"
#include "protocol/HexText.h"
#include "protocol/Messages.h"
#include "protocol/Tunings.h"
#include "tools/TestImages.h"

namespace {

using namespace varkunda;
namespace exitstatus = cli::exitstatus;

class CliUploads : public CliFixture {
  protected:
    // A failed open is only reported through EXPECT_TRUE, so the test goes on and the path is
    // returned even when nothing was written.
    QString WriteFile(const QString& name, const QByteArray& bytes) {
        const QString path = folder.filePath(name);
        QFile file(path);
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(bytes);
        return path;
    }
    static QByteArray ImageBytes() {
        // The built-in image as bytes, taken from the same hex text the wire checks compare
        // against, so a file holding them must upload exactly like the built-in image.
        const auto bytes = protocol::HexTextToBytes(images::AlgorithmTestImageHex()).value();
        return QByteArray(reinterpret_cast<const char*>(bytes.data()),
                          static_cast<qsizetype>(bytes.size()));
    }

    // One fresh folder per test; it is removed, with what was written into it, when the fixture
    // goes.
    QTemporaryDir folder;
};

TEST_F(CliUploads, UploadSendsBypassThenTheBuiltInImageOrTheFile) {
    const auto builtin = Run({"upload"});
    EXPECT_EQ(builtin.status, exitstatus::kDone) << builtin.err.toStdString();
    EXPECT_EQ(wire(), "0D01" + images::AlgorithmTestImageHex());
    // The pedal's answer is a message: stdout stays for data.
    EXPECT_EQ(builtin.err, "Upload OK\n");
    EXPECT_TRUE(builtin.out.isEmpty());

    // Drops the first run's bytes, so the next wire check sees only the upload from the file.
    pedal().clearWireLog();
    const auto fromFile = Run({"upload", WriteFile("effect.dat", ImageBytes())});
    EXPECT_EQ(fromFile.status, exitstatus::kDone) << fromFile.err.toStdString();
    EXPECT_EQ(wire(), "0D01" + images::AlgorithmTestImageHex());
}

TEST_F(CliUploads, BadEffectFilesAreRefusedBeforeAnythingIsSent) {
    // Five files the tool must refuse: one byte over kAlgorithmMessageLimit, empty, one byte short
    // of the image, the image with its first byte changed, and a path with no file. An empty wire
    // after each shows the file is checked before the pedal is touched.
    QByteArray oversized(static_cast<qsizetype>(protocol::kAlgorithmMessageLimit) + 1, '\0');
    QByteArray wrongLength = ImageBytes();
    wrongLength.chop(1);
    QByteArray notAnUpload = ImageBytes();
    notAnUpload[0] = 0x05;
    const QStringList paths = {WriteFile("big.dat", oversized), WriteFile("empty.dat", {}),
                               WriteFile("short.dat", wrongLength),
                               WriteFile("other.dat", notAnUpload), folder.filePath("none.dat")};
    for (const QString& path : paths) {
        SCOPED_TRACE(path.toStdString());
        const auto result = Run({"upload", path});
        EXPECT_EQ(result.status, exitstatus::kBadInputFile);
        EXPECT_EQ(result.errLines().size(), 1);
        EXPECT_EQ(wire(), "");
    }
}

TEST_F(CliUploads, UploadWithoutAnAnswerGivesStatusThree) {
    pedal().injectFault(sim::Fault::Silence);
    const auto result = Run({"upload"});
    EXPECT_EQ(result.status, exitstatus::kNoAnswer);
    EXPECT_EQ(result.errLines().size(), 1);
}

// The pedal pulled in the middle of the image: the tool says how much of it left.
TEST_F(CliUploads, AnUploadCutShortSaysHowFarItGot) {
    // The pedal drops after 3002 bytes: the 2 bytes sent first, then 3000 of the image. That is
    // why the message must read 3000 of 4352.
    pedal().injectFault(sim::Fault::UnplugAfterBytes, 2 + 3000);  // bypass, then the image
    const auto result = Run({"upload"});
    EXPECT_EQ(result.status, exitstatus::kNoDevice);
    ASSERT_EQ(result.errLines().size(), 1);
    EXPECT_TRUE(result.err.startsWith(
        "varkunda-cli: The pedal with serial number VKTZ5001 is no longer connected"))
        << result.err.toStdString();
    EXPECT_TRUE(result.err.trimmed().endsWith("Only 3000 of 4352 bytes reached the pedal."))
        << result.err.toStdString();
}

TEST_F(CliUploads, TuningDataIsSentOrOnlyPrinted) {
    const auto printed = Run({"tuning-data", "--print"});
    EXPECT_EQ(printed.status, exitstatus::kDone);
    EXPECT_EQ(printed.out.toStdString(), protocol::TuningDataText() + "\n");
    EXPECT_EQ(printed.out.trimmed().size(), 1280);
    EXPECT_EQ(wire(), "");

    EXPECT_EQ(Run({"tuning-data"}).status, exitstatus::kDone);
    EXPECT_EQ(wire(), "0D01" + protocol::TuningDataMessage(protocol::TuningDataText()));
}

TEST_F(CliUploads, EepromDumpWritesTheWholeChipAndEraseNeedsYes) {
    const QString path = folder.filePath("e2p.bin");
    const auto dump = Run({"eeprom", "dump", "51", path});
    EXPECT_EQ(dump.status, exitstatus::kDone) << dump.err.toStdString();
    EXPECT_EQ(wire(), "0C5100000000");
    EXPECT_EQ(QFileInfo(path).size(), static_cast<qint64>(protocol::kEepromSize));

    pedal().clearWireLog();
    // Each line must be refused on its words alone: erase without --yes, erase of 52, dump without
    // a path and an unknown sub-command. The wire is checked once, after all four.
    for (const QStringList& refused : {QStringList{"eeprom", "erase", "50"},
                                       {"eeprom", "erase", "52", "--yes"},
                                       {"eeprom", "dump", "50"},
                                       {"eeprom", "copy", "50"}}) {
        SCOPED_TRACE(refused.join(' ').toStdString());
        const auto result = Run(refused);
        EXPECT_EQ(result.status, exitstatus::kUsage);
        EXPECT_EQ(result.errLines().size(), 1);
    }
    EXPECT_EQ(wire(), "");
    EXPECT_EQ(Run({"eeprom", "erase", "51", "--yes"}).status, exitstatus::kDone);
    EXPECT_EQ(wire(), "0B51000000");
}

TEST_F(CliUploads, ADumpCutShortWritesNoFile) {
    // The pedal sends only 100 bytes of the dump; the tool must report no answer and leave no
    // partial file at the path.
    pedal().injectFault(sim::Fault::ShortDump, 100);
    const QString path = folder.filePath("e2p.bin");
    const auto result = Run({"eeprom", "dump", "50", path});
    EXPECT_EQ(result.status, exitstatus::kNoAnswer);
    EXPECT_EQ(result.errLines().size(), 1);
    EXPECT_FALSE(QFileInfo::exists(path));
}

}  // namespace
