// Undo, redo and the A/B comparison of the effect window's edits, against the software
// pedal: what each sends, byte for byte, and when the history starts again.
#include <QActionGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QMenuBar>
#include <QTest>
#include <QTimer>
#include <chrono>
#include <cmath>
#include <functional>

#include "EffectWindowControls.h"
#include "PedalFixture.h"
#include "app/EditorApplication.h"
#include "effects/ArcDial.h"
#include "effects/EditHistory.h"
#include "effects/ToggleSwitch.h"
#include "protocol/HexText.h"
#include "protocol/Messages.h"
#include "protocol/PresetFile.h"
#include "session/PedalSession.h"

namespace pedal_test {
namespace {

namespace param = varkunda::protocol::param;
using namespace std::chrono_literals;

// Drives the whole editor against the software pedal; each test begins linked, with the wire log
// and the dialog stub emptied, so writes() and the dialog messages hold only what the test itself
// caused.
class EditHistoryTest : public ::testing::Test {
  protected:
    EditHistoryTest() {
        // Linking comes first and the clears after it, so the link's own traffic never shows up in
        // a test's expected writes.
        editor.link();
        editor.clearWire();
        editor.editor.dialogs.clear();
    }

    EffectWindow& effects() { return editor.effects(); }
    EditHistory& history() { return editor.editor.app().editHistory(); }
    ArcDial* dial(const char* name) { return effect_window::Dial(effects(), name); }
    ToggleSwitch* toggle(const char* name) { return effect_window::Toggle(effects(), name); }
    // Only dial moves, and the undo or redo of a dial step, go through this timer; switches,
    // lists, boxes, presets and A/B switches write at once, which the tests check with this.
    bool sendTimerArmed() { return effect_window::SendTimer(effects())->isActive(); }
    void fireSendTimer() { effect_window::FireSendTimer(effects()); }
    QUndoStack& stack() { return history().stack(); }
    // Advances the link environment's clock rather than real time; the 599ms and 600ms cases below
    // show that the history's gesture gap is measured on this clock.
    void wait(std::chrono::milliseconds pause) { editor.editor.linkEnvironment.advance(pause); }

    // Each write the pedal received since the last clearWire().
    std::vector<Bytes> writes() {
        // Keeps the wire log's order, so tests can compare whole sequences of writes, including
        // their order.
        std::vector<Bytes> received;
        for (const auto& record : editor.pedal().wireLog()) received.push_back(record.bytes);
        return received;
    }
    // The message that sets `parameter` to `value`, as the window's controls send it.
    Bytes message(std::size_t parameter, std::uint32_t value) {
        // The expected bytes are built from the window's own address table and the protocol's
        // message text, so the tests never hard-code an address.
        const auto text = varkunda::protocol::SetParameterMessage(
            effects().parameters().address(parameter), value);
        return varkunda::protocol::HexTextToBytes(text).value();
    }
    // Reads the window's parameter store, not the pedal's state; tests that check the pedal read
    // editor.pedal().state() instead.
    std::uint32_t value(std::size_t parameter) { return effects().parameters().value(parameter); }
    void sendDials() {
        // Flushes any pending dial write, then empties the wire, so the next writes() holds only
        // what a later undo, redo or comparison sends.
        fireSendTimer();
        editor.clearWire();
    }
    // Flips from the switch's current state, so the change is real whichever way the switch
    // started.
    void flip(const char* name) { toggle(name)->setOn(!toggle(name)->isOn()); }
    void request() {
        // The click makes the pedal reply with its status; the reply is applied to the window
        // before the wire is cleared.
        editor.button("Request")->click();
        editor.clearWire();
    }

