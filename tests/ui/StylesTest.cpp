// The Look menu and the saved style.
#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QMenu>

#include "EditorHarness.h"
#include "ui/Styles.h"

namespace {

// Settings > Look: the items "0" .. "6", each followed by its look's name.
QAction* LookItem(EditorHarness& editor, int index) {
    // Reports a non-fatal failure and returns null when the Look entry is missing, has no submenu,
    // or its submenu's item count differs from kLookItemCount. The size check also keeps at(index)
    // below in range for every index under that count.
    QAction* look = editor.item("Look");
    if (!look || !look->menu() || look->menu()->actions().size() != kLookItemCount) {
        ADD_FAILURE() << "no Look menu of " << kLookItemCount << " items";
        return nullptr;
    }
    QAction* item = look->menu()->actions().at(index);
    // Each lookup also checks the item's text: the index, one space, then the look's name from
    // LookName. Item 3 must read "3 " followed by LookName(resources, 3).
    EXPECT_EQ(item->text(),
              QString::number(index) + QLatin1Char(' ') + LookName(editor.resources, index));
    return item;
}

QString styleSheetText(int index) {
    // Reads the sheet from a fresh QtResourceStore, so the expected text does not depend on what
    // the editor under test loaded.
    return QString::fromUtf8(*QtResourceStore().find(StyleResourceName(index)));
}

TEST(Looks, EightDistinctStylesEachNamingItsPalette) {
    QtResourceStore store;
    QStringList sheets;
    // Styles 0 to 7 must each exist and yield a palette. In each, window and text colours must
    // differ, and so must highlight and window colours, so text stays readable and a highlight
    // stays visible.
    for (int index = 0; index <= 7; ++index) {
        const auto data = store.find(StyleResourceName(index));
        ASSERT_TRUE(data) << index;
        sheets.append(QString::fromUtf8(*data));
        const auto palette = PaletteOfStyleSheet(sheets.last());
        ASSERT_TRUE(palette) << index;
        EXPECT_NE(palette->color(QPalette::Window), palette->color(QPalette::WindowText));
        EXPECT_NE(palette->color(QPalette::Highlight), palette->color(QPalette::Window));
    }
    // After identical sheets are removed, all eight remain, so no two looks share a sheet text.
    // Index 8 has no resource at all.
    sheets.removeDuplicates();
    EXPECT_EQ(sheets.size(), 8);
    EXPECT_FALSE(store.find("Style_8"));
}

TEST(Looks, ApplyingAStyleSetsSheetAndPaletteForTheWholeApplication) {
    EditorHarness editor;
    editor.start();
    ASSERT_TRUE(ApplyStyle(editor.resources, 3));
    EXPECT_EQ(qApp->styleSheet(), styleSheetText(3));
    EXPECT_EQ(QApplication::palette().color(QPalette::Window),
              PaletteOfStyleSheet(styleSheetText(3))->color(QPalette::Window));

    // Index 8 has no sheet, so ApplyStyle returns false and leaves both the applied index and the
    // application's sheet at style 3.
    EXPECT_FALSE(ApplyStyle(editor.resources, 8));
    EXPECT_EQ(AppliedStyleIndex(), 3);
    EXPECT_EQ(qApp->styleSheet(), styleSheetText(3));
}

TEST(Looks, LookClickAppliesAndSavesTheStyleForTheNextStart) {
    EditorHarness editor;
    editor.start();
    LookItem(editor, 4)->trigger();

    EXPECT_EQ(AppliedStyleIndex(), 4);
    EXPECT_EQ(qApp->styleSheet(), styleSheetText(4));
    // The click saves the bare digit, with no line ending, to style.txt in the maker folder.
    EXPECT_EQ(EditorHarness::readFile(editor.makerFile("style.txt")), QByteArray("4"));

    // Switching to style 0 before restarting shows that start-up reads the saved 4 rather than
    // keeping the running style. The empty console shows the file was read without complaint.
    ApplyStyle(editor.resources, 0);
    editor.restart();
    EXPECT_EQ(AppliedStyleIndex(), 4);
    EXPECT_TRUE(editor.consoleLines().isEmpty());
}

// A screen reader hears each item by its look's name, and which one is in use.
TEST(Looks, ItemsAreNamedAfterTheirLooksAndTheLookInUseIsChecked) {
    EditorHarness editor;
    EditorHarness::writeFile(editor.makerFile("style.txt"), "3");
    editor.start();
    EXPECT_EQ(LookItem(editor, 3)->text(), "3 Graphite (dark)");
    EXPECT_EQ(LookItem(editor, 6)->text(), "6 High Contrast (dark)");
    for (int index = 0; index < kLookItemCount; ++index)
        EXPECT_EQ(LookItem(editor, index)->isChecked(), index == 3) << index;

    LookItem(editor, 1)->trigger();
    for (int index = 0; index < kLookItemCount; ++index)
        EXPECT_EQ(LookItem(editor, index)->isChecked(), index == 1) << index;

    // The eighth look has no item: started with it, none is checked.
    EditorHarness::writeFile(editor.makerFile("style.txt"), "7");
    // The file names style 7, which start-up applies, but no menu item stands for it, so no item
    // is checked.
    editor.restart();
    for (int index = 0; index < kLookItemCount; ++index)
        EXPECT_FALSE(LookItem(editor, index)->isChecked()) << index;
}

TEST(Looks, LookClickThatCannotSaveSaysSoAndKeepsTheStyle) {
    EditorHarness editor;
    editor.start();
    // A folder with the file's name makes saving fail. The style is still applied, and exactly one
    // message names style.txt.
    QDir().mkpath(editor.makerFile("style.txt"));  // a folder in the file's place

    LookItem(editor, 2)->trigger();

    EXPECT_EQ(AppliedStyleIndex(), 2);
    ASSERT_EQ(editor.dialogs.messages.size(), 1);
    EXPECT_TRUE(editor.dialogs.messages[0].contains("style.txt"));
}

// One saved-file content, the index start-up must apply for it, and whether one console line
// naming style.txt is expected.
struct SavedStyleCase {
    QByteArray content;
    int applied;
    bool consoleLine;
};

class SavedStyle : public ::testing::TestWithParam<SavedStyleCase> {};

TEST_P(SavedStyle, StartUpAppliesTheSavedStyleOrStyleZero) {
    const SavedStyleCase& c = GetParam();
    EditorHarness editor;
    EditorHarness::writeFile(editor.makerFile("style.txt"), c.content);
    // Applying style 5 first proves that the applied index comes from start-up, not from a style
    // already in place.
    ApplyStyle(editor.resources, 5);  // a style other than the expected one
    editor.start();

    EXPECT_EQ(AppliedStyleIndex(), c.applied);
    EXPECT_EQ(qApp->styleSheet(), styleSheetText(c.applied));
    EXPECT_TRUE(editor.dialogs.shown.isEmpty());
    const QStringList lines = editor.consoleLines();
    if (c.consoleLine) {
        ASSERT_EQ(lines.size(), 1);
        EXPECT_TRUE(lines[0].contains("style.txt"));
    } else {
        EXPECT_TRUE(lines.isEmpty());
    }
    // Start-up leaves the file exactly as it was, even when its content was refused.
    EXPECT_EQ(EditorHarness::readFile(editor.makerFile("style.txt")), c.content);
}

// "2\r\n" applies 2, so a trailing line ending is accepted. "7" applies even without a menu item.
// "9", "-1", "garbage", "4x" and an empty file each fall back to style 0 with one console line.
INSTANTIATE_TEST_SUITE_P(
    Contents, SavedStyle,
    ::testing::Values(SavedStyleCase{"6", 6, false}, SavedStyleCase{"7", 7, false},
                      SavedStyleCase{"2\r\n", 2, false}, SavedStyleCase{"9", 0, true},
                      SavedStyleCase{"-1", 0, true}, SavedStyleCase{"garbage", 0, true},
                      SavedStyleCase{"4x", 0, true}, SavedStyleCase{"", 0, true}));

}  // namespace
