/*
 * Drives the command-line upgrade against the simulated pedal and checks both its output and every
 * byte it wrote, each write rendered as hex with " even" when sent at even parity. A completed run
 * goes from status requests and requests to the running firmware, through the sync at even parity,
 * erase, chunked writes, optional read back, version record and Go, to a status request at no
 * parity again. Tests compare the start of that log through Slice and its last six writes through
 * Tail and EndOfRun. CliUpgrade covers successes, refused requests and failures at named steps,
 * while CliUpgradeRecords starts the pedal on firmware 12 and checks the journal a stopped run
 * keeps, the history file and the sleep inhibitor. The wire log gathers writes across runs until
 * clearWireLog, so tests clear it before any run whose writes they inspect.
 */
#include <QCryptographicHash>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <algorithm>
#include <random>

#include "CliFixture.h"
#include "protocol/StatusReply.h"
#include "tools/TestImages.h"

namespace {

using namespace varkunda;
namespace exitstatus = cli::exitstatus;

// Flash base from which the simulated pedal's contents are read back after a run.
constexpr std::uint32_t kFlashStart = 0x08000000;
// A file one byte longer than this is among the files refused before anything is sent.
constexpr std::size_t kLargestImage = 131072;

class CliUpgrade : public CliFixture {
  protected:
    // Each write of the host as hex text, " even" when it went out at even parity.
    std::vector<std::string> Writes() {
        std::vector<std::string> writes;
        for (const sim::WireRecord& record : pedal().wireLog())
            writes.push_back(protocol::BytesToHexText(record.bytes) +
                             (record.line.parity == 2 ? " even" : ""));
        return writes;
    }
    // True when any single write matched exactly, wherever it fell in the log.
    bool Wrote(const std::string& write) {
        const auto writes = Writes();
        return std::find(writes.begin(), writes.end(), write) != writes.end();
    }
    static std::vector<std::string> Slice(const std::vector<std::string>& all, std::size_t from,
                                          std::size_t count) {
        // When the range runs past the end, the whole log is returned, so a failed comparison
        // prints every write instead of a cut slice.
        if (from + count > all.size()) return all;
        return {all.begin() + static_cast<std::ptrdiff_t>(from),
                all.begin() + static_cast<std::ptrdiff_t>(from + count)};
    }
    static std::vector<std::string> Tail(const std::vector<std::string>& all, std::size_t count) {
        // For a log shorter than count, from becomes 0 and Slice returns the whole log. For
        // example, Tail of 4 writes with count 6 gives all 4, and the comparison with six expected
        // writes fails plainly.
        return Slice(all, all.size() < count ? 0 : all.size() - count, count);
    }
    // Writes into the test's own temporary folder and returns the full path, to be passed as the
    // image argument. An empty vector gives an empty file.
    QString WriteFile(const QString& name, const std::vector<std::uint8_t>& bytes) {
        const QString path = folder.filePath(name);
        QFile file(path);
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(reinterpret_cast<const char*>(bytes.data()), static_cast<qint64>(bytes.size()));
        return path;
    }
    // A bootloader that was synced before, as one left behind by a failed run.
    void LeaveSyncedBootloader() {
        // replug(true) brings the pedal up in its bootloader. The sync byte goes out at even
        // parity and 0x79 is the answer required. Clearing the log afterwards keeps this exchange
        // out of what the run is compared with.
        pedal().replug(true);
        pedal().setLineSettings({.parity = 2});
        const std::uint8_t sync = 0x7F;
        pedal().hostWrite(&sync, 1);
        std::uint8_t answer = 0;
        ASSERT_EQ(pedal().hostRead(&answer, 1), 1u);
        ASSERT_EQ(answer, 0x79);
        pedal().clearWireLog();
    }

