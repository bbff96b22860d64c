#pragma once

#include <QList>

class QAction;

// Where a feature's commands appear in the main window. Each feature folder owns a
// commands object with its actions and handlers; the main window only lays out what
// the features give it, so a new menu command is written in its feature alone (and a
// line of the control-state table where it depends on the pedal).

enum class MenuName { File, Edit, Connection, Settings, FirmwareUpgrade, Info };

// The six buttons of the main window, each showing one feature's action.
enum class MainButton { UploadSelected, Request, SaveParameters, Assign, SetFootswitchMode, SetTuning };

struct MenuEntry {
    MenuName menu;
    int order;  // items of a menu are laid out by this number, lowest first
    QAction* action;  // a submenu is an action with a menu; a separator an action marked so
};

struct ButtonEntry {
    MainButton button;
    QAction* action;
};

// What a feature adds to the main window.
class FeatureCommands {
public:
    virtual ~FeatureCommands() = default;
    virtual QList<MenuEntry> menuEntries() const { return {}; }
    virtual QList<ButtonEntry> buttonEntries() const { return {}; }
    // Actions the main window carries for their shortcuts alone.
    virtual QList<QAction*> windowActions() const { return {}; }
    // One of the main window's menus is about to open.
    virtual void menuOpened(MenuName /*menu*/) {}
};
