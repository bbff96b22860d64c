#pragma once

#include <QObject>
#include <QStringList>
#include <array>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <string_view>
#include <vector>

#include "protocol/Parameters.h"

// The words about values the pedal plays but does not keep.
namespace unsaved_text {
inline const QString kMarker = QStringLiteral("Not saved on the pedal");
inline const QString kQuestion = QStringLiteral("Save the changes on the pedal?");
inline const QString kSaveFailed =
    QStringLiteral("The changes could not be saved on the pedal. Nothing else was done.");
// "Input Level, Wave Clip: changed here, not yet kept by the pedal (Save Parameters keeps
// them)."
QString MarkerDescription(const QStringList& names);
}  // namespace unsaved_text

// What the pedal keeps in its memory of the values it plays, as far as the editor
// knows, against the values it plays now. The pedal stores only what the store command
// carries (the nine assignable values of "Save Parameters"); those are the values that
// can be "not saved on the pedal". The other ten play live and are kept by no command,
// so saving could not change them and they never count as unsaved.
//
// The pedal's memory becomes known from the first reply after a link (a pedal starts
// playing what it stores), after an erase of its settings or after leaving its
// bootloader; and from every store message sent. A later reply tells what the pedal
// plays, not what it keeps: it changes the values played and leaves the stored ones.
class StoredValues : public QObject {
    Q_OBJECT

  public:
    using Values = std::array<std::uint32_t, varkunda::protocol::kParameterCount>;

    using QObject::QObject;

    // Whether the pedal plays values of the store command that it does not keep.
    bool unsaved() const { return !unsavedParameters().empty(); }
    // Those parameters, by index, in reply order.
    std::vector<std::size_t> unsavedParameters() const;
    // Their names, for the marker's description.
    QStringList unsavedNames() const;
    bool storedKnown() const { return stored_.has_value(); }
    // The values the pedal keeps, when known (the ten the store command does not carry
    // as the pedal played them when its memory became known).
    const std::optional<Values>& stored() const { return stored_; }

    // ---- What the session learns ----
    // A status reply was shown: the pedal plays these values. The first one after the
    // memory became unknown is also what it stores.
    void pedalReported(const Values& values);
    // A store message (command 03 with the nine values) left for the pedal.
    void storeSent(std::string_view hexText);
    // The pedal's memory changed in a way no reply of the past tells (its settings were
    // erased, it went into its bootloader): the next reply gives what it stores.
    void memoryChanged();
    // No pedal, or not the one whose values were known.
    void forget();

    // ---- What the effect window shows ----
    // The values the window shows are the pedal's, as it plays them now.
    void playing(const Values& values);
    // The window shows values that are not the pedal's (another effect, no reply).
    void playingUnknown();

    // Whether an action that leaves the values played behind (Unlink, closing the editor,
    // another effect, a preset) may go on. With values not saved the player is asked
    // first through `ask`: true after Save (done) or Discard, false after Cancel or a
    // save that failed. Without a question set, or with nothing unsaved, true.
    bool mayLeave();
    void setQuestion(std::function<bool()> ask) { ask_ = std::move(ask); }

    // Whether two words of a parameter are the same value on its scale (the step number
    // a stepped dial reads back and the word that sets that step are one value).
    static bool SameValue(std::size_t parameter, std::uint32_t a, std::uint32_t b);

  signals:
    // unsaved() or the parameters it names may have changed.
    void changed();

  private:
    void update(const std::optional<Values>& stored, const std::optional<Values>& live);

    std::optional<Values> stored_;
    std::optional<Values> live_;
    std::function<bool()> ask_;
    bool asking_ = false;
};
