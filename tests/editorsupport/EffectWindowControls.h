#pragma once

// The effect window's controls, which are its own, found by their object names the way
// the other windows' controls are; and its send timer, which a test fires at once
// instead of waiting for its 100 ms.

#include <QCheckBox>
#include <QComboBox>
#include <QMetaObject>
#include <QRadioButton>
#include <QTimer>

#include "Find.h"
#include "effects/ArcDial.h"
#include "effects/EffectWindow.h"
#include "effects/ToggleSwitch.h"

namespace effect_window {

template <typename Widget>
Widget* Control(EffectWindow& window, const char* name) {
    return find::Child<Widget>(window, name);
}
inline ArcDial* Dial(EffectWindow& window, const char* name) {
    return Control<ArcDial>(window, name);
}
inline ToggleSwitch* Toggle(EffectWindow& window, const char* name) {
    return Control<ToggleSwitch>(window, name);
}
inline QComboBox* List(EffectWindow& window, const char* name) {
    return Control<QComboBox>(window, name);
}
inline QCheckBox* Box(EffectWindow& window, const char* name) {
    return Control<QCheckBox>(window, name);
}
inline QRadioButton* Radio(EffectWindow& window, const char* name) {
    return Control<QRadioButton>(window, name);
}

// The one-shot timer that holds back dial messages for 100 ms.
inline QTimer* SendTimer(EffectWindow& window) { return Control<QTimer>(window, "sendTimer"); }

// The send timer fires now, as when its interval runs out: whatever the window holds
// for it is written. True when it was armed.
inline bool FireSendTimer(EffectWindow& window) {
    QTimer* timer = SendTimer(window);
    if (!timer) return false;
    const bool armed = timer->isActive();
    QMetaObject::invokeMethod(timer, "timeout", Qt::DirectConnection);
    return armed;
}

}  // namespace effect_window
