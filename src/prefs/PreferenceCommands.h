#pragma once

#include <QList>
#include <QObject>
#include <memory>
#include <string>

#include "ui/CommandPlaces.h"

class ControlBinder;
class PedalSession;
class QAction;
class QActionGroup;
class QMenu;
struct EditorContext;

namespace varkunda::protocol {
struct StatusReply;
}

// The Settings menu's preferences: the Look, the pedal's MIDI channel and bypass-state
// storage, and whether driver failures are reported in a box.
class PreferenceCommands : public QObject, public FeatureCommands {
    Q_OBJECT

public:
    PreferenceCommands(EditorContext& context, PedalSession& session, ControlBinder& controls,
                       QObject* parent = nullptr);
    ~PreferenceCommands() override;

    QList<MenuEntry> menuEntries() const override;

    // Start-up: reads "Report USB Errors" into the session, and applies the saved look.
    void loadStartupSettings();

    // What the pedal reports; a value the menus cannot show leaves their marks.
    void showBypassStorage(const varkunda::protocol::StatusReply& reply);
    void showMidiChannel(const varkunda::protocol::StatusReply& reply);

    void chooseLook(int index);
    // The click sends the channel; once sent, its item carries the check mark until a
    // status reply shows what the pedal holds.
    void chooseMidiChannel(QAction* item);
    // "1001" stores the bypass state, "10FF" does not; the pedal reports the latter as 0.
    void chooseBypassStorage(bool store);
    void toggleReportUsbErrors();

private:
    void buildLookMenu();
    void showLookInUse();
    void buildMidiMenu();
    void buildBypassMenu();
    // Logs the message text, then sends it; true when it was sent.
    bool sendPedalMessage(const std::string& hexText);

    EditorContext& context_;
    PedalSession& session_;
    std::unique_ptr<QMenu> lookMenu_;
    std::unique_ptr<QMenu> midiMenu_;
    QMenu* midiChannelMenu_ = nullptr;
    std::unique_ptr<QMenu> bypassMenu_;
    QList<QAction*> lookItems_;
    QList<QAction*> midiChannelItems_;
    QAction* storeBypass_ = nullptr;
    QAction* doNotStoreBypass_ = nullptr;
    QActionGroup* bypassGroup_ = nullptr;
    QAction* reportUsbErrors_ = nullptr;
};
