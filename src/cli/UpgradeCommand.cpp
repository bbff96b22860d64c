// The firmware upgrade: upgrade [12|13|FILE].

#include <QFile>
#include <span>

#include "cli/Commands.h"
#include "cli/PedalBackups.h"
#include "cli/PedalSession.h"
#include "cli/StandardStreams.h"
#include "core/FirmwareNumbers.h"
#include "frontend/BootloaderErrorText.h"
#include "link/BootloaderEntry.h"
#include "link/FirmwareUpgrade.h"
#include "link/StatusRequest.h"
#include "platform/AppDataFolder.h"
#include "platform/BuiltinFirmware.h"
#include "platform/QtResourceStore.h"
#include "platform/SleepInhibitor.h"
#include "platform/UpgradeRecorder.h"
#include "protocol/FirmwareImageCheck.h"
#include "protocol/Messages.h"

namespace varkunda::cli {

namespace {

namespace bootloader = link::bootloader;

// An image to flash, together with the firmware number that goes into the version record and is
// compared with the running firmware.
struct FirmwareImage {
    QByteArray bytes;
    unsigned number = 0;
};

// The argument text must equal a built-in number exactly, so "13" is built in while "013" or a
// path is not.
std::optional<unsigned> BuiltinNumber(const QString& choice) {
    for (unsigned number : kFirmwareNumbers)
        if (choice == QString::number(number)) return number;
    return std::nullopt;
}

// On failure, status holds the exit code from context.Fail and nothing is returned; callers test
// the optional or status.
std::optional<FirmwareImage> BuiltinImage(CommandContext& context, unsigned number, int& status) {
    const BuiltinFirmware firmware =
        LoadBuiltinFirmware(QtResourceStore(), QStringLiteral("Firmware_%1").arg(number));
    if (!firmware.image) {
        status = context.Fail(exitstatus::kBadInputFile, firmware.refusal);
        return std::nullopt;
    }
    return FirmwareImage{*firmware.image, number};
}

// A raw image as the flash takes it: at most 131 072 bytes, starting with a vector table
// the pedal's chip can start from. One byte more is read so that a larger file is seen
// as such.
std::optional<FirmwareImage> FileImage(CommandContext& context, const QString& path,
                                       unsigned number, int& status) {
    QFile file(path);
    // Each refusal stores the failure in status, returns an empty optional, and says in its
    // message that nothing was sent.
    const auto refuse = [&](const QString& why) {
        status = context.Fail(exitstatus::kBadInputFile,
                              QStringLiteral("upgrade: %1: %2; nothing was sent").arg(path, why));
        return std::nullopt;
    };
    if (!file.open(QIODevice::ReadOnly)) return refuse(file.errorString());
    // Reading kMaxImageSize + 1 bytes lets CheckFirmwareImage see a file that is one byte too
    // large.
    const QByteArray bytes = file.read(static_cast<qint64>(bootloader::kMaxImageSize) + 1);
    const std::span<const std::uint8_t> image(reinterpret_cast<const std::uint8_t*>(bytes.data()),
                                              static_cast<std::size_t>(bytes.size()));
    if (const auto fault = protocol::CheckFirmwareImage(image))
        return refuse(QString::fromStdString(protocol::FirmwareImageFaultText(*fault)));
    return FirmwareImage{bytes, number};
}

// The run's progress on one line of a terminal, rewritten in place; nothing elsewhere.
class ProgressLine {
  public:
    // The context is held by reference and must outlive this object.
    explicit ProgressLine(CommandContext& context) : context_(context) {}
    // Ending the line in the destructor means an early return still leaves later messages on a
    // fresh line.
    ~ProgressLine() { End(); }

    link::BootloaderClient::Progress Phase(const QString& name) {
        // When standard error is not a terminal, an empty progress is returned, so no
        // carriage-return output goes to a log or pipe.
        if (!context_.injection.errIsTerminal) return {};
        return [this, name](std::size_t done, std::size_t total) {
            // The carriage return redraws the same line, and the trailing spaces cover what is
            // left of a longer earlier text. The lambda captures this, so it must not be called
            // after the ProgressLine is gone.
            context_.err << '\r' << name
                         << QStringLiteral(": chunk %1 of %2   ").arg(done).arg(total) << Qt::flush;
            shown_ = true;
        };
    }
    // Ends the line, so that a message after it starts on its own.
    void End() {
        // A newline is written only if a line was actually drawn, so calling End twice, or with
        // nothing shown, prints nothing.
        if (shown_) context_.err << '\n' << Qt::flush;
        shown_ = false;
    }

