#include "session/PedalSession.h"

#include <QTimer>
#include <utility>

#include "core/ConsoleLog.h"
#include "core/EditorContext.h"
#include "core/EffectCatalogue.h"
#include "core/FirmwareNumbers.h"
#include "frontend/LinkErrorText.h"
#include "link/BootloaderEntry.h"
#include "link/LinkEnvironment.h"
#include "link/StatusRequest.h"
#include "platform/Dialogs.h"
#include "protocol/StatusReply.h"
#include "session/SessionTexts.h"

namespace vlink = varkunda::link;

namespace {
QString Text(const std::string& eightBit) { return QString::fromLatin1(eightBit); }
}  // namespace

PedalSession::PedalSession(EditorContext& context, vlink::D2xx& driver,
                           vlink::LinkEnvironment& environment, EffectCatalogue& catalogue,
                           QObject* parent)
    : QObject(parent), context_(context), catalogue_(catalogue) {
    access_ = std::make_unique<vlink::D2xxAccess>(driver);
    access_->SetLineParameters(vlink::LineMode::NormalLine);
    access_->setErrorReporter([this](const vlink::LinkError& error) { reportDriverFailure(error); });
    access_->setDeviceLostHandler([this](const vlink::LinkError& error) { deviceLost(error); });
    vlink::LinkLog log;
    log.print = [this](const std::string& line) { context_.console.print(Text(line)); };
    log.appendDirect = [this](const std::string& line) {
        context_.console.appendDirect(Text(line));
    };
    transport_ = std::make_unique<vlink::Transport>(*access_, environment, std::move(log));
    pollTimer_ = new QTimer(this);
    pollTimer_->setInterval(kPollInterval);
    connect(pollTimer_, &QTimer::timeout, this, &PedalSession::poll);
    connect(&storedValues_, &StoredValues::changed, this,
            [this] { statusLine_.showUnsaved(storedValues_.unsaved()); });
}

// A device still open when the editor ends is closed, so no port stays held.
PedalSession::~PedalSession() {
    if (isLinked()) access_->CloseDevice();
}

bool PedalSession::isLinked() const {
    return state_ == State::Linked || inBootloader();
}

bool PedalSession::inBootloader() const {
    return state_ == State::BootloaderConnected || state_ == State::Upgrading;
}

bool PedalSession::polling() const { return pollTimer_->isActive(); }

unsigned PedalSession::requiredFirmware() const { return kFirmwareNumbers.back(); }

// ---- State ----

void PedalSession::setState(State state) {
    if (state == state_) return;
    state_ = state;
    // A pedal back from its bootloader starts from what it keeps.
    if (inBootloader()) storedValues_.forget();
    applyPolling();
    emit stateChanged(state_);
}

// The poll runs whenever a device is open and nothing else waits for its answer: it
// takes in what the firmware sends unasked, and it is how a pedal that went away is
// noticed in every state.
void PedalSession::applyPolling() {
    const bool wanted = isLinked() && !exchangeRunning();
    if (wanted && !pollTimer_->isActive()) pollTimer_->start();
    if (!wanted) pollTimer_->stop();
}

// A bootloader sends nothing unasked, and a byte taken from it would be an answer lost:
// there the poll only asks how much is queued.
void PedalSession::poll() {
    if (!inBootloader()) {
        transport_->PollDeviceInput();
        return;
    }
    const ReportsSwitch quiet(*this, false);
    access_->GetDeviceQueueStatus();
}

void PedalSession::setLineMode(vlink::LineMode mode) {
    access_->SetLineParameters(mode);
    if (isLinked() || state_ == State::Linking) access_->SetDeviceDataCharacteristics();
}

void PedalSession::enterControlState(EditorState state) {
    emit controlStateEntered(state);
}

void PedalSession::setControlGroup(ControlGroup group, bool enabled) {
    emit controlGroupSet(group, enabled);
}

// ---- Finding the pedal ----

