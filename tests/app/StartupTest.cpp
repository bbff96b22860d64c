// Start-up of the editor: preference folders and files, the main window's controls
// and menus, and the six windows.
#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QLabel>
#include <QListWidget>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QScreen>
#include <QTimer>

#include "EditorHarness.h"
#include "core/ConsoleLog.h"
#include "core/EffectCatalogue.h"
#include "effects/EffectCommands.h"
#include "effects/EffectWindow.h"
#include "firmware/FirmwareCommands.h"
#include "firmware/FirmwareUpgradeDialog.h"
#include "link/D2xxAccess.h"
#include "session/ControlStates.h"
#include "ui/Styles.h"
#include "update/NewVersionDialog.h"
#include "update/UpdateCommands.h"

namespace {

QString styleSheetText(int index) {
    return QString::fromUtf8(*QtResourceStore().find(StyleResourceName(index)));
}

QListWidget* effectList(EditorHarness& editor) {
    return find::Child<QListWidget>(editor.main(), "effectList");
}

TEST(Startup, FirstStartCreatesFoldersAndPreferenceFilesHoldingYes) {
    EditorHarness editor;
    // Style 3 is applied before start so that the check further down, which expects index 0, shows
    // that a start with no saved style file resets the style rather than keeping whatever was
    // already applied.
    ApplyStyle(editor.resources, 3);
    editor.start();

    EXPECT_TRUE(QFileInfo(ProductFolderPath(editor.folders)).isDir());
    EXPECT_EQ(EditorHarness::readFile(editor.productFile("ShowMessageVersionAtStartup.txt")),
              QByteArray("YES"));
    EXPECT_EQ(EditorHarness::readFile(editor.productFile("ReportUSBErrors.txt")),
              QByteArray("YES"));
    // The style file is looked for in the maker folder, not the product folder, and a first start
    // must not create it.
    EXPECT_FALSE(QFileInfo::exists(editor.makerFile("style.txt")));
    EXPECT_TRUE(editor.item("Show Update Message")->isChecked());
    EXPECT_TRUE(editor.item("Report USB Errors")->isChecked());
    EXPECT_TRUE(editor.session().access().ErrorReportsOn);
    EXPECT_EQ(AppliedStyleIndex(), 0);
    EXPECT_EQ(qApp->styleSheet(), styleSheetText(0));
    EXPECT_TRUE(editor.dialogs.shown.isEmpty());
    EXPECT_TRUE(editor.consoleLines().isEmpty());
}

// One content is written into both preference files; the two flags are the outcomes each file is
// expected to give for that same content.
struct PreferenceCase {
    QByteArray content;
    bool showUpdateMessage;  // "ShowMessageVersionAtStartup.txt": unknown content means on
    bool reportUsbErrors;    // "ReportUSBErrors.txt": unknown content means off
};

class StartupPreferences : public ::testing::TestWithParam<PreferenceCase> {};

// Reading the files back byte for byte after start shows that start reads existing preference
// files and never rewrites them, even when their content is not understood.
TEST_P(StartupPreferences, FileContentSetsPreferenceAndCheckMarkAndStaysUnchanged) {
    const PreferenceCase& c = GetParam();
    EditorHarness editor;
    const QString showFile = editor.productFile("ShowMessageVersionAtStartup.txt");
    const QString reportFile = editor.productFile("ReportUSBErrors.txt");
    EditorHarness::writeFile(showFile, c.content);
    EditorHarness::writeFile(reportFile, c.content);
    editor.start();

    EXPECT_EQ(editor.item("Show Update Message")->isChecked(), c.showUpdateMessage);
    EXPECT_EQ(editor.session().reportsPreference(), c.reportUsbErrors);
    EXPECT_EQ(editor.item("Report USB Errors")->isChecked(), c.reportUsbErrors);
    EXPECT_EQ(editor.session().access().ErrorReportsOn, c.reportUsbErrors);
    EXPECT_EQ(EditorHarness::readFile(showFile), c.content);
    EXPECT_EQ(EditorHarness::readFile(reportFile), c.content);
}

// Exact "YES" turns both preferences on and exact "NO" turns both off. Lowercase text, a trailing
// line ending, a leading space and empty content all leave the update message on and USB reports
// off. So the match is byte exact, with no trimming or case folding.
INSTANTIATE_TEST_SUITE_P(
    Contents, StartupPreferences,
    ::testing::Values(PreferenceCase{"YES", true, true}, PreferenceCase{"NO", false, false},
                      PreferenceCase{"yes", true, false}, PreferenceCase{"YES\r\n", true, false},
                      PreferenceCase{" NO", true, false}, PreferenceCase{"", true, false},
                      PreferenceCase{"\xEF\xBB\xBFNO", false, false},
                      PreferenceCase{QByteArrayLiteral("\xFF\xFEN\0O\0"), false, false},
                      PreferenceCase{"N\xD6", true, false}));

// The product folder path is occupied by a regular file, so creating the folder and both
// preference files fails. Start must still finish, as the one-entry effect list at the end shows.
TEST(Startup, UnwritableProductFolderUsesDefaultsAfterOneMessage) {
    EditorHarness editor;
    // A file where the product folder should be: neither folder nor files can be made.
    EditorHarness::writeFile(ProductFolderPath(editor.folders), "not a folder");
    editor.start();

    // Only one dialog appears even though both files fail. Each file's failure goes to the console
    // instead, first the update-message file and then the USB file.
    ASSERT_EQ(editor.dialogs.messages.size(), 1);
    EXPECT_TRUE(editor.dialogs.messages[0].startsWith("Error creating subfolder: "));
    EXPECT_TRUE(editor.item("Show Update Message")->isChecked());
    // Here the USB preference falls back to on, while unreadable content in an existing file gives
    // off. A file that cannot be made at all therefore keeps the first-start default.
    EXPECT_TRUE(editor.session().reportsPreference());
    EXPECT_EQ(EditorHarness::readFile(ProductFolderPath(editor.folders)),
              QByteArray("not a folder"));
    const QStringList lines = editor.consoleLines();
    ASSERT_EQ(lines.size(), 2);
    EXPECT_TRUE(lines[0].contains("ShowMessageVersionAtStartup.txt"));
    EXPECT_TRUE(lines[1].contains("ReportUSBErrors.txt"));
    EXPECT_EQ(effectList(editor)->count(), 1);
}

TEST(Startup, UnreadablePreferenceFileGivesItsDefaultAndIsLeftAlone) {
    EditorHarness editor;
    EditorHarness::writeFile(editor.productFile("ShowMessageVersionAtStartup.txt"), "NO");
    // A folder with the file's name cannot be read as a file, so only this preference falls back
    // to its default. The update-message file next to it is still read, and its "NO" unchecks that
    // item.
    QDir().mkpath(editor.productFile("ReportUSBErrors.txt"));  // a folder in the file's place
    editor.start();

    EXPECT_FALSE(editor.item("Show Update Message")->isChecked());
    EXPECT_TRUE(editor.session().reportsPreference());
    EXPECT_TRUE(QFileInfo(editor.productFile("ReportUSBErrors.txt")).isDir());
    EXPECT_TRUE(editor.dialogs.shown.isEmpty());
    ASSERT_EQ(editor.consoleLines().size(), 1);
    EXPECT_TRUE(editor.consoleLines()[0].contains("ReportUSBErrors.txt"));
}

// With no pedal linked, only the items that need no device are enabled. The Info captions used as
// labels ("Editor Version:  1.0", "Device Serial: ") exist but stay disabled. The timing and
// version constants are checked here because the tests of linking depend on them.
TEST(Startup, DeviceControlsStartInTheirStartStates) {
    EditorHarness editor;
    editor.start();

    for (const char* caption : {"Upload Selected", "Request", "Save Parameters", "Assign",
                                "Set Footswitch Mode", "Set Tuning"})
        EXPECT_FALSE(editor.button(caption)->isEnabled()) << caption;
    // Each caption is paired with the enabled state it must have before any link. The captions
    // must match the action texts exactly, including the double space after "Version:" and the
    // trailing space after "Serial:".
    const std::pair<const char*, bool> items[] = {
        {"Load Preset", false},
        {"Save Preset", false},
        {"Load Effect From File", false},
        {"Back Up Pedal...", false},
        {"Restore Pedal...", false},
        {"Scan", true},
        {"Link", false},
        {"Unlink", false},
        {"MIDI", false},
        {"Upload Tuning Data", false},
        {"Report USB Errors", true},
        {"Instrument Range", false},
        {"Bypass Status", false},
        {"Look", true},
        {"Upgrade Mode", true},
        {"Start Firmware Upgrade", false},
        {"Erase Settings", false},
        {"Support", true},
        {"Editor Version:  1.0", false},
        {"New version available:", false},
        {"Update Now", false},
        {"Show Update Message", true},
        {"Device Serial: ", false},
    };
    for (const auto& [caption, enabled] : items) {
        QAction* item = editor.item(caption);
        // ASSERT returns from the whole test function, so a missing item ends the test here
        // instead of dereferencing a null action on the next line.
        ASSERT_NE(item, nullptr) << caption;
        EXPECT_EQ(item->isEnabled(), enabled) << caption;
    }
    EXPECT_TRUE(effectList(editor)->isEnabled());
    EXPECT_FALSE(editor.session().polling());
    EXPECT_EQ(PedalSession::kPollInterval, std::chrono::milliseconds(50));
    EXPECT_EQ(editor.app().update().versionCheckTimer().interval(), 1000);
    // Firmware 13 and algorithm 14 are the values that the status-request tests' messages name as
    // required.
    EXPECT_EQ(editor.session().requiredFirmware(), 13u);
    EXPECT_EQ(editor.app().catalogue().requiredAlgorithm(), 14u);
    EXPECT_FALSE(editor.session().inBootloader());
    EXPECT_FALSE(editor.session().bootloaderLinkArmed());
}

// Collects the texts in menu order. A null menu gives an empty list, so a missing submenu fails
// the comparison instead of crashing. A separator, whose text is empty unless set, would show up
// as an empty entry, so the expected lists also rule separators out.
QStringList itemTexts(const QMenu* menu) {
    QStringList texts;
    if (!menu) return texts;
    for (const QAction* action : menu->actions()) texts.append(action->text());
    return texts;
}

// Returns null both when no item has the caption and when the item does not open a submenu.
QMenu* submenu(EditorHarness& editor, const char* caption) {
    QAction* item = editor.item(caption);
    return item ? item->menu() : nullptr;
}

// Checks the whole menu tree in order, including nested submenus, and then the check marks an
// unlinked start leaves. For bypass status, only "Do Not Store" is checked. No instrument range
// and no MIDI channel are checked until a pedal reply sets them.
TEST(Startup, MenuTreeHoldsEveryItemWithItsTextAndCheckMarks) {
    EditorHarness editor;
    editor.start();
    MainWindow& m = editor.main();

    QStringList topMenus;
    for (const QAction* action : m.menuBar()->actions())
        topMenus.append(QString(action->text()).remove(u'&'));  // the & marks the Alt key
    EXPECT_EQ(topMenus,
              QStringList({"File", "Edit", "Connection", "Settings", "Firmware Upgrade", "Info"}));
    EXPECT_EQ(itemTexts(find::Menu(m, "File")),
              QStringList({"Load Preset", "Save Preset", "Preset Library...", "Load Effect From File",
                           "Back Up Pedal...", "Restore Pedal..."}));
    EXPECT_EQ(itemTexts(find::Menu(m, "Connection")), QStringList({"Scan", "Link", "Unlink"}));
    EXPECT_EQ(itemTexts(find::Menu(m, "Settings")),
              QStringList({"Look", "MIDI", "Upload Tuning Data", "Report USB Errors",
                           "Instrument Range", "Bypass Status"}));
    // Each style entry is prefixed with a number from 0 to 6, the same range of indices the style
    // functions take.
    EXPECT_EQ(itemTexts(submenu(editor, "Look")),
              QStringList({"0 Silver (light)", "1 Paper (light)", "2 Sky (light)",
                           "3 Graphite (dark)", "4 Midnight (dark)", "5 Studio (dark)",
                           "6 High Contrast (dark)"}));
    EXPECT_EQ(itemTexts(submenu(editor, "MIDI")), QStringList({"Channel"}));
    QStringList channels{"OMNI"};
    // Builds the 17 expected entries: "OMNI" first, then the channel numbers 1 to 16 as plain
    // decimal text.
    for (int channel = 1; channel <= 16; ++channel) channels.append(QString::number(channel));
    EXPECT_EQ(itemTexts(submenu(editor, "Channel")), channels);
    EXPECT_EQ(itemTexts(submenu(editor, "Instrument Range")),
              QStringList({"Standard: Guitar or other instrument with similar range",
                           "Low: Bass Guitar, Baritone, tuned down guitar etc."}));
    EXPECT_EQ(itemTexts(submenu(editor, "Bypass Status")),
              QStringList({"Store Bypass Status", "Do Not Store Bypass Status"}));
    EXPECT_EQ(itemTexts(find::Menu(m, "Firmware Upgrade")),
              QStringList({"Upgrade Mode", "Start Firmware Upgrade", "Erase Settings"}));
    EXPECT_EQ(itemTexts(find::Menu(m, "Info")),
              QStringList({"Support", "Editor Version:  1.0", "New version available:",
                           "Update Now", "Show Update Message", "Device Serial: ",
                           "Upgrade History"}));

    EXPECT_FALSE(editor.item("Store Bypass Status")->isChecked());
    EXPECT_TRUE(editor.item("Do Not Store Bypass Status")->isChecked());
    EXPECT_FALSE(
        editor.item("Standard: Guitar or other instrument with similar range")->isChecked());
    EXPECT_FALSE(editor.item("Low: Bass Guitar, Baritone, tuned down guitar etc.")->isChecked());
    EXPECT_FALSE(editor.item("Upgrade Mode")->isChecked());
    for (const QAction* channel : submenu(editor, "Channel")->actions())
        EXPECT_FALSE(channel->isChecked()) << channel->text().toStdString();
}

TEST(Startup, MainWindowHasItsDesignedShapeAndContents) {
    EditorHarness editor;
    editor.start();
    MainWindow& m = editor.main();
    // The window is shown before its geometry is read, so the position and the mapped child
    // positions reflect the window as it is laid out on screen.
    editor.app().showMainWindow();

    EXPECT_EQ(m.windowTitle(), "Varkunda Editor");
    EXPECT_EQ(m.size(), QSize(356, 228));
    // Equal minimum and maximum sizes fix the window at the 356 by 228 size checked above, so the
    // user cannot resize it.
    EXPECT_EQ(m.minimumSize(), m.maximumSize());
    EXPECT_FALSE(m.windowFlags().testFlag(Qt::WindowMaximizeButtonHint));
    EXPECT_EQ(m.pos(), QPoint(37, 31));
    EXPECT_EQ(m.menuBar()->height(), 24);
    EXPECT_EQ(editor.label("deviceName"), "No device found");
    EXPECT_EQ(find::Child<QLabel>(m, "firmwareVersion")->toolTip(),
              "Shows which firmware is currently installed on the pedal");
    QListWidget* list = effectList(editor);
    // mapTo gives each child's top-left corner in the main window's own coordinates, so these
    // points are measured from the window's top-left, the menu bar included, and do not depend on
    // where the window sits on screen.
    EXPECT_EQ(list->mapTo(&m, QPoint(0, 0)), QPoint(191, 32));
    EXPECT_EQ(editor.button("Set Tuning")->mapTo(&m, QPoint(0, 0)), QPoint(97, 185));
    EXPECT_EQ(editor.button("Upload Selected")->mapTo(&m, QPoint(0, 0)), QPoint(9, 103));
    ASSERT_EQ(list->count(), 1);
    EXPECT_EQ(list->item(0)->text(), "Varkunda TZ5 0014");
    // Load Effect From File offers the effect files only.
    editor.app().firmware().uploadFromFile();
    ASSERT_EQ(editor.dialogs.fileDialogs.size(), 1);
    EXPECT_EQ(editor.dialogs.fileDialogs[0].filter, "Dat files (*.dat)");
}

// The windows besides the main one; the updater has no window of its own.
TEST(Startup, SecondaryWindowsExistHiddenWithTheirCaptionsAndSizes) {
    EditorHarness editor;
    // start returns the application object, so the secondary windows can be reached without
    // looking them up by name.
    EditorApplication& app = editor.start();

    // Each secondary window is listed with its expected title and size; the effect window's
    // caption is checked as it stands.
    const std::tuple<QWidget*, QString, QSize> windows[] = {
        {&app.firmwareUpgradeDialog(), "Firmware Upgrade", {196, 140}},
        {&app.consoleWindow(), "Debug Console", {506, 676}},
        {&app.effectWindow(), "Form1", {440, 432}},
        {&app.newVersionDialog(), "New Version", {268, 151}},
    };
    for (const auto& [window, caption, size] : windows) {
        EXPECT_EQ(window->windowTitle(), caption);
        EXPECT_EQ(window->size(), size) << caption.toStdString();
        EXPECT_FALSE(window->isVisible());
        // With this attribute off, closing or showing these windows has no say in when the
        // application quits; only the main window ends the run.
        EXPECT_FALSE(window->testAttribute(Qt::WA_QuitOnClose));
    }
    // Placed as designed, moved left only as far as the screen needs.
    const QRect screen = QGuiApplication::primaryScreen()->availableGeometry();
    // Worked example: on a 1920-pixel-wide screen starting at x 0, right is 1919, and 1920 - 506 =
    // 1414, so the console goes to the designed 1075. On a 1280-wide screen, 1280 - 506 = 774, so
    // it moves left to 774 and stays fully on screen.
    EXPECT_EQ(app.consoleWindow().pos(),
              QPoint(std::min(1075, screen.right() + 1 - 506), screen.top()));
}

TEST(Startup, ClosingASecondaryWindowOnlyHidesIt) {
    EditorHarness editor;
    editor.start();
    ConsoleWindow& console = editor.console();
    console.show();
    console.close();
    EXPECT_FALSE(console.isVisible());
    // Printing after close still reaches the console, so closing only hid the window and its line
    // store survives.
    editor.context().console.print("still here");
    EXPECT_EQ(editor.consoleLines(), QStringList({"still here"}));
}

TEST(Startup, ClosingTheMainWindowEndsTheRunEvenWithOtherWindowsOpen) {
    EditorHarness editor;
    editor.start();
    editor.app().showMainWindow();
    editor.console().show();
    bool timedOut = false;
    // A zero-delay timer runs only once exec has entered the event loop. Its context object drops
    // the call if the main window is destroyed first.
    QTimer::singleShot(0, &editor.main(), [&editor] { editor.main().close(); });
    // Ends with the test, so it cannot fire in a later one.
    QTimer watchdog;
    watchdog.setSingleShot(true);
    // If the main window's close does not end the loop, the watchdog ends it after three seconds
    // and records the timeout, so a failing case cannot hang the test run.
    QObject::connect(&watchdog, &QTimer::timeout, [&timedOut] {
        timedOut = true;
        QCoreApplication::quit();
    });
    watchdog.start(3000);
    // exec returns when the main window closes, even with the console still open, because the
    // console does not keep the application running.
    QApplication::exec();
    EXPECT_FALSE(timedOut);
}

// The two groups of the control-state table: the device controls and the main buttons.
TEST(Startup, ControlGroupsSwitchTheDeviceControlsAndTheMainButtons) {
    EditorHarness editor;
    editor.start();
    PedalSession& session = editor.session();

    // Turning the device group on enables all six buttons, the list and the device menu items.
    // Unlink stays off, so the link items are not part of this group.
    session.setControlGroup(ControlGroup::DeviceControls, true);
    for (const char* caption : {"Upload Selected", "Save Parameters", "Assign",
                                "Set Footswitch Mode", "Set Tuning", "Request"})
        EXPECT_TRUE(editor.button(caption)->isEnabled()) << caption;
    EXPECT_TRUE(effectList(editor)->isEnabled());
    for (const char* caption : {"Instrument Range", "Bypass Status", "Load Preset", "Save Preset",
                                "Load Effect From File", "Upload Tuning Data", "MIDI"})
        EXPECT_TRUE(editor.item(caption)->isEnabled()) << caption;
    EXPECT_FALSE(editor.item("Unlink")->isEnabled());

    // Switching the main buttons off disables five buttons but leaves Upload Selected on. Upload
    // Selected therefore belongs only to the device group.
    session.setControlGroup(ControlGroup::MainButtons, false);
    for (const char* caption :
         {"Request", "Save Parameters", "Assign", "Set Footswitch Mode", "Set Tuning"})
        EXPECT_FALSE(editor.button(caption)->isEnabled()) << caption;
    EXPECT_TRUE(editor.button("Upload Selected")->isEnabled());

    session.setControlGroup(ControlGroup::DeviceControls, false);
    EXPECT_FALSE(effectList(editor)->isEnabled());
    EXPECT_FALSE(editor.item("MIDI")->isEnabled());
}

TEST(Startup, OpenEffectWindowPlacesItBesideTheMainWindowWithTheEffectName) {
    EditorHarness editor;
    editor.start();
    MainWindow& m = editor.main();
    editor.app().showMainWindow();
    // The window title comes from the loaded image's name, so loading must succeed before the
    // window is opened.
    ASSERT_TRUE(editor.app().catalogue().loadImage("Varkunda TZ5 0014"));

    editor.app().effects().openWindow();
    // Opening the window a second time must neither duplicate nor move it; the checks below hold
    // after both calls.
    editor.app().effects().openWindow();

    const EffectWindow& window = editor.app().effectWindow();
    EXPECT_TRUE(window.isVisible());
    EXPECT_EQ(window.windowTitle(), "Varkunda TZ5 0014");
    const QRect main = m.frameGeometry();
    // The effect window's frame starts exactly where the main frame ends. For a main frame at left
    // 30 with width 370, it goes to x 400 at the same top.
    EXPECT_EQ(window.frameGeometry().topLeft(), QPoint(main.left() + main.width(), main.top()));
}

}  // namespace
