/*
 * Loads built-in resources as text lines and shows a dialog for a missing one, turns effect names
 * into resource names, and reads algorithm numbers from effect list entries.
 */
#include "core/BuiltinResources.h"

#include "core/EditorContext.h"
#include "core/TextFiles.h"
#include "platform/Dialogs.h"
#include "platform/ResourceStore.h"

std::optional<QStringList> LoadResourceLines(EditorContext& context, const QString& name) {
    const auto data = context.resources.find(name);
    if (!data) {
        context.dialogs.showMessage(
            QStringLiteral("Error loading resource: Resource %1 not found").arg(name));
        return std::nullopt;
    }
    // Resource text is decoded by its byte-order mark or else as Latin-1, then split at every line
    // break.
    return SplitTextLines(DecodeResourceText(*data));
}

QString ResourceNameOf(const QString& effectName) {
    QString name = effectName;
    name.replace(u' ', u'_');
    name.replace(u'-', u'_');
    name.replace(QStringLiteral("+"), QStringLiteral("plus"));
    // The replacements run in order and only an upper-case X is replaced, so "Oct X-1 +" becomes
    // "Oct_X-1_+", then "Oct_X_1_+", then "Oct_X_1_plus", then "Oct_mult_1_plus".
    name.replace(QStringLiteral("X"), QStringLiteral("mult"));
    return name;
}

QString GetAppVersionText() {
#ifdef VARKUNDA_VERSION_TEXT
    return QStringLiteral(VARKUNDA_VERSION_TEXT);
#else
    return QStringLiteral("Version info not available");
#endif
}

std::optional<unsigned> AlgorithmNumberOfEffectName(const QString& effectName) {
    constexpr qsizetype kProductNameLength = 12;
    constexpr qsizetype kNumberField = 5;
    // mid() gives fewer characters for a short name; a name of 12 characters or fewer gives an
    // empty field and so nullopt.
    const QString digits = effectName.mid(kProductNameLength, kNumberField).trimmed();
    if (digits.isEmpty()) return std::nullopt;
    // Any non-digit, including a blank inside the field that trimmed() left, rejects the whole
    // field.
    for (QChar c : digits)
        if (c < u'0' || c > u'9') return std::nullopt;
    return digits.toUInt();
}