std::vector<vlink::FoundDevice> PedalSession::listDevices() {
    return vlink::ListDevices(*access_);
}

// A list call that failed leaves its text empty, never the text of another device.
void PedalSession::findDevicesAtStartup() {
    const auto devices = listDevices();
    for (const auto& found : devices) {
        serialsAtStartup_ += Text(found.serial);
        identity_.serial = Text(found.serial);
        identity_.description = Text(found.description);
    }
    setState(devices.empty() ? State::NoDevice : State::DeviceFound);
    // A bridge without a description is offered for Link only by a scan, as none is.
    const bool linkable = !devices.empty() && !identity_.description.isEmpty();
    enterControlState(linkable ? EditorState::Unlinked : EditorState::NoDevice);
    emit identityChanged();
}

void PedalSession::beginScan() {
    identity_.description.clear();
    emit identityChanged();
}

void PedalSession::offerDevice(const vlink::FoundDevice& device) {
    identity_.serial = Text(device.serial);
    identity_.description = Text(device.description);
    if (!isLinked()) setState(State::DeviceFound);
    emit identityChanged();
}

void PedalSession::declineDevice() { enterControlState(EditorState::DeviceFound); }

void PedalSession::noDeviceFound() {
    identity_.description.clear();
    if (!isLinked()) setState(State::NoDevice);
    enterControlState(EditorState::NoDevice);
    emit identityChanged();
}

void PedalSession::recheckDevices() {
    if (isLinked()) {
        poll();
        return;
    }
    const auto devices = listDevices();
    if (devices.empty()) {
        noDeviceFound();
        return;
    }
    offerDevice(devices.back());
}

// ---- Link ----

// Linking a second device (a Yes to each of the scan's offers) lets go of the first
// once the second is open, so no device is left open behind the editor's back.
bool PedalSession::link() {
    const State before = state_;
    const bool relink = isLinked();
    const vlink::FtHandle previous = access_->DeviceHandle;
    const bool toBootloader = bootloaderLinkArmed_ || (!lostMidUpgrade_.isEmpty() &&
                                                       lostMidUpgrade_ == identity_.serial);
    lostMidUpgrade_.clear();
    setState(State::Linking);
    // Every open starts on the pedal's normal line, whatever an earlier bootloader left.
    access_->SetLineParameters(vlink::LineMode::NormalLine);
    const vlink::LinkOpenResult opened = openDevice(toBootloader);
    if (!opened.opened()) {
        log(QStringLiteral("Link failed: the device could not be opened"));
        setState(before);
        return false;
    }
    if (relink && previous != access_->DeviceHandle) access_->driver().close(previous);
    identity_.forgetReply();
    storedValues_.forget();
    setState(State::Linked);
    enterControlState(EditorState::Linked);
    emit linked();
    emit identityChanged();
    // The legacy way is for this one Link; every later one reads the pedal.
    if (toBootloader) armBootloaderLink(false);
    if (toBootloader && opened.bootloaderConnected()) {
        setState(State::BootloaderConnected);
        enterControlState(EditorState::BootloaderConnected);
        return true;
    }
    // A pedal that is not in its bootloader is linked as at any Link.
    if (toBootloader) setLineMode(vlink::LineMode::NormalLine);
    requestStatus();
    return true;
}

// The handshake waits for the bootloader's answer: an exchange, whose driver failures (a
// port that cannot carry the bootloader's parity) go to the console, and whose outcome
// is the one message.
vlink::LinkOpenResult PedalSession::openDevice(bool bootloaderHandshake) {
    auto result =
        vlink::OpenDeviceLink(*transport_, identity_.serial.toLatin1().toStdString(), false);
    if (!result.opened()) showLinkFailure(*result.error);
    if (result.opened() && bootloaderHandshake) {
        const Exchange handshake(*this);
        result.bootloaderAnswer = vlink::BootloaderHandshake(*transport_);
    }
    // A pedal tried for its bootloader only because it was cut off mid-write, and now
    // running its firmware, is linked as any pedal without a word about the bootloader.
    if (bootloaderHandshake && (bootloaderLinkArmed_ || result.bootloaderConnected()))
        showMessage(result.bootloaderConnected() ? session_text::kBootloaderLinked
                                                 : session_text::kBootloaderFailed);
    return result;
}

