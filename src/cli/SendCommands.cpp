// The commands that send: set, save, preset, midi, range, erase-settings.

#include <QFile>

#include "cli/BuiltinAddresses.h"
#include "cli/Commands.h"
#include "cli/ParameterText.h"
#include "cli/PedalBackups.h"
#include "cli/PedalSession.h"
#include "cli/StandardStreams.h"
#include "frontend/PresetFileText.h"
#include "link/EepromTools.h"
#include "protocol/Messages.h"
#include "protocol/ParameterValues.h"
#include "protocol/PresetFile.h"

namespace varkunda::cli {

namespace {

// The channel byte: 0 listens on every channel (omni), 1 to 16 on that one.
constexpr int kOmniChannel = 0;
constexpr int kHighestMidiChannel = 16;
// The tuning list: 0 "No Tuning Selected" to 8 "Bass Guitar"; semitones -5 to +3.
constexpr int kHighestTuning = 8;
constexpr int kLowestSemitone = -5;
constexpr int kHighestSemitone = 3;

// Accepts text only when it parses wholly as an int within lowest and highest, both included. For
// example, with 1 to 16, "7" gives 7, while "0", "17" and "x" give nothing.
std::optional<int> NumberIn(const QString& text, int lowest, int highest) {
    bool ok = false;
    const int number = text.toInt(&ok);
    if (!ok || number < lowest || number > highest) return std::nullopt;
    return number;
}
// The settings EEPROM that erase-settings clears, written as the address text the EEPROM tools
// take.
const QString kSettingsEepromAddress = QStringLiteral("50");
// A preset is 173 bytes; a much larger file is not one and is not read whole.
constexpr qint64 kLargestPresetFile = 64 * 1024;

// Sends one message to the linked pedal and ends the command.
int SendOne(CommandContext& context, const std::string& message,
            link::PurgeFirst purge = link::PurgeFirst::No) {
    // Each failure, whether creating, linking or sending, comes back as its exit status, and
    // value_or turns a send without one into kDone. The session closes on leaving scope, after the
    // settle pause since a send was made.
    int status = exitstatus::kDone;
    auto session = PedalSession::CreateLinked(context, status);
    if (!session) return status;
    return session->Send(message, purge).value_or(exitstatus::kDone);
}

// The whole file is built from the reply's parameters. WriteWholeFile returns a status only on
// failure, which callers pass straight on.
std::optional<int> WritePreset(CommandContext& context, const QString& path,
                               const protocol::StatusReply& reply) {
    return WriteWholeFile(context, path,
                          QByteArray::fromStdString(protocol::PresetFileBytes(reply.parameters)));
}

// The preset holds what the pedal's status reports now, read over a freshly linked session.
int PresetSave(CommandContext& context, const QString& path) {
    int status = exitstatus::kDone;
    auto session = PedalSession::CreateLinked(context, status);
    if (!session) return status;
    const auto reply = session->RequestStatus(status);
    if (!reply) return status;
    return WritePreset(context, path, *reply).value_or(exitstatus::kDone);
}

// "-" reads standard input: every line is checked before anything is sent.
int PresetLoad(CommandContext& context, const QString& path) {
    QString why;
    // One byte more than the limit is asked for, so a file exactly at the limit passes and any
    // larger one shows up as too long. For example, a 70000-byte file reads 65537 bytes and is
    // refused.
    const auto bytes = ReadAtMost(context, path, kLargestPresetFile + 1, why);
    if (!bytes)
        return context.Fail(exitstatus::kBadInputFile,
                            QStringLiteral("Error loading file: %1: %2").arg(path, why));
    if (bytes->size() > kLargestPresetFile)
        return context.Fail(exitstatus::kBadInputFile,
                            QStringLiteral("Error loading file: %1: the file is larger than any "
                                           "preset")
                                .arg(path));
    // The whole file is parsed and checked before the pedal is linked, so a bad file sends
    // nothing.
    const auto preset = protocol::ParsePresetFile(bytes->toStdString());
    if (!preset.ok())
        return context.Fail(exitstatus::kBadInputFile,
                            QStringLiteral("Error loading file: ") + PresetFileRefusalText(preset));
    QString error;
    // The addresses are loaded before linking too; failing to read them counts as a bad input
    // file.
    const auto addresses = BuiltinParameterAddresses(error);
    if (!addresses) return context.Fail(exitstatus::kBadInputFile, error);
    int status = exitstatus::kDone;
    auto session = PedalSession::CreateLinked(context, status);
    if (!session) return status;
    // One Set Parameter message goes out per value, in the file's order. A failed send stops at
    // once, and the values already sent stay applied.
    for (std::size_t i = 0; i < preset.values.size(); ++i) {
        // The file was checked as a whole: every value is one its parameter holds.
        const auto word = protocol::WordToSend(i, preset.values[i].value);
        // A value for which WordToSend gives no word is skipped, not treated as an error.
        if (!word) continue;
        const auto address =
            (*addresses)[static_cast<std::size_t>(protocol::kParameterInfo[i].slot)];
        if (auto failed = session->Send(protocol::SetParameterMessage(address, *word)))
            return *failed;
    }
    return exitstatus::kDone;
}

}  // namespace

int SetCommand(CommandContext& context, const QStringList& arguments) {
    QCommandLineParser parser;
    if (auto end = ParseCommand(
            context, parser,
            {.name = QStringLiteral("set"),
             .description = QStringLiteral(
                 "Sets one parameter: VALUE on its scale as get shows it (a level 0-1023, a "
                 "step, on/off, a pitch -12..+12) or raw:0xHHHHHHHH, a word the pedal reports "
                 "for it."),
             .arguments = {QStringLiteral("NAME"), QStringLiteral("VALUE")},
             .values = {{.parameter = true}}},
            arguments))
        return *end;
    // The name and the value are checked before anything is linked, so a typo costs no connection.
    const QString name = parser.positionalArguments().at(0);
    const auto parameter = ParameterIndexOf(name);
    if (!parameter)
        return context.Fail(exitstatus::kUsage,
                            QStringLiteral("unknown parameter \"%1\"").arg(name));
    // The value is parsed against this parameter's scale; a bad one fails as a usage error with
    // the parser's own message.
    const TypedValue typed = ParseParameterValue(*parameter, parser.positionalArguments().at(1));
    if (!typed.value) return context.Fail(exitstatus::kUsage, typed.error);
    QString error;
    const auto addresses = BuiltinParameterAddresses(error);
    // As in preset load, unreadable built-in addresses count as a bad input file.
    if (!addresses) return context.Fail(exitstatus::kBadInputFile, error);
    // The same slot-to-address lookup as preset load.
    const auto slot = static_cast<std::size_t>(protocol::kParameterInfo[*parameter].slot);
    return SendOne(context, protocol::SetParameterMessage((*addresses)[slot], *typed.value));
}

int SaveCommand(CommandContext& context, const QStringList& arguments) {
    QCommandLineParser parser;
    if (auto end = ParseCommand(context, parser,
                                {.name = QStringLiteral("save"),
                                 .description = QStringLiteral(
                                     "Stores the pedal's current parameters in the pedal (the Save "
                                     "Parameters message).")},
                                arguments))
        return *end;
    int status = exitstatus::kDone;
    auto session = PedalSession::CreateLinked(context, status);
    if (!session) return status;
    // The words to store come from a fresh status request, so save stores whatever the pedal
    // reports at that moment.
    const auto reply = session->RequestStatus(status);
    if (!reply) return status;
    // Only the assignable parameters are stored: kAssignableParameterCount words taken from the
    // reply starting at kFirstAssignableIndex.
    std::array<std::uint32_t, protocol::kAssignableParameterCount> values{};
    std::copy_n(reply->parameters.begin() + protocol::kFirstAssignableIndex, values.size(),
                values.begin());
    // Sent with PurgeFirst::Yes, as the tuning message is; a successful send gives kDone.
    return session->Send(protocol::StoreParametersMessage(values), link::PurgeFirst::Yes)
        .value_or(exitstatus::kDone);
}

int PresetCommand(CommandContext& context, const QStringList& arguments) {
    QCommandLineParser parser;
    const QStringList actions{QStringLiteral("save"), QStringLiteral("load")};
    if (auto end = ParseCommand(
            context, parser,
            {.name = QStringLiteral("preset"),
             .description = QStringLiteral(
                 "save FILE: writes the pedal's parameters as a preset file (- for standard "
                 "output). load FILE: checks every value of a preset file (- for standard "
                 "input), then sends them to the pedal."),
             .arguments = {QStringLiteral("save|load"), QStringLiteral("FILE")},
             .values = {{.words = actions}, {.file = true}}},
            arguments))
        return *end;
    const QString given = parser.positionalArguments().at(0);
    const QString path = parser.positionalArguments().at(1);
    // WordOf matches the given word against the two actions. A word matching neither falls through
    // to the usage error below.
    const auto action = WordOf(given, actions);
    if (action == actions[0]) return PresetSave(context, path);
    if (action == actions[1]) return PresetLoad(context, path);
    return context.Fail(exitstatus::kUsage,
                        QStringLiteral("preset: \"%1\" is neither save nor load").arg(given));
}

int MidiCommand(CommandContext& context, const QStringList& arguments) {
    QCommandLineParser parser;
    const QString omni = QStringLiteral("omni");
    // The accepted words are omni, then 1 to 16, handed to ParseCommand as the choices for
    // CHANNEL.
    QStringList channels{omni};
    for (int channel = 1; channel <= kHighestMidiChannel; ++channel)
        channels << QString::number(channel);
    if (auto end =
            ParseCommand(context, parser,
                         {.name = QStringLiteral("midi"),
                          .description = QStringLiteral("Sets the MIDI channel: 1 to 16, or omni."),
                          .arguments = {QStringLiteral("CHANNEL")},
                          .values = {{.words = channels}}},
                         arguments))
        return *end;
    const QString text = parser.positionalArguments().first();
    // omni becomes channel byte 0; anything else must be a number from 1 to 16. For example, "7"
    // sends 7 and "0" is refused.
    const auto channel =
        WordOf(text, {omni}) ? kOmniChannel : NumberIn(text, 1, kHighestMidiChannel);
    if (!channel)
        return context.Fail(
            exitstatus::kUsage,
            QStringLiteral("midi: \"%1\" is no MIDI channel: use 1 to 16 or omni").arg(text));
    // The channel is 0 to 16 here, so the byte cast keeps its value.
    return SendOne(context, protocol::MidiChannelMessage(static_cast<std::uint8_t>(*channel)));
}

int RangeCommand(CommandContext& context, const QStringList& arguments) {
    QCommandLineParser parser;
    const QStringList ranges{QStringLiteral("standard"), QStringLiteral("low")};
    if (auto end = ParseCommand(
            context, parser,
            {.name = QStringLiteral("range"),
             .description = QStringLiteral("Sets the instrument range: standard or low."),
             .arguments = {QStringLiteral("standard|low")},
             .values = {{.words = ranges}}},
            arguments))
        return *end;
    const QString range = parser.positionalArguments().first();
    // Same matching as preset: standard and low each send their own range constant, and anything
    // else is a usage error.
    const auto word = WordOf(range, ranges);
    if (word == ranges[0])
        return SendOne(context,
                       protocol::InstrumentRangeMessage(protocol::kInstrumentRangeStandard));
    if (word == ranges[1])
        return SendOne(context, protocol::InstrumentRangeMessage(protocol::kInstrumentRangeLow));
    return context.Fail(exitstatus::kUsage,
                        QStringLiteral("range: \"%1\" is neither standard nor low").arg(range));
}

int EraseSettingsCommand(CommandContext& context, const QStringList& arguments) {
    QCommandLineParser parser;
    const QCommandLineOption yes(
        QStringLiteral("yes"), QStringLiteral("Confirms the erase; nothing is erased without it."));
    const QCommandLineOption savePreset(
        QStringLiteral("save-preset"),
        QStringLiteral("Saves the pedal's parameters as a preset file first (- for standard "
                       "output); nothing is erased unless it was saved."),
        QStringLiteral("FILE"));
    if (auto end = ParseCommand(context, parser,
                                {.name = QStringLiteral("erase-settings"),
                                 .description = QStringLiteral(
                                     "Erases the settings the pedal keeps (its EEPROM at 50)."),
                                 .options = {yes, savePreset}},
                                arguments))
        return *end;
    // Without --yes the command fails before any device is touched.
    if (!parser.isSet(yes))
        return context.Fail(
            exitstatus::kUsage,
            QStringLiteral("erase-settings: nothing was erased; confirm with --yes"));
    int status = exitstatus::kDone;
    auto session = PedalSession::CreateLinked(context, status);
    if (!session) return status;
    // With --save-preset, the preset is written before the backup and the erase. A failed write
    // returns its status, so nothing is erased.
    if (parser.isSet(savePreset)) {
        const auto reply = session->RequestStatus(status);
        if (!reply) return status;
        if (auto failed = WritePreset(context, parser.value(savePreset), *reply)) return *failed;
    }
    // The rolling backup is required too. If it cannot be taken or written, the erase is not sent.
    if (auto failed = KeepRollingBackup(context, *session, QStringLiteral("erase")))
        return *failed;
    // The erase goes through the transport directly, not through Send, so its failure is passed to
    // Failure, which turns a lost device into kNoDevice.
    const link::SendResult sent =
        link::EraseEeprom(session->transport(), kSettingsEepromAddress.toStdString());
    if (!sent.ok()) return session->Failure(exitstatus::kNoAnswer, *sent.error);
    return exitstatus::kDone;
}

}  // namespace varkunda::cli

