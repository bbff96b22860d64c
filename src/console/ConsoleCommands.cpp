/*
 * Wires the debug console into the editor. One action shows and raises the console window, with
 * the Ctrl+Shift+P shortcuts. windowActions hands that action to the main window's command setup.
 * The control-state binding for ConsoleEepromTools switches the console's EEPROM buttons on and
 * off.
 */
#include "console/ConsoleCommands.h"

#include <QAction>

#include "console/ConsoleWindow.h"
#include "ui/ControlBinder.h"

ConsoleCommands::ConsoleCommands(ConsoleWindow& window, ControlBinder& controls, QObject* parent)
    : QObject(parent), window_(window) {
    show_ = new QAction(QStringLiteral("Debug Console"), this);
    // Ctrl and Shift with P, whatever other modifier keys are held as well.
    QList<QKeySequence> keys;
    // Four combinations (none, Alt, Meta, Alt with Meta) give four shortcuts for the one action.
    for (Qt::KeyboardModifiers others :
         {Qt::KeyboardModifiers(), Qt::KeyboardModifiers(Qt::AltModifier),
          Qt::KeyboardModifiers(Qt::MetaModifier), Qt::AltModifier | Qt::MetaModifier})
        keys.append(QKeyCombination(Qt::ControlModifier | Qt::ShiftModifier | others, Qt::Key_P));
    show_->setShortcuts(keys);
    // The shortcut fires only while the window holding the action is active.
    show_->setShortcutContext(Qt::WindowShortcut);
    connect(show_, &QAction::triggered, this, &ConsoleCommands::showConsole);
    controls.bind(Control::ConsoleEepromTools,
                  [this](bool enabled) { window_.enableEepromTools(enabled); });
}

QList<QAction*> ConsoleCommands::windowActions() const { return {show_}; }

void ConsoleCommands::showConsole() {
    // raise brings the console forward when it is already open behind other windows.
    window_.show();
    window_.raise();
}
