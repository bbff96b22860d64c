/*
 * Owns one command's connection to the pedal. It uses an injected device, or else picks a backend
 * from --device and an environment variable, then wraps the driver in the access layer and the
 * transport. Create only builds the session; Open, or CreateLinked which does both, must succeed
 * before Send or RequestStatus is used. Each failure becomes one message through the command
 * context, and Failure turns a lost device into the no-device status whatever the caller asked
 * for. The destructor closes the device only if Open succeeded, and pauses first when a send was
 * attempted.
 */
#include "cli/PedalSession.h"

#include <QProcessEnvironment>

#include "cli/DeviceErrorText.h"
#include "link/QtLinkEnvironment.h"
#include "link/StatusRequest.h"
#include "link/backends/BackendChoice.h"
#include "link/backends/BackendFactory.h"

namespace varkunda::cli {

namespace {

// How long the destructor waits before closing when a send was attempted.
constexpr std::chrono::milliseconds kSettleBeforeClose{100};

// Returns the injected environment when the context has one. Otherwise it makes a Qt environment
// and stores it in `owned`, the session's own member, so the reference the transport keeps stays
// valid.
link::LinkEnvironment& EnvironmentOf(CommandContext& context,
                                     std::unique_ptr<link::LinkEnvironment>& owned) {
    if (context.injection.environment) return *context.injection.environment;
    owned = std::make_unique<link::QtLinkEnvironment>();
    return *owned;
}

// A device choice that could not be understood is a usage error; any other failure to make a
// backend means no device.
int ChoiceFailureStatus(const link::LinkError& error) {
    const bool unreadable = error.kind == link::LinkErrorKind::UnknownDeviceChoice ||
                            error.kind == link::LinkErrorKind::BadDeviceChoiceDetail ||
                            error.kind == link::LinkErrorKind::DeviceChoiceMissing;
    return unreadable ? exitstatus::kUsage : exitstatus::kNoDevice;
}

}  // namespace

// ownedEnvironment_ is declared before transport_, so it is already constructed when EnvironmentOf
// assigns to it during transport_'s initialisation.
PedalSession::PedalSession(CommandContext& context, std::unique_ptr<link::D2xx> owned,
                           link::D2xx& driver, link::LinkLog log)
    : context_(context),
      ownedDevice_(std::move(owned)),
      access_(driver),
      transport_(access_, EnvironmentOf(context, ownedEnvironment_), std::move(log)) {
    // Failures are told once, as the command's own message, never on the way.
    access_.setErrorReporter([](const link::LinkError&) {});
    // A lost device is not reported here either; Failure reads the loss back later through
    // DeviceLoss.
    access_.setDeviceLostHandler([](const link::LinkError&) {});
    access_.SetLineParameters(link::LineMode::NormalLine);
}

std::unique_ptr<PedalSession> PedalSession::CreateLinked(CommandContext& context, int& status,
                                                         link::LinkLog log) {
    auto session = Create(context, status, std::move(log));
    if (!session) return nullptr;
    // Open returns a status only on failure. The session is then dropped, and its destructor does
    // nothing because open_ is still false.
    if (auto failed = session->Open()) {
        status = *failed;
        return nullptr;
    }
    return session;
}

std::unique_ptr<PedalSession> PedalSession::Create(CommandContext& context, int& status,
                                                   link::LinkLog log) {
    // An injected device is used as is and not owned, since the owner is nullptr. No backend
    // choice is parsed, so namedPort_ stays empty and Open always looks the device up by serial.
    if (context.injection.device) {
        return std::unique_ptr<PedalSession>(
            new PedalSession(context, nullptr, *context.injection.device, std::move(log)));
    }
    // The parser takes a full argument list, so the program name leads, followed by --device only
    // when one was given. The environment variable's value is passed alongside.
    QStringList choiceArguments{context.program};
    if (context.deviceChoice)
        choiceArguments << QStringLiteral("--device") << *context.deviceChoice;
    const link::BackendChoice choice = link::ParseBackendChoice(
        choiceArguments,
        QProcessEnvironment::systemEnvironment().value(link::kDeviceEnvironmentVariable));
    link::CreatedBackend backend = link::CreateBackend(choice);
    if (!backend.device) {
        // The backend's own error comes first, then the choice's, and a default LinkError when
        // neither has one.
        const link::LinkError error =
            backend.error.value_or(choice.error.value_or(link::LinkError{}));
        status = context.Fail(ChoiceFailureStatus(error), DeviceErrorText(error, {}));
        return nullptr;
    }
    // The reference is taken before the move below; it stays valid because the session keeps the
    // moved pointer in ownedDevice_.
    link::D2xx& driver = *backend.device;
    auto session = std::unique_ptr<PedalSession>(
        new PedalSession(context, std::move(backend.device), driver, std::move(log)));
    // Only the serial backend names a port, and that lets Open skip listing devices.
    if (choice.kind == link::BackendKind::Serial) session->namedPort_ = choice.serialPort;
    return session;
}

// The pedal is given the time it takes for a setting before the line closes under it.
PedalSession::~PedalSession() {
    // A session that never opened has nothing to close.
    if (!open_) return;
    if (sent_) transport_.environment().sleep(kSettleBeforeClose);
    access_.CloseDevice();
}

std::vector<link::FoundDevice> PedalSession::List() { return link::ListDevices(access_); }

std::optional<int> PedalSession::Open() {
    if (context_.serial.isEmpty() && !namedPort_.empty()) {
        // The port the player named is the pedal's: no need to ask the system for its
        // list (slow on some systems), nor to refuse because other bridges are attached.
        serial_ = namedPort_;
        return OpenLink();
    }
    const auto devices = List();
    if (devices.empty()) return context_.Fail(exitstatus::kNoDevice, NoPedalFoundText());
    if (context_.serial.isEmpty()) {
        // With no --serial, exactly one attached bridge is needed. For example, two attached
        // bridges give "2 USB bridges are attached" and a usage error.
        if (devices.size() > 1)
            return context_.Fail(
                exitstatus::kUsage,
                QStringLiteral("%1 USB bridges are attached: choose one with --serial "
                               "(see the list command).")
                    .arg(devices.size()));
        serial_ = devices.front().serial;
    } else {
        // The --serial value must equal a listed bridge's serial exactly, compared as std::string.
        serial_ = context_.serial.toStdString();
        const bool attached = std::any_of(devices.begin(), devices.end(), [&](const auto& found) {
            return found.serial == serial_;
        });
        if (!attached)
            return context_.Fail(exitstatus::kNoDevice,
                                 QStringLiteral("No USB bridge with serial number %1 is attached "
                                                "(see the list command).")
                                     .arg(context_.serial));
    }
    return OpenLink();
}

std::optional<int> PedalSession::OpenLink() {
    const link::LinkOpenResult result = link::OpenDeviceLink(transport_, serial_, false);
    if (!result.opened()) return context_.Fail(exitstatus::kNoDevice, ErrorText(*result.error));
    // open_ is set only after success, so the destructor closes only a device that really opened.
    open_ = true;
    return std::nullopt;
}

std::optional<int> PedalSession::Send(std::string_view hexText, link::PurgeFirst purge) {
    const link::SendResult sent = transport_.Send(hexText, purge);
    // This is set even when the send fails, so the destructor waits after any attempt.
    sent_ = true;
    if (sent.ok()) return std::nullopt;
    return Failure(exitstatus::kNoAnswer, *sent.error);
}

std::optional<protocol::StatusReply> PedalSession::RequestStatus(int& status) {
    const link::StatusOutcome outcome = link::RequestStatus(transport_);
    if (outcome.ok()) return outcome.reply;
    status = Failure(exitstatus::kNoAnswer, *outcome.error);
    return std::nullopt;
}

int PedalSession::Failure(int statusWhileLinked, const link::LinkError& error,
                          const QString& more) {
    // A recorded loss takes precedence over the error in hand: its text is shown, and the status
    // becomes kNoDevice whatever statusWhileLinked was.
    const auto& loss = access_.DeviceLoss();
    const QString text = ErrorText(loss ? *loss : error);
    return context_.Fail(loss ? exitstatus::kNoDevice : statusWhileLinked,
                         more.isEmpty() ? text : text + QLatin1Char(' ') + more);
}

QString PedalSession::ErrorText(const link::LinkError& error) const {
    // The serial chosen in Open lets the text name the pedal; it is empty before Open has chosen
    // one.
    return DeviceErrorText(error, QString::fromStdString(serial_));
}

}  // namespace varkunda::cli
