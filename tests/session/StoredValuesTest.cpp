// What the pedal keeps against what it plays, as the session learns it.
#include <gtest/gtest.h>

#include <QSignalSpy>
#include <string>

#include "protocol/Messages.h"
#include "protocol/Parameters.h"
#include "session/StoredValues.h"

namespace {

namespace param = varkunda::protocol::param;
using Values = StoredValues::Values;

Values FactoryLike() {
    Values values{};
    values[param::kInputLevel] = 0x007FE000;
    values[param::kWaveClip] = 0x00400000;
    values[param::kNoiseGateThreshold] = 0x00100000;
    return values;
}

std::string StoreOf(const Values& values) {
    std::array<std::uint32_t, varkunda::protocol::kAssignableParameterCount> nine{};
    for (std::size_t k = 0; k < nine.size(); ++k)
        nine[k] = values[varkunda::protocol::kFirstAssignableIndex + k];
    return varkunda::protocol::StoreParametersMessage(nine);
}

// Only a whole store message tells what the pedal keeps; anything else sent leaves it.
TEST(StoredValues, OnlyAWholeStoreMessageChangesWhatThePedalKeeps) {
    Values played = FactoryLike();
    played[param::kWaveClip] = 0x00200000;
    const std::string store = StoreOf(played);
    struct Case {
        const char* what;
        std::string sent;
        bool kept;
    } cases[] = {
        {"the store message", store, true},
        {"in lower case", QString::fromStdString(store).toLower().toStdString(), true},
        {"another command of that length", "04" + store.substr(2), false},
        {"a store message cut short", store.substr(0, store.size() - 2), false},
        {"a store message with a byte more", store + "00", false},
        {"a word that is not hexadecimal", store.substr(0, 10) + "ZZ" + store.substr(12), false},
        {"a parameter set live", "0100410020000000", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        StoredValues stored;
        stored.pedalReported(FactoryLike());
        stored.playing(played);
        ASSERT_TRUE(stored.unsaved());
        stored.storeSent(c.sent);
        EXPECT_EQ(stored.unsaved(), !c.kept);
    }
}

// The first reply after the memory became unknown is what the pedal keeps; later replies
// only say what it plays.
TEST(StoredValues, RepliesTellWhatThePedalKeepsOnlyAfterItsMemoryChanged) {
    StoredValues stored;
    QSignalSpy changes(&stored, &StoredValues::changed);
    Values other = FactoryLike();
    other[param::kNoiseGateStatus] = 1;

    stored.pedalReported(FactoryLike());
    stored.pedalReported(other);
    EXPECT_EQ(stored.unsavedNames(), QStringList{"Noise Gate Status"});
    EXPECT_EQ(changes.count(), 1);

    stored.memoryChanged();
    EXPECT_FALSE(stored.unsaved()) << "nothing known to compare with";
    stored.pedalReported(other);
    EXPECT_FALSE(stored.unsaved());

    stored.playing(FactoryLike());
    EXPECT_TRUE(stored.unsaved());
    stored.playingUnknown();
    EXPECT_FALSE(stored.unsaved());
    stored.forget();
    stored.playing(FactoryLike());
    EXPECT_FALSE(stored.unsaved()) << "a pedal not read yet has nothing to compare with";
}

// The ten values the store command does not carry never count as unsaved.
TEST(StoredValues, OnlyTheValuesTheStoreCommandCarriesCount) {
    StoredValues stored;
    stored.pedalReported(FactoryLike());
    Values played = FactoryLike();
    played[param::kDry] = 0x00400000;
    played[param::kLowPass] = 12;
    stored.playing(played);
    EXPECT_FALSE(stored.unsaved());
    played[param::kWaveClip] = 0x00402000;
    stored.playing(played);
    EXPECT_EQ(stored.unsavedNames(), QStringList{"Wave Clip"});
}

// The question is asked only with something unsaved, and never twice at once.
TEST(StoredValues, MayLeaveAsksOnlyWithValuesNotSaved) {
    StoredValues stored;
    int asked = 0;
    bool nested = true;
    stored.setQuestion([&] {
        ++asked;
        nested = stored.mayLeave();
        return true;
    });
    stored.pedalReported(FactoryLike());
    EXPECT_TRUE(stored.mayLeave());
    EXPECT_EQ(asked, 0);
    Values played = FactoryLike();
    played[param::kHighNotesCut] = 1;
    stored.playing(played);
    EXPECT_TRUE(stored.mayLeave());
    EXPECT_EQ(asked, 1);
    EXPECT_FALSE(nested) << "a second action while the question is open is refused";
}

}  // namespace
