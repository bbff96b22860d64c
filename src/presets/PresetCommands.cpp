/*
 * Provides File > Load Preset and Save Preset. Saving asks the pedal for its status, takes the
 * effect window's parameter values and writes them to a file chosen in a dialog. Loading asks for
 * a file, then loadPresetFile reads and checks it, asks before replacing unsaved values, sends the
 * values through the effect window and emits presetLoaded. Both dialogs share the remembered
 * folder.
 */
#include "presets/PresetCommands.h"

#include <QAction>
#include <QFileInfo>

#include "core/EditorContext.h"
#include "effects/EffectSettings.h"
#include "platform/Dialogs.h"
#include "presets/PresetFiles.h"
#include "session/PedalSession.h"
#include "session/SendReports.h"
#include "session/StoredValues.h"
#include "ui/ControlBinder.h"

namespace {
const QString kFilter = QString::fromLatin1(presets::kFilter);
}  // namespace

PresetCommands::PresetCommands(EditorContext& context, PedalSession& session,
                               EffectSettings& effects, ControlBinder& controls, QObject* parent)
    : QObject(parent), context_(context), session_(session), effects_(effects) {
    load_ = new QAction(QStringLiteral("Load Preset"), this);
    save_ = new QAction(QStringLiteral("Save Preset"), this);
    connect(load_, &QAction::triggered, this, &PresetCommands::loadPreset);
    connect(save_, &QAction::triggered, this, &PresetCommands::savePreset);
    // The same actions also drive the bound controls, so the menu and those controls run one
    // handler each.
    controls.bind(Control::LoadPreset, load_);
    controls.bind(Control::SavePreset, save_);
}

QList<MenuEntry> PresetCommands::menuEntries() const {
    // Sort keys in the File menu; Load comes before Save.
    return {{MenuName::File, 10, load_}, {MenuName::File, 20, save_}};
}

void PresetCommands::savePreset() {
    if (!RequireLinkedPedal(context_, session_, QStringLiteral("Saving a preset"))) return;
    // The status request comes first so the effect window holds the pedal's current values; only
    // an Accepted end counts as read.
    const bool accepted = session_.requestStatus() == PedalSession::StatusEnd::Accepted;
    const auto values = presets::ValuesReadFromPedal(context_, effects_, accepted,
                                                     QStringLiteral("No preset was saved"));
    // On either failure the helper has already shown its message.
    if (!values || !presets::MakeFolder(context_)) return;
    const QString chosen = context_.dialogs.saveFileName(QString::fromLatin1(presets::kSaveCaption),
                                                         startFolder(), kFilter);
    if (chosen.isEmpty()) return;
    // The folder is remembered as soon as a name is chosen, even when the write below is declined
    // or fails.
    folder_.remember(chosen);
    const auto name = presets::NameToWrite(context_, chosen);
    // The preset title changes only after a successful write; "Bright.v2.txt" shows as
    // "Bright.v2".
    if (name && presets::WriteFile(context_, *name, *values))
        effects_.showPreset(QFileInfo(*name).completeBaseName());
}

void PresetCommands::loadPreset() {
    // The folder is made before the dialog, so the dialog's start folder exists.
    if (!RequireLinkedPedal(context_, session_, QStringLiteral("Loading a preset")) ||
        !presets::MakeFolder(context_))
        return;
    const QString name = context_.dialogs.openFileName(QString::fromLatin1(presets::kOpenCaption),
                                                       startFolder(), kFilter);
    if (name.isEmpty()) return;
    folder_.remember(name);
    loadPresetFile(name);
}

// A file refused as a whole asks nothing and sends nothing; one that leaves every value
// not saved on the pedal as it is asks nothing either.
bool PresetCommands::loadPresetFile(const QString& path) {
    // Checked again here because the preset library calls this directly, bypassing loadPreset.
    if (!RequireLinkedPedal(context_, session_, QStringLiteral("Loading a preset"))) return false;
    const auto values = presets::ReadFile(context_, path);
    if (!values) return false;
    // The player is asked only when some unsaved value would actually change; answering against
    // leaving stops the load before anything is logged or sent.
    if (replacesUnsavedValues(*values) && !session_.storedValues().mayLeave()) return false;
    presets::LogLoadedValues(context_, *values);
    effects_.loadPreset(*values);
    effects_.showPreset(QFileInfo(path).completeBaseName());
    emit presetLoaded(path);
    return true;
}

bool PresetCommands::replacesUnsavedValues(
    const std::vector<varkunda::protocol::PresetValue>& values) const {
    // Unsaved indices past the end of the file's values are skipped, since the file does not
    // replace them.
    for (std::size_t i : session_.storedValues().unsavedParameters()) {
        if (i < values.size() &&
            !StoredValues::SameValue(i, values[i].value, effects_.parameters().value(i)))
            return true;
    }
    return false;
}

QString PresetCommands::startFolder() const {
    return folder_.startFolder(presets::FolderPath(context_.folders));
}
