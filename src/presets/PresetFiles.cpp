/*
 * Free helpers for the preset commands: the preset folder's path and creation, the parameter
 * values read back from the pedal, the name a preset is written under, and whole-file writes and
 * reads. Each step that can fail shows its own message through the context's dialogs, so callers
 * only check the returned value.
 */
#include "presets/PresetFiles.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include "core/ConsoleLog.h"
#include "core/EditorContext.h"
#include "core/SettingsFiles.h"
#include "effects/EffectSettings.h"
#include "library/PresetFileRead.h"
#include "platform/Dialogs.h"
#include "platform/FileWrites.h"
#include "platform/KnownFolders.h"

namespace presets {
namespace {

// One label per value, in file order, for the first kFewestPresetValues values; only
// LogLoadedValues uses them.
constexpr std::array<const char*, varkunda::protocol::kFewestPresetValues> kLoadLabels = {
    "Dry: ",         "SubMix: ",        "Minus1oct: ",     "Minus2oct: ",       "Wave: ",
    "LowPass: ",     "HighPass: ",      "FirstHarmonic: ", "Split: ",           "Range: ",
    "input_level: ", "Wave2_Pitch: ",   "Clip: ",          "DominantNoteCut: ", "HighNoteCut: ",
    "DryHPF: ",      "Limit Range UP: "};

// Native separators are used only in text shown to the player; file operations keep the Qt form.
QString Native(const QString& path) { return QDir::toNativeSeparators(path); }

}  // namespace

QString FolderPath(const KnownFolders& folders) {
    return QDir(ProductFolderPath(folders)).filePath(settings::kPresetFolder);
}

bool MakeFolder(EditorContext& context) {
    const QString path = FolderPath(context.folders);
    // mkpath also succeeds when the folder already exists; the isDir check rejects a path that
    // exists but is a plain file.
    if (QDir().mkpath(path) && QFileInfo(path).isDir()) return true;
    context.dialogs.showMessage(QStringLiteral("Error creating folder: ") + Native(path));
    return false;
}

// The effect window holds the reply's values only when its effect could be opened;
// otherwise the parameters hold older values.
std::optional<Values> PedalValues(const EffectSettings& effects, bool requestAccepted) {
    // Both must hold; an accepted request whose effect could not be opened still yields nothing.
    if (requestAccepted && effects.holdsPedalValues()) return effects.parameters().values();
    return std::nullopt;
}

std::optional<Values> ValuesReadFromPedal(EditorContext& context, const EffectSettings& effects,
                                          bool requestAccepted, const QString& what) {
    if (auto values = PedalValues(effects, requestAccepted)) return values;
    // `what` leads the message, e.g. "No preset was saved: the pedal's current parameters could
    // not be read."
    context.dialogs.showMessage(
        what + QStringLiteral(": the pedal's current parameters could not be read."));
    return std::nullopt;
}

QString WithTxtExtension(const QString& fileName) {
    // The comparison is case-sensitive, so "Lead.TXT" becomes "Lead.TXT.txt".
    return fileName.endsWith(QStringLiteral(".txt")) ? fileName : fileName + QStringLiteral(".txt");
}

std::optional<QString> NameToWrite(EditorContext& context, const QString& chosenName) {
    const QString name = WithTxtExtension(chosenName);
    // An unchanged name was already confirmed in the file dialog, and a new name that does not
    // exist needs no question.
    if (name == chosenName || !QFileInfo::exists(name)) return name;
    const QString question =
        Native(name) + QStringLiteral(" already exists.\nDo you want to replace it?");
    // Any answer other than Yes, including closing the box, keeps the existing file.
    if (context.dialogs.askYesNoDefaultNo(question) == Dialogs::Answer::Yes) return name;
    return std::nullopt;
}

QString DatedFilePath(const KnownFolders& folders, const QDateTime& when) {
    return filewrite::UnusedFilePath(
        FolderPath(folders),
        QStringLiteral("Before erase ") + when.toString(QStringLiteral("yyyy-MM-dd HH-mm-ss")),
        QStringLiteral(".txt"));
}

bool WriteFile(EditorContext& context, const QString& path, const Values& values) {
    QString error;
    // The values are serialised first; on failure the error text filled in by ReplaceFile is added
    // to the message.
    if (!filewrite::ReplaceFile(
            path, QByteArray::fromStdString(varkunda::protocol::PresetFileBytes(values)), &error)) {
        context.dialogs.showMessage(QStringLiteral("Error saving file: ") + Native(path) +
                                    QStringLiteral(": ") + error);
        return false;
    }
    // Success is also reported in a box, not only on the console.
    context.dialogs.showMessage(QStringLiteral("File saved successfully: ") + Native(path));
    return true;
}

std::optional<std::vector<varkunda::protocol::PresetValue>> ReadFile(EditorContext& context,
                                                                     const QString& path) {
    // ReadPresetFile does both the reading and the preset check; any failure carries its reason in
    // read.error.
    library::PresetFileRead read = library::ReadPresetFile(path);
    if (!read.ok()) {
        context.dialogs.showMessage(QStringLiteral("Error loading file: ") + read.error);
        return std::nullopt;
    }
    context.dialogs.showMessage(QStringLiteral("File loaded successfully: ") + Native(path));
    // The values are moved out of the read result, which is not used again.
    return std::move(read.values);
}

void LogLoadedValues(EditorContext& context,
                     const std::vector<varkunda::protocol::PresetValue>& values) {
    // Stops at the shorter of the labels and the values, so a file with fewer values logs fewer
    // lines and values past the labels are not logged.
    for (std::size_t i = 0; i < kLoadLabels.size() && i < values.size(); ++i)
        context.console.print(QString::fromLatin1(kLoadLabels[i]) +
                             QString::fromStdString(values[i].text));
}

}  // namespace presets
