// Showing the effect window: its image, address table, components and enabling.
#include <QCheckBox>
#include <QComboBox>
#include <QFrame>
#include <QRadioButton>
#include <set>

#include "EffectsFixture.h"
#include "effects/ArcDial.h"
#include "effects/EditHistory.h"
#include "effects/EffectControls.h"
#include "effects/ToggleSwitch.h"
#include "protocol/HexText.h"
#include "protocol/Parameters.h"

namespace param = varkunda::protocol::param;

namespace effects_test {
namespace {

using EffectWindowShow = EffectsFixture;

// The hide and show pair reloads the chosen effect's image, so the log holds exactly the two lines
// of that load and the address table is read again from it.
TEST_F(EffectWindowShow, ShowLogsTheResourceAndTheImageStartAndReadsTheAddresses) {
    window->hide();
    window->show();

    const QString line = app.catalogue().imageText();
    // The logged prefix is the text's first 256 characters under a label that speaks of 128 bytes;
    // this assert makes sure `left(256)` really cuts the text instead of returning all of it.
    ASSERT_GT(line.size(), 256);
    EXPECT_EQ(log, (QStringList{"resource name: Varkunda_TZ5_0014",
                                "filecontent (first 128 bytes): " + line.left(256)}));
    const auto& parameters = window->parameters();
    EXPECT_EQ(parameters.address(param::kDry), 0x0027);
    EXPECT_EQ(parameters.address(param::kRange), 0x002D);
    EXPECT_EQ(parameters.address(param::kNoiseGateThreshold), 0x0003);
}

TEST_F(EffectWindowShow, ImageWithoutACompleteAddressTableIsReportedAndChangesNoAddress) {
    // Three broken images are built from the valid one: one cut to 89 characters, one with a
    // character outside the hex digits, and an empty one.
    const QByteArray good = ImageLine(kBuiltInAddresses);
    QByteArray badDigit = good;
    badDigit[12] = 'G';  // inside slot 1
    for (const QByteArray& line : {good.left(89), badDigit, QByteArray()}) {
        useImage(line);
        // Messages are cleared on each pass so that the count of one belongs to this show alone.
        dialogs.messages.clear();
        window->hide();
        window->show();

        ASSERT_EQ(dialogs.messages.size(), 1) << line.toStdString();
        EXPECT_TRUE(dialogs.messages[0].contains("address table"))
            << dialogs.messages[0].toStdString();
        EXPECT_TRUE(logged(dialogs.messages[0]));
        // Both addresses still hold the built-in values after each broken image, so a rejected
        // table leaves the earlier table in place rather than part of it.
        EXPECT_EQ(window->parameters().address(param::kDry), 0x0027);
        EXPECT_EQ(window->parameters().address(param::kSubMix), 0x0007);
    }
}

// An effect whose image is missing was chosen while the window was open.
TEST_F(EffectWindowShow, MissingImageIsReportedAndKeepsTheLoadedLines) {
    // The lines are copied first so the failed load can be compared against them afterwards.
    const QStringList before = app.catalogue().imageLines();
    harness.resources.remove("VARKUNDA_TZ5_0014");  // the image is gone when it shows again
    window->hide();
    window->show();

    ASSERT_EQ(dialogs.messages.size(), 1);
    EXPECT_TRUE(dialogs.messages[0].startsWith("Error loading resource: "));
    // The failed load leaves both the image lines and the addresses taken from them untouched.
    EXPECT_EQ(app.catalogue().imageLines(), before);
    EXPECT_EQ(window->parameters().address(param::kDry), 0x0027);
}

TEST_F(EffectWindowShow, StartsWithTheDesignStates) {
    // The window is built here with its own history, whose clock always reports zero milliseconds,
    // so its start states are checked without the fixture's window and its earlier show.
    EditHistory history([] { return std::chrono::milliseconds{0}; });
    EffectWindow fresh(context, app.session(), app.catalogue(), history);
    const auto dial = [&](const char* name) { return effect_window::Dial(fresh, name); };
    const auto list = [&](const char* name) { return effect_window::List(fresh, name); };
    const auto radio = [&](const char* name) { return effect_window::Radio(fresh, name); };
    EXPECT_EQ(fresh.size(), QSize(440, 432));
    EXPECT_EQ(dial("dialLowPass")->angle(), -138);
    EXPECT_EQ(dial("dialHighPass")->angle(), -128);
    EXPECT_EQ(dial("dialRange")->angle(), -126);
    EXPECT_EQ(dial("dialDryHPF")->angle(), -126);
    EXPECT_EQ(dial("dialDry")->angle(), -135);
    EXPECT_FALSE(dial("dial1stHarmonic")->isEnabled());
    EXPECT_FALSE(effect_window::Toggle(fresh, "swtWave")->isEnabled());
    EXPECT_FALSE(effect_window::Toggle(fresh, "swtSplit")->isEnabled());
    EXPECT_TRUE(dial("dialDry")->isEnabled());
    EXPECT_EQ(list("cmbVariableWavePitch")->currentIndex(), -1);
    // The pitch list is filled with 25 entries but has no selection, so its index stays -1 until a
    // value is chosen or read.
    EXPECT_EQ(list("cmbVariableWavePitch")->count(), 25);
    EXPECT_EQ(list("cmbGuitarTuning")->currentText(), "No Tuning Selected");
    EXPECT_EQ(list("cmbSemitonesVariation")->currentText(), "0");
    EXPECT_EQ(list("cmbAssignControlIII")->itemText(4), "Noise Gate Status");
    EXPECT_EQ(list("cmbAssignControlII")->itemText(5), "Noise Gate Threshold");
    EXPECT_EQ(list("cmbAssignRemote")->itemText(2), "Preset");
    EXPECT_TRUE(radio("chkBypassShortPress")->isChecked());
    EXPECT_TRUE(radio("chkChangePresetLongPress")->isChecked());
    EXPECT_EQ(fresh.tuning(), 0);
    EXPECT_EQ(fresh.semitoneVariation(), 0);
    // The ten characters from position 2 of the assign message are all zero while no control has
    // an assignment.
    EXPECT_EQ(fresh.assignMessage().substr(2, 10), "0000000000");  // nothing assigned
    EXPECT_EQ(effect_window::Box(fresh, "chkDominantNoteCut")->toolTip(),
              "Improves tracking on lowest chord (E-open chord in standard tuning) when RANGE is "
              "set high.\r\nMake sure to choose the right tuning for your instrument before "
              "applying this parameter.");
    EXPECT_EQ(fresh.parameters().address(param::kInputLevel), 0xFFFF);
}

// The control table is the one place that pairs components, parameters and handlers:
// every parameter has one control, built under its member's name, and a change of it
// sends that parameter (the built-in image gives every parameter an address of its own).
TEST_F(EffectWindowShow, ControlTableGivesEveryParameterOneControlThatSendsIt) {
    // The tuning is set before the loop so that every control is changed from the same tuned
    // state.
    list("cmbGuitarTuning")->setCurrentIndex(1);  // the note cuts need a tuning
    // Each set gains one entry per control, and each must reach `kParameterCount` at the end, so
    // two controls sharing a parameter, a name or an address would leave a set short and fail.
    std::set<std::size_t> parameters;
    std::set<QString> names;
    std::set<std::uint16_t> addresses;
    for (const effect_controls::EffectControl& control : effect_controls::Controls()) {
        parameters.insert(control.parameter);
        names.insert(control.name);
        QWidget* component = nullptr;
        // The single generic lambda accepts whatever component type the control builds, so the
        // same call checks every kind.
        effect_controls::VisitComponent(*window, control,
                                        [&](auto* created) { component = created; });
        ASSERT_NE(component, nullptr) << control.name;
        EXPECT_EQ(component->objectName(), control.name);
        EXPECT_EQ(window->findChild<QWidget*>(control.name), component);
        EXPECT_EQ(&effect_controls::ControlOf(control.parameter), &control);

        // Writes are cleared so that only the message caused by this control's change is counted.
        clearWrites();
        effect_controls::VisitComponent(
            *window, control, [](ArcDial* dial) { dial->setAngle(dial->angle() == 90 ? 0 : 90); },
            [](ToggleSwitch* toggle) { toggle->setOn(!toggle->isOn()); },
            [](QCheckBox* box) { box->setChecked(!box->isChecked()); },
            [](QComboBox* list) {
                // The list moves one entry forward and wraps around: with 25 entries, index 24
                // gives (24+1)%25 = 0, and an empty selection of -1 also gives 0.
                list->setCurrentIndex((list->currentIndex() + 1) % list->count());
            });
        // The change waits for the send timer, so the timer is fired to release it before the wire
        // is read.
        fireSendTimer();
        const std::vector<Bytes> sent = writes();
        ASSERT_EQ(sent.size(), 1u) << control.name;
        ASSERT_EQ(sent[0].size(), 7u) << control.name;
        // Bytes 1 and 2 form the address with the high byte first; for example 0x00 and 0x27 give
        // 0x0027, the dry address.
        const std::uint16_t address = static_cast<std::uint16_t>(sent[0][1] << 8 | sent[0][2]);
        EXPECT_EQ(address, window->parameters().address(control.parameter)) << control.name;
        addresses.insert(address);
    }
    EXPECT_EQ(parameters.size(), varkunda::protocol::kParameterCount);
    EXPECT_EQ(names.size(), varkunda::protocol::kParameterCount);
    EXPECT_EQ(addresses.size(), varkunda::protocol::kParameterCount);
}

TEST_F(EffectWindowShow, EnablingTheControlsSwitchesEveryControl) {
    // `findChildren` returns every descendant widget, including frames and labels, so this checks
    // that all of them follow the switch and not only the controls.
    window->enableControls(false);
    for (QWidget* child : window->findChildren<QWidget*>())
        EXPECT_FALSE(child->isEnabled()) << child->objectName().toStdString();

    window->enableControls(true);
    for (QWidget* child : window->findChildren<QWidget*>())
        EXPECT_TRUE(child->isEnabled()) << child->objectName().toStdString();
}

TEST_F(EffectWindowShow, FramesAndLinesGetTheirOutlineColourOnShow) {
    for (const char* name :
         {"frameHarmonic", "frameTracking", "frameNoiseGate", "lineHorizontal", "lineVertical"}) {
        // A missing frame stops this pass before the dereference on the next line.
        auto* frame = window->findChild<QFrame*>(name);
        ASSERT_NE(frame, nullptr) << name;
        EXPECT_TRUE(frame->styleSheet().contains("#fff8f8ff")) << name;
    }
}

}  // namespace
}  // namespace effects_test
