// The debug console: its log, the scroll flag and the key that opens it.
#include <gtest/gtest.h>

#include <QCheckBox>
#include <QComboBox>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScrollBar>
#include <QTest>

#include "EditorHarness.h"
#include "core/ConsoleLog.h"

namespace {

// Each test gets its own EditorHarness, started in SetUp, with the console window hidden until the
// test shows it.
class Console : public ::testing::Test {
  protected:
    void SetUp() override { editor.start(); }

    // The ConsoleLog behind the window: print and appendDirect write here, and the window shows
    // what it holds.
    ConsoleLog& log() { return editor.context().console; }
    void printLines(int count, const QString& prefix = "line ") {
        for (int i = 0; i < count; ++i) log().print(prefix + QString::number(i));
    }
    QPlainTextEdit& view() { return *find::Child<QPlainTextEdit>(editor.console(), "log"); }
    QScrollBar& scrollBar() { return *view().verticalScrollBar(); }
    // Takes the first QCheckBox the console holds; the tests treat it as the scroll box.
    QCheckBox& scrollBox() { return *editor.console().findChild<QCheckBox*>(); }
    QPushButton& button(const QString& caption) { return *find::Button(editor.console(), caption); }
    // Runs pending events, so the view has taken the new lines before the scroll bar is read.
    void settle() { QCoreApplication::processEvents(); }

    EditorHarness editor;
};

TEST_F(Console, StartsEmptyWithScrollCheckedAndTheFirstAddressChosen) {
    ConsoleWindow& console = editor.console();
    EXPECT_TRUE(console.lines().isEmpty());
    EXPECT_EQ(scrollBox().text(), "scroll");
    EXPECT_TRUE(scrollBox().isChecked());
    EXPECT_TRUE(console.autoScroll());
    EXPECT_TRUE(view().isReadOnly());
    QComboBox& address = *find::Child<QComboBox>(console, "eepromAddress");
    // Two EEPROM addresses, 50 first and chosen, 51 second.
    EXPECT_EQ(address.count(), 2);
    EXPECT_EQ(address.itemText(1), "51");
    EXPECT_EQ(address.currentText(), "50");
    EXPECT_EQ(button("Erase E2P").geometry(), QRect(184, 5, 73, 32));
    EXPECT_EQ(button("Read E2P").geometry(), QRect(265, 4, 62, 32));
}

TEST_F(Console, LinesLoggedWhileHiddenAreAllThereInOrder) {
    log().print("first");
    log().appendDirect("");
    log().print("third");
    EXPECT_FALSE(editor.console().isVisible());
    editor.console().show();
    EXPECT_EQ(editor.consoleLines(), QStringList({"first", "", "third"}));
}

TEST_F(Console, WithScrollOnTheViewFollowsTheEnd) {
    editor.console().show();
    // 300 lines overflow the view, so the maximum is above 0 and being at the end is a real check.
    printLines(300);
    settle();
    EXPECT_GT(scrollBar().maximum(), 0);
    EXPECT_EQ(scrollBar().value(), scrollBar().maximum());
}

TEST_F(Console, LinesLoggedWhileHiddenAreInViewWhenShown) {
    printLines(300);
    settle();
    editor.console().show();
    settle();
    ASSERT_GT(scrollBar().maximum(), 0);
    EXPECT_EQ(scrollBar().value(), scrollBar().maximum());
}

TEST_F(Console, WithScrollOffTheViewStaysWhereTheUserLeftIt) {
    editor.console().show();
    printLines(300);
    settle();
    scrollBox().setChecked(false);
    EXPECT_FALSE(editor.console().autoScroll());
    // From here new lines must not move the view off 40, and with 600 lines in all the log still
    // holds every line.
    scrollBar().setValue(40);

    printLines(300, "more ");
    settle();
    EXPECT_EQ(scrollBar().value(), 40);
    EXPECT_EQ(editor.consoleLines().size(), 600);

    // Checking the box again makes the very next print jump to the end.
    scrollBox().setChecked(true);
    printLines(1, "again ");
    settle();
    EXPECT_EQ(scrollBar().value(), scrollBar().maximum());
}

TEST_F(Console, DirectLinesDoNotScroll) {
    editor.console().show();
    printLines(300);
    settle();
    scrollBar().setValue(10);
    // appendDirect adds lines without moving the view, even with scroll on.
    for (int i = 0; i < 300; ++i) log().appendDirect("direct");
    settle();
    EXPECT_EQ(scrollBar().value(), 10);
}

TEST_F(Console, UpScrollsToTheTop) {
    editor.console().show();
    printLines(300);
    settle();
    ASSERT_GT(scrollBar().value(), 0);
    button("UP").click();
    EXPECT_EQ(scrollBar().value(), 0);
}

TEST_F(Console, ClearEmptiesTheLogAndTheNextLineIsTheFirst) {
    printLines(5);
    button("Clear").click();
    EXPECT_TRUE(editor.consoleLines().isEmpty());
    log().print("after");
    EXPECT_EQ(editor.consoleLines(), QStringList({"after"}));
}

struct KeyCase {
    const char* name;
    Qt::KeyboardModifiers modifiers;
    Qt::Key key;
    bool opens;
};

class ConsoleKey : public ::testing::TestWithParam<KeyCase> {};

TEST_P(ConsoleKey, OnlyCtrlShiftPOpensTheConsole) {
    const KeyCase& c = GetParam();
    // A new harness on each pass, so a console opened in the first pass cannot count for the
    // second. The second pass gives the effect list the key.
    for (bool listHasFocus : {false, true}) {
        EditorHarness editor;
        editor.start();
        editor.app().showMainWindow();
        // The key is only sent once the main window is active, so it reaches the window under
        // test.
        ASSERT_TRUE(QTest::qWaitForWindowActive(&editor.main()));
        QWidget* target = &editor.main();
        if (listHasFocus) target = find::Child<QListWidget>(editor.main(), "effectList");
        QTest::keyClick(target, c.key, c.modifiers);
        EXPECT_EQ(editor.console().isVisible(), c.opens)
            << c.name << " list focus " << listHasFocus;
    }
}

// Ctrl+Shift+P opens the console, also with Alt added. P alone, P with one modifier, or Ctrl+Shift
// on another key does not. Each case is named after its name field.
INSTANTIATE_TEST_SUITE_P(
    Keys, ConsoleKey,
    ::testing::Values(
        KeyCase{"P", Qt::NoModifier, Qt::Key_P, false},
        KeyCase{"CtrlP", Qt::ControlModifier, Qt::Key_P, false},
        KeyCase{"ShiftP", Qt::ShiftModifier, Qt::Key_P, false},
        KeyCase{"CtrlShiftO", Qt::ControlModifier | Qt::ShiftModifier, Qt::Key_O, false},
        KeyCase{"CtrlShiftP", Qt::ControlModifier | Qt::ShiftModifier, Qt::Key_P, true},
        KeyCase{"CtrlShiftAltP", Qt::ControlModifier | Qt::ShiftModifier | Qt::AltModifier,
                Qt::Key_P, true}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
