// Pictures of the editor for the README: the whole editor against a software pedal in
// this process, each window drawn into a PNG in the folder given (at the scale factor the
// environment sets). Questions are answered
// Yes and messages go to the standard error, so nothing waits for a click.
#include <QAction>
#include <QApplication>
#include <QDir>
#include <QListWidget>
#include <QMenu>
#include <QMenuBar>
#include <QProgressBar>
#include <QPushButton>
#include <QTimer>
#include <cstdio>
#include <utility>

#include "app/ConnectionCommands.h"
#include "app/EditorApplication.h"
#include "app/MainWindow.h"
#include "console/ConsoleWindow.h"
#include "effects/ArcDial.h"
#include "effects/EffectWindow.h"
#include "firmware/FirmwareUpgradeDialog.h"
#include "link/backends/SimulatedD2xx.h"
#include "platform/Dialogs.h"

namespace {

class YesDialogs final : public Dialogs {
  public:
    void showMessage(const QString& text) override {
        std::fprintf(stderr, "message: %s\n", qPrintable(text));
    }
    Answer askYesNo(const QString& question) override {
        std::fprintf(stderr, "question (Yes): %s\n", qPrintable(question));
        return Answer::Yes;
    }
    Answer askYesNoDefaultNo(const QString& question) override { return askYesNo(question); }
    QString openFileName(const QString&, const QString&, const QString&) override { return {}; }
    QString saveFileName(const QString&, const QString&, const QString&) override { return {}; }
};

// A menu item by its caption, in the menu bar's menus and their submenus.
QAction* MenuItem(const QList<QAction*>& actions, const QString& caption) {
    for (QAction* action : actions) {
        if (action->text() == caption) return action;
        if (QMenu* menu = action->menu())
            if (QAction* found = MenuItem(menu->actions(), caption)) return found;
    }
    return nullptr;
}

QPushButton* Button(QWidget& window, const QString& caption) {
    for (QPushButton* button : window.findChildren<QPushButton*>())
        if (button->text() == caption) return button;
    return nullptr;
}

bool Save(QWidget& window, const QDir& folder, const QString& name) {
    QApplication::processEvents();
    const bool saved = window.grab().save(folder.filePath(name));
    std::fprintf(stderr, "%s %s\n", saved ? "wrote" : "could not write", qPrintable(name));
    return saved;
}

}  // namespace

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s FOLDER\n", argv[0]);
        return 2;
    }
    const QDir folder(QString::fromLocal8Bit(argv[1]));
    varkunda::link::SimulatedD2xx device;
    device.pedal(0)->setPacing(true);  // the real link's pace, so the upgrade can be caught
    YesDialogs dialogs;
    EditorServices services;
    services.dialogs = &dialogs;
    EditorApplication editor(device, services);
    MainWindow& main = editor.mainWindow();
    main.move(20, 20);
    editor.showMainWindow();
    QApplication::processEvents();
    const auto item = [&main](const QString& caption) {
        QAction* found = MenuItem(main.menuBar()->actions(), caption);
        if (!found) std::fprintf(stderr, "no menu item %s\n", qPrintable(caption));
        return found;
    };
    QAction* look = item(QStringLiteral("Look"));
    QAction* upgradeMode = item(QStringLiteral("Upgrade Mode"));
    QAction* startUpgrade = item(QStringLiteral("Start Firmware Upgrade"));
    EffectWindow& effects = editor.effectWindow();
    auto* dryDial = effects.findChild<ArcDial*>(QStringLiteral("dialDry"));
    FirmwareUpgradeDialog& upgrade = editor.firmwareUpgradeDialog();
    auto* progress = upgrade.findChild<QProgressBar*>();
    QPushButton* upgradeButton = Button(upgrade, QStringLiteral("Upgrade Firmware"));
    if (!look || !look->menu() || !upgradeMode || !startUpgrade || !dryDial || !progress ||
        !upgradeButton)
        return 1;

    bool ok = true;
    editor.connection().linkAction()->trigger();
    ok &= Save(main, folder, QStringLiteral("main-window.png"));
    ok &= Save(effects, folder, QStringLiteral("effect-window.png"));
    ConsoleWindow& console = editor.consoleWindow();
    console.show();
    ok &= Save(console, folder, QStringLiteral("console.png"));
    console.hide();

    // The keyboard's focus mark on a dial, in a light and a dark look.
    const std::pair<int, const char*> looks[] = {{3, "focus-dark.png"}, {0, "focus-light.png"}};
    for (const auto& [index, name] : looks) {
        look->menu()->actions().at(index)->trigger();
        effects.activateWindow();
        dryDial->setFocus(Qt::TabFocusReason);
        ok &= Save(effects, folder, QString::fromLatin1(name));
    }

    // Upgrade Mode on the linked pedal, then the run, pictured once it is well under way.
    upgradeMode->trigger();
    startUpgrade->trigger();
    bool pictured = false;
    QObject::connect(progress, &QProgressBar::valueChanged, [&](int value) {
        if (pictured || value * 5 < progress->maximum() * 2) return;
        pictured = true;
        ok &= Save(upgrade, folder, QStringLiteral("firmware-upgrade.png"));
    });
    upgradeButton->click();
    return ok && pictured ? 0 : 1;
}
