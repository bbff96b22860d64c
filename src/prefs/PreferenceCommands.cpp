/*
 * Builds the Settings menu's Look, MIDI > Channel and Bypass Status submenus and the Report USB
 * Errors item, and hands them out through menuEntries. A click goes to a choose method: the look
 * is applied and saved to a settings file, while a channel or bypass choice is sent to the pedal
 * as a hex message through PedalSession, with the outcome shown on the status line. A status reply
 * comes back through showBypassStorage and showMidiChannel, which set the check marks from what
 * the pedal reports. Report USB Errors is read into the session at start-up and written back on
 * each toggle.
 */
#include "prefs/PreferenceCommands.h"

#include <QAction>
#include <QActionGroup>
#include <QDir>
#include <QMenu>
#include <algorithm>

#include "core/ConsoleLog.h"
#include "core/EditorContext.h"
#include "core/SettingsFiles.h"
#include "core/StatusLine.h"
#include "protocol/Messages.h"
#include "protocol/StatusReply.h"
#include "session/PedalSession.h"
#include "ui/ControlBinder.h"
#include "ui/MenuItems.h"
#include "ui/Styles.h"

namespace {
// The caption shown on the first channel item; chooseMidiChannel also compares against it to turn
// that item back into channel 0.
const QString kOmni = QStringLiteral("OMNI");
constexpr std::uint8_t kOmniChannel = 0x00;
constexpr std::uint8_t kOmniReported = 0xFF;  // the pedal may report OMNI as 255, too
// The only storeBypassStatus values showBypassStorage acts on; any other value returns before
// touching the marks.
constexpr std::uint8_t kStoreBypassReported = 1;
constexpr std::uint8_t kDoNotStoreBypassReported = 0;
// The channel loop runs 0..16 inclusive, so there are 17 items and item n stands for channel n,
// with OMNI at index 0; showMidiChannel indexes the list on that basis.
constexpr int kChannelCount = 16;
}  // namespace

PreferenceCommands::PreferenceCommands(EditorContext& context, PedalSession& session,
                                       ControlBinder& controls, QObject* parent)
    : QObject(parent), context_(context), session_(session) {
    // The menus are built before the bind calls below, which take their raw pointers.
    buildLookMenu();
    buildMidiMenu();
    buildBypassMenu();
    // Parented to this object, so Qt deletes it; the menus have no parent and are owned by their
    // unique_ptr members instead.
    reportUsbErrors_ = new QAction(QStringLiteral("Report USB Errors"), this);
    reportUsbErrors_->setCheckable(true);
    connect(reportUsbErrors_, &QAction::triggered, this, &PreferenceCommands::toggleReportUsbErrors);
    // Only the MIDI and Bypass Status menus go to the binder; the Look menu and the report item
    // are not bound here.
    controls.bind(Control::MIDI, midiMenu_.get());
    controls.bind(Control::BypassStatus, bypassMenu_.get());
}

PreferenceCommands::~PreferenceCommands() = default;

QList<MenuEntry> PreferenceCommands::menuEntries() const {
    // The numbers are sort keys that place these four entries within Settings in the order Look,
    // MIDI, Report USB Errors, Bypass Status.
    return {{MenuName::Settings, 10, lookMenu_->menuAction()},
            {MenuName::Settings, 20, midiMenu_->menuAction()},
            {MenuName::Settings, 40, reportUsbErrors_},
            {MenuName::Settings, 60, bypassMenu_->menuAction()}};
}

// Items "0".."6", each with its look's name ("3 Graphite (dark)"); the look in use is
// checked (their marks set by code only; a click does not check them).
void PreferenceCommands::buildLookMenu() {
    lookMenu_ = std::make_unique<QMenu>(QStringLiteral("Look"));
    for (int i = 0; i < kLookItemCount; ++i) {
        // When a look has no name, the item shows only its number, e.g. "4" instead of "4 <name>".
        const QString name = LookName(context_.resources, i);
        QAction* item = lookMenu_->addAction(
            name.isEmpty() ? QString::number(i) : QStringLiteral("%1 %2").arg(i).arg(name));
        item->setCheckable(true);
        lookItems_.append(item);
        // The lambda captures the index by value, so each item chooses its own look.
        ConnectWithoutAutoCheck(item, this, [this, i] { chooseLook(i); });
    }
    // Sets the marks once the items exist, so the menu shows the current look from the start.
    showLookInUse();
}

void PreferenceCommands::showLookInUse() {
    // When no style is applied, the empty optional matches no index and every item is left
    // unchecked.
    const std::optional<int> applied = AppliedStyleIndex();
    for (int i = 0; i < lookItems_.size(); ++i) lookItems_[i]->setChecked(applied == i);
}

// "OMNI", "1".."16" under MIDI > Channel; a click does not check an item by itself.
void PreferenceCommands::buildMidiMenu() {
    midiMenu_ = std::make_unique<QMenu>(QStringLiteral("MIDI"));
    midiChannelMenu_ = midiMenu_->addMenu(QStringLiteral("Channel"));
    for (int channel = 0; channel <= kChannelCount; ++channel) {
        const QString caption = channel == 0 ? kOmni : QString::number(channel);
        QAction* item = midiChannelMenu_->addAction(caption);
        item->setCheckable(true);
        midiChannelItems_.append(item);
        // The item pointer is captured because chooseMidiChannel derives the channel from the
        // item's caption.
        ConnectWithoutAutoCheck(item, this, [this, item] { chooseMidiChannel(item); });
    }
}