    QTemporaryDir folder;
};

// The record: seven 0x00 and the number at 0x0801FC00; Go at the start of flash; then
// the status request at no parity again.
std::vector<std::string> EndOfRun(const std::string& numberAndChecksum) {
    return {"31CE even", "0801FC00F5 even", "0700000000000000" + numberAndChecksum + " even",
            "21DE even", "0800000008 even", "0200"};
}

TEST_F(CliUpgrade, APedalOnFirmwareThirteenIsSentIntoItsBootloaderAndUpgraded) {
    // The simulated pedal reports firmware 13, so writing 12 needs --allow-downgrade.
    const auto run = Run({"upgrade", "12", "--yes", "--allow-downgrade"});
    EXPECT_EQ(run.status, exitstatus::kDone) << run.err.toStdString();
    // The firmware number is the data; what the run went through is said on stderr.
    EXPECT_EQ(run.out, "Firmware: 12\n");
    // A backup of the pedal is kept before it goes to its bootloader.
    const QStringList lines = run.errLines();
    // Five lines: the backup, the link, completion, the history path and the chunk count.
    ASSERT_EQ(lines.size(), 5) << run.err.toStdString();
    EXPECT_TRUE(lines[0].startsWith("Backup saved: ")) << run.err.toStdString();
    EXPECT_EQ(lines.mid(1, 2), (QStringList{"Connection to bootloader succeeded",
                                            "Firmware Upgrade Complete, device will now restart"}));
    EXPECT_TRUE(lines[3].startsWith("upgrade history: " + appData.path())) << lines[3].toStdString();
    EXPECT_EQ(lines[4], "chunks written: 208 of 208");

    const auto writes = Writes();
    // Two status requests and three more requests go to the running firmware before the sync; from
    // the sync on, every write is at even parity.
    EXPECT_EQ(Slice(writes, 0, 10),
              (std::vector<std::string>{"0200", "0200", "0C5000000000", "0D01", "0500010203040506",
                                        "7F even", "43BC even", "FF00 even", "31CE even",
                                        "0800000008 even"}));
    EXPECT_EQ(Tail(writes, 6), EndOfRun("0C0B"));
    // Without --no-verify the read-back command appears somewhere in the log.
    EXPECT_TRUE(Wrote("11EE even"));  // read back
    const auto& image = images::FirmwareTestImage(12);
    EXPECT_EQ(pedal().readFlash(kFlashStart, image.size()), image);
}

TEST_F(CliUpgrade, ABootloaderAlreadyRunningIsUsedAfterTheUnansweredStatusRequest) {
    struct Case {
        const char* name;
        bool synced;
        std::vector<std::string> start;
    };
    // In both cases the first status request goes unanswered because the pedal is already in its
    // bootloader. The synced case expects one extra sync before the erase.
    const Case cases[] = {
        {"fresh", false, {"0200", "7F even", "43BC even"}},
        // A synced bootloader holds the first sync byte as half a command: the second
        // completes it and is refused.
        {"synced", true, {"0200", "7F even", "7F even", "43BC even"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        if (c.synced) {
            LeaveSyncedBootloader();
        } else {
            // A fresh bootloader: replugged into it and never synced.
            pedal().replug(true);
            pedal().clearWireLog();
        }
        // With no number or file given, the built-in image is written, and its record ends with
        // the pair seen for firmware 13.
        const auto run = Run({"upgrade", "--yes", "--no-verify"});
        EXPECT_EQ(run.status, exitstatus::kDone) << run.err.toStdString();
        EXPECT_TRUE(run.out.endsWith("Firmware: 13\n"));
        const auto writes = Writes();
        EXPECT_EQ(Slice(writes, 0, c.start.size()), c.start);
        EXPECT_EQ(Tail(writes, 6), EndOfRun("0D0A"));
        EXPECT_FALSE(Wrote("11EE even"));  // --no-verify
    }
}

TEST_F(CliUpgrade, AFileIsWrittenWithTheNumberGiven) {
    const auto& image = images::FirmwareTestImage(12);
    const auto run = Run(
        {"upgrade", WriteFile("fw.bin", image), "--number", "11", "--yes", "--allow-downgrade"});
    EXPECT_EQ(run.status, exitstatus::kDone) << run.err.toStdString();
    EXPECT_TRUE(run.out.endsWith("Firmware: 11\n"));
    EXPECT_EQ(Tail(Writes(), 6), EndOfRun("0B0C"));
    EXPECT_EQ(pedal().readFlash(kFlashStart, image.size()), image);
}

TEST_F(CliUpgrade, BadRequestsAndFilesSendNothing) {
    const auto& image = images::FirmwareTestImage(12);
    const QString good = WriteFile("good.bin", image);
    const QString empty = WriteFile("empty.bin", {});
    const QString large = WriteFile("large.bin", std::vector<std::uint8_t>(kLargestImage + 1));
    // A fixed seed makes the 40 KiB of noise the same on every run, so a failure repeats.
    std::mt19937 random(40);
    std::vector<std::uint8_t> noise(40 * 1024);
    for (auto& byte : noise) byte = static_cast<std::uint8_t>(random());
    const QString randomFile = WriteFile("random.bin", noise);
    auto resetOutside = image;
    resetOutside[7] = 0x09;  // reset handler at 0x09000xxx, past the flash
    const QString outside = WriteFile("outside.bin", resetOutside);
    struct Case {
        QStringList arguments;
        int status;
    };
    // Requests refused on their arguments end with kUsage, and files the tool cannot use end with
    // kBadInputFile. Among the usage cases are --number 4, --number 14, --number with a built-in
    // image, and two images at once. Every case prints exactly one error line and sends nothing,
    // not even the status request.
    const Case cases[] = {
        {{"12"}, exitstatus::kUsage},  // no --yes
        {{good}, exitstatus::kUsage},  // checked, but not confirmed
        {{good, "--yes"}, exitstatus::kUsage},
        {{good, "--number", "4", "--yes"}, exitstatus::kUsage},
        {{good, "--number", "14", "--yes"}, exitstatus::kUsage},
        {{"13", "--number", "13", "--yes"}, exitstatus::kUsage},
        {{"12", "13", "--yes"}, exitstatus::kUsage},
        {{empty, "--number", "12", "--yes"}, exitstatus::kBadInputFile},
        {{large, "--number", "12", "--yes"}, exitstatus::kBadInputFile},
        {{randomFile, "--number", "13", "--yes"}, exitstatus::kBadInputFile},
        {{outside, "--number", "13", "--yes"}, exitstatus::kBadInputFile},
        {{folder.filePath("none.bin"), "--number", "12", "--yes"}, exitstatus::kBadInputFile},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.arguments.join(' ').toStdString());
        const auto run = Run(QStringList{"upgrade"} + c.arguments);
        EXPECT_EQ(run.status, c.status);
        EXPECT_EQ(run.errLines().size(), 1);
        EXPECT_EQ(wire(), "");
    }
}

TEST_F(CliUpgrade, ARefusedFileSaysWhy) {
    // The same reset-handler change as outside.bin, checked here for the reason and the assurance
    // given in the message.
    auto image = images::FirmwareTestImage(13);
    image[7] = 0x09;
    const auto run = Run({"upgrade", WriteFile("outside.bin", image), "--number", "13", "--yes"});
    EXPECT_EQ(run.status, exitstatus::kBadInputFile);
    EXPECT_TRUE(run.err.contains("reset handler does not lie in the pedal's flash"))
        << run.err.toStdString();
    EXPECT_TRUE(run.err.contains("nothing was sent"));
}

// Going back to an older firmware than the pedal reports takes --allow-downgrade; a
// pedal already in its bootloader reports none.
TEST_F(CliUpgrade, AnOlderImageNeedsAllowDowngrade) {
    // Only the status request goes out, because the reported firmware 13 is compared with the
    // requested 12 before the bootloader is sought.
    auto run = Run({"upgrade", "12", "--yes"});
    EXPECT_EQ(run.status, exitstatus::kUsage);
    EXPECT_EQ(run.errLines().size(), 1);
    EXPECT_TRUE(run.err.contains("firmware 13")) << run.err.toStdString();
    EXPECT_TRUE(run.err.contains("--allow-downgrade"));
    EXPECT_EQ(Writes(), std::vector<std::string>{"0200"}) << "only the status request";

    // Replugged into its bootloader, the pedal reports no firmware, so the same downgrade goes
    // through without --allow-downgrade.
    pedal().replug(true);
    pedal().clearWireLog();
    run = Run({"upgrade", "12", "--yes", "--no-verify"});
    EXPECT_EQ(run.status, exitstatus::kDone) << run.err.toStdString();
    EXPECT_TRUE(run.out.endsWith("Firmware: 12\n"));
}

TEST_F(CliUpgrade, APedalThatCannotEnterOrAnswersNothingIsLeftAlone) {
    // A pedal reporting firmware 8 cannot be sent into its bootloader. The tool stops after the
    // status request with kNoAnswer and names the firmware.
    sim::PedalIdentity old = pedal().identity();
    old.firmware = 8;
    pedal().setIdentity(old);
    pedal().replug();
    pedal().clearWireLog();
    auto run = Run({"upgrade", "--yes"});
    EXPECT_EQ(run.status, exitstatus::kNoAnswer);
    EXPECT_EQ(run.errLines().size(), 1);
    EXPECT_TRUE(run.err.contains("firmware 8")) << run.err.toStdString();
    EXPECT_EQ(Writes(), std::vector<std::string>{"0200"});

    pedal().clearWireLog();
    // With the status request unanswered, the tool tries the bootloader. It sends the sync twice
    // and gives up after the second, with one error line.
    pedal().injectFault(sim::Fault::Silence);
    run = Run({"upgrade", "--yes"});
    EXPECT_EQ(run.status, exitstatus::kNoAnswer);
    EXPECT_EQ(run.errLines().size(), 1);
    EXPECT_EQ(Writes(), (std::vector<std::string>{"0200", "7F even", "7F even"}));
}

TEST_F(CliUpgrade, AnotherFirmwareNumberAfterTheStartIsNoSuccess) {
    // Every status reply now gives firmware 9, including the one after Go. A run that otherwise
    // finishes therefore ends with kNoAnswer and prints the 9 it saw.
    pedal().overrideStatusNumbers({{protocol::kStatusFirmwareIndex, 9}});
    const auto run = Run({"upgrade", "--yes", "--no-verify"});
    EXPECT_EQ(run.status, exitstatus::kNoAnswer);
    EXPECT_EQ(run.out, "Firmware: 9\n");
    EXPECT_EQ(run.errLines().at(3),
              "varkunda-cli: The pedal reports firmware 9 after the upgrade, not 13.");
}

// Nothing is said complete unless the bootloader took Go.
TEST_F(CliUpgrade, AFailureNamesStepAndChunkAndStopsBeforeTheStart) {
    using sim::BootloaderCommand;
    using sim::BootloaderFaultAction;
    using sim::BootloaderStep;
    struct Case {
        const char* name;
        sim::BootloaderFault fault;
        int status;
        const char* words;
    };
    // The fault's last field is a zero-based index into that command's uses. For example, 5 on
    // WriteMemory hits the sixth chunk, reported as chunk 6 of 208.
    const Case cases[] = {
        {"refused write",
         {BootloaderFaultAction::Nack, BootloaderStep::Data, BootloaderCommand::WriteMemory, 5},
         exitstatus::kNoAnswer,
         "The written data of chunk 6 of 208 was not acknowledged."},
        {"silent erase",
         {BootloaderFaultAction::Silence, BootloaderStep::Data, BootloaderCommand::Erase, 0},
         exitstatus::kNoAnswer,
         "The erase of the flash got no answer in time."},
        {"read back differs",
         {BootloaderFaultAction::WrongData, BootloaderStep::Data, BootloaderCommand::ReadMemory, 7},
         exitstatus::kNoAnswer,
         "The read-back data of chunk 8 of 208 differs from the image at byte 0."},
        {"unplugged",
         {BootloaderFaultAction::Unplug, BootloaderStep::Data, BootloaderCommand::WriteMemory, 3},
         exitstatus::kNoDevice,
         "power it up with SHIFT held and run upgrade --resume"},
        {"refused start",
         {BootloaderFaultAction::Nack, BootloaderStep::Command, BootloaderCommand::Go, 0},
         exitstatus::kNoAnswer,
         "The start command was not acknowledged"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case starts in the bootloader, so no backup line comes first and exactly four lines
        // are expected.
        pedal().replug(true);
        pedal().clearWireLog();
        pedal().injectBootloaderFault(c.fault);
        const auto run = Run({"upgrade", "--yes"});
        EXPECT_EQ(run.status, c.status);
        const QStringList lines = run.errLines();
        ASSERT_EQ(lines.size(), 4) << run.err.toStdString();
        EXPECT_TRUE(lines[0].startsWith("Connection to bootloader succeeded"));
        EXPECT_TRUE(lines[1].contains(QLatin1String(c.words))) << run.err.toStdString();
        EXPECT_TRUE(lines[3].startsWith("chunks written: ")) << run.err.toStdString();
        EXPECT_FALSE(run.err.contains("Complete")) << run.err.toStdString();
        EXPECT_TRUE(run.out.isEmpty()) << run.out.toStdString();
        // Unless the fault is on Go itself, the start command never goes out after a failure.
        if (c.fault.command != BootloaderCommand::Go) {
            EXPECT_FALSE(Wrote("21DE even"));
        }
        pedal().injectFault(sim::Fault::None);
    }
}

TEST_F(CliUpgrade, ATerminalSeesOneUpdatingProgressLine) {
    // The write and read-back counts share one line rewritten by carriage returns, so errLines
    // sees it as a single entry between the link and completion lines.
    errIsTerminal = true;
    const auto run = Run({"upgrade", "--yes"});
    EXPECT_EQ(run.status, exitstatus::kDone);
    const QString progress = run.err.section(u'\n', 2, 2);  // after the backup's and the link's
    EXPECT_TRUE(progress.startsWith("\rWriting: chunk 0 of 208")) << run.err.toStdString();
    EXPECT_TRUE(progress.contains("\rWriting: chunk 208 of 208"));
    EXPECT_TRUE(progress.endsWith("\rReading back: chunk 208 of 208   "));
    EXPECT_EQ(run.errLines().mid(1, 3),
              (QStringList{"Connection to bootloader succeeded", progress,
                           "Firmware Upgrade Complete, device will now restart"}));
    EXPECT_EQ(run.errLines().last(), "chunks written: 208 of 208");
}

}  // namespace

namespace {

using namespace varkunda;
namespace exitstatus = cli::exitstatus;

// The tool's runs on a pedal whose flash keeps what a stopped run left, with their
// journal and history in the scratch application data folder.
class CliUpgradeRecords : public CliFixture {
  protected:
    // The pedal runs firmware 12 rather than sitting in its bootloader, so upgrades to 13 go
    // forward without --allow-downgrade, and the wire log starts empty.
    CliUpgradeRecords() {
        auto identity = pedal().identity();
        identity.firmware = 12;
        pedal().setIdentity(identity);
        pedal().replug();
        pedal().clearWireLog();
    }
    QString UpgradesFolder() const { return QDir(appData.path()).filePath("Upgrades"); }
    // The journal is named after the pedal VKTZ5001, as the tool's messages call it, inside
    // Upgrades under the scratch application data.
    QString JournalPath() const { return QDir(UpgradesFolder()).filePath("VKTZ5001.journal"); }
    QString Text(const QString& path) const {
        QFile file(path);
        // A missing or unreadable file reads as an empty string, so the checks on its text fail
        // instead of throwing.
        return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
    }
    static QString HistoryPath(const CliRunResult& run) {
        for (const QString& line : run.errLines())
            if (line.startsWith("upgrade history: ")) return line.mid(17);
        return {};
    }
    int TimesWritten(const std::string& hex) {
        int times = 0;
        // Counts whole writes equal to hex, with no parity suffix unlike Writes, so "43BC" counts
        // erase commands at any parity.
        for (const sim::WireRecord& record : pedal().wireLog())
            times += protocol::BytesToHexText(record.bytes) == hex ? 1 : 0;
        return times;
    }
    bool WroteBytes(const std::string& hex) { return TimesWritten(hex) > 0; }
    static QString Sha256(const std::vector<std::uint8_t>& image) {
        return QString::fromLatin1(
            QCryptographicHash::hash(QByteArrayView(reinterpret_cast<const char*>(image.data()),
                                                    static_cast<qsizetype>(image.size())),
                                     QCryptographicHash::Sha256)
                .toHex());
    }
};

// Stopped at chunk 150 of 208 (write-nack:150 and its kin): the journal stays, and
// --resume writes from the failed chunk's page on: 60 chunks, at most the 59 left plus
// one page; the pedal then runs firmware 13 and the journal is gone.
TEST_F(CliUpgradeRecords, AStoppedRunIsFinishedByResumeFromItsPageOn) {
    using sim::BootloaderFaultAction;
    const BootloaderFaultAction stops[] = {BootloaderFaultAction::Nack,
                                           BootloaderFaultAction::Silence,
                                           BootloaderFaultAction::Unplug};
    // Each way of stopping at the same chunk must leave the same journal and be finished the same
    // way by --resume.
    for (const BootloaderFaultAction stop : stops) {
        SCOPED_TRACE(static_cast<int>(stop));
        // Index 149 is zero-based: the 150th chunk fails after 149 were written.
        pedal().injectBootloaderFault({stop, sim::BootloaderStep::Data,
                                       sim::BootloaderCommand::WriteMemory, 149});
        auto run = Run({"upgrade", "13", "--yes"});
        EXPECT_NE(run.status, exitstatus::kDone);
        EXPECT_EQ(run.errLines().last(), "chunks written: 149 of 208") << run.err.toStdString();
        if (stop == BootloaderFaultAction::Nack) {
            EXPECT_TRUE(run.err.contains("chunk 150 of 208 was not acknowledged"));
        }
        if (stop == BootloaderFaultAction::Unplug) {
            EXPECT_TRUE(run.err.contains("left in its bootloader: power it up with SHIFT held"));
        }
        const QString journal = Text(JournalPath());
        EXPECT_TRUE(journal.contains("firmware: 13\n")) << journal.toStdString();
        EXPECT_TRUE(journal.contains("image sha-256: " + Sha256(images::FirmwareTestImage(13))));

        // Replugged into its bootloader, where a stopped run leaves the pedal.
        pedal().replug(true);
        pedal().clearWireLog();
        run = Run({"upgrade", "--yes", "--resume"});
        EXPECT_EQ(run.status, exitstatus::kDone) << run.err.toStdString();
        EXPECT_EQ(run.out, "Firmware: 13\n");
        // The failed chunk 150's page begins at chunk 149, so chunks 149 through 208 are written:
        // 208 - 149 + 1 = 60.
        EXPECT_EQ(run.errLines().last(), "chunks written: 60 of 208");
        EXPECT_EQ(TimesWritten("43BC"), 1) << "one erase, of page 37 alone";
        EXPECT_TRUE(WroteBytes("002525"));
        EXPECT_FALSE(QFile::exists(JournalPath()));
        EXPECT_EQ(pedal().readFlash(0x08000000, images::FirmwareTestImage(13).size()),
                  images::FirmwareTestImage(13));
        const QString history = Text(HistoryPath(run));
        EXPECT_TRUE(history.contains("Run: finishing an interrupted upgrade\n"));
        EXPECT_TRUE(history.contains("Chunks written: 60 of 208\n"));

        // Back to firmware 12 for the next stop.
        pedal().setIdentity(pedal().identity());
        // Going back to 12, so that the next stop kind starts from the same firmware as the first.
        ASSERT_EQ(Run({"upgrade", "12", "--yes", "--allow-downgrade", "--no-verify"}).status,
                  exitstatus::kDone);
        // Clears the log so the next iteration's write counts start from zero.
        pedal().clearWireLog();
    }
}

// A whole run's history file: the facts, each step with its time, the result; the tool
// prints its path.
TEST_F(CliUpgradeRecords, TheHistoryFileTellsTheRun) {
    const auto run = Run({"upgrade", "13", "--yes"});
    ASSERT_EQ(run.status, exitstatus::kDone) << run.err.toStdString();
    const QString path = HistoryPath(run);
    // Each run's history goes into a History subfolder of Upgrades, in a file whose name ends with
    // the target firmware.
    EXPECT_TRUE(path.startsWith(QDir(UpgradesFolder()).filePath("History/")));
    EXPECT_TRUE(path.endsWith(" firmware 13.log")) << path.toStdString();
    QStringList lines = Text(path).split(u'\n', Qt::SkipEmptyParts);
    ASSERT_GE(lines.size(), 5);
    EXPECT_EQ(lines.mid(0, 5),
              (QStringList{"Firmware upgrade of the pedal VKTZ5001", "From firmware: 12",
                           "To firmware: 13",
                           "Image SHA-256: " + Sha256(images::FirmwareTestImage(13)),
                           "Run: whole image"}));
    // Each later line: "yyyy-MM-dd HH:mm:ss  what happened".
    QStringList steps;
    for (const QString& line : lines.mid(5)) {
        // The time stamp takes the first 19 characters and two spaces follow, so the step text
        // starts at 21.
        EXPECT_TRUE(QDateTime::fromString(line.left(19), "yyyy-MM-dd HH:mm:ss").isValid())
            << line.toStdString();
        steps.append(line.mid(21));
    }
    EXPECT_EQ(steps, (QStringList{"Step: erase", "Step: write", "Step: read back",
                                  "Step: version record", "Step: start",
                                  "Chunks written: 208 of 208",
                                  "Result: done, the pedal took the start command",
                                  "The pedal reports firmware 13"}));
    EXPECT_FALSE(QFile::exists(JournalPath())) << "removed once the pedal took Go";
}

// The computer is kept awake from before the first erase until the pedal took Go, and a
// system without an inhibitor only gets a line about it.
TEST_F(CliUpgradeRecords, TheSleepInhibitorIsHeldExactlyDuringTheWrite) {
    bool erasedBeforeHold = true;
    bool startedBeforeRelease = false;
    bool statusAfterStartBeforeRelease = true;
    // Records whether an erase was already on the wire when the hold was taken; false means the
    // hold came first.
    sleepInhibitor.onHold = [&] { erasedBeforeHold = WroteBytes("43BC"); };
    // At release Go must already have been sent, while the closing status request must not yet be
    // the last write.
    sleepInhibitor.onRelease = [&] {
        startedBeforeRelease = WroteBytes("21DE");
        const auto& log = pedal().wireLog();
        statusAfterStartBeforeRelease =
            !log.empty() && protocol::BytesToHexText(log.back().bytes) == "0200";
    };
    auto run = Run({"upgrade", "13", "--yes"});
    ASSERT_EQ(run.status, exitstatus::kDone) << run.err.toStdString();
    // One reason per run that held the inhibitor; the failed run below adds the second.
    EXPECT_EQ(sleepInhibitor.reasons.size(), 1);
    EXPECT_FALSE(sleepInhibitor.held);
    EXPECT_FALSE(erasedBeforeHold);
    EXPECT_TRUE(startedBeforeRelease);
    EXPECT_FALSE(statusAfterStartBeforeRelease);

    // Released after a failure too.
    sleepInhibitor.onHold = {};
    sleepInhibitor.onRelease = {};
    pedal().injectBootloaderFault(
        {sim::BootloaderFaultAction::Nack, sim::BootloaderStep::Data,
         sim::BootloaderCommand::WriteMemory, 3});
    pedal().replug(true);
    run = Run({"upgrade", "13", "--yes"});
    EXPECT_EQ(run.status, exitstatus::kNoAnswer);
    EXPECT_EQ(sleepInhibitor.reasons.size(), 2);
    EXPECT_FALSE(sleepInhibitor.held);

    // An inhibitor that refuses costs only a warning line, and the resume still completes.
    sleepInhibitor.refuse = true;
    pedal().replug(true);
    run = Run({"upgrade", "13", "--yes", "--resume"});
    EXPECT_EQ(run.status, exitstatus::kDone) << run.err.toStdString();
    EXPECT_TRUE(run.err.contains("The computer is not kept awake during the upgrade: no login "
                                 "manager"))
        << run.err.toStdString();
}

TEST_F(CliUpgradeRecords, AResumeWithoutItsRunOrWithAnotherImageSendsNothing) {
    // With no journal for this pedal, the resume is refused before even the status request is
    // sent.
    auto run = Run({"upgrade", "--yes", "--resume"});
    EXPECT_EQ(run.status, exitstatus::kUsage);
    EXPECT_TRUE(run.err.contains("no interrupted upgrade of the pedal VKTZ5001 is recorded"))
        << run.err.toStdString();
    EXPECT_EQ(wire(), "");

    pedal().injectBootloaderFault({sim::BootloaderFaultAction::Nack, sim::BootloaderStep::Data,
                                   sim::BootloaderCommand::WriteMemory, 10});
    // A run stopped at the 11th chunk leaves a journal for firmware 13.
    ASSERT_EQ(Run({"upgrade", "13", "--yes"}).status, exitstatus::kNoAnswer);
    pedal().replug(true);
    pedal().clearWireLog();
    // Image 12 does not match the journal's firmware 13, so nothing is sent and the journal stays
    // for a resume with the right image.
    run = Run({"upgrade", "12", "--yes", "--resume"});
    EXPECT_EQ(run.status, exitstatus::kUsage);
    EXPECT_TRUE(run.err.contains("wrote firmware 13")) << run.err.toStdString();
    EXPECT_TRUE(run.err.contains("not this image"));
    EXPECT_EQ(wire(), "");
    EXPECT_TRUE(QFile::exists(JournalPath())) << "kept for the right image";
}

}  // namespace
