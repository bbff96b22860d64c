#include "cli/CommandsHelp.h"

#include <QRegularExpression>
#include <algorithm>

namespace varkunda::cli {

namespace {

constexpr qsizetype kLineWidth = 79;
const QString kIndent = QStringLiteral("  ");
const QRegularExpression kWordStart(QStringLiteral("\\S"));

// "eeprom [options] dump|erase 50|51 [FILE]:"
QString Heading(const CommandSyntax& syntax) {
    QStringList words{syntax.name};
    if (!syntax.options.isEmpty()) words << QStringLiteral("[options]");
    words << syntax.arguments;
    if (syntax.repeated) words << QStringLiteral("...");
    return words.join(u' ') + u':';
}

// One line of a description, wrapped under `indent`. No line starts with a word that
// begins with "-", which would read as an option.
QString Wrapped(const QString& line, const QString& indent) {
    const QStringList words = line.split(u' ', Qt::SkipEmptyParts);
    QStringList lines;
    QString current;
    for (const QString& word : words) {
        if (!current.isEmpty() && indent.size() + current.size() + 1 + word.size() > kLineWidth) {
            qsizetype cut = current.lastIndexOf(u' ');
            if (word.startsWith(u'-') && cut > 0) {
                lines << current.left(cut);
                current = current.mid(cut + 1);
            } else {
                lines << current;
                current.clear();
            }
        }
        current += (current.isEmpty() ? QString() : QStringLiteral(" ")) + word;
    }
    lines << current;
    for (QString& text : lines) text.prepend(indent);
    return lines.join(u'\n') + u'\n';
}

// The option lines of the command's own help, without -h, --help.
QString OptionLines(const CommandSyntax& syntax) {
    if (syntax.options.isEmpty()) return {};
    const QString help = CommandHelp(syntax);
    const qsizetype start = help.indexOf(QStringLiteral("Options:\n"));
    if (start < 0) return {};
    const qsizetype end = help.indexOf(QStringLiteral("\n\n"), start);
    QStringList lines =
        help.mid(start + 9, end < 0 ? -1 : end - start - 9).split(u'\n', Qt::SkipEmptyParts);
    static const QRegularExpression helpLine(QStringLiteral("^\\s*-h, --help\\b"));
    lines.removeIf([](const QString& line) { return helpLine.match(line).hasMatch(); });
    return lines.join(u'\n') + u'\n';
}

}  // namespace

QString CommandsHelp(const std::vector<CommandSyntax>& syntaxes) {
    QString text = QStringLiteral("Commands:\n") +
                   Wrapped(QStringLiteral("Each command also takes -h, --help and shows its own "
                                          "help."),
                           kIndent);
    for (const CommandSyntax& syntax : syntaxes) {
        text += u'\n' + Heading(syntax) + u'\n';
        for (const QString& line : syntax.description.split(u'\n')) {
            const qsizetype ownIndent = std::max<qsizetype>(line.indexOf(kWordStart), 0);
            text += Wrapped(line.trimmed(), kIndent + QString(ownIndent, u' '));
        }
        text += OptionLines(syntax);
    }
    return text;
}

}  // namespace varkunda::cli
