#pragma once

#include <QObject>
#include <cstdint>
#include <memory>
#include <string>

#include "core/StatusLine.h"
#include "ui/CommandPlaces.h"

class ControlBinder;
class EffectSettings;
class PedalSession;
class QAction;
class QActionGroup;
class QMenu;
struct EditorContext;

namespace varkunda::protocol {
struct StatusReply;
}

// The instrument range (Settings > Instrument Range), the tuning (the main window's Set
// Tuning) and the tuning data table (Settings > Upload Tuning Data).
class TuningCommands : public QObject, public FeatureCommands {
    Q_OBJECT

public:
    TuningCommands(EditorContext& context, PedalSession& session, EffectSettings& effects,
                   ControlBinder& controls, QObject* parent = nullptr);
    ~TuningCommands() override;

    QList<MenuEntry> menuEntries() const override;
    QList<ButtonEntry> buttonEntries() const override;

    // The range the pedal reports; a code that is neither Standard nor Low is kept but
    // leaves the tick marks as they are.
    void showPedalRange(const varkunda::protocol::StatusReply& reply);

    void chooseRange(std::uint8_t range);
    // Logs the checksum, asks "Change current Instrument?", then sends the 8-byte
    // instrument message for the range chosen. A range the pedal does not know sends nothing.
    void changeInstrument();
    // Logs the tuning message, asks "Set new tuning?", then sends the effect window's
    // tuning and semitone variation (3 bytes) and pauses 100 ms.
    SendOutcome setTuning();
    // Builds and logs the table (even when the player then declines), asks, then sends it
    // with the pedal in bypass.
    void uploadTuningData();

    // Replaces the product folder's "Instrument.txt" with "GUITAR" (Standard) or "BASS"
    // (Low) as a whole; a failure is shown and leaves the old file as it was.
    bool writeInstrumentFile(std::uint8_t range);

private:
    void log(const QString& text);

    EditorContext& context_;
    PedalSession& session_;
    EffectSettings& effects_;
    // Instrument range last chosen or reported: 255 Standard, 186 Low, 0 before either.
    std::uint8_t instrumentRange_ = 0;
    std::unique_ptr<QMenu> rangeMenu_;
    QAction* standard_ = nullptr;
    QAction* low_ = nullptr;
    QActionGroup* rangeGroup_ = nullptr;
    QAction* setTuning_ = nullptr;
    QAction* uploadTuningData_ = nullptr;
};
