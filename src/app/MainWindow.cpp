/*
 * Builds the fixed-size main window from constant geometry and from the actions the feature
 * objects supply. Signals then keep its labels, unsaved marker and effect list in step with the
 * session, its stored values and the effect catalogue. The constructor's order matters: the
 * central widget made in createControls is the parent the buttons are placed on, and showDevice
 * and showEffects fill in the first state because the connected signals report only changes. Menus
 * and buttons hold no logic of their own; each one triggers a feature's action. Events on the
 * effect list and on closing are intercepted to steer arrow keys and focus announcements, and to
 * let the session's state decide whether the window may close.
 */
#include "app/MainWindow.h"

#include <QAccessible>
#include <QAction>
#include <QCloseEvent>
#include <QKeyEvent>
#include <QLabel>
#include <QListWidget>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QShortcut>
#include <QTimer>
#include <algorithm>

#include "core/ConsoleLog.h"
#include "core/EditorContext.h"
#include "core/EffectCatalogue.h"
#include "platform/Dialogs.h"
#include "session/PedalSession.h"
#include "session/SessionTexts.h"
#include "session/StoredValues.h"
#include "ui/ControlBinder.h"
#include "ui/Fonts.h"
#include "ui/WindowPlacement.h"
#include "ui/WrappingButton.h"

namespace {
// The window's fixed client size in pixels; setFixedSize uses both values, so every placement
// below assumes exactly this area.
constexpr int kClientWidth = 356;
constexpr int kClientHeight = 228;
// The menu bar is pinned to this height, so clientRect can subtract it and land window-top
// coordinates inside the central widget below the bar.
constexpr int kMenuBarHeight = 24;
constexpr int kDesignLeft = 37;
constexpr int kDesignTop = 31;

const QString kFirmwareCaption = QStringLiteral("Device Firmware:");
const QString kAlgorithmCaption = QStringLiteral("Device Algorithm:");

// Components are placed in client coordinates, which include the menu bar.
QRect clientRect(int x, int y, int width, int height) {
    // For example, clientRect(9, 32, 174, 17) gives QRect(9, 8, 174, 17) in the central widget.
    return QRect(x, y - kMenuBarHeight, width, height);
}

QLabel* makeLabel(QWidget* parent, const char* name, const QString& text, const QRect& place) {
    auto* label = new QLabel(text, parent);
    label->setObjectName(name);
    label->setGeometry(place);
    return label;
}

// The menu titles, in the bar's order; the & underlines each one's Alt key.
const std::pair<MenuName, const char*> kMenuTitles[] = {
    {MenuName::File, "&File"},
    {MenuName::Edit, "&Edit"},
    {MenuName::Connection, "&Connection"},
    {MenuName::Settings, "&Settings"},
    {MenuName::FirmwareUpgrade, "Firmware &Upgrade"},
    {MenuName::Info, "&Info"},
};

// One fixed slot of the six-button grid; createButtons fills a slot only when some feature offers
// an action for its MainButton.
struct ButtonPlace {
    MainButton button;
    QRect place;
    bool wrapped;    // the caption takes two lines
    bool smallText;  // the caption needs the smaller font
};

const ButtonPlace kButtonPlaces[] = {
    {MainButton::UploadSelected, clientRect(9, 103, 80, 33), true, false},
    {MainButton::Request, clientRect(97, 103, 86, 33), false, false},
    {MainButton::SaveParameters, clientRect(8, 144, 81, 33), true, false},
    {MainButton::Assign, clientRect(97, 144, 86, 33), false, false},
    {MainButton::SetFootswitchMode, clientRect(9, 185, 80, 31), true, true},
    {MainButton::SetTuning, clientRect(97, 185, 86, 31), false, true},
};

// A button that shows an action: its caption, its enabled state, its click.
QPushButton* makeButton(QWidget* parent, const ButtonPlace& place, QAction* action) {
    // A two-line caption needs the wrapping button; every other slot gets a plain QPushButton.
    QPushButton* button = place.wrapped ? new WrappingButton(action->text(), parent)
                                        : new QPushButton(action->text(), parent);
    button->setGeometry(place.place);
    if (place.smallText) SetTextFont(*button, text_size::kSmall);
    button->setEnabled(action->isEnabled());
    // After creation the button keeps following the action's enabled state; the button is the
    // connection's context, so the connection ends when the button is destroyed.
    QObject::connect(action, &QAction::changed, button,
                     [button, action] { button->setEnabled(action->isEnabled()); });
    // Clicks go through the action, so a button and a menu item that share an action run the same
    // code.
    QObject::connect(button, &QPushButton::clicked, action, &QAction::trigger);
    return button;
}
}  // namespace

