#pragma once

#include <QObject>
#include <QString>

// What a command that sends the pedal one setting came to. The pedal does not answer
// these messages, so the status line says what was sent and never that it took effect.
enum class SendOutcome { Declined, Sent, NotSent };

// The status line after a command that sends `what` ("tuning", "MIDI channel 10"):
// "Status: tuning sent", or "Status: sending failed" when the message did not leave
// (the console and the failure's own message say why); nothing for a declined command,
// which leaves the line as it was. The words fit the status line whole.
QString SentStatusText(const QString& what, SendOutcome outcome);

// The words for each command.
namespace sent_words {
inline const QString kParameters = QStringLiteral("parameters");
inline const QString kAssignments = QStringLiteral("assignments");
inline const QString kFootswitchMode = QStringLiteral("footswitch");
inline const QString kTuning = QStringLiteral("tuning");
QString MidiChannel(const QString& caption);  // the channel item's caption
// Whether the pedal stores its bypass state shows in the menu's check marks.
inline const QString kBypassStorage = QStringLiteral("bypass memory");
}  // namespace sent_words

// The main window's status line as the editor's commands write it. Unlinking puts it
// back to its empty caption, so no word about an earlier pedal stays.
class StatusLine : public QObject {
    Q_OBJECT

public:
    static inline const QString kEmpty = QStringLiteral("Status: ");
    // The pedal plays values it does not keep ("Not saved on the pedal" in short).
    static inline const QString kNotSaved = QStringLiteral("Status: not saved on pedal");

    using QObject::QObject;

    const QString& text() const { return text_; }
    void show(const QString& text);
    // What a command that sends `what` came to; a declined command leaves the line.
    void showSent(const QString& what, SendOutcome outcome);
    void clear() { show(kEmpty); }
    // The line says so when the pedal starts playing values it does not keep, and stops
    // saying it once they are kept (or are no longer played); other news replaces it.
    void showUnsaved(bool unsaved);

signals:
    void changed(const QString& text);
    // Every line a command shows, also one that repeats the line shown.
    void shown(const QString& text);

private:
    QString text_ = kEmpty;
    bool unsaved_ = false;
};
