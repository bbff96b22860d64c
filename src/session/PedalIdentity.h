#pragma once

#include <QString>

// What the editor knows of the pedal it found or linked: the bridge's serial number and
// description from the device list, and the numbers of its last status reply.
struct PedalIdentity {
    QString serial;
    QString description;
    QString firmwareText;  // empty until a status reply says
    QString algorithmText;
    QString effectNumberText;

    // The firmware number, 0 when the text is none.
    unsigned firmware() const { return firmwareText.toUInt(); }
    // Forgets what the last status reply said.
    void forgetReply() {
        firmwareText.clear();
        algorithmText.clear();
        effectNumberText.clear();
    }
};
