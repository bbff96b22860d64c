#include "session/StoredValues.h"

#include "protocol/HexText.h"
#include "protocol/ParameterValues.h"

namespace protocol = varkunda::protocol;

namespace {

constexpr std::string_view kStoreCommand = "03";
// "03" and nine words of eight hexadecimal digits.
constexpr std::size_t kStoreMessageDigits = 2 + 8 * protocol::kAssignableParameterCount;

std::optional<std::uint32_t> WordAt(std::string_view text, std::size_t offset) {
    const auto bytes = protocol::HexTextToBytes(text.substr(offset, 8));
    if (!bytes || bytes->size() != 4) return std::nullopt;
    return std::uint32_t{(*bytes)[0]} << 24 | std::uint32_t{(*bytes)[1]} << 16 |
           std::uint32_t{(*bytes)[2]} << 8 | (*bytes)[3];
}

}  // namespace

QString unsaved_text::MarkerDescription(const QStringList& names) {
    return names.join(QStringLiteral(", ")) +
           QStringLiteral(
               ": changed here, not yet kept by the pedal (Save Parameters keeps them).");
}

// A second action asked for while the question is open (a close during an Unlink's
// question) waits for no second question: it is refused, and the first one goes on.
bool StoredValues::mayLeave() {
    if (!unsaved() || !ask_) return true;
    if (asking_) return false;
    asking_ = true;
    const bool go = ask_();
    asking_ = false;
    return go;
}

bool StoredValues::SameValue(std::size_t parameter, std::uint32_t a, std::uint32_t b) {
    if (a == b) return true;
    const auto valueA = protocol::PlayerValue(parameter, a);
    const auto valueB = protocol::PlayerValue(parameter, b);
    return valueA && valueB && *valueA == *valueB;
}

std::vector<std::size_t> StoredValues::unsavedParameters() const {
    std::vector<std::size_t> differing;
    if (!stored_ || !live_) return differing;
    for (std::size_t i = protocol::kFirstAssignableIndex; i < protocol::kParameterCount; ++i)
        if (!SameValue(i, (*stored_)[i], (*live_)[i])) differing.push_back(i);
    return differing;
}

QStringList StoredValues::unsavedNames() const {
    QStringList names;
    for (std::size_t i : unsavedParameters())
        names.append(QString::fromLatin1(protocol::kParameterInfo.at(i).name));
    return names;
}

void StoredValues::pedalReported(const Values& values) {
    update(stored_ ? stored_ : values, values);
}

void StoredValues::storeSent(std::string_view hexText) {
    if (hexText.size() != kStoreMessageDigits || hexText.substr(0, 2) != kStoreCommand) return;
    // The ten values the command does not carry never count, so a pedal whose memory is
    // not known yet takes the values played for them.
    if (!stored_ && !live_) return;
    Values stored = stored_ ? *stored_ : *live_;
    for (std::size_t k = 0; k < protocol::kAssignableParameterCount; ++k) {
        const auto word = WordAt(hexText, 2 + 8 * k);
        if (!word) return;
        stored[protocol::kFirstAssignableIndex + k] = *word;
    }
    update(stored, live_);
}

void StoredValues::memoryChanged() { update(std::nullopt, live_); }

void StoredValues::forget() { update(std::nullopt, std::nullopt); }

void StoredValues::playing(const Values& values) { update(stored_, values); }

void StoredValues::playingUnknown() { update(stored_, std::nullopt); }

void StoredValues::update(const std::optional<Values>& stored, const std::optional<Values>& live) {
    if (stored == stored_ && live == live_) return;
    const auto before = unsavedParameters();
    stored_ = stored;
    live_ = live;
    if (unsavedParameters() != before) emit changed();
}