MainWindow::MainWindow(EditorContext& context, PedalSession& session, ControlBinder& controls,
                       const QList<FeatureCommands*>& features, QWidget* parent)
    : QMainWindow(parent),
      context_(context),
      session_(session),
      catalogue_(session.catalogue()),
      features_(features) {
    setWindowTitle(QStringLiteral("Varkunda Editor"));
    // The flags leave out the maximize hint, so the fixed-size window offers only minimize and
    // close.
    setWindowFlags(Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                   Qt::WindowSystemMenuHint | Qt::WindowMinimizeButtonHint |
                   Qt::WindowCloseButtonHint | Qt::MSWindowsFixedSizeDialogHint);
    setFixedSize(kClientWidth, kClientHeight);
    PlaceAsDesigned(*this, QPoint(kDesignLeft, kDesignTop));
    // createControls must come first: createButtons parents the buttons to centralWidget(), and
    // the bind below needs effectList_ to exist.
    createControls();
    createMenus();
    createButtons();
    // Actions added to the window keep their shortcuts working while it is active, even when they
    // have no menu entry.
    for (FeatureCommands* feature : features_) addActions(feature->windowActions());
    controls.bind(Control::EffectList, effectList_);
    controls.bindFocusWindow(this);
    connectSession();
    // The connected signals report only changes, so the current identity and effect names are
    // shown once here.
    showDevice();
    showEffects();
}

void MainWindow::createControls() {
    SetTextFont(*this, text_size::kWindow);
    auto* client = new QWidget(this);
    setCentralWidget(client);
    // Starts with the no-device text; showDevice in the constructor replaces it at once.
    deviceName_ = makeLabel(client, "deviceName", session_text::kNoDeviceFound,
                            clientRect(9, 32, 174, 17));
    firmwareVersion_ =
        makeLabel(client, "firmwareVersion", kFirmwareCaption, clientRect(9, 48, 144, 20));
    firmwareVersion_->setToolTip(
        QStringLiteral("Shows which firmware is currently installed on the pedal"));
    algorithmVersion_ =
        makeLabel(client, "algorithmVersion", kAlgorithmCaption, clientRect(9, 66, 133, 17));
    status_ = makeLabel(client, "status", StatusLine::kEmpty, clientRect(9, 84, 174, 17));
    // The dot stays hidden until showUnsaved sees unsaved values; the accessible name gives the
    // bare symbol something to be spoken as.
    unsavedMarker_ =
        makeLabel(client, "unsavedMarker", QStringLiteral("\u25CF"), clientRect(160, 48, 23, 20));
    unsavedMarker_->setAlignment(Qt::AlignCenter);
    unsavedMarker_->setAccessibleName(unsaved_text::kMarker);
    unsavedMarker_->hide();

    effectList_ = new QListWidget(client);
    effectList_->setObjectName(QStringLiteral("effectList"));
    effectList_->setGeometry(clientRect(191, 32, 154, 168));
    effectList_->setAccessibleName(QStringLiteral("Effects"));
    // With the filter, eventFilter sees the list's focus and key events before the list does.
    effectList_->installEventFilter(this);
    // Only a click selects in the catalogue and emits effectChosen; by the time itemClicked fires,
    // currentRow is already the clicked row.
    connect(effectList_, &QListWidget::itemClicked, this, [this] {
        catalogue_.select(effectList_->currentRow());
        emit effectChosen();
    });
}

