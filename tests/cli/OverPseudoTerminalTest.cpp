// The tool as a program, on the serial backend, against varkunda-pedal-sim's terminal.
#if defined(VARKUNDA_PEDAL_SIM_PROGRAM) && defined(VARKUNDA_CLI_PROGRAM)

#include <gtest/gtest.h>

#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QProcessEnvironment>
#include <QTemporaryDir>

#include "../support/PedalSimProcess.h"
#include "cli/CliRun.h"
#include "protocol/PresetFile.h"

namespace {

namespace exitstatus = varkunda::cli::exitstatus;

// status stays -1 when the program timed out or did not exit normally; otherwise it is the exit
// code.
struct ProgramRun {
    int status = -1;
    QString out;
    QString err;
};

// Every test gets its own simulated pedal. terminal is initialized from pedal.firstLine(), which
// works only because pedal is declared before terminal, since members are initialized in
// declaration order. Subclasses pass other simulator arguments, and each argument list they pass
// includes "--no-pacing".
class CliOverPseudoTerminal : public ::testing::Test {
  protected:
    explicit CliOverPseudoTerminal(std::vector<std::string> simArguments = {"--no-pacing"})
        : pedal(std::move(simArguments)), terminal(pedal.firstLine()) {}

    ProgramRun Run(const QStringList& arguments) {
        // The terminal path is given to the tool as a serial-backend device: "serial:" followed by
        // the pts path.
        return RunOn("serial:" + QString::fromStdString(terminal), arguments);
    }

    // Run goes through RunOn. RunOn lets a test reach a pedal other than the fixture's, such as a
    // restarted simulator or a symlinked name.
    ProgramRun RunOn(const QString& device, const QStringList& arguments) {
        QProcess program;
        // The tool's own records (upgrade journals and histories) go to a scratch folder.
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(QStringLiteral("VARKUNDA_APP_DATA"), appData.path());
        program.setProcessEnvironment(environment);
        program.start(QStringLiteral(VARKUNDA_CLI_PROGRAM),
                      QStringList{"--device", device} + arguments);
        ProgramRun run;
        // After 30 seconds the program is killed and reaped, and the run is returned with status
        // -1 and no output.
        if (!program.waitForFinished(30000)) {
            program.kill();
            program.waitForFinished();
            return run;
        }
        // A crash is folded into -1 so it can never equal an exit status the tests expect.
        run.status = program.exitStatus() == QProcess::NormalExit ? program.exitCode() : -1;
        run.out = QString::fromUtf8(program.readAllStandardOutput());
        run.err = QString::fromUtf8(program.readAllStandardError());
        return run;
    }