    PedalEditor editor;
};

TEST_F(EditHistoryTest, DialMovesCloserThan600msAreOneStepAndUndoSendsThroughTheSendTimer) {
    struct Case {
        std::chrono::milliseconds gap;
        int steps;
    };
    // Two turns 599ms apart join into one step, and turns exactly 600ms apart make two, so a gap
    // of 600ms or more starts a new step.
    for (const Case& c : {Case{599ms, 1}, Case{600ms, 2}}) {
        stack().clear();
        // Moving the dial back to 0 records a step of its own, which is why the stack is cleared a
        // second time once that move has been sent.
        dial("dialDry")->setAngle(0);
        sendDials();
        stack().clear();
        const std::uint32_t start = value(param::kDry);

        dial("dialDry")->setAngle(10);
        wait(c.gap);
        dial("dialDry")->setAngle(20);
        sendDials();
        const std::uint32_t end = value(param::kDry);
        ASSERT_EQ(stack().count(), c.steps) << c.gap.count();
        EXPECT_EQ(history().undoAction()->text(), "Undo Dry");

        // Undoes every step of the case. Whether one step or two, the single write that follows
        // carries only the start value, because the timer sends the dial's last position once.
        for (int i = 0; i < c.steps; ++i) history().undoAction()->trigger();
        // The undo has moved the dial but not written yet; the write is left pending on the send
        // timer.
        EXPECT_TRUE(writes().empty()) << "waits for the send timer as a player's turn does";
        EXPECT_TRUE(sendTimerArmed());
        fireSendTimer();
        EXPECT_EQ(writes(), (std::vector<Bytes>{message(param::kDry, start)})) << c.gap.count();
        EXPECT_EQ(dial("dialDry")->angle(), 0);
        // The software pedal really holds the start value, not only the wire bytes.
        EXPECT_EQ(editor.pedal().state().parameters[param::kDry], start);
        EXPECT_EQ(history().redoAction()->text(), "Redo Dry");

        editor.clearWire();
        // Redoing every step returns the dial to 20 degrees and, after one timer fire, writes only
        // the end value.
        for (int i = 0; i < c.steps; ++i) history().redoAction()->trigger();
        fireSendTimer();
        EXPECT_EQ(writes(), (std::vector<Bytes>{message(param::kDry, end)}));
        EXPECT_EQ(dial("dialDry")->angle(), 20);
        editor.clearWire();
    }
}

TEST_F(EditHistoryTest, ADragIsOneStepHoweverSlow) {
    ArcDial* subMix = dial("dialSubMix");
    // Mouse points are placed 18 pixels from this centre along an angle, with y negated because
    // screen y grows downward: angle 0 gives centre plus (18, 0) and 90 gives centre plus (0,
    // -18), straight up.
    const QPointF centre(subMix->width() / 2.0, 1 + (subMix->height() - 16) / 2.0);
    const auto towards = [&](int angle) {
        const double radians = angle * 3.14159265358979 / 180.0;
        return (centre + QPointF(std::cos(radians), -std::sin(radians)) * 18).toPoint();
    };
    const int before = subMix->angle();
    const std::uint32_t start = value(param::kSubMix);
    // Pressed at 150, then moved through four angles with 1s between moves. Each pause is far
    // beyond the gesture gap, yet the drag is one step because it lasts from press to release.
    QTest::mousePress(subMix, Qt::LeftButton, {}, towards(150));
    for (int angle : {120, 90, 60, 30}) {
        wait(1000ms);
        QTest::mouseMove(subMix, towards(angle));
    }
    QTest::mouseRelease(subMix, Qt::LeftButton, {}, towards(30));
    sendDials();
    ASSERT_NE(subMix->angle(), before);

    EXPECT_EQ(stack().count(), 1);
    EXPECT_EQ(history().undoAction()->text(), "Undo Sub Mix");
    history().undoAction()->trigger();
    fireSendTimer();
    // Undoing the drag writes only Sub Mix's value from before the press, once.
    EXPECT_EQ(writes(), (std::vector<Bytes>{message(param::kSubMix, start)}));
    EXPECT_EQ(subMix->angle(), before);
}

// Each control kind sends at once; undo sends what flipping it back by hand sends.
TEST_F(EditHistoryTest, SwitchListAndCheckBoxChangesAreOneStepEach) {
    // The note cuts need a tuning.
    effect_window::List(effects(), "cmbGuitarTuning")->setCurrentIndex(1);
    // Choosing a tuning is not recorded as a step; the stack is still empty.
    ASSERT_EQ(stack().count(), 0);
    struct Case {
        std::size_t parameter;
        const char* name;
        std::function<void()> change;
    };
    const Case cases[] = {
        {param::kWave, "Wave", [&] { flip("swtWave"); }},
        {param::kNoiseGateStatus, "Noise Gate Status", [&] { flip("swtNoiseGateStatus"); }},
        {param::kHarmonicPitch, "Harmonic Pitch",
         [&] {
             auto* list = effect_window::List(effects(), "cmbVariableWavePitch");
             // Adding 3 modulo the count always picks another entry and wraps at the end; with 10
             // entries, index 8 becomes 1.
             list->setCurrentIndex((list->currentIndex() + 3) % list->count());
         }},
        {param::kHighNotesCut, "High Notes Cut",
         [&] {
             auto* box = effect_window::Box(effects(), "chkHighNoteCut");
             box->setChecked(!box->isChecked());
         }},
    };
    // Each case adds exactly one step named after its parameter. Its undo writes one message, the
    // start value, at once with no timer fire, and its redo writes the changed value.
    for (const Case& c : cases) {
        const std::uint32_t start = value(c.parameter);
        const int steps = stack().count();
        c.change();
        const std::uint32_t changed = value(c.parameter);
        ASSERT_NE(changed, start) << c.name;
        EXPECT_EQ(stack().count(), steps + 1) << c.name;
        EXPECT_EQ(history().undoAction()->text(), QString("Undo ") + c.name);
        editor.clearWire();

        history().undoAction()->trigger();
        EXPECT_EQ(writes(), (std::vector<Bytes>{message(c.parameter, start)})) << c.name;
        EXPECT_EQ(value(c.parameter), start);
        history().redoAction()->trigger();
        // Only the last write is checked after the redo.
        EXPECT_EQ(writes().back(), message(c.parameter, changed)) << c.name;
        editor.clearWire();
    }
}

TEST_F(EditHistoryTest, LoadedPresetIsOneStepAndUndoSendsOnlyWhatItChanged) {
    auto values = editor.pedal().state().parameters;
    const auto start = values;
    values[param::kDry] = 0x00200000;
    // Split becomes 0 if it was 1 and 1 otherwise, so the preset differs from the pedal in Split
    // whatever its start value.
    values[param::kSplit] = values[param::kSplit] == 1 ? 0 : 1;
    const QString file = QDir(editor.editor.folders.documents()).filePath("song.txt");
    EditorHarness::writeFile(
        file, QByteArray::fromStdString(varkunda::protocol::PresetFileBytes(values)));
    // The dialog stub returns this file when Load Preset asks for one.
    editor.editor.dialogs.openFileNames = {file};
    editor.item("Load Preset")->trigger();
    ASSERT_EQ(value(param::kDry), 0x00200000u);
    ASSERT_EQ(stack().count(), 1);
    EXPECT_EQ(history().undoAction()->text(), "Undo Load Preset");
    editor.clearWire();

    history().undoAction()->trigger();
    EXPECT_FALSE(sendTimerArmed()) << "written at once, as the load was";
    // Undoing the load writes only the two parameters the preset changed, Dry then Split, with
    // their earlier values; every other parameter is left unsent.
    EXPECT_EQ(writes(), (std::vector<Bytes>{message(param::kDry, start[param::kDry]),
                                            message(param::kSplit, start[param::kSplit])}));
    EXPECT_EQ(editor.pedal().state().parameters, start);
}

// The pedal is the truth: a reply that shows other values starts the history again;
// one that shows what the window showed, and the commands that store or assign, do not.
TEST_F(EditHistoryTest, OnlyARepliedChangeClearsTheHistory) {
    // clears tells whether the action must empty the history.
    struct Case {
        const char* what;
        std::function<void()> act;
        bool clears;
    };
    const Case cases[] = {
        {"reply as shown", [&] { request(); }, false},
        {"Save Parameters", [&] { editor.button("Save Parameters")->click(); }, false},
        {"Assign", [&] { editor.button("Assign")->click(); }, false},
        {"Set Tuning", [&] { editor.button("Set Tuning")->click(); }, false},
        {"reply with a value changed on the pedal",
         [&] {
             // Flipping one bit of Input Level on the pedal alone makes the next reply differ from
             // what the window shows, which starts the history again.
             editor.pedal().state().parameters[param::kInputLevel] ^= 0x00100000;
             request();
         },
         true},
    };
    for (const Case& c : cases) {
        // Alternating between 90 and 60 degrees makes the dial move a real change on every pass,
        // and the flip adds a second step, so each case starts with at least two steps.
        dial("dialLowPass")->setAngle(dial("dialLowPass")->angle() == 90 ? 60 : 90);
        flip("swtWave");
        sendDials();
        ASSERT_GE(stack().count(), 2) << c.what;
        const int steps = stack().count();

        c.act();
        EXPECT_EQ(stack().count(), c.clears ? 0 : steps) << c.what;
    }
}

TEST_F(EditHistoryTest, UndoIsOffWithTheEffectWindowsControlsAndForgottenOnUnlink) {
    flip("swtWave");
    history().keepA();
    EXPECT_TRUE(history().undoAction()->isEnabled());
    EXPECT_TRUE(history().compareAction()->isEnabled());

    {
        // While this exchange object lives, undo is off; it comes back once the object goes out of
        // scope.
        const PedalSession::Exchange exchange(editor.session());
        EXPECT_FALSE(history().undoAction()->isEnabled());
    }
    EXPECT_TRUE(history().undoAction()->isEnabled());

    // Unlinking empties the stack and turns off every action in the history's group. After
    // relinking, only Keep as A returns, since A was dropped with the unlink and there is nothing
    // to undo.
    editor.item("Unlink")->trigger();
    EXPECT_EQ(stack().count(), 0);
    for (QAction* item : history().actions()->actions()) EXPECT_FALSE(item->isEnabled());
    editor.link();
    EXPECT_TRUE(history().keepAAction()->isEnabled());
    EXPECT_FALSE(history().compareAction()->isEnabled()) << "A went with the unlink";
    EXPECT_FALSE(history().undoAction()->isEnabled());
}

TEST_F(EditHistoryTest, CompareSwitchesSidesSendingOnlyTheDifferingParameters) {
    const std::uint32_t dryA = value(param::kDry);
    const std::uint32_t waveA = value(param::kWave);
    const QString caption = effects().windowTitle();
    EXPECT_FALSE(history().compareAction()->isEnabled()) << "nothing kept as A yet";
    history().keepAAction()->trigger();

    // Alternating between 45 and 90 degrees makes sure the dial really changes, so side B differs
    // from A in both Dry and Wave.
    dial("dialDry")->setAngle(dial("dialDry")->angle() == 45 ? 90 : 45);
    flip("swtWave");
    sendDials();
    const std::uint32_t dryB = value(param::kDry);
    const std::uint32_t waveB = value(param::kWave);
    const int steps = stack().count();

    // Showing A writes Dry and then Wave at once with A's values, without arming the send timer,
    // and marks the caption.
    history().compareAction()->trigger();
    EXPECT_FALSE(sendTimerArmed());
    EXPECT_EQ(writes(),
              (std::vector<Bytes>{message(param::kDry, dryA), message(param::kWave, waveA)}));
    EXPECT_EQ(effects().windowTitle(), caption + " [A]");
    editor.clearWire();

    // Switching back to B writes the same two parameters with B's values; the undo stack and its
    // top step are unchanged.
    history().compareAction()->trigger();
    EXPECT_EQ(writes(),
              (std::vector<Bytes>{message(param::kDry, dryB), message(param::kWave, waveB)}));
    EXPECT_EQ(effects().windowTitle(), caption + " [B]");
    EXPECT_EQ(stack().count(), steps) << "switching sides is no step";
    EXPECT_EQ(history().undoAction()->text(), "Undo Wave");

    // The next edit ends the comparison on the side shown; A stays kept.
    history().compareAction()->trigger();
    editor.clearWire();
    // A is shown when Split is flipped, so the window stays on A's values, with Dry back at dryA,
    // and the only write is the Split message.
    flip("swtSplit");
    EXPECT_EQ(effects().windowTitle(), caption);
    EXPECT_EQ(value(param::kDry), dryA);
    EXPECT_EQ(writes().size(), 1u);
    EXPECT_TRUE(history().compareAction()->isEnabled());

    // So does a status reply; the pedal holds the side shown, so the history stays.
    history().compareAction()->trigger();
    ASSERT_TRUE(history().sideShown().has_value());
    const int stepsBeforeReply = stack().count();
    // The reply matches the side shown, so the comparison ends while the step count stays the
    // same.
    request();
    EXPECT_EQ(effects().windowTitle(), caption);
    EXPECT_FALSE(history().sideShown().has_value());
    EXPECT_EQ(stack().count(), stepsBeforeReply);

    // Undo is an edit too: it ends the comparison and works on the side shown. Undoing
    // the Split flip on A, which holds Split's earlier value, sends nothing.
    history().compareAction()->trigger();
    editor.clearWire();
    // A holds Split's earlier value, so undoing the Split flip there changes nothing on the pedal
    // and writes nothing; the redo then writes one message.
    history().undoAction()->trigger();
    EXPECT_EQ(effects().windowTitle(), caption);
    EXPECT_FALSE(history().sideShown().has_value());
    EXPECT_TRUE(writes().empty());
    history().redoAction()->trigger();
    EXPECT_EQ(writes().size(), 1u);
}

TEST_F(EditHistoryTest, EditMenuSitsBetweenFileAndConnectionAndNamesTheStep) {
    QStringList menus;
    for (QAction* item : editor.main().menuBar()->actions()) menus << item->text();
    ASSERT_GE(menus.size(), 3);
    EXPECT_EQ(menus.mid(0, 3), (QStringList{"&File", "&Edit", "&Connection"}));

    dial("dialDry")->setAngle(dial("dialDry")->angle() == 45 ? 90 : 45);
    QStringList items;
    for (QAction* item : find::Menu(editor.main(), "Edit")->actions()) items << item->text();
    // Redo has no step name because nothing is undone. The empty entry is the menu separator,
    // whose action has no text.
    EXPECT_EQ(items, (QStringList{"Undo Dry", "Redo", "", "Keep as A", "Compare A/B"}));
}

TEST_F(EditHistoryTest, CtrlZAndCtrlShiftZWorkInBothWindows) {
    for (QWidget* window :
         {static_cast<QWidget*>(&editor.main()), static_cast<QWidget*>(&effects())}) {
        ToggleSwitch* wave = toggle("swtWave");
        const bool on = wave->isOn();
        wave->setOn(!on);
        window->show();
        window->activateWindow();
        // Shortcuts reach only the active window, so the test waits until the window is active
        // before pressing keys.
        ASSERT_TRUE(QTest::qWaitForWindowActive(window));

        QTest::keyClick(window, Qt::Key_Z, Qt::ControlModifier);
        EXPECT_EQ(wave->isOn(), on) << window->objectName().toStdString();
        QTest::keyClick(window, Qt::Key_Z, Qt::ControlModifier | Qt::ShiftModifier);
        EXPECT_EQ(wave->isOn(), !on) << window->objectName().toStdString();
    }
}

}  // namespace
}  // namespace pedal_test
