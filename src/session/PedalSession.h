#pragma once

#include <QObject>
#include <QString>
#include <chrono>
#include <functional>
#include <memory>
#include <span>
#include <string_view>
#include <vector>

#include "core/StatusLine.h"
#include "link/BootloaderClient.h"
#include "link/D2xxAccess.h"
#include "link/DeviceLink.h"
#include "link/EepromTools.h"
#include "link/FirmwareUpgrade.h"
#include "link/Transport.h"
#include "session/ControlStates.h"
#include "session/PedalIdentity.h"
#include "session/StoredValues.h"

class EffectCatalogue;
class QTimer;
struct EditorContext;

namespace varkunda::link {
class D2xx;
class LinkEnvironment;
}  // namespace varkunda::link
namespace varkunda::protocol {
struct StatusReply;
}

// The pedal as the editor holds it: the one device, its link and everything about the
// link that the windows must agree on. The link's life is one state machine; the line
// mode, the poll timer, the exchange in progress and the driver-report switch follow
// from the state and are changed only by its transitions, so every way out of an
// operation (done, failed, unplugged, window closed) leaves them right. Windows are
// views of it: they hear its signals and call its operations, and none of them holds
// another.
class PedalSession : public QObject {
    Q_OBJECT

public:
    enum class State {
        NoDevice,             // no bridge listed
        DeviceFound,          // a bridge listed, not linked
        Linking,              // Link is opening the device
        Linked,               // the pedal's firmware is linked
        BootloaderConnected,  // the pedal's ROM bootloader answered
        Upgrading,            // a firmware image is being written
    };
    // How a status request ended.
    enum class StatusEnd { Failed, FirmwareTooOld, AlgorithmTooOld, Accepted };

    // The pace of the poll that takes in what the pedal sends unasked and notices a
    // pedal that went away.
    static constexpr std::chrono::milliseconds kPollInterval{50};

    PedalSession(EditorContext& context, varkunda::link::D2xx& driver,
                 varkunda::link::LinkEnvironment& environment, EffectCatalogue& catalogue,
                 QObject* parent = nullptr);
    ~PedalSession() override;

    State state() const { return state_; }
    // The device is open: linked to the firmware or to the bootloader.
    bool isLinked() const;
    bool inBootloader() const;
    bool exchangeRunning() const { return exchangeDepth_ > 0; }
    bool polling() const;
    const PedalIdentity& identity() const { return identity_; }
    // The serial numbers found at start-up, one after the other.
    const QString& serialsAtStartup() const { return serialsAtStartup_; }
    // The newest firmware built into the editor, which it requires on the pedal.
    unsigned requiredFirmware() const;

    varkunda::link::D2xxAccess& access() { return *access_; }
    varkunda::link::Transport& transport() { return *transport_; }
    EffectCatalogue& catalogue() { return catalogue_; }
    StatusLine& statusLine() { return statusLine_; }
    // What the pedal keeps in its memory against what it plays.
    StoredValues& storedValues() { return storedValues_; }

    // ---- Finding the pedal ----
    // The bridges listed now; the last one becomes the device Link opens.
    std::vector<varkunda::link::FoundDevice> listDevices();
    // Start-up: the bridges listed, their serial numbers kept for the Info menu, nothing asked.
    void findDevicesAtStartup();
    // A scan offers this device: Link opens it.
    void offerDevice(const varkunda::link::FoundDevice& device);
    // The player did not link the device offered; Link stays offered.
    void declineDevice();
    // A scan is running: the device name is not known until it offers one.
    void beginScan();
    void noDeviceFound();
    // Why no pedal can be reached, as the connection doctor sees it (also in the
    // console); empty when there is no doctor or nothing to say.
    QString diagnoseConnection();
    // A bridge was pulled out: a linked pedal is asked at once, so a lost one goes
    // unlinked; otherwise the device shown is what is still there.
    void recheckDevices();

    // ---- Link ----
    // Opens the device offered last. Armed for the bootloader (the legacy way), this one
    // Link then connects to the bootloader and reads nothing; a failed handshake leaves
    // the line normal and the pedal is read as at any Link. True when the device opened.
    bool link();
    void unlink();
    // The next Link (that one only) connects to the pedal's bootloader instead of
    // reading its state.
    void armBootloaderLink(bool armed);
    bool bootloaderLinkArmed() const { return bootloaderLinkArmed_; }
    // The running firmware is asked into its bootloader, which must answer the handshake.
    varkunda::link::BootloaderResult enterBootloader();

    // ---- Reading the pedal ----
    // Asks the pedal for its state and applies the reply: identity, the two gates, the
    // effect it reports, then statusReceived. One message for one failure.
    StatusEnd requestStatus();

    // Erases one of the pedal's EEPROM chips ("50" the settings, "51" the tuning data)
    // and reads the pedal again, so no window goes on showing what the erase took away.
    varkunda::link::SendResult eraseEeprom(const QString& busAddress);
    // Reads a dump of one EEPROM chip; its bytes go to the console unless `lines` says not.
    varkunda::link::EepromDumpResult readEepromDump(
        const QString& busAddress,
        varkunda::link::DumpLines lines = varkunda::link::DumpLines::Logged);

