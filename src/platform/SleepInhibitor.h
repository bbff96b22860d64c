#pragma once

#include <QString>
#include <memory>

// Keeps the computer from sleeping while the pedal's flash is written: a sleeping
// computer drops the bridge and leaves the pedal half written.
class SleepInhibitor {
  public:
    virtual ~SleepInhibitor() = default;
    // True once held; false, with the reason in `why`, when the system refused or has no
    // way to ask (the run goes on all the same).
    virtual bool hold(const QString& reason, QString& why) = 0;
    // Lets the computer sleep again; nothing when nothing is held.
    virtual void release() = 0;
};

// The system's: on Linux the login manager's sleep and idle inhibitor over D-Bus, on
// Windows the thread's execution state; elsewhere one that never holds.
std::unique_ptr<SleepInhibitor> SystemSleepInhibitor();

// Holds the inhibitor for its lifetime; `why` tells why it could not.
class SleepInhibition {
  public:
    SleepInhibition(SleepInhibitor& inhibitor, const QString& reason);
    ~SleepInhibition();
    SleepInhibition(const SleepInhibition&) = delete;
    SleepInhibition& operator=(const SleepInhibition&) = delete;

    bool held() const { return held_; }
    const QString& why() const { return why_; }

  private:
    SleepInhibitor& inhibitor_;
    QString why_;
    bool held_ = false;
};
