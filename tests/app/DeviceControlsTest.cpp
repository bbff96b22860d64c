// Which controls can reach the pedal: nothing that talks to it without a linked one,
// and nothing that sends the effect window's values before the window holds the pedal's.
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QMenuBar>
#include <QTest>
#include <functional>

#include "ControlStates.h"
#include "PedalFixture.h"
#include "console/ConsoleWindow.h"
#include "presets/PresetLibraryCommands.h"
#include "presets/PresetLibraryWindow.h"
#include "sim/PedalSimulator.h"

using namespace pedal_test;

namespace {

void SetFirmware(varkunda::sim::PedalSimulator& pedal, std::uint8_t firmware,
                 std::uint16_t algorithm) {
    auto identity = pedal.identity();
    identity.firmware = firmware;
    identity.algorithmNumber = algorithm;
    pedal.setIdentity(identity);
}

// The menu items a click can reach: enabled, under enabled menus.
void CollectReachable(const QList<QAction*>& actions, QStringList& reachable) {
    for (QAction* action : actions) {
        if (action->isSeparator() || !action->isEnabled()) continue;
        if (QMenu* submenu = action->menu())
            CollectReachable(submenu->actions(), reachable);
        else
            reachable << action->text();
    }
}

// What a player may still use without a pedal: finding and linking one, arming the
// legacy upgrade way, the looks, the editor's own preferences, the Info menu (with the
// history of past upgrades) and the preset library (whose sending waits for a pedal, below).
const QStringList kWithoutPedal = {"Preset Library...",
                                   "Scan",
                                   "Link",
                                   "Upgrade Mode",
                                   "Report USB Errors",
                                   "Support",
                                   "Show Update Message",
                                   "Upgrade History",
                                   "0 Silver (light)",
                                   "1 Paper (light)",
                                   "2 Sky (light)",
                                   "3 Graphite (dark)",
                                   "4 Midnight (dark)",
                                   "5 Studio (dark)",
                                   "6 High Contrast (dark)"};

void ExpectNothingTalksToThePedal(PedalEditor& pedal) {
    MainWindow& main = pedal.main();
    QStringList reachable;
    CollectReachable(main.menuBar()->actions(), reachable);
    for (const QString& item : reachable)
        EXPECT_TRUE(kWithoutPedal.contains(item)) << item.toStdString();
    for (QPushButton* button : main.findChildren<QPushButton*>())
        EXPECT_FALSE(button->isEnabled()) << button->text().toStdString();
    // The window's own controls; a list's drop-down is a window of its own.
    for (QWidget* control : pedal.effects().findChildren<QWidget*>()) {
        if (control->window() != &pedal.effects()) continue;
        EXPECT_FALSE(control->isEnabled()) << control->objectName().toStdString();
    }
    EXPECT_FALSE(find::Button(pedal.editor.console(), "Read E2P")->isEnabled());
    EXPECT_FALSE(find::Button(pedal.editor.console(), "Erase E2P")->isEnabled());
    PresetLibraryWindow& library = pedal.editor.app().presetLibrary().window();
    for (QAbstractButton* button : library.findChildren<QAbstractButton*>()) {
        const QString name = button->accessibleName();
        if (name == "Send" || name == "New from Pedal" || name.startsWith("Compare as")) {
            EXPECT_FALSE(button->isEnabled()) << name.toStdString();
        }
    }
}

struct LeaveCase {
    const char* name;
    std::function<void(PedalEditor&)> prepare;  // before Link
};

void PrintTo(const LeaveCase& c, std::ostream* out) { *out << c.name; }

class LeavingAPedal : public ::testing::TestWithParam<LeaveCase> {};

// Whatever state the link was in, Unlink and a lost pedal leave nothing that would
// write to a handle that is no longer open.
TEST_P(LeavingAPedal, LeavesNothingThatTalksToThePedal) {
    for (const bool lost : {false, true}) {
        SCOPED_TRACE(lost ? "pedal lost" : "Unlink");
        PedalEditor pedal;
        GetParam().prepare(pedal);
        pedal.link();
        ASSERT_TRUE(pedal.session().isLinked());

        if (lost) {
            pedal.pedal().unplug();
            pedal.session().recheckDevices();
        } else {
            pedal.item("Unlink")->trigger();
        }
        ASSERT_FALSE(pedal.session().isLinked());

        ExpectNothingTalksToThePedal(pedal);
    }
}

INSTANTIATE_TEST_SUITE_P(
    States, LeavingAPedal,
    ::testing::Values(
        LeaveCase{"Accepted", [](PedalEditor&) {}},
        LeaveCase{"FirmwareTooOld", [](PedalEditor& p) { SetFirmware(p.pedal(), 12, 14); }},
        LeaveCase{"AlgorithmTooOld", [](PedalEditor& p) { SetFirmware(p.pedal(), 13, 13); }},
        LeaveCase{"UnknownEffect",
                  [](PedalEditor& p) {
                      p.pedal().overrideStatusNumbers({{3, 5}});
                  }},
        LeaveCase{"BootloaderConnected",
                  [](PedalEditor& p) {
                      p.pedal().replug(true);
                      p.item("Upgrade Mode")->trigger();  // arms the next Link
                  }}),
    [](const auto& info) { return std::string(info.param.name); });

// The effect window opened from the list before any link takes no input either.
TEST(DeviceControls, NothingTalksToThePedalBeforeTheFirstLink) {
    PedalEditor pedal;
    QListWidget* list = pedal.effectList();
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {},
                      list->visualItemRect(list->item(0)).center());
    ASSERT_TRUE(pedal.effects().isVisible());
    ExpectNothingTalksToThePedal(pedal);
}