// The failed call itself has been reported by the access layer (a denied port even with
// reports off); a line opened but left unset was closed again, which only this says.
void PedalSession::showLinkFailure(const vlink::LinkError& error) {
    const QString text = LinkErrorText(error);
    log(text);
    if (error.kind == vlink::LinkErrorKind::LineSettingsFailed)
        showMessage(text);
    else
        diagnoseConnection();
}

QString PedalSession::diagnoseConnection() {
    if (!context_.diagnoseConnection) return {};
    const QString why = context_.diagnoseConnection();
    if (!why.isEmpty()) log(QStringLiteral("Connection doctor: ") + why);
    return why;
}

void PedalSession::unlink() {
    if (access_->CloseDevice() != vlink::ft::OK) return;
    goUnlinked();
}

// Nothing of the pedal that was linked stays shown as if it were current.
void PedalSession::goUnlinked() {
    identity_.forgetReply();
    storedValues_.forget();
    statusLine_.clear();
    setState(State::DeviceFound);
    enterControlState(EditorState::Unlinked);
    emit unlinked();
    emit identityChanged();
}

// The driver's status on a device that is gone tells nothing new, so the handle is
// closed without a report. A pedal lost inside an exchange is let go of once the
// exchange has ended, so the link layer never works on a handle closed under it, and
// the one message about it comes then too: the exchange that found out says nothing more.
void PedalSession::deviceLost(const vlink::LinkError& error) {
    if (!isLinked()) return;
    const bool inBootloaderBefore = inBootloader();
    // A pedal cut off while its flash was written starts in its bootloader again: the
    // next Link of that pedal (of that one only) goes straight to it.
    if (state_ == State::Upgrading) lostMidUpgrade_ = identity_.serial;
    const QString reason = LinkErrorText(error);
    log(QStringLiteral("The Varkunda TZ5 was disconnected: ") + reason);
    const vlink::FtHandle lostHandle = access_->DeviceHandle;
    goUnlinked();
    emit lost(reason);
    const QString message = inBootloaderBefore ? session_text::kDeviceLostInBootloader
                                               : session_text::kDeviceLost;
    whenNoExchange([this, lostHandle, message] {
        access_->driver().close(lostHandle);
        showMessage(message);
    });
}

void PedalSession::armBootloaderLink(bool armed) {
    if (armed == bootloaderLinkArmed_) return;
    bootloaderLinkArmed_ = armed;
    emit bootloaderLinkArmedChanged(armed);
}

vlink::BootloaderResult PedalSession::enterBootloader() {
    // A bootloader already connected takes no message of the firmware's.
    if (inBootloader()) return std::nullopt;
    vlink::BootloaderResult result;
    {
        const Exchange exchange(*this);
        vlink::BootloaderClient client(*transport_);
        result = vlink::EnterBootloader(client, *transport_);
    }
    if (!isLinked()) return result;
    if (result) {
        // The firmware may still be running: the pedal keeps its normal line.
        setLineMode(vlink::LineMode::NormalLine);
        return result;
    }
    setState(State::BootloaderConnected);
    enterControlState(EditorState::BootloaderConnected);
    return result;
}

// ---- Reading the pedal ----

