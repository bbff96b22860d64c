// The editor without a mouse: Tab through both windows in reading order, an edit made
// with keys alone reaching the pedal, names and values for assistive tools, menus from
// the keyboard, and the status line saying what each pedal-wide command sent.
#include <gtest/gtest.h>

#include <QAbstractItemView>
#include <QAccessible>
#include <QAccessibleValueInterface>
#include <QApplication>
#include <QComboBox>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QSet>
#include <QTest>
#include <functional>

#include "PedalFixture.h"
#include "effects/ArcDial.h"
#include "effects/EffectControls.h"
#include "effects/EffectWindow.h"
#include "effects/ToggleSwitch.h"
#include "firmware/FirmwareUpgradeDialog.h"
#include "protocol/HexText.h"
#include "protocol/Messages.h"
#include "protocol/ValueEncoding.h"
#include "update/NewVersionDialog.h"

namespace {

using pedal_test::Bytes;
using pedal_test::PedalEditor;
namespace param = varkunda::protocol::param;

Bytes MessageBytes(const std::string& hexText) {
    return varkunda::protocol::HexTextToBytes(hexText).value();
}

void Activate(QWidget& window) {
    window.show();
    window.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
}

// What a screen reader calls the widget: the label tied to it, else its own name. (On
// Linux Qt names a list box after its current entry and ties its caption to it as its
// label; elsewhere the caption is the name.)
QString NameOf(QWidget* widget) {
    if (!widget) return QStringLiteral("(nothing)");
    QAccessibleInterface* node = QAccessible::queryAccessibleInterface(widget);
    const auto labels = node->relations(QAccessible::Label);
    if (!labels.isEmpty()) return labels.first().first->text(QAccessible::Name);
    return node->text(QAccessible::Name);
}

// Presses Tab until focus is on `target`, at most one round of the window.
bool TabTo(QWidget& window, const QWidget* target) {
    for (int i = 0; i < 40 && QApplication::focusWidget() != target; ++i)
        QTest::keyClick(QApplication::focusWidget() ? QApplication::focusWidget() : &window,
                        Qt::Key_Tab);
    return QApplication::focusWidget() == target;
}

// A linked editor holding the pedal's values, so every control is enabled.
class KeyboardAccess : public ::testing::Test {
  protected:
    KeyboardAccess() {
        pedal.link();
        pedal.clearWire();
    }
    MainWindow& main() { return pedal.main(); }
    EffectWindow& effects() { return pedal.effects(); }
    // The effect window's controls by their object names.
    ArcDial* dial(const char* name) { return find::Child<ArcDial>(effects(), name); }
    ToggleSwitch* toggle(const char* name) { return find::Child<ToggleSwitch>(effects(), name); }
    QComboBox* list(const char* name) { return find::Child<QComboBox>(effects(), name); }
    QTimer* sendTimer() { return find::Child<QTimer>(effects(), "sendTimer"); }

