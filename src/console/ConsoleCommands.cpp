#include "console/ConsoleCommands.h"

#include <QAction>

#include "console/ConsoleWindow.h"
#include "ui/ControlBinder.h"

ConsoleCommands::ConsoleCommands(ConsoleWindow& window, ControlBinder& controls, QObject* parent)
    : QObject(parent), window_(window) {
    show_ = new QAction(QStringLiteral("Debug Console"), this);
    show_->setShortcut(QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_P));
    show_->setShortcutContext(Qt::WindowShortcut);
    connect(show_, &QAction::triggered, this, &ConsoleCommands::showConsole);
    controls.bind(Control::ConsoleEepromTools,
                  [this](bool enabled) { window_.enableEepromTools(enabled); });
}

QList<QAction*> ConsoleCommands::windowActions() const { return {show_}; }

void ConsoleCommands::showConsole() {
    window_.show();
    window_.raise();
}
