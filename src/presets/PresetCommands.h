#pragma once

#include <QObject>
#include <vector>

#include "core/LastFolder.h"
#include "protocol/PresetFile.h"
#include "ui/CommandPlaces.h"

class ControlBinder;
class EffectSettings;
class PedalSession;
class QAction;
struct EditorContext;

// File > Load Preset and Save Preset: the effect window's parameters to and from preset
// files in the preset folder.
class PresetCommands : public QObject, public FeatureCommands {
    Q_OBJECT

public:
    PresetCommands(EditorContext& context, PedalSession& session, EffectSettings& effects,
                   ControlBinder& controls, QObject* parent = nullptr);

    QList<MenuEntry> menuEntries() const override;

    // The file holds what the pedal holds, or nothing is written.
    void savePreset();
    // A file that is not a preset as a whole changes nothing; otherwise the values go to
    // the pedal through the effect window, each changed control sending at once.
    void loadPreset();
    // Load Preset from the chosen file on, for the preset library's send too: the file is
    // read and checked, values the pedal plays but does not keep that it would replace are
    // asked about, then its values are sent as one undo step. True when they were sent.
    bool loadPresetFile(const QString& path);
    // Enabled while a preset can be loaded.
    QAction* loadAction() const { return load_; }

signals:
    // A preset file's values went to the effect window and the pedal.
    void presetLoaded(const QString& fileName);

private:
    bool replacesUnsavedValues(const std::vector<varkunda::protocol::PresetValue>& values) const;
    // Both dialogs start where the player last chose a preset, the preset folder at first.
    QString startFolder() const;

    EditorContext& context_;
    PedalSession& session_;
    EffectSettings& effects_;
    LastFolder folder_;
    QAction* load_ = nullptr;
    QAction* save_ = nullptr;
};
