/*
 * Turns signals from the session, the edit history, the preset commands and the status line into
 * spoken announcements through one Announcer. Link and unlink announcements are deferred with
 * zero-delay timers and pending flags, so each is spoken only after the signals that complete it
 * have arrived. A link waits until no exchange is running. An unlink waits one event-loop turn, so
 * a lost signal arriving in that turn can mark it as a disconnection.
 */
#include "app/SpokenEvents.h"

#include <QAbstractItemView>
#include <QComboBox>
#include <QFileInfo>
#include <QTimer>
#include <utility>

#include "core/StatusLine.h"
#include "effects/EditHistory.h"
#include "presets/PresetCommands.h"
#include "session/PedalSession.h"
#include "session/SessionTexts.h"
#include "ui/Announcer.h"

namespace {

QString PedalName(const PedalSession& session) {
    const QString description = session.identity().description;
    return description.isEmpty() ? session_text::kDeviceNameCaption : description;
}

}  // namespace

SpokenEvents::SpokenEvents(PedalSession& session, EditHistory& history, PresetCommands& presets,
                           Announcer& announcer, QObject* parent)
    : QObject(parent), session_(session), announcer_(announcer) {
    connect(&history, &EditHistory::retraced, &announcer_, &Announcer::announce);
    connect(&session_.statusLine(), &StatusLine::shown, this, [this](const QString& text) {
        // The empty status text is not spoken, so clearing the line stays silent.
        if (text != StatusLine::kEmpty) announcer_.announce(text);
    });
    connect(&presets, &PresetCommands::presetLoaded, this, [this](const QString& fileName) {
        // baseName drops the folder and extension: "/presets/Clean.json" is spoken as "Preset
        // loaded: Clean".
        announcer_.announce(QStringLiteral("Preset loaded: ") + QFileInfo(fileName).baseName());
    });
    // A link is said once its status read has ended, with the numbers it read: the
    // session takes them in after the exchange.
    connect(&session_, &PedalSession::linked, this, [this] {
        linkPending_ = true;
        QTimer::singleShot(0, this, &SpokenEvents::sayLinked);
    });
    connect(&session_, &PedalSession::exchangeFinished, this, [this] {
        // If sayLinked ran while the link's read was still going, it returned with the flag still
        // set, and this retries it.
        if (linkPending_) QTimer::singleShot(0, this, &SpokenEvents::sayLinked);
    });
    // The session says unlinked before it says why; both are in by the next turn.
    connect(&session_, &PedalSession::unlinked, this, [this] {
        // Clearing linkPending_ drops any link that has not been spoken yet.
        linkPending_ = false;
        unlinkPending_ = true;
        // The name is taken now, before the session's identity can change.
        unlinkedName_ = PedalName(session_);
        QTimer::singleShot(0, this, &SpokenEvents::sayUnlinked);
    });
    connect(&session_, &PedalSession::lost, this, [this] { lost_ = true; });
}

void SpokenEvents::speakListChoices(QWidget& window) {
    for (QComboBox* list : window.findChildren<QComboBox*>()) {
        connect(list, &QComboBox::currentIndexChanged, this, [this, list] {
            // Changes made while the popup is open or while the list lacks focus, such as ones set
            // by code, are not spoken.
            if (list->hasFocus() && !list->view()->isVisible())
                announcer_.announce(list->currentText());
        });
    }
}

QString SpokenEvents::LinkedText(const PedalSession& session) {
    QString text = PedalName(session) + session_text::kLinkedSuffix;
    const PedalIdentity& identity = session.identity();
    if (!identity.firmwareText.isEmpty())
        text += QStringLiteral(", firmware ") + identity.firmwareText;
    if (!identity.algorithmText.isEmpty())
        text += QStringLiteral(", algorithm ") + identity.algorithmText;
    return text;
}

void SpokenEvents::sayLinked() {
    // The flag stays set while an exchange runs, so the exchangeFinished handler tries again.
    if (!linkPending_ || session_.exchangeRunning()) return;
    linkPending_ = false;
    // A link that was undone before it could be spoken is not announced.
    if (!session_.isLinked()) return;
    announcer_.announce(LinkedText(session_));
}

void SpokenEvents::sayUnlinked() {
    if (!unlinkPending_) return;
    unlinkPending_ = false;
    // std::exchange reads lost_ and resets it, so one lost signal marks only this unlink as
    // "disconnected".
    announcer_.announce(unlinkedName_ + (std::exchange(lost_, false)
                                             ? QStringLiteral(" disconnected")
                                             : QStringLiteral(" unlinked")));
}