// Each feature's items go into their menu in the order of their numbers.
void MainWindow::createMenus() {
    QMenuBar* bar = menuBar();
    // A non-native bar stays inside the fixed window at the fixed height instead of moving to a
    // platform-wide menu bar.
    bar->setNativeMenuBar(false);
    bar->setFixedHeight(kMenuBarHeight);
    // Six titles fill the fixed width only with the items set closer than the looks'
    // own spacing.
    bar->setStyleSheet(QStringLiteral("QMenuBar { spacing: 2px; }"));
    QList<MenuEntry> entries;
    for (FeatureCommands* feature : features_) entries += feature->menuEntries();
    // The stable sort keeps entries with equal order numbers in the order of features_ and of each
    // feature's own list.
    std::stable_sort(entries.begin(), entries.end(),
                     [](const MenuEntry& a, const MenuEntry& b) { return a.order < b.order; });
    // All six menus are made even when no feature adds an item to one; menus_ keeps each menu
    // under its name.
    for (const auto& [name, title] : kMenuTitles) {
        QMenu* menu = bar->addMenu(QString::fromLatin1(title));
        menus_[name] = menu;
        for (const MenuEntry& entry : entries)
            if (entry.menu == name) menu->addAction(entry.action);
        // The init-capture copies name because a structured binding cannot be captured directly
        // before C++20.
        connect(menu, &QMenu::aboutToShow, this, [this, name = name] {
            // Every feature hears every menu opening and can update its items before they show.
            for (FeatureCommands* feature : features_) feature->menuOpened(name);
        });
    }
    auto* openFirstMenu = new QShortcut(QKeySequence(Qt::Key_F10), this);
    connect(openFirstMenu, &QShortcut::activated, this, [bar] {
        // F10 activates the first title, File; the emptiness check covers a bar with no menus.
        if (!bar->actions().isEmpty()) bar->setActiveAction(bar->actions().constFirst());
    });
}

void MainWindow::createButtons() {
    QList<ButtonEntry> entries;
    for (FeatureCommands* feature : features_) entries += feature->buttonEntries();
    for (const ButtonPlace& place : kButtonPlaces) {
        // find_if takes the first feature's entry for a slot and ignores later ones for the same
        // button; a slot with no entry stays empty.
        const auto entry = std::find_if(entries.begin(), entries.end(), [&](const ButtonEntry& e) {
            return e.button == place.button;
        });
        if (entry != entries.end()) makeButton(centralWidget(), place, entry->action);
    }
}

void MainWindow::connectSession() {
    connect(&session_, &PedalSession::identityChanged, this, &MainWindow::showDevice);
    connect(&session_, &PedalSession::stateChanged, this, &MainWindow::showDevice);
    // Status text goes straight into the label without passing through the window.
    connect(&session_.statusLine(), &StatusLine::changed, status_, &QLabel::setText);
    connect(&session_.storedValues(), &StoredValues::changed, this, &MainWindow::showUnsaved);
    connect(&catalogue_, &EffectCatalogue::namesChanged, this, &MainWindow::showEffects);
    connect(&catalogue_, &EffectCatalogue::selectionChanged, this,
            &MainWindow::showSelectedEffect);
    // quitRequested closes through close(), so closeEvent and mayClose still decide.
    connect(&session_, &PedalSession::quitRequested, this, &QWidget::close);
}

// The description, with " linked" while linked; the numbers of the last status reply.
void MainWindow::showDevice() {
    const PedalIdentity& identity = session_.identity();
    QString name = identity.description;
    // A NoDevice state always shows kNoDeviceFound, and a linked pedal with an empty description
    // shows kDeviceNameCaption followed by kLinkedSuffix.
    if (session_.state() == PedalSession::State::NoDevice)
        name = session_text::kNoDeviceFound;
    else if (name.isEmpty())
        name = session_text::kDeviceNameCaption;
    if (session_.isLinked()) name += session_text::kLinkedSuffix;
    deviceName_->setText(name);
    const auto numbered = [](const QString& caption, const QString& number) {
        // numbered("Device Firmware:", "13") yields "Device Firmware: 13"; an empty number leaves
        // the caption alone.
        return number.isEmpty() ? caption : caption + QStringLiteral(" ") + number;
    };
    firmwareVersion_->setText(numbered(kFirmwareCaption, identity.firmwareText));
    algorithmVersion_->setText(numbered(kAlgorithmCaption, identity.algorithmText));
}

void MainWindow::showUnsaved() {
    const StoredValues& stored = session_.storedValues();
    const QString description = unsaved_text::MarkerDescription(stored.unsavedNames());
    // The tooltip and description are refreshed even while the marker is hidden, so they are
    // already current when it appears.
    unsavedMarker_->setToolTip(unsaved_text::kMarker + QStringLiteral(": ") + description);
    unsavedMarker_->setAccessibleDescription(description);
    unsavedMarker_->setVisible(stored.unsaved());
}