  private:
    CommandContext& context_;
    bool shown_ = false;
};

// A lost device outranks the bootloader error and gives kNoDevice with the session's wording.
// Otherwise the result is kNoAnswer with `what` followed by the bootloader error text.
int BootloaderFailure(PedalSession& session, CommandContext& context, const QString& what,
                      const link::BootloaderError& error) {
    if (const auto& loss = session.transport().access().DeviceLoss())
        return context.Fail(exitstatus::kNoDevice, session.ErrorText(*loss));
    return context.Fail(exitstatus::kNoAnswer,
                        what + QString::fromStdString(BootloaderErrorText(error)));
}

// The pedal's bootloader, connected. A pedal that answers the status request runs its
// firmware and, from firmware 9 on, is asked into its bootloader; one that does not is
// probed with the sync byte (twice at most). So the running firmware, the usual case,
// never sees a byte outside its command set, and every step has its time limit.
struct UpgradeChoices {
    // Whether each written chunk is read back; --no-verify turns it off.
    bool readBack = true;
    // Set by --no-parity: the bootloader is spoken to on a normal line instead of with even
    // parity.
    bool noParity = false;
    // Set by --allow-downgrade; RefusedDowngrade passes an older image only when this is true.
    bool allowDowngrade = false;
    // Set by --resume: the image is matched against the journal, and ResumeFirmwareUpgrade is run.
    bool resume = false;
};

// A pedal that reports a newer firmware than the image is taken back only on request.
std::optional<int> RefusedDowngrade(CommandContext& context, unsigned running,
                                    const FirmwareImage& image, const UpgradeChoices& choices) {
    // An equal or newer image passes. A pedal running 13 with image 12 is refused unless
    // allowDowngrade is set.
    if (image.number >= running || choices.allowDowngrade) return std::nullopt;
    return context.Fail(exitstatus::kUsage,
                        QStringLiteral("upgrade: the pedal runs firmware %1 and the image is "
                                       "firmware %2, an older one: nothing was sent; confirm "
                                       "with --allow-downgrade")
                            .arg(running)
                            .arg(image.number));
}

std::optional<int> ConnectBootloader(PedalSession& session, CommandContext& context,
                                     link::BootloaderClient& client, const FirmwareImage& image,
                                     const UpgradeChoices& choices, unsigned& runningFirmware) {
    link::Transport& transport = session.transport();
    // The status request is tried first. A device loss during it ends the command before any
    // bootloader byte is sent.
    const link::StatusOutcome running = link::RequestStatus(transport);
    if (const auto& loss = transport.access().DeviceLoss())
        return context.Fail(exitstatus::kNoDevice, session.ErrorText(*loss));
    // No status answer means the pedal is taken to be in its bootloader already, so only the sync
    // probe is tried. With no firmware number known, no downgrade check is made and
    // runningFirmware is left as the caller set it.
    if (!running.ok()) {
        if (auto error = link::ConnectRunningBootloader(client))
            return BootloaderFailure(session, context,
                                     QStringLiteral("The pedal answered neither the status "
                                                    "request nor the bootloader's sync byte. "),
                                     *error);
        context.err << "Connection to bootloader succeeded, ready for firmware upgrade" << Qt::endl;
        return std::nullopt;
    }
    // Kept for the upgrade journal before any of the checks below can refuse.
    runningFirmware = running.reply->firmware;
    if (auto refused = RefusedDowngrade(context, running.reply->firmware, image, choices))
        return *refused;
    // Older firmware cannot be asked into its bootloader, so the user must power up with SHIFT
    // held. This check comes after the downgrade refusal.
    if (running.reply->firmware < link::kFirstFirmwareWithBootloaderMessage)
        return context.Fail(exitstatus::kNoAnswer,
                            QStringLiteral("The pedal runs firmware %1, which cannot be sent into "
                                           "its bootloader: power it up with SHIFT held and run "
                                           "upgrade again.")
                                .arg(running.reply->firmware));
    // KeepRollingBackup runs first, then bypass is switched on, and only then is the bootloader
    // entered. A failure in any step returns before the next one starts.
    if (auto failed = KeepRollingBackup(context, session, QStringLiteral("upgrade"))) return failed;
    if (auto failed = session.Send(protocol::BypassMessage(true))) return *failed;
    if (auto error = link::EnterBootloader(client, transport))
        return BootloaderFailure(session, context,
                                 QStringLiteral("Connection to bootloader failed: "), *error);
    context.err << "Connection to bootloader succeeded" << Qt::endl;
    return std::nullopt;
}

// Views the image's bytes without copying them. The span is valid only while the FirmwareImage and
// its QByteArray live unchanged.
std::span<const std::uint8_t> BytesOf(const FirmwareImage& image) {
    return {reinterpret_cast<const std::uint8_t*>(image.bytes.constData()),
            static_cast<std::size_t>(image.bytes.size())};
}

// --resume takes the image of the pedal's interrupted run when none is named; a named
// one must be that run's image. Without a journal a named image is finished page by
// page all the same: pages already right are kept, the others written.
std::optional<int> ImageToResume(CommandContext& context, const UpgradeRecorder& recorder,
                                 const QString& serial, std::optional<FirmwareImage>& image) {
    // Only a journal recorded for this pedal's serial is looked up.
    const auto journal = recorder.interrupted(serial);
    const bool named = image.has_value();
    if (!journal && !named)
        return context.Fail(exitstatus::kUsage,
                            QStringLiteral("upgrade --resume: no interrupted upgrade of the "
                                           "pedal %1 is recorded; name the image to write, or "
                                           "run upgrade without --resume")
                                .arg(serial));
    // A named image with no journal passes unchecked and is resumed page by page.
    if (!journal) return std::nullopt;
    if (!named) {
        int status = exitstatus::kDone;
        // Only a journal firmware that is built in can be loaded automatically. Otherwise image
        // stays empty and the hash test below refuses with the "name its file" wording.
        if (BuiltinNumber(QString::number(journal->firmware)))
            image = BuiltinImage(context, journal->firmware, status);
        // A failed built-in load returns its own status before the hash comparison.
        if (status != exitstatus::kDone) return status;
    }
    // The image must hash to the journal's SHA-256 to be resumed. A different image, or none at
    // all, is refused with nothing sent.
    if (image && UpgradeRecorder::Sha256(BytesOf(*image)) == journal->imageSha256)
        return std::nullopt;
    return context.Fail(exitstatus::kUsage,
                        QStringLiteral("upgrade --resume: the interrupted upgrade of the pedal "
                                       "%1 wrote firmware %2 with SHA-256 %3, %4; nothing was "
                                       "sent")
                            .arg(serial)
                            .arg(journal->firmware)
                            .arg(journal->imageSha256,
                                 named ? QStringLiteral("not this image")
                                       : QStringLiteral("which is not built in: name its file")));
}

// Where the pedal is after a run that lost it half way, and the way back to it.
QString LostMidRunText(PedalSession& session, const link::LinkError& loss) {
    return session.ErrorText(loss) +
           QStringLiteral(" The pedal is left in its bootloader: power it up with SHIFT held "
                          "and run upgrade --resume to finish the upgrade.");
}

// A device loss during the run is reported with the way back. Any other error leaves the pedal in
// its bootloader and gives kNoAnswer.
int RunFailure(PedalSession& session, CommandContext& context, const link::BootloaderError& error) {
    if (const auto& loss = session.transport().access().DeviceLoss())
        return context.Fail(exitstatus::kNoDevice, LostMidRunText(session, *loss));
    return context.Fail(exitstatus::kNoAnswer,
                        QStringLiteral("Firmware upgrade failed (the pedal stays in its "
                                       "bootloader; run upgrade --resume to finish it): ") +
                            QString::fromStdString(BootloaderErrorText(error)));
}

// After Go: the pedal must report the image's firmware.
int CheckStarted(PedalSession& session, CommandContext& context, UpgradeRecorder& recorder,
                 unsigned firmware) {
    // RequestStatus writes its own failure code into status, and that code is returned after the
    // note.
    int status = exitstatus::kDone;
    const auto reply = session.RequestStatus(status);
    if (!reply) {
        recorder.note(QStringLiteral("The pedal did not answer the status request after the start"));
        return status;
    }
    // The reported firmware goes to standard output and into the recorder's history before it is
    // compared.
    context.out << "Firmware: " << reply->firmware << '\n';
    recorder.note(QStringLiteral("The pedal reports firmware %1").arg(reply->firmware));
    if (reply->firmware == firmware) return exitstatus::kDone;
    return context.Fail(exitstatus::kNoAnswer,
                        QStringLiteral("The pedal reports firmware %1 after the upgrade, not %2.")
                            .arg(reply->firmware)
                            .arg(firmware));
}

int Upgrade(CommandContext& context, std::optional<FirmwareImage> image,
            const UpgradeChoices& choices) {
    int status = exitstatus::kDone;
    // The session is opened first; if that fails, its status is returned before any journal is
    // touched.
    auto session = PedalSession::CreateLinked(context, status);
    if (!session) return status;
    const QString serial = QString::fromStdString(session->serial());
    // The context's sleep inhibitor is used when one is given. Otherwise the system one is created
    // and owned here for the whole run.
    std::unique_ptr<SleepInhibitor> systemInhibitor;
    SleepInhibitor* inhibitor = context.injection.sleepInhibitor;
    if (!inhibitor) {
        systemInhibitor = SystemSleepInhibitor();
        inhibitor = systemInhibitor.get();
    }
    // The recorder's messages go to standard error, prefixed with the program name.
    UpgradeRecorder recorder(AppDataFolder(), *inhibitor, [&context](const QString& text) {
        context.err << context.program << ": " << text << Qt::endl;
    });
    // With --resume, the image may be filled in from the journal, or the run refused, before the
    // bootloader is connected.
    if (choices.resume)
        if (auto refused = ImageToResume(context, recorder, serial, image)) return *refused;
    // The bootloader line with its even parity is the default; noParity switches to the normal
    // line.
    link::BootloaderClient client(session->transport(), choices.noParity
                                                            ? link::LineMode::NormalLine
                                                            : link::LineMode::BootloaderLine);
    // Stays 0 when the pedal was already in its bootloader and gave no status.
    unsigned running = 0;
    if (auto failed = ConnectBootloader(*session, context, client, *image, choices, running))
        return *failed;

    // Writing and reading back each get their own progress label, and the line is ended before Go,
    // so the start message begins on a new line.
    ProgressLine progress(context);
    link::FirmwareUpgradeHooks hooks;
    hooks.written = progress.Phase(QStringLiteral("Writing"));
    hooks.verified = progress.Phase(QStringLiteral("Reading back"));
    hooks.readBack = choices.readBack;
    hooks.beforeGo = [&] { progress.End(); };
    const auto bytes = BytesOf(*image);
    // The run is journalled from begin to end, so an interrupted upgrade can be found later by
    // --resume. The progress hooks pass through recorder.hooks.
    recorder.begin(serial, running, image->number, bytes, choices.resume);
    // Both functions share one signature, so a single call serves either a fresh run or a resume.
    const auto run = choices.resume ? link::ResumeFirmwareUpgrade : link::RunFirmwareUpgrade;
    const auto result = run(session->transport(), bytes, image->number, recorder.hooks(hooks));
    recorder.end(result);
    progress.End();
    // A result holds a bootloader error; no result means the run, including Go, succeeded.
    if (result) {
        status = RunFailure(*session, context, *result);
    } else {
        // Said only once the bootloader has taken Go: a refused start is a failure.
        context.err << "Firmware Upgrade Complete, device will now restart" << Qt::endl;
        status = CheckStarted(*session, context, recorder, image->number);
    }
    // The history path and the chunk counts are printed whether the run succeeded or failed.
    if (!recorder.historyPath().isEmpty())
        context.err << "upgrade history: " << recorder.historyPath() << Qt::endl;
    context.err << QStringLiteral("chunks written: %1 of %2")
                       .arg(recorder.chunksWritten())
                       .arg(recorder.chunkCount())
                << Qt::endl;
    return status;
}

}  // namespace

// Parses the options, picks and checks the image, and requires --yes; only then does Upgrade open
// a session with the pedal.
int UpgradeCommand(CommandContext& context, const QStringList& arguments) {
    QCommandLineParser parser;
    const QCommandLineOption yes(
        QStringLiteral("yes"),
        QStringLiteral("Confirms the upgrade; nothing is sent without it. A pedal on firmware 9 "
                       "or newer is sent into its bootloader: keep its SHIFT button pressed "
                       "while the command starts."));
    const QCommandLineOption noVerify(QStringLiteral("no-verify"),
                                      QStringLiteral("Does not read the written image back."));
    const QCommandLineOption number(
        QStringLiteral("number"),
        QStringLiteral("The firmware number of FILE (5 to 13), written into the version record."),
        QStringLiteral("N"));
    const QCommandLineOption noParity(
        QStringLiteral("no-parity"),
        QStringLiteral("Talks to the bootloader without its even parity, for a port that cannot "
                       "carry parity (a pseudo-terminal)."));
    const QCommandLineOption resume(
        QStringLiteral("resume"),
        QStringLiteral("Finishes an upgrade of this pedal that stopped part-way: pages already "
                       "right are kept, the others erased, written and read back, then the "
                       "version record and the start. Without an image named it takes the image "
                       "the interrupted run wrote."));
    const QCommandLineOption allowDowngrade(
        QStringLiteral("allow-downgrade"),
        QStringLiteral("Writes the image even when it is older than the firmware the pedal "
                       "reports; without it such an upgrade is refused."));
    QStringList builtins;
    // The built-in numbers are the words offered for the positional argument, beside a file.
    for (unsigned firmware : kFirmwareNumbers) builtins << QString::number(firmware);
    if (auto end = ParseCommand(
            context, parser,
            {.name = QStringLiteral("upgrade"),
             .description = QStringLiteral(
                 "Writes firmware 12 or 13 (built in; 13 when none is named) or a raw image FILE "
                 "through the pedal's bootloader: erase, write, read back, version record, "
                 "start, then the status. A pedal that does not answer the status request is "
                 "taken to be in its bootloader already (powered up with SHIFT held). A built-in "
                 "image must match the SHA-256 recorded when the tool was built; a FILE must not "
                 "be empty or larger than the flash (131072 bytes) and must start with a vector "
                 "table for the pedal's chip (stack pointer in its RAM, Thumb reset handler in "
                 "its flash). An image older than the firmware the pedal reports is refused "
                 "unless --allow-downgrade is given. Without --yes the image is checked and "
                 "nothing is sent. A run that stops part-way is recorded, and --resume finishes "
                 "it. Each run's history is kept in the application data folder; its path and "
                 "the chunks written end the output on standard error."),
             .arguments = {QStringLiteral("[12|13|FILE]")},
             .optionalArguments = 1,
             .options = {yes, noVerify, number, noParity, allowDowngrade, resume},
             .values = {{.words = builtins, .file = true}}},
            arguments))
        return *end;
    const bool resuming = parser.isSet(resume);
    // --resume alone finishes with the image the interrupted run wrote.
    const QString choice = parser.positionalArguments().value(
        0, resuming ? QString() : QStringLiteral("13"));
    // A raw image says nothing of its length: a stream cut short would look whole.
    if (choice == kStandardStreamName)
        return context.Fail(exitstatus::kUsage,
                            QStringLiteral("upgrade: the image is read from a file, not from "
                                           "standard input (\"-\"): a stream cut short could not "
                                           "be told from a whole image"));
    // An argument equal to a built-in number, such as a file named 13, is taken as the built-in
    // image.
    const auto builtin = BuiltinNumber(choice);
    int status = exitstatus::kDone;
    std::optional<FirmwareImage> image;
    // An empty choice arises only with --resume and no argument; the image is then left for
    // ImageToResume to pick.
    if (choice.isEmpty()) {
        if (parser.isSet(number))
            return context.Fail(exitstatus::kUsage,
                                QStringLiteral("upgrade: --number is for a FILE"));
    } else if (builtin) {
        if (parser.isSet(number))
            return context.Fail(exitstatus::kUsage,
                                QStringLiteral("upgrade: --number is for a FILE; the built-in "
                                               "images carry their own"));
        image = BuiltinImage(context, *builtin, status);
    } else {
        // A FILE needs a --number within kOldestFirmware to kNewestFirmware. A missing or
        // non-numeric value fails toUInt and is refused.
        bool isNumber = false;
        const unsigned given = parser.value(number).toUInt(&isNumber);
        if (!isNumber || given < bootloader::kOldestFirmware || given > bootloader::kNewestFirmware)
            return context.Fail(exitstatus::kUsage,
                                QStringLiteral("upgrade: give the firmware number of %1 with "
                                               "--number, 5 to 13")
                                    .arg(choice));
        image = FileImage(context, choice, given, status);
    }
    // A failed built-in or file load has already been reported through status. An empty choice
    // goes on with no image.
    if (!image && !choice.isEmpty()) return status;
    // Confirmation is checked after the image is loaded, so without --yes a bad image is still
    // reported and a good one is only checked.
    if (!parser.isSet(yes))
        return context.Fail(exitstatus::kUsage,
                            QStringLiteral("upgrade: nothing was sent; confirm with --yes"));
    // Read-back stays on unless --no-verify is given.
    return Upgrade(context, image,
                   {.readBack = !parser.isSet(noVerify),
                    .noParity = parser.isSet(noParity),
                    .allowDowngrade = parser.isSet(allowDowngrade),
                    .resume = resuming});
}

}  // namespace varkunda::cli
