/*
 * Works out shell-completion candidates from the tool's own command syntaxes. Complete walks the
 * global options before the command, skipping the values they take. It then offers global long
 * options or command names, or passes the remaining words to CommandWords for the named command.
 * CommandWords separates option words from positional ones, so it knows the argument position or
 * sees that the cursor stands at an option's value. Argument picks that position's ArgumentValues
 * and Matching filters by what is typed; CompletionLines writes the result for the shell function.
 */
#include "cli/Completion.h"

#include <optional>

#include "cli/CommandCatalogue.h"
#include "link/backends/BackendChoice.h"
#include "protocol/Parameters.h"

namespace varkunda::cli {

namespace {

const QStringList kDeviceKinds{QStringLiteral("auto"), QStringLiteral("sim"),
                               QStringLiteral("serial"), QStringLiteral("d2xx")};

QStringList ParameterNames() {
    QStringList names;
    for (const auto& info : protocol::kParameterInfo) names << QLatin1String(info.name);
    return names;
}

// One letter takes one dash, longer names two: "h" gives "-h", "device" gives "--device".
QString Spelled(const QString& name) {
    return (name.size() == 1 ? QStringLiteral("-") : QStringLiteral("--")) + name;
}

// The option `word` names ("--device", "--device=sim", "-h").
std::optional<QCommandLineOption> OptionNamed(const QList<QCommandLineOption>& options,
                                              const QString& word) {
    // Only the part before "=" is compared, so "--device=sim" finds the --device option.
    const QString name = word.section(u'=', 0, 0);
    for (const QCommandLineOption& option : options)
        for (const QString& own : option.names())
            if (Spelled(own) == name) return option;
    return std::nullopt;
}

// A Qt option with no value name is a plain flag.
bool TakesValue(const QCommandLineOption& option) { return !option.valueName().isEmpty(); }

QStringList LongNames(const QList<QCommandLineOption>& options) {
    QStringList words;
    for (const QCommandLineOption& option : options)
        if (option.names().last().size() > 1) words << Spelled(option.names().last());
    return words;
}

// Keeps the words that begin as `typed` does, in any case; `prefix` goes in front of each.
Completion Matching(Completion completion, const QString& typed, const QString& prefix = {}) {
    QStringList kept;
    for (const QString& word : completion.words)
        if ((prefix + word).startsWith(typed, Qt::CaseInsensitive)) kept << prefix + word;
    kept.removeDuplicates();
    completion.words = kept;
    return completion;
}

Completion DeviceChoices(const QString& typed, const QString& prefix) {
    const QString value = typed.mid(prefix.size());
    const QString kind = value.section(u':', 0, 0).toLower();
    // Before any colon, only the kinds are offered, so "se" completes to "serial".
    if (!value.contains(u':')) return Matching({.words = kDeviceKinds}, typed, prefix);
    if (kind == QStringLiteral("sim")) {
        QStringList counts;
        // Offers "sim:1" up to the highest count kMaxSimulatedPedals allows.
        for (unsigned n = 1; n <= link::kMaxSimulatedPedals; ++n)
            counts << QStringLiteral("sim:%1").arg(n);
        return Matching({.words = counts}, typed, prefix);
    }
    // A port or a library: a file after the colon.
    return {.files = kind == QStringLiteral("serial") || kind == QStringLiteral("d2xx")};
}

// The value of `option`, typed after it or after its "=".
Completion OptionValue(const QCommandLineOption& option, const QString& typed,
                       const QString& prefix) {
    // The device option is recognised by its name, before its value name is looked at.
    if (option.names().contains(QStringLiteral("device"))) return DeviceChoices(typed, prefix);
    const QString kind = option.valueName();
    return {.files = kind == QStringLiteral("FILE") || kind == QStringLiteral("DIR")};
}

Completion Argument(const CommandSyntax& syntax, const QStringList& given) {
    if (syntax.arguments.isEmpty()) return {};
    qsizetype position = given.size();
    // For a repeated group the position wraps: with {A, B} and 3 words given, the position is 1,
    // so B's values are used.
    if (syntax.repeated) position %= syntax.arguments.size();
    if (position >= syntax.arguments.size()) return {};
    // values may be shorter than arguments; a position without an entry offers nothing of its own.
    const ArgumentValues values = position < static_cast<qsizetype>(syntax.values.size())
                                      ? syntax.values[static_cast<std::size_t>(position)]
                                      : ArgumentValues{};
    Completion completion{.words = values.words, .files = values.file};
    // The choices depend on the positional word just before, such as a control named there.
    if (values.wordsAfter && !given.isEmpty()) completion.words << values.wordsAfter(given.last());
    if (values.parameter) completion.words << ParameterNames();
    return completion;
}

Completion CommandWords(const CommandSyntax& syntax, const QStringList& words,
                        const QString& current) {
    const QList<QCommandLineOption> options =
        QList<QCommandLineOption>{GlobalOptions{}.help} + syntax.options;
    QStringList given;
    for (qsizetype i = 0; i < words.size(); ++i) {
        const auto option = OptionNamed(options, words[i]);
        if (!option) {
            given << words[i];
            continue;
        }
        if (!TakesValue(*option) || words[i].contains(u'=')) continue;
        // The option is the last word, so the word being typed is its value.
        if (i + 1 == words.size()) return OptionValue(*option, current, {});
        // The option's value was the next word; skipping it keeps it out of the positional count.
        ++i;
    }
    if (const auto option = OptionNamed(options, current); option && current.contains(u'='))
        return OptionValue(*option, current, current.section(u'=', 0, 0) + u'=');
    Completion completion = Argument(syntax, given);
    // Long option names are offered only once the typed word starts with "-".
    if (current.startsWith(u'-')) completion.words << LongNames(options);
    return Matching(completion, current);
}

}  // namespace

Completion Complete(const QStringList& before, const QString& current) {
    const GlobalOptions global;
    qsizetype i = 0;
    // Global options end at the first word without a leading "-", which is the command.
    for (; i < before.size() && before[i].startsWith(u'-'); ++i) {
        const auto option = OptionNamed(global.all(), before[i]);
        if (!option || !TakesValue(*option) || before[i].contains(u'=')) continue;
        if (i + 1 == before.size()) return OptionValue(*option, current, {});
        ++i;
    }
    // Only options come before the cursor, so the typed word is the command or another global
    // option.
    if (i == before.size()) {
        if (const auto option = OptionNamed(global.all(), current);
            option && current.contains(u'='))
            return OptionValue(*option, current, current.section(u'=', 0, 0) + u'=');
        return Matching(
            {.words = current.startsWith(u'-') ? LongNames(global.all()) : CommandNames()},
            current);
    }
    // The command is matched in any case, and its listed spelling is then compared with each
    // syntax's name.
    const auto command = WordOf(before[i], CommandNames());
    if (!command) return {};
    for (const CommandSyntax& syntax : CommandSyntaxes())
        if (syntax.name == *command) return CommandWords(syntax, before.mid(i + 1), current);
    return {};
}

QString CompletionLines(const Completion& completion) {
    QString text;
    for (const QString& word : completion.words) text += word + u'\n';
    // The marker follows the words, so the shell function reads it last.
    if (completion.files) text += QStringLiteral(":files\n");
    return text;
}

}  // namespace varkunda::cli
