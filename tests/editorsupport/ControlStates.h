/*
 * Reads whether each device-dependent menu item, button and the effect list of the main window is
 * enabled, keyed by caption, so a test can compare a whole expected row with one equality check.
 * OnlyEnabled builds such a row from a list of names, reusing the captions that EnabledControls
 * produces so both maps always share the same keys.
 */
#pragma once

// The enabled state of the main window's device-dependent controls, by caption, so a
// test can compare whole rows of the window's state table at once.

#include <QAction>
#include <QListWidget>
#include <QMenu>
#include <QPushButton>
#include <algorithm>
#include <map>
#include <string>
#include <vector>

#include "Find.h"
#include "app/MainWindow.h"

namespace pedal_test {

using ControlStates = std::map<std::string, bool>;

// A menu item or button that cannot be found counts as disabled, but the effect list is
// dereferenced directly and so must exist.
inline ControlStates EnabledControls(MainWindow& m) {
    const auto item = [&m](const char* caption) {
        QAction* action = find::MenuItem(m, caption);
        return action && action->isEnabled();
    };
    const auto button = [&m](const char* caption) {
        QPushButton* found = find::Button(m, caption);
        return found && found->isEnabled();
    };
    return {
        {"Scan", item("Scan")},
        {"Link", item("Link")},
        {"Unlink", item("Unlink")},
        {"Upgrade Mode", item("Upgrade Mode")},
        {"Start Firmware Upgrade", item("Start Firmware Upgrade")},
        {"Erase Settings", item("Erase Settings")},
        {"Upload Selected", button("Upload Selected")},
        {"Request", button("Request")},
        {"Save Parameters", button("Save Parameters")},
        {"Assign", button("Assign")},
        {"Set Footswitch Mode", button("Set Footswitch Mode")},
        {"Set Tuning", button("Set Tuning")},
        {"Instrument Range", item("Instrument Range")},
        {"Bypass Status", item("Bypass Status")},
        {"Load Preset", item("Load Preset")},
        {"Save Preset", item("Save Preset")},
        {"Load Effect From File", item("Load Effect From File")},
        {"Effect list", find::Child<QListWidget>(m, "effectList")->isEnabled()},
        {"Upload Tuning Data", item("Upload Tuning Data")},
        {"MIDI", item("MIDI")},
    };
}

// The states with the named controls enabled and every other one disabled.
inline ControlStates OnlyEnabled(const std::vector<std::string>& names, MainWindow& any) {
    // The window is read only to get the full set of captions; each value is then overwritten by
    // membership in names, and a name that is not a caption is ignored.
    ControlStates states = EnabledControls(any);
    for (auto& [name, enabled] : states)
        enabled = std::find(names.begin(), names.end(), name) != names.end();
    return states;
}

}  // namespace pedal_test
