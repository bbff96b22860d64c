/*
 * Decodes the bytes of setting files and resources, splits text into lines, and reads and writes
 * whole setting files. Reading goes through ReadSettingText into DecodeSettingText. Writing
 * encodes the text as UTF-8 and hands the bytes to filewrite::ReplaceFile.
 */
#include "core/TextFiles.h"

#include <QFile>
#include <QStringDecoder>

#include "platform/FileWrites.h"

namespace {
std::optional<QString> decodeByBom(const QByteArray& bytes) {
    // With no byte-order mark no encoding is found, and each caller applies its own fallback.
    const auto encoding = QStringConverter::encodingForData(bytes);
    if (!encoding) return std::nullopt;
    QStringDecoder decoder(*encoding);
    return QString(decoder.decode(bytes));
}
}  // namespace

QString DecodeSettingText(const QByteArray& bytes) {
    if (auto text = decodeByBom(bytes)) return *text;
    // Being stateless, the decoder counts an unfinished sequence at the end as an error instead of
    // keeping it for a later call. Any invalid byte turns the whole file into Latin-1.
    QStringDecoder utf8(QStringConverter::Utf8, QStringConverter::Flag::Stateless);
    QString text = utf8.decode(bytes);
    if (utf8.hasError()) return QString::fromLatin1(bytes);
    return text;
}

QString DecodeResourceText(const QByteArray& bytes) {
    if (auto text = decodeByBom(bytes)) return *text;
    return QString::fromLatin1(bytes);
}

QStringList SplitTextLines(const QString& text) {
    QStringList lines;
    qsizetype start = 0;
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text.at(i);
        if (c != u'\r' && c != u'\n') continue;
        lines.append(text.mid(start, i - start));
        // A CR directly followed by LF is one break, and a lone CR or LF is one too. So
        // "a\r\nb\n\nc" gives "a", "b", "", "c".
        if (c == u'\r' && i + 1 < text.size() && text.at(i + 1) == u'\n') ++i;
        start = i + 1;
    }
    // Text after the last break becomes the final line. A trailing break adds no line, and empty
    // text gives an empty list.
    if (start < text.size()) lines.append(text.mid(start));
    return lines;
}

std::optional<QString> ReadSettingText(const QString& path, QString* error) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        if (error) *error = file.errorString();
        return std::nullopt;
    }
    const QByteArray bytes = file.readAll();
    // readAll() does not return a failure itself, so the file's error state is checked after it.
    if (file.error() != QFileDevice::NoError) {
        if (error) *error = file.errorString();
        return std::nullopt;
    }
    return DecodeSettingText(bytes);
}

bool WriteSettingText(const QString& path, const QString& text, QString* error) {
    return filewrite::ReplaceFile(path, text.toUtf8(), error);
}
