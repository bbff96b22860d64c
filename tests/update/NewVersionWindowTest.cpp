// The New Version window: its shape and texts, its buttons and the check box that
// turns it off for the next starts.
#include <gtest/gtest.h>

#include <QCheckBox>
#include <QLabel>
#include <QPushButton>

#include "UpdateFixture.h"
#include "update/NewVersionDialog.h"

namespace {

// Preference file holding YES or NO, read from the editor's product folder.
const char* const kShowFile = "ShowMessageVersionAtStartup.txt";

// An editor 1.17 told by its server that 1.18 is out.
struct NewVersionFixture : UpdateFixture {
    // Serves 1.18 as the editor version and starts an editor that reports 1.17, so the check finds
    // a newer version and opens the window. Returns runCheck's result.
    bool startAndCheck() {
        server.answer(updatepaths::kEditorVersion, "1.18");
        start("1.17");
        return runCheck();
    }
    NewVersionDialog& window() { return editor.app().newVersionDialog(); }
    // findChild returns the first QCheckBox child it meets; these tests treat it as the
    // don't-show-again box.
    QCheckBox* dontShowAgain() { return window().findChild<QCheckBox*>(); }
};

TEST(NewVersionWindow, ShowsBothVersionsInItsDesignedShape) {
    NewVersionFixture f;
    ASSERT_TRUE(f.startAndCheck());
    NewVersionDialog& w = f.window();
    QLabel* headline = find::Child<QLabel>(w, "headline");
    QLabel* versions = find::Child<QLabel>(w, "versions");
    QPushButton* updateNow = find::Button(w, "Update Now");
    QCheckBox* dontShowAgain = f.dontShowAgain();
    ASSERT_TRUE(headline && versions && updateNow && dontShowAgain);

    ASSERT_TRUE(w.isVisible());
    EXPECT_EQ(w.windowTitle(), "New Version");
    // A fixed size: equal minimum and maximum sizes, a minimize button and no maximize button.
    EXPECT_EQ(w.size(), QSize(268, 151));
    EXPECT_EQ(w.minimumSize(), w.maximumSize());
    EXPECT_TRUE(w.windowFlags().testFlag(Qt::WindowMinimizeButtonHint));
    EXPECT_FALSE(w.windowFlags().testFlag(Qt::WindowMaximizeButtonHint));
    EXPECT_EQ(w.pos(), QPoint(81, 318));
    EXPECT_EQ(headline->text(), "A new version of the Varkunda Editor is available");
    EXPECT_EQ(versions->text(), "Your version: 1.17     New version: 1.18");
    EXPECT_EQ(find::Button(w, "What's New?")->geometry().topLeft(), QPoint(91, 97));
    EXPECT_EQ(dontShowAgain->text(), "Don't Show This Message Again");
    EXPECT_FALSE(dontShowAgain->isChecked());
    EXPECT_EQ(updateNow->geometry(), QRect(86, 56, 93, 28));
    EXPECT_EQ(dontShowAgain->geometry(), QRect(35, 132, 215, 19));
}

TEST(NewVersionWindow, CheckingTheBoxStoresNoForTheNextStartOnly) {
    NewVersionFixture f;
    ASSERT_TRUE(f.startAndCheck());
    const QString file = f.editor.productFile(kShowFile);
    ASSERT_EQ(EditorHarness::readFile(file), QByteArray("YES"));

    // Checking writes NO at once. Unchecking again does not write YES back, so the file keeps NO.
    f.dontShowAgain()->setChecked(true);
    EXPECT_EQ(EditorHarness::readFile(file), QByteArray("NO"));
    f.dontShowAgain()->setChecked(false);
    EXPECT_EQ(EditorHarness::readFile(file), QByteArray("NO"));
    // Only the file changes; the Show Update Message item stays checked for the rest of this run.
    EXPECT_TRUE(f.editor.item("Show Update Message")->isChecked());
    // This run still shows the window when told of a newer version.
    f.window().close();
    // A fresh check in the same run still opens the window despite the stored NO.
    f.editor.app().update().checkLatestVersion();
    EXPECT_TRUE(QTest::qWaitFor([&f] { return f.window().isVisible(); }, 15000));

    f.editor.restart();
    f.editor.app().updater().terminate = [] {};
    ASSERT_TRUE(f.runCheck());
    // After the restart the menu caption still reports 1.18. The window stays closed, and Show
    // Update Message is unchecked to match the file.
    EXPECT_EQ(NewVersionItem(f.editor)->text(), "New version available: 1.18");
    EXPECT_FALSE(f.window().isVisible());
    EXPECT_FALSE(f.editor.item("Show Update Message")->isChecked());
}

TEST(NewVersionWindow, WithoutThePreferenceFileTheBoxWritesNothing) {
    NewVersionFixture f;
    ASSERT_TRUE(f.startAndCheck());
    const QString file = f.editor.productFile(kShowFile);
    // With the preference file gone, checking the box neither recreates the file nor shows any
    // dialog.
    ASSERT_TRUE(QFile::remove(file));

    f.dontShowAgain()->setChecked(true);
    EXPECT_FALSE(QFileInfo::exists(file));
    EXPECT_TRUE(f.editor.dialogs.shown.isEmpty());
}

TEST(NewVersionWindow, WhatsNewOpensTheReleaseNotesAndLeavesTheWindowOpen) {
    NewVersionFixture f;
    ASSERT_TRUE(f.startAndCheck());
    find::Button(f.window(), "What's New?")->click();
    // The release notes address is built below the test server's base address and opened once.
    EXPECT_EQ(f.editor.shell.openedUrls,
              QStringList({f.server.url("/download/update/whatsnew.html")}));
    EXPECT_TRUE(f.window().isVisible());
}

TEST(NewVersionWindow, UpdateNowStartsTheUpdateAction) {
    NewVersionFixture f;
    ASSERT_TRUE(f.startAndCheck());
    // Answering No stops the update after the question, so only the question's exact text is
    // checked here.
    f.editor.dialogs.answer({Dialogs::Answer::No});
    find::Button(f.window(), "Update Now")->click();
    EXPECT_EQ(f.editor.dialogs.questions,
              QStringList({"This action will update the Varkunda Editor to the latest version. "
                           "Do you want to continue?"}));
}

}  // namespace