// Assignable values the pedal holds, none of them zero.
void GiveThePedalValues(varkunda::sim::PedalSimulator& pedal) {
    for (std::size_t i = 0; i < pedal.state().parameters.size(); ++i)
        pedal.state().parameters[i] = 0x00100000 + static_cast<std::uint32_t>(i);
}

const std::vector<std::string> kSendWindowValues = {"Save Parameters", "Assign",
                                                    "Set Footswitch Mode", "Set Tuning"};

struct ValuesCase {
    const char* name;
    std::function<void(PedalEditor&)> linkWithoutValues;
    std::function<void(PedalEditor&)> undo;  // so that a Request reads the values
};

void PrintTo(const ValuesCase& c, std::ostream* out) { *out << c.name; }

class WithoutThePedalsValues : public ::testing::TestWithParam<ValuesCase> {};

// Save would store the window's untouched defaults over the pedal's values: the four
// commands wait until a status reply of this pedal has set the window.
TEST_P(WithoutThePedalsValues, NothingSendsTheWindowsValuesUntilTheyAreRead) {
    const ValuesCase& c = GetParam();
    PedalEditor pedal;
    GiveThePedalValues(pedal.pedal());
    MainWindow& main = pedal.main();

    c.linkWithoutValues(pedal);

    ASSERT_TRUE(pedal.session().isLinked());
    const ControlStates states = EnabledControls(main);
    for (const std::string& name : kSendWindowValues) EXPECT_FALSE(states.at(name)) << name;
    EXPECT_TRUE(states.at("Request"));
    EXPECT_TRUE(states.at("Upload Selected"));
    const auto stored = pedal.pedal().state().parameters;
    pedal.clearWire();
    pedal.editor.dialogs.clear();
    for (const std::string& name : kSendWindowValues)
        pedal.button(QString::fromStdString(name))->click();
    EXPECT_TRUE(pedal.wire().empty());
    EXPECT_TRUE(pedal.editor.dialogs.questions.isEmpty());
    EXPECT_EQ(pedal.pedal().state().parameters, stored);

    c.undo(pedal);
    pedal.button("Request")->click();

    for (const std::string& name : kSendWindowValues)
        EXPECT_TRUE(EnabledControls(main).at(name)) << name;
    pedal.clearWire();
    pedal.button("Save Parameters")->click();
    ASSERT_EQ(pedal.pedal().wireLog().size(), 1u);
    EXPECT_EQ(pedal.pedal().wireLog()[0].bytes.size(), 37u);
    EXPECT_EQ(pedal.pedal().state().parameters, stored);
}

INSTANTIATE_TEST_SUITE_P(
    Links, WithoutThePedalsValues,
    ::testing::Values(ValuesCase{"EffectNumberNotInTheList",
                                 [](PedalEditor& p) {
                                     p.pedal().overrideStatusNumbers({{3, 5}});
                                     p.link();
                                 },
                                 [](PedalEditor& p) { p.pedal().overrideStatusNumbers({}); }},
                      ValuesCase{"EffectImageThatCannotBeLoaded",
                                 [](PedalEditor& p) {
                                     p.editor.resources.remove("VARKUNDA_TZ5_0014");
                                     p.link();
                                 },
                                 [](PedalEditor& p) { p.editor.resources.removed.clear(); }},
                      // The pedal stayed silent when Link asked for its status.
                      ValuesCase{"LinkWhoseStatusRequestGotNoAnswer",
                                 [](PedalEditor& p) {
                                     p.pedal().injectFault(varkunda::sim::Fault::Silence);
                                     p.link();
                                     p.pedal().injectFault(varkunda::sim::Fault::None);
                                 },
                                 [](PedalEditor&) {}},
                      // The values read from the pedal linked before are not this pedal's.
                      ValuesCase{"RelinkToAPedalReportingAnUnknownEffect",
                                 [](PedalEditor& p) {
                                     p.link();
                                     p.item("Unlink")->trigger();
                                     p.pedal().overrideStatusNumbers({{3, 5}});
                                     p.link();
                                 },
                                 [](PedalEditor& p) { p.pedal().overrideStatusNumbers({}); }}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
