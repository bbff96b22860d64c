// What a screen reader gets from the editor: the roles and names of the windows and their
// groups, the values of dials and lists, what is announced when something happens, and
// where the keyboard focus goes when controls switch off.
#include <gtest/gtest.h>

#include <QAccessible>
#include <QAccessibleValueInterface>
#include <QApplication>
#include <QComboBox>
#include <QFrame>
#include <QRadioButton>
#include <QTest>
#include <functional>
#include <ostream>

#include "PedalFixture.h"
#include "effects/ArcDial.h"
#include "effects/EditHistory.h"
#include "effects/EffectWindow.h"
#include "presets/PresetCommands.h"
#include "ui/Announcer.h"

QT_BEGIN_NAMESPACE
// Failures show texts as texts.
inline void PrintTo(const QString& text, std::ostream* out) {
    *out << '"' << text.toStdString() << '"';
}
QT_END_NAMESPACE

namespace {

using pedal_test::PedalEditor;

constexpr int kSettleLimitMs = 2000;

void Activate(QWidget& window) {
    window.show();
    window.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
}

QAccessibleInterface* Node(QObject* object) {
    return QAccessible::queryAccessibleInterface(object);
}

// Everything the editor announced, in order.
class Heard : public QObject {
  public:
    explicit Heard(Announcer& announcer) {
        connect(&announcer, &Announcer::announced, this,
                [this](const QString& text) { lines << text; });
    }
    // Waits (bounded) for the awaited announcement, then hands over all there were;
    // without one awaited, takes those the pending events bring.
    QStringList take(const QString& awaited) {
        if (awaited.isEmpty())
            QCoreApplication::processEvents();
        else
            EXPECT_TRUE(QTest::qWaitFor([&] { return lines.contains(awaited); }, kSettleLimitMs))
                << awaited.toStdString();
        return std::exchange(lines, {});
    }
    QStringList lines;
};

const QString kLinked = QStringLiteral("Varkunda TZ5 linked, firmware 13, algorithm 0014");

// A linked editor; the link's own announcement is taken.
class ScreenReader : public ::testing::Test {
  protected:
    ScreenReader() {
        pedal.link();
        EXPECT_EQ(heard.take(kLinked), QStringList({kLinked}));
    }
    EffectWindow& effects() { return pedal.effects(); }
    template <typename Widget>
    Widget* child(const char* name) {
        return find::Child<Widget>(effects(), name);
    }
    Announcer& announcer() { return pedal.editor.app().announcer(); }

