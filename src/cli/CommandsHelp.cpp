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

// One line of a description, wrapped at the line width; the lines after the first stand
// under `hang`. No line starts with a word that begins with "-", which would read as an
// option.
QString Wrapped(const QString& line, const QString& indent, qsizetype hang) {
    const QStringList words = line.split(u' ', Qt::SkipEmptyParts);
    QStringList lines;
    QString current;
    const auto width = [&] { return (lines.isEmpty() ? indent.size() : hang) + current.size(); };
    for (const QString& word : words) {
        if (!current.isEmpty() && width() + 1 + word.size() > kLineWidth) {
            const qsizetype cut = current.lastIndexOf(u' ');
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
    for (qsizetype i = 0; i < lines.size(); ++i)
        lines[i].prepend(i == 0 ? indent : QString(hang, u' '));
    return lines.join(u'\n') + u'\n';
}

// A description line as it stands in the help, wrapped: "  I:       none, ..." keeps its
// text column for the lines after the first, as a tagged paragraph.
QString DescriptionLine(const QString& line) {
    static const QRegularExpression tagged(QStringLiteral("^(\\s*)(\\S+\\s{2,})(\\S.*)$"));
    const qsizetype ownIndent = std::max<qsizetype>(line.indexOf(kWordStart), 0);
    const QString indent = kIndent + QString(ownIndent, u' ');
    if (const auto match = tagged.match(line); match.hasMatch()) {
        const QString tag = indent + match.captured(2);
        return Wrapped(match.captured(3), tag, tag.size());
    }
    return Wrapped(line.trimmed(), indent, indent.size());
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
                   DescriptionLine(QStringLiteral("Each command also takes -h, --help and shows "
                                                  "its own help."));
    for (const CommandSyntax& syntax : syntaxes) {
        text += u'\n' + Heading(syntax) + u'\n';
        for (const QString& line : syntax.description.split(u'\n'))
            text += DescriptionLine(line);
        // A blank line ends the description, so that the manual page lists the options.
        if (const QString options = OptionLines(syntax); !options.isEmpty())
            text += u'\n' + options;
    }
    return text;
}

}  // namespace varkunda::cli
