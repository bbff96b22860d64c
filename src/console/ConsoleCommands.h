#pragma once

#include <QObject>

#include "ui/CommandPlaces.h"

class ConsoleWindow;
class ControlBinder;
class QAction;

// The debug console's place in the editor: Ctrl+Shift+P on the main window opens it,
// and its EEPROM tools follow the control-state table.
class ConsoleCommands : public QObject, public FeatureCommands {
    Q_OBJECT

public:
    ConsoleCommands(ConsoleWindow& window, ControlBinder& controls, QObject* parent = nullptr);

    QList<QAction*> windowActions() const override;
    void showConsole();

private:
    ConsoleWindow& window_;
    QAction* show_ = nullptr;
};