    PedalEditor pedal;
    Heard heard{announcer()};
};

// The effect window is a window of its own named by its caption; its framed groups are
// groups named by their captions, never a second top-level frame inside it.
TEST_F(ScreenReader, EffectWindowIsAWindowAndItsFramesAreNamedGroups) {
    QAccessibleInterface* window = Node(&effects());
    EXPECT_EQ(window->role(), QAccessible::Window);
    EXPECT_EQ(window->text(QAccessible::Name), effects().windowTitle());
    EXPECT_FALSE(effects().windowTitle().isEmpty());

    const struct {
        const char* name;
        QAccessible::Role role;
        const char* caption;
    } parts[] = {
        {"frameHarmonic", QAccessible::Grouping, "1st Harmonic"},
        {"frameTracking", QAccessible::Grouping, "Tracking Functions"},
        {"frameNoiseGate", QAccessible::Grouping, "Noise Gate"},
        {"grpAssignControls", QAccessible::Grouping, "Assign Controls"},
        {"lineHorizontal", QAccessible::Separator, ""},
        {"lineVertical", QAccessible::Separator, ""},
    };
    for (const auto& part : parts) {
        QAccessibleInterface* node = Node(child<QWidget>(part.name));
        EXPECT_EQ(node->role(), part.role) << part.name;
        EXPECT_EQ(node->text(QAccessible::Name), part.caption) << part.name;
    }

    std::function<void(QAccessibleInterface*)> walk = [&](QAccessibleInterface* node) {
        for (int i = 0; i < node->childCount(); ++i) {
            QAccessibleInterface* below = node->child(i);
            if (!below) continue;
            const auto* widget = qobject_cast<QWidget*>(below->object());
            if (widget && widget->window() == &effects()) {
                EXPECT_NE(below->role(), QAccessible::Window) << widget->objectName().toStdString();
                EXPECT_NE(below->role(), QAccessible::Border) << widget->objectName().toStdString();
            }
            walk(below);
        }
    };
    walk(window);
}

// A dial says its number on its scale, the number being the one the command line uses;
// a closed list says the entry it shows, before and after a choice.
TEST_F(ScreenReader, DialsAndListsSayTheirValues) {
    const struct {
        const char* dial;
        int reading;
        const char* spoken;
    } dials[] = {
        {"dialDry", 0, "0 of 1023"},          {"dialDry", 1023, "1023 of 1023"},
        {"dialLowPass", 12, "step 12 of 24"}, {"dialHighPass", 16, "step 16 of 16"},
        {"dialRange", 0, "step 0 of 22"},
    };
    for (const auto& c : dials) {
        auto* dial = child<ArcDial>(c.dial);
        dial->setReading(c.reading);
        QAccessibleInterface* node = Node(dial);
        ASSERT_NE(node->textInterface(), nullptr) << c.dial;
        EXPECT_EQ(node->textInterface()->text(0, node->textInterface()->characterCount()), c.spoken)
            << c.dial;
        EXPECT_EQ(node->valueInterface()->currentValue().toInt(), c.reading) << c.dial;
        EXPECT_EQ(node->text(QAccessible::Value), QString::number(c.reading)) << c.dial;
        EXPECT_EQ(node->text(QAccessible::Name), dial->label()) << c.dial;
    }

    auto* controlI = child<QComboBox>("cmbAssignControlI");
    auto* tuning = child<QComboBox>("cmbGuitarTuning");
    for (QComboBox* list : {controlI, tuning}) {
        QAccessibleInterface* node = Node(list);
        EXPECT_EQ(node->role(), QAccessible::ComboBox);
        ASSERT_NE(node->textInterface(), nullptr);
        const QString shown = list->currentText();
        EXPECT_FALSE(shown.isEmpty());
        EXPECT_EQ(node->text(QAccessible::Value), shown);
        EXPECT_EQ(node->textInterface()->text(0, node->textInterface()->characterCount()), shown);
    }
    controlI->setCurrentText("1st Harmonic Pitch");
    QAccessibleInterface* node = Node(controlI);
    EXPECT_EQ(node->text(QAccessible::Value), "1st Harmonic Pitch");
    EXPECT_EQ(node->textInterface()->text(0, node->textInterface()->characterCount()),
              "1st Harmonic Pitch");
    // The open list still reads its entries.
    ASSERT_EQ(node->childCount(), 1);
    EXPECT_EQ(node->child(0)->object(), controlI->view());
}

// Undo and redo, link, unlink, a lost pedal, what Save Parameters, Assign and Set
// Footswitch Mode came to and a loaded preset are announced without moving the focus.
TEST_F(ScreenReader, WhatHappenedIsAnnounced) {
    auto* dry = child<ArcDial>("dialDry");
    Activate(effects());
    dry->setFocus();
    QTest::keyClick(dry, Qt::Key_Right);
    ASSERT_TRUE(pedal.editor.app().editHistory().undoAction()->isEnabled());

    pedal.editor.app().editHistory().undoAction()->trigger();
    EXPECT_EQ(heard.take("Undo Dry"), QStringList({"Undo Dry"}));
    pedal.editor.app().editHistory().redoAction()->trigger();
    EXPECT_EQ(heard.take("Redo Dry"), QStringList({"Redo Dry"}));
    EXPECT_EQ(QApplication::focusWidget(), dry);

    const struct {
        const char* button;
        const char* said;
    } commands[] = {
        {"Save Parameters", "Status: parameters sent"},
        {"Assign", "Status: assignments sent"},
        {"Set Footswitch Mode", "Status: footswitch sent"},
        {"Save Parameters", "Status: parameters sent"},  // said again, though the line stays
    };
    for (const auto& c : commands) {
        pedal.button(c.button)->click();
        EXPECT_EQ(heard.take(c.said), QStringList({c.said})) << c.button;
    }

    const QString preset = pedal.editor.folders.documents() + "/Dark Sub.txt";
    pedal.editor.dialogs.saveFileNames = {preset};
    pedal.editor.app().presets().savePreset();
    heard.lines.clear();
    pedal.editor.dialogs.openFileNames = {preset};
    pedal.editor.app().presets().loadPreset();
    EXPECT_EQ(heard.take("Preset loaded: Dark Sub"), QStringList({"Preset loaded: Dark Sub"}));

    pedal.item("Unlink")->trigger();
    EXPECT_EQ(heard.take("Varkunda TZ5 unlinked"), QStringList({"Varkunda TZ5 unlinked"}));
    pedal.link();
    EXPECT_EQ(heard.take(kLinked), QStringList({kLinked}));
    pedal.pedal().unplug();
    pedal.session().recheckDevices();
    EXPECT_EQ(heard.take("Varkunda TZ5 disconnected"), QStringList({"Varkunda TZ5 disconnected"}));
}

// Up and Down on a closed list change it without a word from the list itself: the entry
// reached is announced, and only for the list that has the focus.
TEST_F(ScreenReader, ClosedListAnnouncesTheEntryTheKeysReach) {
    auto* remote = child<QComboBox>("cmbAssignRemote");
    Activate(effects());
    remote->setFocus();
    QTest::keyClick(remote, Qt::Key_Down);
    QTest::keyClick(remote, Qt::Key_Down);
    QTest::keyClick(remote, Qt::Key_Up);
    EXPECT_EQ(heard.take("Bypass"), QStringList({"Bypass", "Preset", "Bypass"}));

    child<QComboBox>("cmbAssignControlII")->setCurrentIndex(2);  // not focused: no word
    EXPECT_TRUE(heard.take("").isEmpty());
}

// Where Qt offers no announcement event, a notification object in the active window shows
// with the text as its name, which the screen reader reads as it appears.
TEST_F(ScreenReader, AnAnnouncementShowsANotificationInTheActiveWindow) {
#if QT_VERSION >= QT_VERSION_CHECK(6, 8, 0)
    GTEST_SKIP() << "Qt's own announcement event carries the text";
#endif
    Activate(effects());
    for (const QString text : {"Undo Dry", "Undo Sub Mix"}) {
        announcer().announce(text);
        QWidget* notification = nullptr;
        EXPECT_TRUE(QTest::qWaitFor(
            [&] {
                notification = effects().findChild<QWidget*>("announcement");
                return notification && notification->isVisible() &&
                       Node(notification)->text(QAccessible::Name) == text;
            },
            kSettleLimitMs))
            << text.toStdString();
        ASSERT_NE(notification, nullptr);
        EXPECT_EQ(Node(notification)->role(), QAccessible::Notification);
        EXPECT_FALSE(notification->focusPolicy() & Qt::TabFocus);
    }
    EXPECT_EQ(effects().findChildren<QWidget*>("announcement").size(), 1);
}

// Tab enters each footswitch pair at its selected button, wherever the selection is, and
// each button's name says which press it is for.
TEST_F(ScreenReader, RadioPairsTakeTheFocusOnTheirSelectedButton) {
    const struct {
        const char* name;
        const char* spoken;
    } radios[] = {
        {"chkBypassLongPress", "Long press: Bypass"},
        {"chkChangePresetLongPress", "Long press: Change Preset"},
        {"chkBypassShortPress", "Short press: Bypass"},
        {"chkChangePresetShortPress", "Short press: Change Preset"},
    };
    for (const auto& radio : radios)
        EXPECT_EQ(Node(child<QRadioButton>(radio.name))->text(QAccessible::Name), radio.spoken);

    auto* remote = child<QComboBox>("cmbAssignRemote");
    Activate(effects());
    for (const char* selected : {"chkChangePresetLongPress", "chkBypassLongPress"}) {
        child<QRadioButton>(selected)->setChecked(true);
        remote->setFocus();
        QTest::keyClick(remote, Qt::Key_Tab);
        EXPECT_EQ(QApplication::focusWidget(), child<QRadioButton>(selected)) << selected;
    }
    // The arrow keys move within the pair and select as they go.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Down);
    EXPECT_EQ(QApplication::focusWidget(), child<QRadioButton>("chkChangePresetLongPress"));
    EXPECT_TRUE(child<QRadioButton>("chkChangePresetLongPress")->isChecked());
}

// A control switched off under the focus hands it on: after an exchange, back to the
// same control; after an unlink, from the effect window to the main window's list, where
// Tab, finding no other control, says where the focus stays.
TEST_F(ScreenReader, FocusIsNeverStrandedOnASwitchedOffControl) {
    auto* dry = child<ArcDial>("dialDry");
    pedal.main().show();
    Activate(effects());
    dry->setFocus();

    pedal.button("Request")->click();
    EXPECT_TRUE(
        QTest::qWaitFor([&] { return QApplication::focusWidget() == dry; }, kSettleLimitMs));

    pedal.item("Unlink")->trigger();
    EXPECT_FALSE(dry->isEnabled());
    EXPECT_TRUE(QTest::qWaitFor([&] { return QApplication::focusWidget() == pedal.effectList(); },
                                kSettleLimitMs));

    // Every button is off: Tab stays on the list and says so.
    heard.take("Varkunda TZ5 unlinked");
    QTest::keyClick(pedal.effectList(), Qt::Key_Tab);
    EXPECT_EQ(QApplication::focusWidget(), pedal.effectList());
    EXPECT_EQ(heard.take("Effects: Varkunda TZ5 0014"),
              QStringList({"Effects: Varkunda TZ5 0014"}));
}

}  // namespace
