#pragma once

#include <QString>
#include <QStringList>
#include <functional>

#include "platform/SleepInhibitor.h"

// A sleep inhibitor that only notes when it is held; `onHold` may look at the pedal then.
class FakeSleepInhibitor : public SleepInhibitor {
  public:
    bool hold(const QString& reason, QString& why) override {
        if (refuse) {
            why = QStringLiteral("no login manager");
            return false;
        }
        held = true;
        reasons.append(reason);
        if (onHold) onHold();
        return true;
    }
    void release() override {
        held = false;
        if (onRelease) onRelease();
    }

    bool refuse = false;
    bool held = false;
    QStringList reasons;
    std::function<void()> onHold;
    std::function<void()> onRelease;
};