PedalSession::StatusEnd PedalSession::requestStatus() {
    const bool linkedBefore = isLinked();
    vlink::StatusOutcome outcome;
    {
        const Exchange exchange(*this);
        outcome = vlink::RequestStatus(*transport_);
    }
    // A pedal lost meanwhile has had its one message; nothing of a reply is shown.
    if (linkedBefore && !isLinked()) {
        log(outcome.ok() ? session_text::kReplyFromLostPedal : LinkErrorText(*outcome.error));
        return StatusEnd::Failed;
    }
    if (!outcome.ok()) {
        const QString message = LinkErrorText(*outcome.error);
        log(message);
        showMessage(message);
        return StatusEnd::Failed;
    }
    return applyStatusReply(*outcome.reply);
}

PedalSession::StatusEnd PedalSession::applyStatusReply(
    const varkunda::protocol::StatusReply& reply) {
    identity_.firmwareText = Text(reply.FirmwareVersionText());
    identity_.algorithmText = Text(reply.AlgorithmVersionText());
    identity_.effectNumberText = Text(reply.EffectNumberText());
    log(QStringLiteral("Firmware Version: ") + identity_.firmwareText);
    log(QStringLiteral("Algorithm version: ") + identity_.algorithmText);
    log(QStringLiteral("Current device firmware: ") + identity_.firmwareText);
    log(QStringLiteral("Most recent firmware: ") + QString::number(requiredFirmware()));
    log(QStringLiteral("Effect Number: ") + identity_.effectNumberText);
    emit identityChanged();

    if (identity_.firmware() < requiredFirmware()) return stopForOldFirmware();
    enterControlState(EditorState::Linked);
    const auto algorithm =
        varkunda::protocol::ParseDecimalDigits(identity_.algorithmText.toStdString());
    if (!algorithm)
        return stopForOldAlgorithm(session_text::UnreadableAlgorithmVersion(identity_.algorithmText));
    if (*algorithm < catalogue_.requiredAlgorithm()) return stopForOldAlgorithm(QString());

    // An effect number that names no entry, or one whose image cannot be loaded, selects
    // nothing: the pedal's effect-independent settings are still shown, but no effect
    // window is set from values of an effect the editor does not know.
    const bool selected =
        catalogue_.selectReported(identity_.effectNumberText) && catalogue_.loadSelected();
    if (!selected) emit pedalValuesUnavailable();
    if (selected) storedValues_.pedalReported(reply.parameters);
    emit statusReceived(reply, selected);
    enterControlState(EditorState::Linked);
    return StatusEnd::Accepted;
}

PedalSession::StatusEnd PedalSession::stopForOldFirmware() {
    emit pedalValuesUnavailable();
    showMessage(session_text::FirmwareUpgradeRequired(requiredFirmware()));
    showMessage(session_text::kLegacyUpgradeSteps);
    enterControlState(EditorState::FirmwareTooOld);
    return StatusEnd::FirmwareTooOld;
}

// The effect the pedal reports is selected and loaded, so the new algorithm can be
// uploaded at once.
PedalSession::StatusEnd PedalSession::stopForOldAlgorithm(const QString& reason) {
    emit pedalValuesUnavailable();
    const QString request = session_text::AlgorithmUploadRequest(catalogue_.requiredAlgorithm());
    showMessage(reason.isEmpty() ? request : reason + QStringLiteral("\r\n") + request);
    if (catalogue_.selectReported(identity_.effectNumberText)) catalogue_.loadSelected();
    enterControlState(EditorState::AlgorithmTooOld);
    return StatusEnd::AlgorithmTooOld;
}

vlink::SendResult PedalSession::eraseEeprom(const QString& busAddress) {
    vlink::SendResult sent;
    {
        const Exchange exchange(*this);
        sent = vlink::EraseEeprom(*transport_, busAddress.toStdString());
    }
    // Erased settings are the pedal's new memory, which the reply then tells.
    if (sent.ok() && busAddress == QStringLiteral("50")) storedValues_.memoryChanged();
    if (sent.ok() && state_ == State::Linked) requestStatus();
    return sent;
}

vlink::EepromDumpResult PedalSession::readEepromDump(const QString& busAddress,
                                                     vlink::DumpLines lines) {
    const Exchange exchange(*this);
    return vlink::ReadEepromDump(*transport_, busAddress.toStdString(), lines);
}

