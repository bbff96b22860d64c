/*
 * Provides the File > Preset Library... action. The first opening creates the library window with
 * the context, session, effects, edit history and preset commands passed in here; later openings
 * reuse that window and bring it to the front.
 */
#include "presets/PresetLibraryCommands.h"

#include <QAction>

#include "presets/PresetLibraryWindow.h"

PresetLibraryCommands::PresetLibraryCommands(EditorContext& context, PedalSession& session,
                                             EffectSettings& effects, EditHistory& history,
                                             PresetCommands& presets, QObject* parent)
    : QObject(parent),
      context_(context),
      session_(session),
      effects_(effects),
      history_(history),
      presets_(presets) {
    open_ = new QAction(QStringLiteral("Preset Library..."), this);
    connect(open_, &QAction::triggered, this, &PresetLibraryCommands::openLibrary);
}

// Defined here, where PresetLibraryWindow is complete, because the unique_ptr member needs the
// full type to delete it.
PresetLibraryCommands::~PresetLibraryCommands() = default;

QList<MenuEntry> PresetLibraryCommands::menuEntries() const {
    // Sort key 25 places the entry after Save Preset's 20.
    return {{MenuName::File, 25, open_}};
}

void PresetLibraryCommands::openLibrary() {
    PresetLibraryWindow& library = window();
    // Raise and activate bring an already open window to the front and give it focus.
    library.show();
    library.raise();
    library.activateWindow();
}

PresetLibraryWindow& PresetLibraryCommands::window() {
    // Created at most once; the window lives until this object is destroyed.
    if (!window_)
        window_ =
            std::make_unique<PresetLibraryWindow>(context_, session_, effects_, history_, presets_);
    return *window_;
}
