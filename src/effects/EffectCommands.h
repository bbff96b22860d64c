#pragma once

#include <QObject>
#include <functional>
#include <string>

#include "core/StatusLine.h"
#include "ui/CommandPlaces.h"

class ControlBinder;
class EditHistory;
class EffectWindow;
class PedalSession;
class QAction;
class QRect;
struct EditorContext;

// The effect parameters' commands: storing them on the pedal, the control assignments
// and the footswitch mode (the main window's buttons), the Edit menu's undo, redo and
// A/B, and opening the effect window for the effect chosen in the list.
class EffectCommands : public QObject, public FeatureCommands {
    Q_OBJECT

public:
    // `anchor` gives the main window's frame: the effect window opens beside it.
    EffectCommands(EditorContext& context, PedalSession& session, EffectWindow& window,
                   EditHistory& history, ControlBinder& controls, std::function<QRect()> anchor,
                   QObject* parent = nullptr);

    QList<MenuEntry> menuEntries() const override;
    QList<ButtonEntry> buttonEntries() const override;

    // The effect chosen in the list: its image is loaded and the window opened, unless
    // the pedal's algorithm is too old for it.
    void showChosenEffect();
    void openWindow();

    // Each command says whether it was declined, sent or not sent.
    // "Save Parameters": the nine assignable values with the store command (37 bytes).
    SendOutcome saveParameters();
    // "Save the changes on the pedal?" before an action that leaves values the pedal
    // plays but does not keep: Save stores them as Save Parameters does (without its own
    // question), Discard puts back what the pedal keeps (sent as undo sends) and goes
    // on, Cancel stays. True when the action may go on.
    bool askToSaveChanges();
    // "Assign": the five control assignments (16 bytes).
    SendOutcome assign();
    // "Set Footswitch Mode": the short and long press choice (3 bytes), without a question.
    SendOutcome setFootswitchMode();

private:
    // The store message of the window's values, logged as it is built.
    std::string storeMessage();
    // Sends it without a question.
    SendOutcome storeParameters(const std::string& text);
    void putBackStoredValues();
    void log(const QString& text);

    EditorContext& context_;
    PedalSession& session_;
    EffectWindow& window_;
    EditHistory& history_;
    std::function<QRect()> anchor_;
    QAction* saveParameters_ = nullptr;
    QAction* assign_ = nullptr;
    QAction* setFootswitchMode_ = nullptr;
    QAction* editSeparator_ = nullptr;
};