    // ---- Firmware upgrade ----
    // Writes the image through the connected bootloader. Done: the pedal runs the new
    // firmware and is read again. Failed: the pedal stays in its bootloader, connected,
    // unless it went away.
    // Resume: finishes an interrupted run, keeping the pages already right.
    enum class UpgradeRun { Whole, Resume };
    varkunda::link::BootloaderResult runFirmwareUpgrade(
        std::span<const std::uint8_t> image, unsigned firmwareNumber,
        const varkunda::link::FirmwareUpgradeHooks& hooks, UpgradeRun run = UpgradeRun::Whole);
    // After the run's outcome was shown: a pedal that took its new firmware is read again.
    void endUpgradeRun();
    // The player closed the editor while the image was written: it closes once the
    // run has ended (quitRequested) instead of going on with the pedal.
    void quitWhenUpgradeEnds();
    bool quitPending() const { return quitAfterUpgrade_; }

    // ---- Exchanges and messages ----
    // An exchange with the pedal that waits for its answer, held while it runs: the
    // poll stops and the views take no input; pairs may nest.
    class Exchange {
    public:
        explicit Exchange(PedalSession& session);
        ~Exchange();
        Exchange(const Exchange&) = delete;
        Exchange& operator=(const Exchange&) = delete;

    private:
        PedalSession& session_;
    };
    // Runs `action` now, or once the exchange in progress has ended.
    void whenNoExchange(std::function<void()> action);

    // Driver failures shown in a box too ("Report USB Errors"); read from the preference.
    void setReportsPreference(bool on);
    bool reportsPreference() const { return reportsPreference_; }
    // Switches the boxes of driver failures on or off while held.
    class ReportsSwitch {
    public:
        ReportsSwitch(PedalSession& session, bool on);
        ~ReportsSwitch();
        ReportsSwitch(const ReportsSwitch&) = delete;
        ReportsSwitch& operator=(const ReportsSwitch&) = delete;

    private:
        PedalSession& session_;
        bool before_;
    };

    // Sends one message through the link's one send path. A message that did not leave
    // is noted in the console in words.
    varkunda::link::SendResult send(std::string_view hexText,
                                    varkunda::link::PurgeFirst purge = varkunda::link::PurgeFirst::No);
    // The fixed pauses that let the pedal settle after a message.
    void pause(std::chrono::milliseconds duration);

    // Enters a row of the control-state table, or switches one of its groups.
    void enterControlState(EditorState state);
    void setControlGroup(ControlGroup group, bool enabled);

signals:
    void stateChanged(PedalSession::State state);
    void controlStateEntered(EditorState state);
    void controlGroupSet(ControlGroup group, bool enabled);
    // The identity or its link changed: labels and menus show it afresh.
    void identityChanged();
    // A device was opened; what the views held of an earlier pedal is not this one's.
    void linked();
    // The device was closed (Unlink) or went away; the views forget what it held.
    void unlinked();
    // The pedal went away; `reason` names the call that found out.
    void lost(const QString& reason);
    // A status reply passed both gates. `effectSelected`: the effect it reports is in
    // the list and its image loaded, so its values belong in the effect window.
    void statusReceived(const varkunda::protocol::StatusReply& reply, bool effectSelected);
    // A reply was refused by a gate or did not come: what the effect window shows is not
    // the pedal's.
    void pedalValuesUnavailable();
    void exchangeStarted();
    void exchangeFinished();
    void bootloaderLinkArmedChanged(bool armed);
    // The editor may close now: the run it waited for has ended.
    void quitRequested();

private:
    void setState(State state);
    void applyPolling();
    void poll();
    void setLineMode(varkunda::link::LineMode mode);
    varkunda::link::LinkOpenResult openDevice(bool bootloaderHandshake);
    void showLinkFailure(const varkunda::link::LinkError& error);
    void goUnlinked();
    void deviceLost(const varkunda::link::LinkError& error);
    void reportDriverFailure(const varkunda::link::LinkError& error);
    StatusEnd applyStatusReply(const varkunda::protocol::StatusReply& reply);
    StatusEnd stopForOldFirmware();
    StatusEnd stopForOldAlgorithm(const QString& reason);
    void beginExchange();
    void endExchange();
    void log(const QString& text);
    void showMessage(const QString& text);

    EditorContext& context_;
    EffectCatalogue& catalogue_;
    std::unique_ptr<varkunda::link::D2xxAccess> access_;
    std::unique_ptr<varkunda::link::Transport> transport_;
    QTimer* pollTimer_ = nullptr;
    StatusLine statusLine_;
    StoredValues storedValues_;

    State state_ = State::NoDevice;
    PedalIdentity identity_;
    QString serialsAtStartup_;
    bool bootloaderLinkArmed_ = false;
    QString lostMidUpgrade_;  // the serial number of a pedal lost while its flash was written
    bool quitAfterUpgrade_ = false;
    bool reportsPreference_ = true;
    int exchangeDepth_ = 0;
    std::vector<std::function<void()>> deferred_;
};