    PedalEditor pedal;
};

TEST_F(KeyboardAccess, TabRunsThroughEachWindowInReadingOrderAndRoundAgain) {
    struct Case {
        QWidget* window;
        QStringList order;  // the controls' names, as a screen reader says them
    };
    EditorApplication& app = pedal.editor.app();
    app.newVersionDialog().show();
    const Case cases[] = {
        {&main(),
         {"Upload Selected", "Request", "Save Parameters", "Assign", "Set Footswitch Mode",
          "Set Tuning", "Effects"}},
        {&effects(),
         {"Dry", "-1 OCT", "Sub Mix", "-2 OCT", "Low Pass", "High Pass", "Range", "Dry HPF", "Wave",
          "Input Level", "Split", "Wave Clip", "Bypass", "Limit Range", "1st Harmonic",
          "Harmonic Pitch", "Tracking Functions", "Semitones", "Dominant Notes Cut",
          "High Notes Cut", "Noise Gate", "Threshold", "Control I", "Control II", "Control III",
          "Control IV", "Remote Footswitch",
          // Tab stops once in each footswitch pair, on its selected button; the arrow
          // keys move within it.
          "Long press: Change Preset", "Short press: Bypass"}},
        {&app.consoleWindow(),
         {"Clear", "UP", "scroll", "Erase E2P", "Read E2P", "E2P addr", "Log"}},
        // Upgrade Firmware is off while no bootloader is connected, so Tab passes it by.
        {&app.firmwareUpgradeDialog(), {"Firmware"}},
        {&app.newVersionDialog(), {"Update Now", "What's New?", "Don't Show This Message Again"}},
    };
    for (const Case& c : cases) {
        Activate(*c.window);
        QTest::keyClick(QApplication::focusWidget() ? QApplication::focusWidget() : c.window,
                        Qt::Key_Tab);  // Tab into the window
        QWidget* first = QApplication::focusWidget();
        for (int i = 0; first && NameOf(first) != c.order.front() && i < 40; ++i) {
            QTest::keyClick(first, Qt::Key_Tab);
            if (QApplication::focusWidget() == first) break;
            first = QApplication::focusWidget();
        }
        QStringList visited;
        for (qsizetype i = 0; i <= c.order.size(); ++i) {
            visited << NameOf(QApplication::focusWidget());
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        }
        EXPECT_EQ(visited.join(" | ").toStdString(),
                  (c.order + QStringList{c.order.front()}).join(" | ").toStdString())
            << c.window->windowTitle().toStdString();
    }
}

// Tab into the effect window, turn a dial, flip a switch, pick from a list, then store
// with Save Parameters: the pedal receives what a mouse would have sent.
TEST_F(KeyboardAccess, EffectWindowEditAndStoreByKeysAlone) {
    EffectWindow& fx = effects();
    ArcDial* inputLevel = dial("dialInputLevel");
    ToggleSwitch* limitRange = toggle("swtLimitRange");
    QComboBox* wavePitch = list("cmbVariableWavePitch");
    const auto address = [&](std::size_t parameter) { return fx.parameters().address(parameter); };
    std::array<std::uint32_t, 9> stored = fx.parameters().assignableValues();
    ASSERT_NE(wavePitch->currentIndex(), 0);

    Activate(fx);
    ASSERT_TRUE(TabTo(fx, inputLevel));
    for (Qt::Key key : {Qt::Key_End, Qt::Key_PageDown, Qt::Key_Down})
        QTest::keyClick(inputLevel, key);
    const int angle = -34;  // eleven degrees back from the maximum stop
    EXPECT_EQ(inputLevel->angle(), angle);
    EXPECT_TRUE(pedal.wire().empty());  // the send timer holds the turn, as for a drag
    ASSERT_TRUE(sendTimer()->isActive());
    EXPECT_EQ(sendTimer()->interval(), 100);
    fx.flushPendingChanges();
    const std::uint32_t level = varkunda::protocol::DialAngleToValue(angle);

    ASSERT_TRUE(TabTo(fx, limitRange));
    const bool limitWasOn = limitRange->isOn();
    QTest::keyClick(limitRange, Qt::Key_Space);
    EXPECT_NE(limitRange->isOn(), limitWasOn);

    ASSERT_TRUE(TabTo(fx, wavePitch));
    QTest::keyClick(wavePitch, Qt::Key_Down, Qt::AltModifier);
    QAbstractItemView* rows = wavePitch->view();
    ASSERT_TRUE(rows->isVisible());
    QTest::keyClick(rows, Qt::Key_Home);
    QTest::keyClick(rows, Qt::Key_Return);
    EXPECT_EQ(wavePitch->currentIndex(), 0);

    Activate(main());
    QPushButton* save = pedal.button("Save Parameters");
    ASSERT_TRUE(TabTo(main(), save));
    QTest::keyClick(save, Qt::Key_Space);

    stored[0] = level;                                      // Input Level
    stored[1] = varkunda::protocol::HarmonicPitchTable[0];  // 1st Harmonic Pitch, -12
    stored[6] = limitWasOn ? 0 : 1;                         // Limit Range UP
    const std::vector<Bytes> expected = {
        MessageBytes(varkunda::protocol::SetParameterMessage(address(param::kInputLevel), level)),
        MessageBytes(
            varkunda::protocol::SetParameterMessage(address(param::kLimitRangeUp), stored[6])),
        MessageBytes(
            varkunda::protocol::SetParameterMessage(address(param::kHarmonicPitch), stored[1])),
        MessageBytes(varkunda::protocol::StoreParametersMessage(stored))};
    std::vector<Bytes> received;
    for (const auto& record : pedal.pedal().wireLog()) received.push_back(record.bytes);
    EXPECT_EQ(received, expected);
    EXPECT_EQ(pedal.editor.dialogs.questions, QStringList{"Save Parameters to pedal?"});
}

// Every control a key can reach has a name; every dial a value as the window shows it.
TEST_F(KeyboardAccess, AccessibilityTreeNamesEveryControlAndReadsEveryDial) {
    dial("dialLowPass")->setAngle(varkunda::protocol::ValueToDialAngle(12, 24));
    dial("dialDry")->setAngle(ArcDial::kMinimumStop);
    dial("dialInputLevel")->setAngle(ArcDial::kMaximumStop);

    for (QWidget* window : {static_cast<QWidget*>(&main()), static_cast<QWidget*>(&effects())}) {
        Activate(*window);
        QSet<QWidget*> reached;
        std::function<void(QAccessibleInterface*)> walk = [&](QAccessibleInterface* node) {
            auto* widget = qobject_cast<QWidget*>(node->object());
            if (widget && (widget->focusPolicy() & Qt::TabFocus) && widget != window &&
                widget->window() == window) {
                reached.insert(widget);
                const QString name = NameOf(widget);
                EXPECT_FALSE(name.isEmpty()) << widget->metaObject()->className();
                if (!widget->toolTip().isEmpty()) {
                    EXPECT_EQ(node->text(QAccessible::Description), widget->toolTip())
                        << name.toStdString();
                }
                if (qobject_cast<ArcDial*>(widget)) {
                    EXPECT_EQ(node->role(), QAccessible::SpinBox) << name.toStdString();
                    ASSERT_NE(node->valueInterface(), nullptr) << name.toStdString();
                    EXPECT_FALSE(node->text(QAccessible::Value).isEmpty()) << name.toStdString();
                }
            }
            for (int i = 0; i < node->childCount(); ++i) walk(node->child(i));
        };
        walk(QAccessible::queryAccessibleInterface(window));
        // The tree reaches every control Tab reaches.
        for (QWidget* control : window->findChildren<QWidget*>()) {
            if ((control->focusPolicy() & Qt::TabFocus) && control->isVisibleTo(window) &&
                control->window() == window) {
                EXPECT_TRUE(reached.contains(control)) << NameOf(control).toStdString();
            }
        }
    }

    // The values read on the parameter's scale: the pedal's level, or its step.
    struct Reading {
        ArcDial* dial;
        const char* name;
        QString value;
        int number;
    };
    for (const Reading& r : {Reading{dial("dialDry"), "Dry", "0", 0},
                             Reading{dial("dialInputLevel"), "Input Level", "1023", 1023},
                             Reading{dial("dialLowPass"), "Low Pass", "12", 12}}) {
        QAccessibleInterface* node = QAccessible::queryAccessibleInterface(r.dial);
        EXPECT_EQ(node->text(QAccessible::Name), r.name);
        EXPECT_EQ(node->text(QAccessible::Value), r.value);
        EXPECT_EQ(node->valueInterface()->currentValue().toInt(), r.number);
    }
    QAccessibleInterface* limit = QAccessible::queryAccessibleInterface(toggle("swtLimitRange"));
    EXPECT_EQ(limit->text(QAccessible::Name), "Limit Range");
    EXPECT_TRUE(limit->state().checkable);
    EXPECT_EQ(limit->text(QAccessible::Description), "Limit the tracking range on higher notes.");

    // A tool setting the value turns the dial and sends as a turn does.
    dial("dialLowPass")->setFocus();
    QAccessible::queryAccessibleInterface(dial("dialLowPass"))
        ->valueInterface()
        ->setCurrentValue(24);
    EXPECT_EQ(dial("dialLowPass")->angle(), ArcDial::kMaximumStop);
    EXPECT_TRUE(sendTimer()->isActive());
}

TEST_F(KeyboardAccess, F10AndAltLettersOpenTheMenus) {
    Activate(main());
    QPushButton* request = pedal.button("Request");
    request->setFocus();
    struct Case {
        QKeyCombination keys;
        QMenu* menu;
    };
    const auto menu = [this](const char* title) { return find::Menu(main(), title); };
    for (const Case& c : {Case{Qt::Key_F10, menu("File")}, Case{Qt::ALT | Qt::Key_F, menu("File")},
                          Case{Qt::ALT | Qt::Key_C, menu("Connection")},
                          Case{Qt::ALT | Qt::Key_S, menu("Settings")},
                          Case{Qt::ALT | Qt::Key_U, menu("Firmware Upgrade")},
                          Case{Qt::ALT | Qt::Key_I, menu("Info")}}) {
        QTest::keyClick(QApplication::focusWidget(), c.keys.key(), c.keys.keyboardModifiers());
        EXPECT_EQ(QApplication::activePopupWidget(), c.menu) << c.menu->title().toStdString();
        if (QWidget* popup = QApplication::activePopupWidget()) {
            QTest::keyClick(popup, Qt::Key_Escape);
            QTest::keyClick(main().menuBar(), Qt::Key_Escape);
        }
        request->setFocus();
    }
}

// After each command the status line says what went to the pedal, and no more.
TEST_F(KeyboardAccess, StatusLineSaysWhatEachCommandSent) {
    struct Case {
        const char* name;
        std::function<void(PedalEditor&)> command;
        QString status;
    };
    const auto click = [](const char* caption) {
        return [caption](PedalEditor& p) { p.button(caption)->click(); };
    };
    const auto choose = [](const char* caption) {
        return [caption](PedalEditor& p) { p.item(caption)->trigger(); };
    };
    const Case cases[] = {
        {"Save Parameters", click("Save Parameters"), "Status: parameters sent"},
        {"Assign", click("Assign"), "Status: assignments sent"},
        {"Set Footswitch Mode", click("Set Footswitch Mode"), "Status: footswitch sent"},
        {"Set Tuning", click("Set Tuning"), "Status: tuning sent"},
        {"MIDI channel 10", [](PedalEditor& p) { p.midiChannelItem(10)->trigger(); },
         "Status: MIDI channel 10 sent"},
        {"MIDI channel OMNI", [](PedalEditor& p) { p.midiChannelItem(0)->trigger(); },
         "Status: MIDI OMNI sent"},
        {"Store Bypass Status", choose("Store Bypass Status"), "Status: bypass memory sent"},
        {"Do Not Store Bypass Status", choose("Do Not Store Bypass Status"),
         "Status: bypass memory sent"},
    };
    QLabel* status = find::Child<QLabel>(main(), "status");
    for (const Case& c : cases) {
        pedal.session().statusLine().clear();
        ASSERT_EQ(status->text(), "Status: ");
        pedal.clearWire();
        c.command(pedal);
        EXPECT_FALSE(pedal.wire().empty()) << c.name;
        EXPECT_EQ(status->text(), c.status) << c.name;
        // The words fit the status line whole.
        EXPECT_LE(status->fontMetrics().horizontalAdvance(c.status), status->width()) << c.name;
    }

    // A command declined at its question sends nothing and leaves the line as it was.
    pedal.session().statusLine().clear();
    pedal.clearWire();
    pedal.editor.dialogs.answer({Dialogs::Answer::No});
    pedal.button("Set Tuning")->click();
    EXPECT_TRUE(pedal.wire().empty());
    EXPECT_EQ(status->text(), "Status: ");

    // A message that did not reach the pedal is said to have failed.
    pedal.pedal().unplug();
    pedal.button("Set Footswitch Mode")->click();
    ASSERT_TRUE(pedal.wire().empty());
    EXPECT_EQ(status->text(), "Status: sending failed");
}

}  // namespace