namespace varkunda::cli {

int TuningCommand(CommandContext& context, const QStringList& arguments) {
    QCommandLineParser parser;
    QStringList tunings;
    // Tunings are offered as the plain numbers 0 to 8.
    for (int tuning = 0; tuning <= kHighestTuning; ++tuning) tunings << QString::number(tuning);
    QStringList semitones;
    // Positive steps carry a plus sign, so the words run -5 to -1, 0, then +1 to +3; NumberIn
    // below reads "+2" as 2.
    for (int step = kLowestSemitone; step <= kHighestSemitone; ++step)
        semitones << (step > 0 ? QStringLiteral("+%1").arg(step) : QString::number(step));
    if (auto end = ParseCommand(
            context, parser,
            {.name = QStringLiteral("tuning"),
             .description = QStringLiteral("Sets the tuning (0 none, 1 Standard .. 8 Bass Guitar, "
                                           "as the window lists them) and the semitone variation "
                                           "(-5 to +3)."),
             .arguments = {QStringLiteral("N"), QStringLiteral("SEMITONES")},
             .values = {{.words = tunings}, {.words = semitones}}},
            arguments))
        return *end;
    const auto tuning = NumberIn(parser.positionalArguments().at(0), 0, kHighestTuning);
    const auto variation =
        NumberIn(parser.positionalArguments().at(1), kLowestSemitone, kHighestSemitone);
    // Either value out of range gives one usage message naming both ranges.
    if (!tuning || !variation)
        return context.Fail(exitstatus::kUsage,
                            QStringLiteral("tuning: use a tuning from 0 to 8 and semitones from "
                                           "-5 to +3"));
    // The variation goes as a signed byte and the tuning as an unsigned one; both ranges fit, so
    // -5 stays -5.
    return SendOne(context,
                   protocol::TuningMessage(static_cast<std::uint8_t>(*tuning),
                                           static_cast<std::int8_t>(*variation)),
                   link::PurgeFirst::Yes);
}

int FootswitchCommand(CommandContext& context, const QStringList& arguments) {
    QCommandLineParser parser;
    const QString bypass = QStringLiteral("bypass");
    const QString preset = QStringLiteral("preset");
    if (auto end = ParseCommand(
            context, parser,
            {.name = QStringLiteral("footswitch"),
             .description = QStringLiteral(
                 "Sets what a short and a long press do: bypass or preset (change preset)."),
             .arguments = {QStringLiteral("SHORT"), QStringLiteral("LONG")},
             .values = {{.words = {bypass, preset}}, {.words = {bypass, preset}}}},
            arguments))
        return *end;
    // WordOf gives the matched word or nothing, and either press without a match fails as a usage
    // error.
    const auto shortPress = WordOf(parser.positionalArguments().at(0), {bypass, preset});
    const auto longPress = WordOf(parser.positionalArguments().at(1), {bypass, preset});
    if (!shortPress || !longPress)
        return context.Fail(exitstatus::kUsage,
                            QStringLiteral("footswitch: use bypass or preset for each press"));
    // The first flag is true when the short press is preset, and the second is true when the long
    // press is bypass. For example, "bypass preset" gives false and false, and "preset bypass"
    // gives true and true.
    return SendOne(context, protocol::FootswitchMessage(shortPress == preset, longPress == bypass));
}

}  // namespace varkunda::cli
