/*
 * Declares the Preset Library command. It keeps references to the objects the library window needs
 * and passes them to the window when it is first made. The window type is only declared ahead
 * here, so the window is held through a unique_ptr.
 */
#pragma once

#include <QObject>
#include <memory>

#include "ui/CommandPlaces.h"

class EditHistory;
class EffectSettings;
class PedalSession;
class PresetCommands;
// A declaration is enough here; the complete type is needed only where the destructor is defined.
class PresetLibraryWindow;
class QAction;
struct EditorContext;

// File > Preset Library...: opens the library window, made at its first opening.
class PresetLibraryCommands : public QObject, public FeatureCommands {
    Q_OBJECT

  public:
    PresetLibraryCommands(EditorContext& context, PedalSession& session, EffectSettings& effects,
                          EditHistory& history, PresetCommands& presets, QObject* parent = nullptr);
    // Declared rather than defaulted here, so the window's destructor is compiled where its type
    // is complete.
    ~PresetLibraryCommands() override;

    QList<MenuEntry> menuEntries() const override;

    void openLibrary();
    // The window, made when missing.
    PresetLibraryWindow& window();

  private:
    EditorContext& context_;
    PedalSession& session_;
    EffectSettings& effects_;
    EditHistory& history_;
    PresetCommands& presets_;
    QAction* open_ = nullptr;
    // Empty until the first call to window().
    std::unique_ptr<PresetLibraryWindow> window_;
};