// ---- Firmware upgrade ----

// The run's own result says what failed, so no driver call of it opens a box.
vlink::BootloaderResult PedalSession::runFirmwareUpgrade(std::span<const std::uint8_t> image,
                                                        unsigned firmwareNumber,
                                                        const vlink::FirmwareUpgradeHooks& hooks,
                                                        UpgradeRun run) {
    if (state_ != State::BootloaderConnected)
        return vlink::BootloaderError{.failure = vlink::BootloaderFailure::LinkFailed,
                                     .step = vlink::BootloaderStep::Sync};
    setState(State::Upgrading);
    vlink::BootloaderResult result;
    {
        const Exchange exchange(*this);
        const ReportsSwitch quiet(*this, false);
        result = run == UpgradeRun::Resume
                     ? vlink::ResumeFirmwareUpgrade(*transport_, image, firmwareNumber, hooks)
                     : vlink::RunFirmwareUpgrade(*transport_, image, firmwareNumber, hooks);
    }
    if (!isLinked()) return result;
    if (result) {
        setState(State::BootloaderConnected);
        return result;
    }
    // The run has put the line back to the firmware's settings.
    setState(State::Linked);
    armBootloaderLink(false);
    return result;
}

// An editor asked to close during the run closes now, without reading the new firmware.
void PedalSession::endUpgradeRun() {
    if (quitAfterUpgrade_) {
        emit quitRequested();
        return;
    }
    if (state_ != State::Linked) return;
    requestStatus();
    enterControlState(EditorState::UpgradeFinished);
}

void PedalSession::quitWhenUpgradeEnds() { quitAfterUpgrade_ = true; }

// ---- Exchanges and messages ----

PedalSession::Exchange::Exchange(PedalSession& session) : session_(session) {
    session_.beginExchange();
}

PedalSession::Exchange::~Exchange() { session_.endExchange(); }

void PedalSession::beginExchange() {
    if (exchangeDepth_++ > 0) return;
    applyPolling();
    emit exchangeStarted();
}

void PedalSession::endExchange() {
    if (exchangeDepth_ == 0 || --exchangeDepth_ > 0) return;
    applyPolling();
    emit exchangeFinished();
    const std::vector<std::function<void()>> due = std::exchange(deferred_, {});
    for (const auto& action : due) action();
}

void PedalSession::whenNoExchange(std::function<void()> action) {
    if (exchangeRunning())
        deferred_.push_back(std::move(action));
    else
        action();
}

void PedalSession::setReportsPreference(bool on) {
    reportsPreference_ = on;
    access_->ErrorReportsOn = on;
}

PedalSession::ReportsSwitch::ReportsSwitch(PedalSession& session, bool on)
    : session_(session), before_(session.access_->ErrorReportsOn) {
    session_.access_->ErrorReportsOn = on;
}

PedalSession::ReportsSwitch::~ReportsSwitch() { session_.access_->ErrorReportsOn = before_; }

// A failed driver call goes to the console; it has a box of its own only where no
// operation will word the failure: an exchange says once what went wrong, in the
// player's words.
void PedalSession::reportDriverFailure(const vlink::LinkError& error) {
    const QString text = LinkErrorText(error);
    log(text);
    if (!exchangeRunning()) showMessage(text);
}

vlink::SendResult PedalSession::send(std::string_view hexText, vlink::PurgeFirst purge) {
    vlink::SendResult sent = transport_->Send(hexText, purge);
    if (!sent.ok())
        log(LinkErrorText(*sent.error));
    else
        storedValues_.storeSent(hexText);
    return sent;
}

void PedalSession::pause(std::chrono::milliseconds duration) {
    transport_->environment().sleep(duration);
}

void PedalSession::log(const QString& text) { context_.console.print(text); }

void PedalSession::showMessage(const QString& text) { context_.dialogs.showMessage(text); }