// The pair is exclusive: a click checks the item and unchecks the other one; code may
// leave both unchecked.
void PreferenceCommands::buildBypassMenu() {
    bypassMenu_ = std::make_unique<QMenu>(QStringLiteral("Bypass Status"));
    storeBypass_ = bypassMenu_->addAction(QStringLiteral("Store Bypass Status"));
    doNotStoreBypass_ = bypassMenu_->addAction(QStringLiteral("Do Not Store Bypass Status"));
    storeBypass_->setCheckable(true);
    doNotStoreBypass_->setCheckable(true);
    // Starts on "Do Not Store" until a status reply reports what the pedal holds.
    doNotStoreBypass_->setChecked(true);
    bypassGroup_ = new QActionGroup(this);
    bypassGroup_->setExclusionPolicy(QActionGroup::ExclusionPolicy::ExclusiveOptional);
    bypassGroup_->addAction(storeBypass_);
    bypassGroup_->addAction(doNotStoreBypass_);
    // The group has already moved the mark by the time triggered fires; chooseBypassStorage sets
    // both marks again anyway.
    connect(storeBypass_, &QAction::triggered, this, [this] { chooseBypassStorage(true); });
    connect(doNotStoreBypass_, &QAction::triggered, this, [this] { chooseBypassStorage(false); });
}

void PreferenceCommands::loadStartupSettings() {
    const QString reportErrors =
        ReadSettingFile(context_, settings::kReportUsbErrorsFile, QStringLiteral("YES"));
    // Only the exact text "YES" turns reporting on; "yes", "NO" or any other content reads as off.
    const bool report = reportErrors == QStringLiteral("YES");
    reportUsbErrors_->setChecked(report);
    // The session receives the value read at start-up; toggleReportUsbErrors later writes only the
    // file.
    session_.setReportsPreference(report);
}

void PreferenceCommands::chooseLook(int index) {
    // Applies the look first, then refreshes the marks from what was actually applied, then stores
    // the index as decimal text in the maker folder's style file.
    ApplyStyle(context_.resources, index);
    showLookInUse();
    const QString path = QDir(MakerFolderPath(context_.folders)).filePath(settings::kStyleFile);
    SaveSettingFile(context_, path, QString::number(index));
}

bool PreferenceCommands::sendPedalMessage(const std::string& hexText) {
    // Printed before sending, so the console shows the message even when the send fails.
    context_.console.print(QString::fromStdString(hexText));
    return session_.send(hexText).ok();
}

void PreferenceCommands::chooseMidiChannel(QAction* item) {
    const QString caption = item->text();
    context_.console.appendDirect(QStringLiteral("Midi channel: ") + caption);
    // "OMNI" maps to 0 and any other caption to its number, e.g. "7" gives 7; the captions are
    // only "OMNI" and digits, as built in buildMidiMenu.
    const std::uint8_t channel =
        caption == kOmni ? kOmniChannel : static_cast<std::uint8_t>(caption.toUInt());
    const bool sent = sendPedalMessage(varkunda::protocol::MidiChannelMessage(channel));
    // Marks move only after a successful send; on failure the previous mark stays, but the status
    // line below reports the outcome either way.
    if (sent)
        for (QAction* each : std::as_const(midiChannelItems_)) each->setChecked(each == item);
    session_.statusLine().showSent(sent_words::MidiChannel(caption),
                                   sent ? SendOutcome::Sent : SendOutcome::NotSent);
}

void PreferenceCommands::chooseBypassStorage(bool store) {
    // Both marks are set before sending, so they show the choice even when the send then fails.
    storeBypass_->setChecked(store);
    doNotStoreBypass_->setChecked(!store);
    const bool sent = sendPedalMessage(varkunda::protocol::StoreBypassStatusMessage(store));
    session_.statusLine().showSent(sent_words::kBypassStorage,
                                   sent ? SendOutcome::Sent : SendOutcome::NotSent);
}

void PreferenceCommands::showBypassStorage(const varkunda::protocol::StatusReply& reply) {
    const std::uint8_t reported = reply.storeBypassStatus;
    if (reported != kStoreBypassReported && reported != kDoNotStoreBypassReported) return;
    storeBypass_->setChecked(reported == kStoreBypassReported);
    doNotStoreBypass_->setChecked(reported == kDoNotStoreBypassReported);
}

void PreferenceCommands::showMidiChannel(const varkunda::protocol::StatusReply& reply) {
    // Every mark is cleared first, so a reported value with no item leaves none checked. For
    // example, 255 checks OMNI, 5 checks "5", and 20 checks nothing.
    for (QAction* item : std::as_const(midiChannelItems_)) item->setChecked(false);
    const std::uint8_t channel = reply.midiChannel;
    const int index = channel == kOmniReported ? 0 : channel;
    if (index < midiChannelItems_.size()) midiChannelItems_[index]->setChecked(true);
    // Logs the raw reported number, so OMNI reported as 255 is printed as "255".
    context_.console.print(QStringLiteral("MIDI channel: ") + QString::number(channel));
}

// The click has already toggled the check mark. The choice is stored only when the
// preference file exists; it reaches the link layer at the next start. A choice that
// could not be stored is taken back.
void PreferenceCommands::toggleReportUsbErrors() {
    // The click has already toggled the check mark, so this reads the new choice.
    const bool report = reportUsbErrors_->isChecked();
    const auto result =
        ReplaceExistingSettingFile(context_, settings::kReportUsbErrorsFile,
                                   report ? QStringLiteral("YES") : QStringLiteral("NO"));
    // Only Failed takes the mark back; any other result leaves the mark as clicked.
    if (result == ReplaceResult::Failed) reportUsbErrors_->setChecked(!report);
}