    QTemporaryDir appData;
    varkunda::simtool::PedalSimProcess pedal;
    std::string terminal;
};

TEST_F(CliOverPseudoTerminal, StatusSetAndPresetRoundTrip) {
    // rfind with position 0 is a prefix test: the simulator's first line must be a /dev/pts path.
    ASSERT_EQ(terminal.rfind("/dev/pts/", 0), 0u) << terminal;
    const auto status = Run({"status"});
    EXPECT_EQ(status.status, exitstatus::kDone) << status.err.toStdString();
    // Firmware 13 and algorithm 0014 are what this simulator reports at start; the upgrade tests
    // below rely on the 13.
    EXPECT_TRUE(status.out.contains("Firmware: 13\n"));
    EXPECT_TRUE(status.out.contains("Algorithm: 0014\n"));

    QTemporaryDir folder;
    const QString preset = folder.filePath("before.txt");
    ASSERT_EQ(Run({"preset", "save", preset}).status, exitstatus::kDone);
    // raw: sets the stored word directly, and get prints it back in hex as the first tab-separated
    // field.
    const auto set = Run({"set", "Dry", "raw:0x00124000"});
    EXPECT_EQ(set.status, exitstatus::kDone) << set.err.toStdString();
    EXPECT_TRUE(set.err.isEmpty());
    EXPECT_TRUE(Run({"get", "Dry"}).out.startsWith("0x00124000\t"));

    ASSERT_EQ(Run({"preset", "load", preset}).status, exitstatus::kDone);
    QFile saved(preset);
    ASSERT_TRUE(saved.open(QIODevice::ReadOnly));
    // The saved file is read back independently of the tool. Its first value's text, with 0x put
    // in front, must be what get Dry prints after the load, so the load is shown to have undone
    // the set.
    const auto values = varkunda::protocol::ParsePresetFile(saved.readAll().toStdString());
    ASSERT_TRUE(values.ok());
    EXPECT_TRUE(
        Run({"get", "Dry"}).out.startsWith("0x" + QString::fromStdString(values.values[0].text)));
}

// A backup, changes, a diff that lists them and a restore that takes them back, each run
// as its own program.
TEST_F(CliOverPseudoTerminal, BackupDiffAndRestoreRoundTrip) {
    QTemporaryDir folder;
    const QString file = folder.filePath("pedal.json");
    const auto backup = Run({"backup", file});
    ASSERT_EQ(backup.status, exitstatus::kDone) << backup.err.toStdString();
    const QString before = Run({"status"}).out;
    for (const QStringList& change : {QStringList{"set", "Dry", "100"}, {"midi", "12"},
                                      {"tuning", "8", "-5"}, {"assign", "II", "dry hpf"}})
        ASSERT_EQ(Run(change).status, exitstatus::kDone) << change.join(' ').toStdString();

    const auto diff = Run({"diff", file});
    // Exit status 1 here means the pedal differs from the file. It is written as a literal rather
    // than a named status.
    EXPECT_EQ(diff.status, 1);
    EXPECT_EQ(diff.out.count('\n'), 5) << diff.out.toStdString();
    // The backup was taken before MIDI was set to 12, so the line reads the pedal's value first
    // and the file's second.
    EXPECT_TRUE(diff.out.contains("MIDI channel: 12 -> OMNI\n"));

    const auto restore = Run({"restore", file, "--yes"});
    EXPECT_EQ(restore.status, exitstatus::kDone) << restore.err.toStdString();
    EXPECT_TRUE(restore.err.contains("Restored and checked"));
    // The whole status text must match the one taken right after the backup, not just the changed
    // fields.
    EXPECT_EQ(Run({"status"}).out, before);
    const auto same = Run({"diff", file});
    EXPECT_EQ(same.status, exitstatus::kDone);
    EXPECT_TRUE(same.out.isEmpty());
}

TEST_F(CliOverPseudoTerminal, UploadIsAnswered) {
    // Without a file, upload still gets the pedal's answer: "Upload OK" on stderr and nothing on
    // stdout.
    const auto upload = Run({"upload"});
    EXPECT_EQ(upload.status, exitstatus::kDone) << upload.err.toStdString();
    EXPECT_EQ(upload.err, "Upload OK\n");
    EXPECT_TRUE(upload.out.isEmpty());
}

TEST_F(CliOverPseudoTerminal, ABadSetSendsNothingAndTheValueStays) {
    const auto before = Run({"get", "Dry"});
    // -90 is refused before anything is sent: a usage status, one line of error, and Dry reads as
    // it did before.
    const auto refused = Run({"set", "Dry", "-90"});
    EXPECT_EQ(refused.status, exitstatus::kUsage);
    EXPECT_EQ(refused.err.count('\n'), 1);
    EXPECT_EQ(Run({"get", "Dry"}).out, before.out);
}

// A pseudo-terminal carries no parity: the bootloader is spoken to at 8N1 (--no-parity), as
// stm32flash is run with -m 8n1.
TEST_F(CliOverPseudoTerminal, UpgradeEntersTheBootloaderAndThePedalRunsTheNewFirmware) {
    // The simulator starts at firmware 13, so going to 12 needs --allow-downgrade. The upgrade
    // output ends with the new status.
    const auto upgrade = Run({"upgrade", "12", "--yes", "--no-parity", "--allow-downgrade"});
    EXPECT_EQ(upgrade.status, exitstatus::kDone) << upgrade.err.toStdString();
    EXPECT_TRUE(upgrade.out.endsWith("Firmware: 12\n")) << upgrade.out.toStdString();
    EXPECT_TRUE(Run({"status"}).out.contains("Firmware: 12\n"));
}

// A pedal program started again on the same state directory is the upgraded pedal.
TEST_F(CliOverPseudoTerminal, AnUpgradedPedalKeepsItsFirmwareAcrossARestart) {
    // The first simulator lives in an inner scope, so it is stopped before the second is started
    // on the same state directory.
    QTemporaryDir root;
    ASSERT_TRUE(root.isValid());
    const std::string state = root.filePath(QStringLiteral("pedal")).toStdString();
    {
        varkunda::simtool::PedalSimProcess first({"--no-pacing", "--state", state});
        const QString device = "serial:" + QString::fromStdString(first.firstLine());
        const auto upgrade =
            RunOn(device, {"upgrade", "12", "--yes", "--no-parity", "--allow-downgrade"});
        ASSERT_EQ(upgrade.status, exitstatus::kDone) << upgrade.err.toStdString();
    }
    varkunda::simtool::PedalSimProcess second({"--no-pacing", "--state", state});
    const auto status = RunOn("serial:" + QString::fromStdString(second.firstLine()), {"status"});
    EXPECT_TRUE(status.out.contains("Firmware: 12\n")) << status.out.toStdString();
}

TEST_F(CliOverPseudoTerminal, LogRunsUntilSigtermAndThenEndsWithStatusZero) {
    // A log keeps running until it is stopped from outside.
    QProcess program;
    program.start(QStringLiteral(VARKUNDA_CLI_PROGRAM),
                  {"--device", "serial:" + QString::fromStdString(terminal), "log"});
    ASSERT_TRUE(program.waitForStarted());
    // Time to open the port; a log still running then is ended by the signal.
    EXPECT_FALSE(program.waitForFinished(1000));
    // On Unix, terminate sends SIGTERM; the tool must then exit normally with kDone rather than be
    // killed by the signal.
    program.terminate();
    ASSERT_TRUE(program.waitForFinished(5000));
    EXPECT_EQ(program.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(program.exitCode(), exitstatus::kDone)
        << program.readAllStandardError().toStdString();
}

// Another program holding the port makes it busy, named with that program; no word of
// permissions, which would send the player to the wrong fix.
TEST_F(CliOverPseudoTerminal, APortHeldByAnotherProgramIsBusyAndNamesIt) {
    QProcess holder;
    // A running log holds the terminal open, which makes the port busy for the next run.
    holder.start(QStringLiteral(VARKUNDA_CLI_PROGRAM),
                 {"--device", "serial:" + QString::fromStdString(terminal), "log"});
    ASSERT_TRUE(holder.waitForStarted());
    ASSERT_FALSE(holder.waitForFinished(1000)) << "the log ended before it held the port";

    const auto refused = Run({"status"});
    EXPECT_EQ(refused.status, exitstatus::kNoDevice);
    // The message must end with the port and the holder's PID as QProcess reports it.
    EXPECT_TRUE(refused.err.endsWith(QString::fromStdString(terminal) +
                                     QStringLiteral(" is in use by another program "
                                                    "(varkunda-cli, PID %1). Close that program "
                                                    "and try again.\n")
                                         .arg(holder.processId())))
        << refused.err.toStdString();
    // "ermission" matches both "Permission" and "permission".
    EXPECT_FALSE(refused.err.contains("ermission")) << refused.err.toStdString();

    holder.terminate();
    ASSERT_TRUE(holder.waitForFinished(5000));
    // Once the holder has ended, the same port opens again.
    EXPECT_EQ(Run({"status"}).status, exitstatus::kDone);
}

// A port that is not there is named as the player gave it, then the system's words.
TEST_F(CliOverPseudoTerminal, AMissingPortIsNamed) {
    // Appending -gone to the live terminal's path gives a path that does not exist.
    const QString gone = QString::fromStdString(terminal) + QStringLiteral("-gone");
    const auto run = RunOn("serial:" + gone, {"status"});
    EXPECT_EQ(run.status, exitstatus::kNoDevice);
    EXPECT_EQ(run.err, QStringLiteral("varkunda-cli: No pedal at %1 (No such file or directory; "
                                      "driver: Device not opened).\n")
                           .arg(gone));
    EXPECT_TRUE(run.out.isEmpty());
}

// The pedal pulled under a running log: the log says so and ends within a second, as
// the editor's reply timer would notice it.
TEST_F(CliOverPseudoTerminal, LogEndsSoonAfterThePedalIsPulled) {
    QProcess program;
    program.start(QStringLiteral(VARKUNDA_CLI_PROGRAM),
                  {"--device", "serial:" + QString::fromStdString(terminal), "log"});
    ASSERT_TRUE(program.waitForStarted());
    ASSERT_FALSE(program.waitForFinished(1000)) << "the log ended before it held the port";

    // Stopping the simulator removes the terminal under the running log. The timer starts only
    // once the simulator has ended.
    ASSERT_EQ(pedal.terminate(), 0);
    QElapsedTimer sincePulled;
    sincePulled.start();
    const bool ended = program.waitForFinished(5000);
    // A log still running after five seconds is killed so it does not outlive the test. The
    // stricter check is the one-second bound below.
    if (!ended) program.kill();
    ASSERT_TRUE(ended) << "the log kept running on a port whose pedal is gone";
    EXPECT_LT(sincePulled.elapsed(), 1000);
    EXPECT_EQ(program.exitCode(), exitstatus::kNoDevice);
    EXPECT_TRUE(program.readAllStandardError().contains(
        QStringLiteral("The pedal at %1 is no longer connected")
            .arg(QString::fromStdString(terminal))
            .toUtf8()));
}

// Data that cannot reach stdout (a full disk) is a failure, not a silent success.
TEST(CliProgram, DataThatCannotBeWrittenIsAFailure) {
    // Every write to /dev/full fails as if the disk were full; the test is skipped on systems
    // without it.
    if (!QFile::exists(QStringLiteral("/dev/full"))) GTEST_SKIP() << "no /dev/full";
    // Both the status text and a preset saved to "-" go to stdout. Both runs use the built-in sim
    // device, so no terminal is needed.
    for (const QStringList& arguments : {QStringList{"status"}, {"preset", "save", "-"}}) {
        SCOPED_TRACE(arguments.join(u' ').toStdString());
        QProcess program;
        program.setStandardOutputFile(QStringLiteral("/dev/full"));
        program.start(QStringLiteral(VARKUNDA_CLI_PROGRAM),
                      QStringList{"--device", "sim"} + arguments);
        ASSERT_TRUE(program.waitForFinished(10000));
        // A failed write to stdout reuses the bad-input-file status, and stderr names the standard
        // output.
        EXPECT_EQ(program.exitCode(), exitstatus::kBadInputFile);
        EXPECT_TRUE(program.readAllStandardError().contains("standard output: "));
    }
}

// The simulator starts already in its bootloader, so the tool must use it as it is found.
class CliOverPseudoTerminalInBootloader : public CliOverPseudoTerminal {
  protected:
    CliOverPseudoTerminalInBootloader() : CliOverPseudoTerminal({"--no-pacing", "--bootloader"}) {}
};

TEST_F(CliOverPseudoTerminalInBootloader, UpgradeUsesTheRunningBootloader) {
    const auto upgrade = Run({"upgrade", "13", "--yes", "--no-parity"});
    EXPECT_EQ(upgrade.status, exitstatus::kDone) << upgrade.err.toStdString();
    EXPECT_TRUE(upgrade.out.endsWith("Firmware: 13\n")) << upgrade.out.toStdString();
}

// The program's bootloader faults reach the pedal: the tool stops at the chunk whose
// data the bootloader refused (chunks counted from 1, as the fault counts writes) and
// leaves the pedal there.
class CliOverPseudoTerminalWriteRefused : public CliOverPseudoTerminal {
  protected:
    CliOverPseudoTerminalWriteRefused()
        : CliOverPseudoTerminal({"--no-pacing", "--bootloader", "--fault", "write-nack:3"}) {}
};

TEST_F(CliOverPseudoTerminalWriteRefused, UpgradeStopsAtTheRefusedChunk) {
    const auto upgrade = Run({"upgrade", "13", "--yes", "--no-parity"});
    EXPECT_EQ(upgrade.status, exitstatus::kNoAnswer);
    EXPECT_TRUE(upgrade.err.contains("The written data of chunk 3 of 208 was not acknowledged"))
        << upgrade.err.toStdString();
    const auto again = Run({"upgrade", "13", "--yes", "--no-parity"});
    EXPECT_EQ(again.status, exitstatus::kDone) << again.err.toStdString();
}

// A pedal program stopped after a refused write and started again on its state: the
// pedal is found under the same name (a link standing for the bridge's serial number),
// and --resume finishes the run writing only from the failed chunk's page on.
TEST_F(CliOverPseudoTerminal, AnUpgradeStoppedAtChunk150IsFinishedAfterARestart) {
    QTemporaryDir root;
    ASSERT_TRUE(root.isValid());
    const std::string state = root.filePath(QStringLiteral("pedal")).toStdString();
    // A symlink stands for a name that stays the same across restarts. plugIn removes the old link
    // and points a new one at the current simulator's terminal; QFile::link returns false if the
    // link cannot be made.
    const QString name = root.filePath(QStringLiteral("tz5"));
    const auto plugIn = [&](varkunda::simtool::PedalSimProcess& program) {
        QFile::remove(name);
        return QFile::link(QString::fromStdString(program.firstLine()), name);
    };
    {
        varkunda::simtool::PedalSimProcess first(
            {"--no-pacing", "--bootloader", "--state", state, "--fault", "write-nack:150"});
        ASSERT_TRUE(plugIn(first));
        // The first run has no --resume and stops at chunk 150, so 149 of 208 chunks were written.
        const auto stopped = RunOn("serial:" + name, {"upgrade", "12", "--yes", "--no-parity"});
        EXPECT_EQ(stopped.status, exitstatus::kNoAnswer);
        EXPECT_TRUE(stopped.err.contains("chunk 150 of 208 was not acknowledged"))
            << stopped.err.toStdString();
        EXPECT_TRUE(stopped.err.endsWith("chunks written: 149 of 208\n"));
    }
    varkunda::simtool::PedalSimProcess second({"--no-pacing", "--bootloader", "--state", state});
    ASSERT_TRUE(plugIn(second));
    const auto resumed =
        RunOn("serial:" + name, {"upgrade", "12", "--yes", "--resume", "--no-parity"});
    EXPECT_EQ(resumed.status, exitstatus::kDone) << resumed.err.toStdString();
    // The last line of stderr is taken. Its third word is the count: "chunks written: 60 of 208"
    // gives 60.
    const QString last = resumed.err.trimmed().section(u'\n', -1);
    ASSERT_TRUE(last.startsWith("chunks written: ")) << resumed.err.toStdString();
    const int written = last.section(u' ', 2, 2).toInt();
    EXPECT_GT(written, 0);
    // The 59 chunks after chunk 149, plus up to 4 for the failed chunk's page being written again,
    // give at most 63. A full rewrite of 208 would fail this bound.
    EXPECT_LE(written, 208 - 149 + 4) << "the chunks left and one page at most";
    EXPECT_TRUE(last.endsWith(" of 208"));
    EXPECT_TRUE(resumed.out.endsWith("Firmware: 12\n")) << resumed.out.toStdString();
    EXPECT_TRUE(RunOn("serial:" + name, {"status"}).out.contains("Firmware: 12\n"));
}

}  // namespace

#endif
