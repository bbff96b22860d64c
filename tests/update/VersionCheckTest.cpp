// The editor's version check one second after start-up and the Info menu.
#include <gtest/gtest.h>

#include <QAction>
#include <QMenu>
#include <QTimer>

#include "UpdateFixture.h"
#include "update/NewVersionDialog.h"

namespace {

using namespace std::chrono_literals;
using Behaviour = LoopbackHttpServer::Behaviour;
using Route = LoopbackHttpServer::Route;

const QString kVersionPath = updatepaths::kEditorVersion;

// The state left when no check has succeeded: a caption with no version, Update Now disabled, the
// window closed and no dialog shown.
void expectStartUpCaptions(EditorHarness& editor) {
    EXPECT_EQ(NewVersionItem(editor)->text(), "New version available:");
    EXPECT_FALSE(editor.item("Update Now")->isEnabled());
    EXPECT_FALSE(editor.app().newVersionDialog().isVisible());
    EXPECT_TRUE(editor.dialogs.shown.isEmpty());
}

struct VersionCase {
    QByteArray body;
    bool newer;
    const char* caption;
};

TEST(VersionCheck, ServerVersionComparesWithTheEditorsAsMajorAndMinorNumbers) {
    // Against 1.17, versions 1.18 and 2.0 are newer and 1.17 and 1.16 are not. Surrounding blanks
    // and line endings are trimmed first, so " 1.18\r\n" reads as 1.18.
    const VersionCase cases[] = {
        {"1.18", true, "New version available: 1.18"},
        {"1.17", false, "No update available"},
        {"1.16", false, "No update available"},
        {"2.0", true, "New version available: 2.0"},
        {"1.18\n", true, "New version available: 1.18"},
        {" 1.18\r\n", true, "New version available: 1.18"},
    };
    for (const VersionCase& c : cases) {
        SCOPED_TRACE(c.body.toStdString());
        UpdateFixture f;
        f.server.answer(kVersionPath, c.body);
        f.start("1.17");
        ASSERT_TRUE(f.runCheck());
        EXPECT_EQ(NewVersionItem(f.editor)->text(), c.caption);
        EXPECT_EQ(f.editor.item("Update Now")->isEnabled(), c.newer);
        EXPECT_EQ(f.editor.app().newVersionDialog().isVisible(), c.newer);
        EXPECT_EQ(f.server.requests, QStringList({kVersionPath}));
        // Two console lines: the editor's version, then the server's answer trimmed of surrounding
        // whitespace.
        EXPECT_EQ(f.editor.consoleLines(),
                  QStringList({"currentAppVersion: 1.17",
                               "newAppVersion: " + QString::fromLatin1(c.body.trimmed())}));
        EXPECT_TRUE(f.editor.dialogs.shown.isEmpty());
    }
}

TEST(VersionCheck, RunsOnceOneSecondAfterStartUpAndOpensTheNewVersionWindow) {
    UpdateFixture f;
    f.server.answer(kVersionPath, "1.18");
    f.editor.runWebVersionCheck = true;
    f.editor.start();
    QTimer& timer = f.editor.app().update().versionCheckTimer();

    // The check is a single-shot 1000 ms timer and makes no request before it fires. Waiting
    // another 1200 ms afterwards shows it never fires twice.
    EXPECT_TRUE(timer.isActive());
    EXPECT_TRUE(timer.isSingleShot());
    EXPECT_EQ(timer.interval(), 1000);
    EXPECT_TRUE(f.server.requests.isEmpty());
    ASSERT_TRUE(
        QTest::qWaitFor([&] { return f.editor.app().newVersionDialog().isVisible(); }, 5000));
    EXPECT_FALSE(timer.isActive());
    EXPECT_EQ(NewVersionItem(f.editor)->text(), "New version available: 1.18");
    EXPECT_TRUE(f.editor.item("Update Now")->isEnabled());
    // The build's own version.
    EXPECT_EQ(f.editor.consoleLines(),
              QStringList({"currentAppVersion: 1.0", "newAppVersion: 1.18"}));
    QTest::qWait(1200);
    EXPECT_EQ(f.server.requests.size(), 1);
}

TEST(VersionCheck, WithShowUpdateMessageOffANewerVersionOpensNoWindow) {
    UpdateFixture f;
    f.server.answer(kVersionPath, "1.18");
    EditorHarness::writeFile(f.editor.productFile("ShowMessageVersionAtStartup.txt"), "NO");
    f.start("1.17");
    ASSERT_TRUE(f.runCheck());

    EXPECT_EQ(NewVersionItem(f.editor)->text(), "New version available: 1.18");
    EXPECT_TRUE(f.editor.item("Update Now")->isEnabled());
    EXPECT_FALSE(f.editor.app().newVersionDialog().isVisible());
}

struct FailureCase {
    const char* name;
    Route route;
    const char* line;
    // The HTTP time limit given to the editor; 10 s unless a case sets its own.
    std::chrono::milliseconds limit = 10s;
};

// Nobody asked for this check: whatever goes wrong is one console line, no box, and
// the Info menu stays as it was.
TEST(VersionCheck, AFailedCheckIsOneConsoleLineAndChangesNothing) {
    // The late case answers after 5000 ms against a 300 ms limit, so its line reports 0.3 s. The
    // dropped and cut cases fix only the prefix.
    const FailureCase cases[] = {
        {"not found",
         {.status = 404, .reason = "Not Found", .body = "<html>gone</html>"},
         "Version check: Error: Not Found"},
        {"server error",
         {.status = 500, .reason = "Internal Server Error"},
         "Version check: Error: Internal Server Error"},
        {"dropped", {.behaviour = Behaviour::Drop}, "Version check failed: "},
        {"cut body",
         {.body = "1.18", .behaviour = Behaviour::CloseMidBody},
         "Version check failed: "},
        {"late",
         {.body = "1.18", .delayMs = 5000},
         "Version check failed: no answer within 0.3 s",
         300ms},
    };
    for (const FailureCase& c : cases) {
        SCOPED_TRACE(c.name);
        UpdateFixture f;
        f.server.route(kVersionPath, c.route);
        // Each case sets its own time limit before start, so only the late case can run out of
        // time.
        f.editor.httpTimeLimit = c.limit;
        f.start();
        ASSERT_TRUE(f.runCheck());
        const QStringList lines = f.editor.consoleLines();
        ASSERT_EQ(lines.size(), 1);
        EXPECT_TRUE(lines[0].startsWith(c.line)) << lines[0].toStdString();
        // A line given only as a prefix must carry some detail after it.
        if (QString(c.line).endsWith(": ")) {
            EXPECT_GT(lines[0].size(), QString(c.line).size());
        }
        expectStartUpCaptions(f.editor);
    }
}

TEST(VersionCheck, AServerThatIsNotThereIsOneConsoleLine) {
    EditorHarness editor;
    // An address where nothing answers; the check must still end in one console line.
    editor.updateServer = LoopbackHttpServer::deadAddress();
    editor.start();
    editor.app().update().checkLatestVersion();
    ASSERT_TRUE(QTest::qWaitFor([&] { return !editor.consoleLines().isEmpty(); }, 15000));
    // The extra 50 ms after the first line lets any second line arrive, so the count of one is
    // meaningful.
    QTest::qWait(50);
    const QStringList lines = editor.consoleLines();
    ASSERT_EQ(lines.size(), 1);
    EXPECT_TRUE(lines[0].startsWith("Version check failed: ")) << lines[0].toStdString();
    expectStartUpCaptions(editor);
}

TEST(VersionCheck, AnAnswerThatIsNotAVersionIsAConsoleLine) {
    // A page, two lines, an empty body and a three-part version are all refused. The quoted answer
    // is simplified, so "1.18\n2.0" appears as "1.18 2.0".
    for (const QByteArray& body : {QByteArray("<html>oops</html>"), QByteArray("1.18\n2.0"),
                                   QByteArray(""), QByteArray("1.18.1")}) {
        SCOPED_TRACE(body.toStdString());
        UpdateFixture f;
        f.server.answer(kVersionPath, body);
        f.start();
        ASSERT_TRUE(f.runCheck());
        const QStringList lines = f.editor.consoleLines();
        // The refusal is the third console line, after the two lines the check logs for the answer
        // it received.
        ASSERT_EQ(lines.size(), 3);
        EXPECT_EQ(lines[2], "Version check: the server's answer \"" +
                                QString::fromLatin1(body).simplified() + "\" is not a version");
        expectStartUpCaptions(f.editor);
        // A refused answer leaves no server version stored.
        EXPECT_TRUE(f.editor.app().update().serverVersion().isEmpty());
    }
}

// Plain http:// is for a server on this computer only; anything else is refused
// before a request is made.
TEST(VersionCheck, WithoutAUsableServerNothingIsRequested) {
    // Covers an empty address, plain http to a host outside this computer, other schemes, and an
    // address with no scheme. Each refusal reason must appear in the skip line.
    const std::pair<const char*, const char*> cases[] = {
        {"", "no update server is configured (VARKUNDA_UPDATE_SERVER)"},
        {"http://192.0.2.7:8000", "only https:// may be used outside this computer"},
        {"http://updates.example.com", "only https:// may be used outside this computer"},
        {"ftp://127.0.0.1/", "only https:// may be used outside this computer"},
        {"127.0.0.1:8000", "is not a web address"},
    };
    for (const auto& [address, reason] : cases) {
        SCOPED_TRACE(address);
        // Records every request it is given, so an empty list proves none was made.
        RecordingHttpClient http;
        EditorHarness editor;
        editor.http = &http;
        editor.updateServer = address;
        editor.start();
        editor.app().update().checkLatestVersion();
        // A short wait lets a queued request happen if the check made one.
        QTest::qWait(20);

        EXPECT_TRUE(http.requested.isEmpty());
        const QStringList lines = editor.consoleLines();
        ASSERT_EQ(lines.size(), 1);
        EXPECT_TRUE(lines[0].startsWith("Version check skipped: ")) << lines[0].toStdString();
        EXPECT_TRUE(lines[0].contains(reason)) << lines[0].toStdString();
        expectStartUpCaptions(editor);
    }
}

TEST(UpdateServerAddress, HttpsAnywhereHttpOnlyOnTheLoopbackInterface) {
    // https is accepted for any host, and http only for loopback names and addresses. Other
    // schemes, missing schemes, an https address without a host and one with a query are refused.
    // A usable server has an empty refusal; every refused one has a non-empty refusal.
    const std::pair<const char*, bool> cases[] = {
        {"https://updates.example.com", true},
        {"https://192.0.2.7:8443", true},
        {"http://127.0.0.1:8000", true},
        {"http://127.8.9.10", true},
        {"http://localhost:8000", true},
        {"http://[::1]:8000", true},
        {"http://updates.example.com", false},
        {"http://192.168.1.2:8000", false},
        {"http://[2001:db8::1]", false},
        {"ftp://127.0.0.1", false},
        {"file:///tmp", false},
        {"updates.example.com", false},
        {"https://", false},
        {"https://example.com/?a=1", false},
        {"", false},
    };
    for (const auto& [address, usable] : cases) {
        const UpdateServer server(address);
        EXPECT_EQ(server.usable(), usable) << address;
        // Usability and an empty refusal always agree, case by case.
        EXPECT_EQ(server.refusal().isEmpty(), usable) << address;
    }
}

TEST(UpdateServerAddress, PathsGoBelowTheBaseAddress) {
    // Each relative path is joined below the base. A base that has its own path, ending in a
    // slash, keeps that path before the relative one.
    EXPECT_EQ(UpdateServer("https://example.com").address(updatepaths::kSupport),
              QUrl("https://example.com/contact-us/"));
    EXPECT_EQ(UpdateServer("https://example.com/mirror/").address(updatepaths::kEditorVersion),
              QUrl("https://example.com/mirror/download/varkunda-editor-version.php"));
    EXPECT_EQ(UpdateServer("http://127.0.0.1:8000").address(updatepaths::kUpdaterProgram),
              QUrl("http://127.0.0.1:8000/download/update/Varkunda_Win_Updater.exe"));
    EXPECT_EQ(UpdateServer("https://example.com").address(updatepaths::kUpdaterVersion),
              QUrl("https://example.com/download/update/Varkunda_Win_Updater_Version.php"));
    EXPECT_EQ(UpdateServer("https://example.com").address(updatepaths::kReleaseNotes),
              QUrl("https://example.com/download/update/whatsnew.html"));
}

TEST(InfoMenu, OpeningItLogsTheEditorsVersion) {
    EditorHarness editor;
    editor.start();
    // Emitting aboutToShow stands for opening the menu; it logs the version exactly once.
    emit find::Menu(editor.main(), "Info")->aboutToShow();
    EXPECT_EQ(editor.consoleLines(), QStringList({"current app version: 1.0"}));
}

TEST(InfoMenu, SupportOpensTheSupportPageOfTheServer) {
    EditorHarness editor;
    editor.updateServer = "https://updates.example.com";
    editor.start();
    editor.item("Support")->trigger();
    // Support opens the contact page below the configured server, with no dialog.
    EXPECT_EQ(editor.shell.openedUrls, QStringList({"https://updates.example.com/contact-us/"}));
    EXPECT_TRUE(editor.dialogs.shown.isEmpty());
}

TEST(InfoMenu, SupportWithoutAServerSaysWhy) {
    EditorHarness editor;
    editor.start();
    editor.item("Support")->trigger();
    EXPECT_TRUE(editor.shell.openedUrls.isEmpty());
    // With no server configured, nothing is opened and one message gives the same reason as the
    // skipped version check.
    EXPECT_EQ(editor.dialogs.messages,
              QStringList({"The support page cannot be opened: no update server is configured "
                           "(VARKUNDA_UPDATE_SERVER)."}));
}

}  // namespace