void MainWindow::showEffects() {
    // clear() drops the current row, so the catalogue's selection is reapplied once the names are
    // rebuilt.
    effectList_->clear();
    effectList_->addItems(catalogue_.names());
    showSelectedEffect(catalogue_.selectedIndex());
}

void MainWindow::showSelectedEffect(int index) {
    effectList_->setCurrentRow(index);
    // setCurrentRow(-1) leaves no current row; clearSelection also removes any highlight left over
    // from before.
    if (index < 0) effectList_->clearSelection();
}

// Up and Down move the selection without loading the effect.
void MainWindow::moveSelection(int step) {
    context_.console.print(step < 0 ? QStringLiteral("arrow up pressed")
                                    : QStringLiteral("arrow down pressed"));
    // From row 0, Up gives -1, which is out of range, so the selection stays and never wraps; with
    // no current row, Down gives 0 and picks the first entry.
    const int index = effectList_->currentRow() + step;
    // Unlike a click, this emits no itemClicked, so the catalogue and effectChosen are untouched.
    if (index >= 0 && index < effectList_->count()) effectList_->setCurrentRow(index);
}

// Assistive tools hear the list's chosen effect as the list takes the focus, not only the
// list: Qt tells them of its entry only when the entry changes.
void MainWindow::focusCurrentEffect() {
    const int row = effectList_->currentRow();
    // This call is deferred, so nothing is announced if focus has already left the list or no row
    // is current.
    if (row < 0 || !effectList_->hasFocus()) return;
    QAccessibleEvent focus(effectList_, QAccessible::Focus);
    // Naming the row as the focused child makes assistive tools speak the entry rather than the
    // list alone.
    focus.setChild(row);
    QAccessible::updateAccessibility(&focus);
}

// With every button switched off the list is the only stop of Tab, and the focus does
// not move: the window says where it stays instead of nothing.
bool MainWindow::focusNextPrevChild(bool next) {
    QWidget* const before = focusWidget();
    const bool found = QMainWindow::focusNextPrevChild(next);
    // This fires only when the list held the focus both before and after the move, and it speaks,
    // for example, "Effects: " plus the entry's text, or just "Effects" with no current item.
    if (before == effectList_ && focusWidget() == effectList_) {
        const QListWidgetItem* entry = effectList_->currentItem();
        emit focusStayed(effectList_->accessibleName() +
                         (entry ? QStringLiteral(": ") + entry->text() : QString()));
    }
    return found;
}

bool MainWindow::eventFilter(QObject* watched, QEvent* event) {
    // After the list's own focus news, so the entry is what assistive tools hear last.
    if (watched == effectList_ && event->type() == QEvent::FocusIn)
        QTimer::singleShot(0, this, &MainWindow::focusCurrentEffect);
    if (watched == effectList_ && event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent*>(event)->key();
        if (key == Qt::Key_Up || key == Qt::Key_Down) {
            moveSelection(key == Qt::Key_Up ? -1 : 1);
            // Returning true keeps the list's own arrow handling from moving the row a second
            // time.
            return true;
        }
    }
    return QMainWindow::eventFilter(watched, event);
}

// Closing the editor ends the run: the other windows close with it and the pedal's
// port is let go of. An image being written is never cut off: the editor closes once
// the write has ended.
void MainWindow::closeEvent(QCloseEvent* event) {
    if (!mayClose()) {
        // Ignoring the event leaves the window and everything behind it open.
        event->ignore();
        return;
    }
    QMainWindow::closeEvent(event);
}

bool MainWindow::mayClose() {
    switch (session_.state()) {
        case PedalSession::State::Upgrading:
            // Once a quit is pending, the question is not asked again.
            if (session_.quitPending()) return false;
            if (context_.dialogs.askYesNo(session_text::kCloseDuringWrite) == Dialogs::Answer::Yes)
                session_.quitWhenUpgradeEnds();
            return false;
        case PedalSession::State::BootloaderConnected:
            // A quit requested during the upgrade closes here without asking about the bootloader.
            if (session_.quitPending()) return true;
            return context_.dialogs.askYesNo(session_text::kCloseInBootloader) ==
                   Dialogs::Answer::Yes;
        default:
            // Values the pedal plays but does not keep are asked about first.
            return session_.storedValues().mayLeave();
    }
}
