/*
 * Chooses at build time one way to keep the computer awake behind the SleepInhibitor interface:
 * the thread execution state on Windows, a login1 inhibitor lock over the system D-Bus where Qt
 * D-Bus is built in, and otherwise an inhibitor that always refuses. SleepInhibition ties one hold
 * to a scope. Its constructor asks once and keeps the answer and the reason, and its destructor
 * releases only what was held.
 */
#include "platform/SleepInhibitor.h"

#if defined(Q_OS_WIN)
#include <windows.h>
#elif defined(VARKUNDA_HAVE_QTDBUS)
#include <QDBusConnection>
#include <QDBusInterface>
#include <QDBusReply>
#include <QDBusUnixFileDescriptor>
#endif

namespace {

#if defined(Q_OS_WIN)

class ExecutionStateInhibitor : public SleepInhibitor {
  public:
    bool hold(const QString&, QString& why) override {
        // ES_CONTINUOUS keeps the requirement until it is changed. release sets ES_CONTINUOUS
        // alone, which clears the system-required flag. The state belongs to the calling thread.
        held_ = SetThreadExecutionState(ES_CONTINUOUS | ES_SYSTEM_REQUIRED) != 0;
        if (!held_) why = QStringLiteral("SetThreadExecutionState failed");
        return held_;
    }
    void release() override {
        if (held_) SetThreadExecutionState(ES_CONTINUOUS);
        held_ = false;
    }

  private:
    bool held_ = false;
};

#elif defined(VARKUNDA_HAVE_QTDBUS)

// org.freedesktop.login1.Manager.Inhibit: held while the returned descriptor is open.
class LoginManagerInhibitor : public SleepInhibitor {
  public:
    bool hold(const QString& reason, QString& why) override {
        QDBusConnection bus = QDBusConnection::systemBus();
        if (!bus.isConnected()) {
            why = QStringLiteral("no system bus: %1").arg(bus.lastError().message());
            return false;
        }
        QDBusInterface manager(QStringLiteral("org.freedesktop.login1"),
                               QStringLiteral("/org/freedesktop/login1"),
                               QStringLiteral("org.freedesktop.login1.Manager"), bus);
        // Bounds the wait, so a login manager that does not answer holds up the upgrade for at
        // most two seconds.
        manager.setTimeout(kAnswerTimeoutMs);
        const QDBusReply<QDBusUnixFileDescriptor> reply =
            manager.call(QStringLiteral("Inhibit"), QStringLiteral("sleep:idle"),
                         QStringLiteral("Varkunda Editor"), reason, QStringLiteral("block"));
        if (!reply.isValid()) {
            why = reply.error().message();
            return false;
        }
        descriptor_ = reply.value();
        // A valid reply carrying an invalid descriptor counts as not held.
        return descriptor_.isValid();
    }
    // Drops this object's copy of the descriptor; the login manager ends the lock once the
    // descriptor is closed.
    void release() override { descriptor_ = QDBusUnixFileDescriptor(); }

  private:
    static constexpr int kAnswerTimeoutMs = 2000;
    QDBusUnixFileDescriptor descriptor_;
};

#else

class NoInhibitor : public SleepInhibitor {
  public:
    bool hold(const QString&, QString& why) override {
        why = QStringLiteral("this system offers no sleep inhibitor to this program");
        return false;
    }
    void release() override {}
};

#endif

}  // namespace

std::unique_ptr<SleepInhibitor> SystemSleepInhibitor() {
#if defined(Q_OS_WIN)
    return std::make_unique<ExecutionStateInhibitor>();
#elif defined(VARKUNDA_HAVE_QTDBUS)
    return std::make_unique<LoginManagerInhibitor>();
#else
    return std::make_unique<NoInhibitor>();
#endif
}

SleepInhibition::SleepInhibition(SleepInhibitor& inhibitor, const QString& reason)
    : inhibitor_(inhibitor) {
    // why_ is filled in only when hold refuses.
    held_ = inhibitor_.hold(reason, why_);
}

SleepInhibition::~SleepInhibition() {
    // Release only when held, so a refused hold never leads to a release call.
    if (held_) inhibitor_.release();
}
