#pragma once

#include <QList>
#include <QMainWindow>
#include <map>

#include "ui/CommandPlaces.h"

class ControlBinder;
class EffectCatalogue;
class PedalSession;
class QLabel;
class QListWidget;
class QMenu;
class QPushButton;
struct EditorContext;

// The editor's main window: the pedal's name and numbers, the status line, the six
// buttons, the effect list and the menus. It lays out what the features' commands give
// it and shows what the session holds; it sends nothing itself.
class MainWindow : public QMainWindow {
    Q_OBJECT

public:
    MainWindow(EditorContext& context, PedalSession& session, ControlBinder& controls,
               const QList<FeatureCommands*>& features, QWidget* parent = nullptr);

signals:
    // The player chose an effect in the list (a click, or Enter).
    void effectChosen();
    // Tab found no other control to go to: where the focus stays, as it is spoken.
    void focusStayed(const QString& spoken);

protected:
    void closeEvent(QCloseEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    bool focusNextPrevChild(bool next) override;

private:
    void createControls();
    void createMenus();
    void createButtons();
    void connectSession();
    void showDevice();
    void showEffects();
    void showSelectedEffect(int index);
    void moveSelection(int step);
    void focusCurrentEffect();
    // The mark beside the pedal's numbers while it plays values it does not keep.
    void showUnsaved();
    // Whether the window may close now; during an upgrade it asks first.
    bool mayClose();

    EditorContext& context_;
    PedalSession& session_;
    EffectCatalogue& catalogue_;
    QList<FeatureCommands*> features_;
    std::map<MenuName, QMenu*> menus_;
    QLabel* deviceName_ = nullptr;
    QLabel* firmwareVersion_ = nullptr;
    QLabel* algorithmVersion_ = nullptr;
    QLabel* status_ = nullptr;
    QLabel* unsavedMarker_ = nullptr;
    QListWidget* effectList_ = nullptr;
};
