/*
 * Applies the built-in looks: style sheets from the resource store, set application-wide, each
 * with a palette read from its "palette Role #rrggbb" lines. At start-up ApplySavedStyle reads the
 * saved index, falls back to style 0 with a console line, and passes the index to ApplyStyle.
 * ApplyStyle records what AppliedStyleIndex returns.
 */
#include "ui/Styles.h"

#include <QApplication>
#include <QDir>
#include <QFileInfo>
#include <QMetaEnum>
#include <QRegularExpression>
#include <QSet>

#include "core/ConsoleLog.h"
#include "core/EditorContext.h"
#include "core/SettingsFiles.h"
#include "core/TextFiles.h"
#include "platform/ResourceStore.h"

namespace {
// Only a successful ApplyStyle sets this.
std::optional<int> appliedStyle;

QColor mixed(const QColor& a, const QColor& b) {
    // Each channel is an integer average, so black on white gives (127, 127, 127); alpha is not
    // carried over.
    return QColor((a.red() + b.red()) / 2, (a.green() + b.green()) / 2, (a.blue() + b.blue()) / 2);
}

// Disabled text is drawn halfway between the text and its background.
void deriveDisabledColours(QPalette& palette) {
    const auto disable = [&palette](QPalette::ColorRole text, QPalette::ColorRole background) {
        palette.setColor(QPalette::Disabled, text,
                         mixed(palette.color(QPalette::Active, text),
                               palette.color(QPalette::Active, background)));
    };
    // Only these three text roles get derived disabled colours.
    disable(QPalette::WindowText, QPalette::Window);
    disable(QPalette::Text, QPalette::Base);
    disable(QPalette::ButtonText, QPalette::Button);
}

std::optional<int> styleIndexOf(const QString& text) {
    bool isNumber = false;
    // Surrounding whitespace, such as a file's final newline, is dropped: " 3\n" gives 3, while
    // "3x" or "" gives nullopt.
    const int index = text.trimmed().toInt(&isNumber, 10);
    if (!isNumber) return std::nullopt;
    return index;
}
}  // namespace

QString StyleResourceName(int index) { return QStringLiteral("Style_%1").arg(index); }

std::optional<QPalette> PaletteOfStyleSheet(const QString& styleSheet) {
    // The entry must fill its whole line and use six hex digits. "palette Window #202020" matches;
    // any trailing text on that line makes it not match.
    static const QRegularExpression entry(
        QStringLiteral(R"(^\s*palette\s+(\w+)\s+(#[0-9A-Fa-f]{6})\s*$)"),
        QRegularExpression::MultilineOption);
    const QMetaEnum roles = QMetaEnum::fromType<QPalette::ColorRole>();
    std::optional<QPalette> palette;
    QSet<int> named;
    for (auto match = entry.globalMatch(styleSheet); match.hasNext();) {
        const auto found = match.next();
        bool known = false;
        // Role names are QPalette::ColorRole enumerator names, matched exactly. An unknown name is
        // skipped and creates no palette.
        const int role = roles.keyToValue(found.captured(1).toLatin1().constData(), &known);
        if (!known) continue;
        if (!palette) palette = QPalette();
        named.insert(role);
        // A later line for the same role overrides an earlier one.
        palette->setColor(static_cast<QPalette::ColorRole>(role), QColor(found.captured(2)));
    }
    if (!palette) return std::nullopt;
    // Bevels and shadows follow the button colour unless the sheet names them.
    const QPalette derived(palette->color(QPalette::Button), palette->color(QPalette::Window));
    for (auto role :
         {QPalette::Light, QPalette::Midlight, QPalette::Mid, QPalette::Dark, QPalette::Shadow}) {
        if (!named.contains(role)) palette->setColor(role, derived.color(role));
    }
    // This runs last, so the disabled colours come from the final active colours.
    deriveDisabledColours(*palette);
    return palette;
}

QString LookName(const ResourceStore& resources, int index) {
    const auto sheet = resources.find(StyleResourceName(index));
    if (!sheet) return {};
    static const QRegularExpression title(
        QStringLiteral(R"(^\s*/\*\s*Look\s+\d+:\s*([^\n*]*?)\s*$)"),
        QRegularExpression::MultilineOption);
    return title.match(QString::fromUtf8(*sheet)).captured(1);
}

bool ApplyStyle(const ResourceStore& resources, int index) {
    const auto data = resources.find(StyleResourceName(index));
    if (!data) return false;
    const QString styleSheet = QString::fromUtf8(*data);
    // A sheet without palette lines leaves the current application palette in place.
    if (auto palette = PaletteOfStyleSheet(styleSheet)) QApplication::setPalette(*palette);
    qApp->setStyleSheet(styleSheet);
    appliedStyle = index;
    return true;
}

void ApplySavedStyle(EditorContext& context) {
    const QString path = QDir(MakerFolderPath(context.folders)).filePath(settings::kStyleFile);
    // A missing setting file gives style 0 with no console line.
    if (!QFileInfo::exists(path)) {
        ApplyStyle(context.resources, 0);
        return;
    }
    QString error;
    const auto text = ReadSettingText(path, &error);
    const auto index = text ? styleIndexOf(*text) : std::nullopt;
    if (index && ApplyStyle(context.resources, *index)) return;
    // One cause is reported: an unreadable file, content that is not a number (first 40 characters
    // quoted), or a number with no Style_ resource.
    const QString problem =
        !text    ? QStringLiteral("cannot be read (%1)").arg(error)
        : !index ? QStringLiteral("holds \"%1\", not a style number").arg(text->left(40))
                 : QStringLiteral("names style %1, which does not exist").arg(*index);
    context.console.print(
        QStringLiteral("%1 %2; using style 0").arg(QDir::toNativeSeparators(path), problem));
    ApplyStyle(context.resources, 0);
}

std::optional<int> AppliedStyleIndex() { return appliedStyle; }
