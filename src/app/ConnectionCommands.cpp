/*
 * Joins the connection actions to the pedal session and runs the device scan. The constructor
 * creates the actions, sends their triggers to the session, binds four of them to controls, and
 * refreshes the serial-number entry whenever the session signals a new identity. runScan logs how
 * many devices were listed, then either reports that none was found or asks about each device in
 * turn and links or declines it. Plug-in and pull-out notices are dropped while scanRunning_ is
 * set or the session is exchanging, and runScan keeps that flag set only for its own run.
 */
#include "app/ConnectionCommands.h"

#include <QAction>
#include <QApplication>
#include <QScopedValueRollback>

#include "core/ConsoleLog.h"
#include "core/EditorContext.h"
#include "platform/Dialogs.h"
#include "session/PedalSession.h"
#include "session/SessionTexts.h"
#include "ui/ControlBinder.h"

namespace {
// Each byte of the device's 8-bit string becomes one character, since Latin-1 maps every byte
// value to a character.
QString Text(const std::string& eightBit) { return QString::fromLatin1(eightBit); }
const QString kSerialCaption = QStringLiteral("Device Serial: ");
}  // namespace

ConnectionCommands::ConnectionCommands(EditorContext& context, PedalSession& session,
                                       ControlBinder& controls, QObject* parent)
    : QObject(parent), context_(context), session_(session) {
    scan_ = new QAction(QStringLiteral("Scan"), this);
    link_ = new QAction(QStringLiteral("Link"), this);
    unlink_ = new QAction(QStringLiteral("Unlink"), this);
    request_ = new QAction(QStringLiteral("Request"), this);
    serialNumber_ = new QAction(kSerialCaption, this);
    // The serial-number entry only shows text in the Info menu; it is never triggered and nothing
    // is connected to it.
    serialNumber_->setEnabled(false);
    connect(scan_, &QAction::triggered, this, &ConnectionCommands::scan);
    connect(link_, &QAction::triggered, &session_, [this] { session_.link(); });
    // Values the pedal plays but does not keep are asked about first.
    connect(unlink_, &QAction::triggered, &session_, [this] {
        if (session_.storedValues().mayLeave()) session_.unlink();
    });
    connect(request_, &QAction::triggered, &session_, [this] { session_.requestStatus(); });
    connect(&session_, &PedalSession::identityChanged, this,
            &ConnectionCommands::showSerialNumbers);

    controls.bind(Control::Scan, scan_);
    controls.bind(Control::Link, link_);
    controls.bind(Control::Unlink, unlink_);
    controls.bind(Control::Request, request_);
}

QList<MenuEntry> ConnectionCommands::menuEntries() const {
    return {{MenuName::Connection, 10, scan_},
            {MenuName::Connection, 20, link_},
            {MenuName::Connection, 30, unlink_},
            {MenuName::Info, 60, serialNumber_}};
}

QList<ButtonEntry> ConnectionCommands::buttonEntries() const {
    return {{MainButton::Request, request_}};
}

// The serial numbers found at start-up; a scan does not change them.
void ConnectionCommands::showSerialNumbers() {
    serialNumber_->setText(kSerialCaption + session_.serialsAtStartup());
}

void ConnectionCommands::scan() { runScan(ScanCause::Menu); }

void ConnectionCommands::runScan(ScanCause cause) {
    // The rollback restores the previous value on every way out, including the early return when
    // no device is found, so the arrival and removal handlers back off only while this scan runs.
    const QScopedValueRollback<bool> scanning(scanRunning_, true);
    session_.beginScan();
    const auto devices = session_.listDevices();
    context_.console.print(QStringLiteral("FT device count: ") + QString::number(devices.size()));
    if (devices.empty()) {
        // Example: an empty diagnosis gives just kNoDeviceFound, and a non-empty one gives
        // kNoDeviceFound, a CRLF break and the diagnosis; a scan started by an arrival shows
        // neither.
        const QString why = session_.diagnoseConnection();
        if (cause == ScanCause::Menu)
            context_.dialogs.showMessage(why.isEmpty() ? session_text::kNoDeviceFound
                                                       : session_text::kNoDeviceFound +
                                                             QStringLiteral("\r\n") + why);
        // The session hears of the empty result whatever the cause; only the message depends on
        // it.
        session_.noDeviceFound();
        return;
    }
    for (const auto& found : devices) {
        context_.console.print(QStringLiteral("FT_Device_String: ") + Text(found.serial));
        session_.offerDevice(found);
        // One question per listed device, asked after offerDevice; the answer picks link or
        // declineDevice for that device alone.
        const auto answer = context_.dialogs.askYesNo(Text(found.description) +
                                                      QStringLiteral(" found, link the device now?"));
        if (answer == Dialogs::Answer::Yes)
            session_.link();
        else
            session_.declineDevice();
    }
}

// An arrival while a scan asks, an exchange runs or another window waits for an answer
// is left alone: Scan finds the device later.
void ConnectionCommands::devicesArrived() {
    if (session_.isLinked() || scanRunning_ || session_.exchangeRunning() ||
        QApplication::activeModalWidget())
        return;
    runScan(ScanCause::Arrival);
}

void ConnectionCommands::devicesRemoved() {
    // Unlike an arrival, a removal is acted on whether or not a pedal is linked.
    if (scanRunning_ || session_.exchangeRunning()) return;
    session_.recheckDevices();
}
