/*
 * Turns the outcome of a send into status-line text, and keeps the line's current text and its
 * unsaved state. It signals each line shown and each change of text.
 */
#include "core/StatusLine.h"

QString SentStatusText(const QString& what, SendOutcome outcome) {
    switch (outcome) {
        case SendOutcome::Sent:
            return QStringLiteral("Status: %1 sent").arg(what);
        case SendOutcome::NotSent:
            return QStringLiteral("Status: sending failed");
        case SendOutcome::Declined:
            // Declined gives an empty string, which showSent takes as leaving the line unchanged.
            break;
    }
    return {};
}

namespace sent_words {

// OMNI is a mode rather than a channel number.
QString MidiChannel(const QString& caption) {
    if (caption == QStringLiteral("OMNI")) return QStringLiteral("MIDI OMNI");
    return QStringLiteral("MIDI channel ") + caption;
}

}  // namespace sent_words

void StatusLine::show(const QString& text) {
    // shown fires even for a repeated line, but changed fires only when the text differs.
    emit shown(text);
    if (text == text_) return;
    text_ = text;
    emit changed(text_);
}

void StatusLine::showSent(const QString& what, SendOutcome outcome) {
    const QString text = SentStatusText(what, outcome);
    if (!text.isEmpty()) show(text);
}

void StatusLine::showUnsaved(bool unsaved) {
    // A repeated call with the same state does nothing, so the note does not come back after other
    // text has replaced it.
    if (unsaved == unsaved_) return;
    unsaved_ = unsaved;
    if (unsaved)
        show(kNotSaved);
    else if (text_ == kNotSaved)
        clear();
}
