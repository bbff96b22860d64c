#pragma once

#include <QObject>

#include "ui/CommandPlaces.h"

class ControlBinder;
class PedalSession;
class QAction;
struct EditorContext;

// Finding, linking and reading the pedal: Connection > Scan, Link and Unlink, the main
// window's Request, the Info menu's serial number, and bridges that come and go.
class ConnectionCommands : public QObject, public FeatureCommands {
    Q_OBJECT

public:
    ConnectionCommands(EditorContext& context, PedalSession& session, ControlBinder& controls,
                       QObject* parent = nullptr);

    QList<MenuEntry> menuEntries() const override;
    QList<ButtonEntry> buttonEntries() const override;

    QAction* linkAction() const { return link_; }

    // Lists the bridges and offers to link each one in turn.
    void scan();
    // A bridge was plugged in: with no pedal linked each device is offered as Scan
    // offers it; while linked, scanning or busy nothing happens.
    void devicesArrived();
    // A bridge was pulled out: a linked pedal is asked at once.
    void devicesRemoved();

private:
    // What Scan does; a scan on a device's arrival shows no message when it finds none.
    enum class ScanCause { Menu, Arrival };
    void runScan(ScanCause cause);
    void showSerialNumbers();

    EditorContext& context_;
    PedalSession& session_;
    // A scan is asking its questions; an arrival meanwhile starts no second one.
    bool scanRunning_ = false;
    QAction* scan_ = nullptr;
    QAction* link_ = nullptr;
    QAction* unlink_ = nullptr;
    QAction* request_ = nullptr;
    QAction* serialNumber_ = nullptr;
};
