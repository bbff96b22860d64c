// The assignment of the pedal's controls and remote footswitch: assign CONTROL CHOICE ...

#include <array>

#include "cli/BuiltinAddresses.h"
#include "cli/Commands.h"
#include "cli/ParameterText.h"
#include "cli/PedalSession.h"
#include "effects/EffectTexts.h"
#include "protocol/Assignments.h"
#include "protocol/Messages.h"

namespace varkunda::cli {

namespace {

using protocol::kAssignControlCount;

// A word's position is the control's index into the flags and fields arrays sent to the pedal, so
// this order must follow the protocol's controls, with remote last.
const std::array<QString, kAssignControlCount> kControlWords = {
    QStringLiteral("I"), QStringLiteral("II"), QStringLiteral("III"), QStringLiteral("IV"),
    QStringLiteral("remote")};
// Accepted for every control; it leaves the Choice at its defaults, which later become
// kNotAssigned with flag 0.
const QString kNone = QStringLiteral("none");

// A control's new choice: its parameter, or a remote function, as the field to send.
struct Choice {
    // Index into kControlWords and into the flags and fields arrays.
    std::size_t control = 0;
    std::optional<std::size_t> parameter;  // for Controls I to IV
    std::uint16_t remoteField = protocol::kNotAssigned;
};

// Matches case-insensitively, so "iv" gives 3 and "Remote" gives 4; an unknown word gives nullopt.
std::optional<std::size_t> ControlOf(const QString& word) {
    for (std::size_t c = 0; c < kControlWords.size(); ++c)
        if (word.compare(kControlWords[c], Qt::CaseInsensitive) == 0) return c;
    return std::nullopt;
}

// What a control takes: none, a remote function, or one of its parameters.
QStringList ChoiceWords(std::size_t control) {
    QStringList names{kNone};
    if (control == protocol::kRemote) {
        // Starts at item 1 of kRemoteItems, as ParseChoice does, so the listed words and the
        // accepted words agree.
        for (qsizetype i = 1; i < fxtexts::kRemoteItems.size(); ++i)
            names << fxtexts::kRemoteItems[i].toLower();
    } else {
        for (std::size_t parameter : protocol::AssignmentChoicesOf(control))
            names << QLatin1String(protocol::kParameterInfo[parameter].name);
    }
    return names;
}

// The words allowed after a CONTROL word; an unknown control offers none.
QStringList ChoiceWordsAfter(const QString& controlWord) {
    const auto control = ControlOf(controlWord);
    return control ? ChoiceWords(*control) : QStringList{};
}

// The choices as the help and the messages list them: parameter names in quotes.
QString ChoiceNames(std::size_t control) {
    // Quotes parameter names only; "none" at index 0 and the remote items stay bare.
    QStringList names = ChoiceWords(control);
    if (control != protocol::kRemote)
        for (qsizetype i = 1; i < names.size(); ++i)
            names[i] = QStringLiteral("\"%1\"").arg(names[i]);
    return names.join(QStringLiteral(", "));
}

// For remote, item i of kRemoteItems maps to kRemoteFields[i]. For other controls, the name must
// be a known parameter and also one of the control's assignable choices; otherwise nullopt.
std::optional<Choice> ParseChoice(std::size_t control, const QString& text) {
    Choice choice;
    choice.control = control;
    if (text.compare(kNone, Qt::CaseInsensitive) == 0) return choice;
    if (control == protocol::kRemote) {
        for (qsizetype i = 1; i < fxtexts::kRemoteItems.size(); ++i)
            if (text.compare(fxtexts::kRemoteItems[i], Qt::CaseInsensitive) == 0) {
                choice.remoteField = protocol::kRemoteFields[static_cast<std::size_t>(i)];
                return choice;
            }
        return std::nullopt;
    }
    const auto parameter = ParameterIndexOf(text);
    const auto allowed = protocol::AssignmentChoicesOf(control);
    if (!parameter || std::find(allowed.begin(), allowed.end(), *parameter) == allowed.end())
        return std::nullopt;
    choice.parameter = parameter;
    return choice;
}

// Note-cut choices are refused later when the pedal reports tuning 0.
bool IsNoteCut(const Choice& choice) {
    return choice.parameter == protocol::param::kDominantNotesCut ||
           choice.parameter == protocol::param::kHighNotesCut;
}

// Each control gets one line, with its word and colon left-aligned in eight columns, e.g. "I:
// none, ...".
QString Description() {
    QString text = QStringLiteral(
        "Assigns the pedal's controls: one or more pairs of CONTROL (I, II, III, IV or remote) "
        "and CHOICE. Controls not named keep what the pedal has. Choices:");
    for (std::size_t c = 0; c < kAssignControlCount; ++c)
        text += QStringLiteral("\n  %1 %2").arg(kControlWords[c] + u':', -8).arg(ChoiceNames(c));
    return text;
}

}  // namespace

int AssignCommand(CommandContext& context, const QStringList& arguments) {
    QCommandLineParser parser;
    if (auto end = ParseCommand(context, parser,
                                {.name = QStringLiteral("assign"),
                                 .description = Description(),
                                 .arguments = {QStringLiteral("CONTROL"), QStringLiteral("CHOICE")},
                                 .repeated = true,
                                 .values = {{.words = {kControlWords.begin(), kControlWords.end()}},
                                            {.wordsAfter = ChoiceWordsAfter}}},
                                arguments))
        return *end;
    // Walks the words as CONTROL CHOICE pairs. Every pair is checked before the pedal is opened,
    // so one bad word sends nothing.
    const QStringList given = parser.positionalArguments();
    std::vector<Choice> choices;
    for (qsizetype i = 0; i + 1 < given.size(); i += 2) {
        const auto control = ControlOf(given[i]);
        if (!control)
            return context.Fail(exitstatus::kUsage,
                                QStringLiteral("assign: \"%1\" is no control: use I, II, III, IV "
                                               "or remote")
                                    .arg(given[i]));
        const auto choice = ParseChoice(*control, given[i + 1]);
        if (!choice)
            return context.Fail(
                exitstatus::kUsage,
                QStringLiteral("assign: control %1 takes %2, not \"%3\"")
                    .arg(kControlWords[*control], ChoiceNames(*control), given[i + 1]));
        choices.push_back(*choice);
    }
    QString error;
    // The address table is loaded before linking; if it cannot be read, the command exits with the
    // bad-input status.
    const auto addresses = BuiltinParameterAddresses(error);
    if (!addresses) return context.Fail(exitstatus::kBadInputFile, error);

    int status = exitstatus::kDone;
    auto session = PedalSession::CreateLinked(context, status);
    if (!session) return status;
    const auto reply = session->RequestStatus(status);
    if (!reply) return status;
    // Starts from the pedal's current assignments, so controls not named keep theirs. A control
    // whose flag is 0 gets kNotAssigned whatever field the pedal reports.
    std::array<std::uint8_t, kAssignControlCount> flags{};
    std::array<std::uint16_t, kAssignControlCount> fields{};
    for (std::size_t c = 0; c < kAssignControlCount; ++c) {
        flags[c] = reply->assignmentFlags[c] != 0 ? 1 : 0;
        fields[c] = flags[c] ? reply->assignmentFields[c] : protocol::kNotAssigned;
    }
    for (const Choice& choice : choices) {
        if (IsNoteCut(choice) && reply->tuning == 0)
            return context.Fail(exitstatus::kUsage, fxtexts::kNoTuningForAssign);
        // A parameter sends the builtin address of its slot; a remote or none choice sends its
        // field.
        fields[choice.control] = choice.parameter
                                     ? (*addresses)[static_cast<std::size_t>(
                                           protocol::kParameterInfo[*choice.parameter].slot)]
                                     : choice.remoteField;
        // The flag follows the field, so choosing none clears the control.
        flags[choice.control] = fields[choice.control] != protocol::kNotAssigned ? 1 : 0;
    }
    // All controls go in one message; Send gives a status only on failure.
    return session->Send(protocol::AssignMessage(flags, fields)).value_or(exitstatus::kDone);
}

}  // namespace varkunda::cli
