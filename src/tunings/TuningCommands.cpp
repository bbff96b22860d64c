/*
 * Builds the Instrument Range submenu and the Set Tuning and Upload Tuning Data actions, binds
 * them to controls and offers them as menu and button entries. Choosing a range ticks it, saves it
 * to the instrument file and offers to send it. A status reply only stores the reported code and,
 * for a known code, moves the ticks. Set Tuning builds its message from the effect settings,
 * purges, sends and pauses the session. Tuning data goes out through UploadTuningData while a
 * PedalSession::Exchange is held. Each send first asks a yes/no question.
 */
#include "tunings/TuningCommands.h"

#include <QAction>
#include <QActionGroup>
#include <QMenu>
#include <chrono>

#include "core/ConsoleLog.h"
#include "core/EditorContext.h"
#include "core/SettingsFiles.h"
#include "effects/EffectSettings.h"
#include "link/TuningDataUpload.h"
#include "platform/Dialogs.h"
#include "protocol/HexText.h"
#include "protocol/Messages.h"
#include "protocol/StatusReply.h"
#include "protocol/Tunings.h"
#include "session/PedalSession.h"
#include "session/SendReports.h"
#include "ui/ControlBinder.h"

using varkunda::protocol::kInstrumentRangeLow;
using varkunda::protocol::kInstrumentRangeStandard;

namespace {

constexpr std::chrono::milliseconds kPauseAfterTuning{100};

QAction* addCheckItem(QMenu* menu, const QString& text) {
    QAction* action = menu->addAction(text);
    action->setCheckable(true);
    return action;
}

}  // namespace

TuningCommands::TuningCommands(EditorContext& context, PedalSession& session,
                               EffectSettings& effects, ControlBinder& controls, QObject* parent)
    : QObject(parent), context_(context), session_(session), effects_(effects) {
    // The menu has no QObject parent, so rangeMenu_ alone owns it, and it is destroyed together
    // with this object.
    rangeMenu_ = std::make_unique<QMenu>(QStringLiteral("Instrument Range"));
    standard_ = addCheckItem(rangeMenu_.get(),
                             QStringLiteral("Standard: Guitar or other instrument with similar range"));
    low_ = addCheckItem(rangeMenu_.get(),
                        QStringLiteral("Low: Bass Guitar, Baritone, tuned down guitar etc."));
    rangeGroup_ = new QActionGroup(this);
    // ExclusiveOptional allows at most one tick but also none, which is the state before any range
    // is known.
    rangeGroup_->setExclusionPolicy(QActionGroup::ExclusionPolicy::ExclusiveOptional);
    rangeGroup_->addAction(standard_);
    rangeGroup_->addAction(low_);
    connect(standard_, &QAction::triggered, this,
            [this] { chooseRange(kInstrumentRangeStandard); });
    connect(low_, &QAction::triggered, this, [this] { chooseRange(kInstrumentRangeLow); });

    setTuning_ = new QAction(QStringLiteral("Set Tuning"), this);
    connect(setTuning_, &QAction::triggered, this,
            [this] { session_.statusLine().showSent(sent_words::kTuning, setTuning()); });
    uploadTuningData_ = new QAction(QStringLiteral("Upload Tuning Data"), this);
    connect(uploadTuningData_, &QAction::triggered, this, &TuningCommands::uploadTuningData);

    controls.bind(Control::InstrumentRange, rangeMenu_.get());
    controls.bind(Control::SetTuning, setTuning_);
    controls.bind(Control::UploadTuningData, uploadTuningData_);
}

TuningCommands::~TuningCommands() = default;

QList<MenuEntry> TuningCommands::menuEntries() const {
    return {{MenuName::Settings, 30, uploadTuningData_},
            {MenuName::Settings, 50, rangeMenu_->menuAction()}};
}

QList<ButtonEntry> TuningCommands::buttonEntries() const {
    return {{MainButton::SetTuning, setTuning_}};
}

// The range is stored and ticked before the file is saved and the question asked, so a failed save
// or a No still leaves the choice in place.
void TuningCommands::chooseRange(std::uint8_t range) {
    instrumentRange_ = range;
    standard_->setChecked(range == kInstrumentRangeStandard);
    low_->setChecked(range == kInstrumentRangeLow);
    writeInstrumentFile(range);
    changeInstrument();
}

void TuningCommands::showPedalRange(const varkunda::protocol::StatusReply& reply) {
    instrumentRange_ = reply.instrumentRange;
    // An unknown code is still stored, so a later changeInstrument builds its message from it;
    // only the ticks are left alone.
    if (reply.instrumentRange != kInstrumentRangeStandard &&
        reply.instrumentRange != kInstrumentRangeLow)
        return;
    standard_->setChecked(reply.instrumentRange == kInstrumentRangeStandard);
    low_->setChecked(reply.instrumentRange == kInstrumentRangeLow);
}

bool TuningCommands::writeInstrumentFile(std::uint8_t range) {
    // Any range other than Low, including an unknown code, writes GUITAR.
    const QString word = range == kInstrumentRangeLow ? QStringLiteral("BASS")
                                                      : QStringLiteral("GUITAR");
    return SaveSettingFile(context_, ProductFilePath(context_.folders, settings::kInstrumentFile),
                           word);
}

void TuningCommands::changeInstrument() {
    const std::string text = varkunda::protocol::InstrumentRangeMessage(instrumentRange_);
    // An empty message means the range has none, so nothing is logged or asked.
    if (text.empty()) return;
    // The checksum is only logged, as 0 when XorChecksum gives no value; the text sent is the
    // message as built.
    const std::uint8_t checksum = varkunda::protocol::XorChecksum(text, 7).value_or(0);
    log("checksum byte: " + QString::fromStdString(varkunda::protocol::HexByte(checksum)));
    if (context_.dialogs.askYesNo("Change current Instrument?") == Dialogs::Answer::No) return;
    log(QString::fromStdString(text));
    session_.send(text);
}

SendOutcome TuningCommands::setTuning() {
    const std::string text =
        varkunda::protocol::TuningMessage(effects_.tuning(), effects_.semitoneVariation());
    log("Tuning Message: " + QString::fromStdString(text));
    if (context_.dialogs.askYesNo("Set new tuning?") == Dialogs::Answer::No)
        return SendOutcome::Declined;
    // A failed send returns NotSent without the pause.
    if (!session_.send(text, varkunda::link::PurgeFirst::Yes).ok()) return SendOutcome::NotSent;
    session_.pause(kPauseAfterTuning);
    return SendOutcome::Sent;
}

void TuningCommands::uploadTuningData() {
    const std::string text = varkunda::protocol::TuningDataText();
    log(QStringLiteral("tuning data: ") + QString::fromLatin1(text));
    // The table is logged before this check, so it appears in the console even when no pedal is
    // linked.
    if (!RequireLinkedPedal(context_, session_, QStringLiteral("Uploading the tuning data")))
        return;
    if (context_.dialogs.askYesNo(QStringLiteral("Upload Tuning Data?")) == Dialogs::Answer::No)
        return;
    // The exchange lasts until the function returns, so it covers both the upload and any failure
    // report.
    const PedalSession::Exchange exchange(session_);
    const auto sent = varkunda::link::UploadTuningData(session_.transport(), text);
    if (!sent.ok())
        ReportSendFailure(context_, session_, QStringLiteral("The tuning data was not sent"), sent);
}

void TuningCommands::log(const QString& text) { context_.console.print(text); }
