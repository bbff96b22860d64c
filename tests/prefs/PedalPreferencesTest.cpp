// The pedal-wide settings of the Settings menu: the MIDI channel and whether the pedal
// stores its bypass state, sent as clicked and shown as the status reply reports them.
#include <gtest/gtest.h>

#include "PedalFixture.h"
#include "core/ConsoleLog.h"

using namespace pedal_test;

namespace {

// Settings > MIDI > Channel: "OMNI", "1" .. "16".
QList<QAction*> ChannelItems(PedalEditor& pedal) {
    // A missing item or a missing submenu gives an empty list, which makes the 17-item check fail
    // rather than crash.
    QAction* channel = pedal.item("Channel");
    return channel && channel->menu() ? channel->menu()->actions() : QList<QAction*>();
}

QAction* ChannelItem(PedalEditor& pedal, const QString& caption) {
    for (QAction* item : ChannelItems(pedal))
        if (item->text() == caption) return item;
    // The failure names the caption that was not found.
    ADD_FAILURE() << "no channel item " << caption.toStdString();
    return nullptr;
}

// Check states in menu order, OMNI first, then 1 to 16.
QList<bool> ChannelMarks(PedalEditor& pedal) {
    QList<bool> marks;
    for (const QAction* item : ChannelItems(pedal)) marks << item->isChecked();
    return marks;
}

const QString kStore = "Store Bypass Status";
const QString kDoNotStore = "Do Not Store Bypass Status";

// message is the exact bytes on the wire, logged is its hex line in the console, and status is the
// status label afterwards.
struct ChannelCase {
    const char* caption;
    Bytes message;
    const char* logged;
    const char* status;
};

class MidiChannelClick : public ::testing::TestWithParam<ChannelCase> {};

// The channel just sent carries the one check mark; the next status reply shows what
// the pedal holds.
TEST_P(MidiChannelClick, SendsTheChannelAndTicksIt) {
    const ChannelCase& c = GetParam();
    PedalEditor pedal;
    pedal.link();
    QList<bool> marks;
    // The expected marks have only the clicked caption checked.
    for (const QAction* item : ChannelItems(pedal)) marks << (item->text() == c.caption);
    // Seventeen items: OMNI plus channels 1 to 16.
    ASSERT_EQ(marks.size(), 17);
    // The wire and console are cleared after linking, so only the click's bytes and log lines are
    // compared.
    pedal.clearWire();
    pedal.markConsole();

    ChannelItem(pedal, c.caption)->trigger();

    EXPECT_EQ(pedal.wire(), c.message);
    // The simulated pedal takes the second byte as its channel, so "10" becomes 0x0A and OMNI
    // becomes 0.
    EXPECT_EQ(pedal.pedal().state().midiChannel, c.message[1]);
    // Two console lines follow each click: the caption, then the hex of the message.
    EXPECT_EQ(pedal.consoleSinceMark(),
              QStringList({QString("Midi channel: ") + c.caption, c.logged}));
    EXPECT_EQ(ChannelMarks(pedal), marks);
    EXPECT_EQ(pedal.label("status"), c.status);
}

INSTANTIATE_TEST_SUITE_P(
    Channels, MidiChannelClick,
    ::testing::Values(ChannelCase{"10", {0x07, 0x0A}, "070A", "Status: MIDI channel 10 sent"},
                      ChannelCase{"OMNI", {0x07, 0x00}, "0700", "Status: MIDI OMNI sent"},
                      ChannelCase{"1", {0x07, 0x01}, "0701", "Status: MIDI channel 1 sent"},
                      ChannelCase{"16", {0x07, 0x10}, "0710", "Status: MIDI channel 16 sent"}),
    [](const auto& info) { return std::string(info.param.caption); });

TEST(MidiChannelClick, MidiLineIsAppendedWithoutScrolling) {
    PedalEditor pedal;
    pedal.link();
    QStringList scrolling, direct;
    // The scroll flag shows which console lines move the view to the end.
    QObject::connect(
        &pedal.context().console, &ConsoleLog::lineAdded,
        [&](const QString& line, bool scroll) { (scroll ? scrolling : direct) << line; });
    ChannelItem(pedal, "10")->trigger();
    // The readable line is added without scrolling, and only the hex line scrolls.
    EXPECT_EQ(direct, QStringList({"Midi channel: 10"}));
    EXPECT_EQ(scrolling, QStringList({"070A"}));
}

struct BypassCase {
    const char* name;
    QString item;
    Bytes message;
    const char* logged;
    bool store;
    // For example, Store sends 0x01 and the pedal then reports 1, while Do Not Store sends 0xFF
    // and the pedal reports 0.
    std::uint8_t reported;  // what the pedal then reports in its status reply
};

class BypassStorageClick : public ::testing::TestWithParam<BypassCase> {};

// Clicking the item that is already checked sends its message again.
TEST_P(BypassStorageClick, ChecksOneItemAndSendsEachClick) {
    const BypassCase& c = GetParam();
    PedalEditor pedal;
    pedal.link();
    pedal.clearWire();
    pedal.markConsole();

    // Clicking twice checks that the item already ticked still sends its message.
    pedal.item(c.item)->trigger();
    pedal.item(c.item)->trigger();

    Bytes twice = c.message;
    twice.insert(twice.end(), c.message.begin(), c.message.end());
    EXPECT_EQ(pedal.wire(), twice);
    EXPECT_EQ(pedal.consoleSinceMark(), QStringList({c.logged, c.logged}));
    EXPECT_EQ(pedal.item(kStore)->isChecked(), c.store);
    EXPECT_EQ(pedal.item(kDoNotStore)->isChecked(), !c.store);
    // The pedal's status numbers are read at the store-bypass index to see what it now holds.
    EXPECT_EQ(pedal.pedal().statusNumbers()[varkunda::protocol::kStatusStoreBypassIndex],
              c.reported);
}

INSTANTIATE_TEST_SUITE_P(
    Items, BypassStorageClick,
    ::testing::Values(BypassCase{"Store", kStore, {0x10, 0x01}, "1001", true, 1},
                      BypassCase{"DoNotStore", kDoNotStore, {0x10, 0xFF}, "10FF", false, 0}),
    [](const auto& info) { return std::string(info.param.name); });

struct ReportedCase {
    std::uint8_t midiChannel;
    int checkedChannelItem;  // -1: none
    std::uint8_t storeBypass;
    // Values that are neither 0 nor 1 leave both items unchecked.
    bool storeChecked, doNotStoreChecked;  // both start unchecked: a value that changes nothing
};

class ReportedSettings : public ::testing::TestWithParam<ReportedCase> {};

TEST_P(ReportedSettings, StatusReplySetsTheCheckMarks) {
    const ReportedCase& c = GetParam();
    PedalEditor pedal;
    pedal.pedal().state().midiChannel = c.midiChannel;
    pedal.pedal().state().storeBypassStatus = c.storeBypass;
    // Every mark is set wrong before linking, so only the status reply read on link can put the
    // marks right.
    for (QAction* item : ChannelItems(pedal)) item->setChecked(true);
    pedal.item(kStore)->setChecked(false);
    pedal.item(kDoNotStore)->setChecked(false);

    pedal.link();

    QList<bool> expected(17, false);
    if (c.checkedChannelItem >= 0) expected[c.checkedChannelItem] = true;
    EXPECT_EQ(ChannelMarks(pedal), expected);
    EXPECT_TRUE(
        pedal.editor.consoleLines().contains(QString("MIDI channel: %1").arg(c.midiChannel)));
    EXPECT_EQ(pedal.item(kStore)->isChecked(), c.storeChecked);
    EXPECT_EQ(pedal.item(kDoNotStore)->isChecked(), c.doNotStoreChecked);
}

// Channel 0 and 255 both tick OMNI (item 0), 16 ticks item 16, and 17 ticks nothing. For bypass
// storage, 1 ticks Store, 0 ticks Do Not Store, and 0xFF or 2 tick neither.
INSTANTIATE_TEST_SUITE_P(Replies, ReportedSettings,
                         ::testing::Values(ReportedCase{0, 0, 1, true, false},
                                           ReportedCase{255, 0, 0, false, true},
                                           ReportedCase{16, 16, 0xFF, false, false},
                                           ReportedCase{17, -1, 2, false, false}));

}  // namespace
