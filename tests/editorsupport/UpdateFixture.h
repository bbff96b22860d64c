#pragma once

// An editor whose update server is a loopback server, with version numbers of its own
// numbers: the tests give the editor its version (the build's is 1.0).

#include <QAction>
#include <QMenu>
#include <QTest>
#include <optional>

#include "EditorHarness.h"
#include "LoopbackHttpServer.h"
#include "platform/HttpClient.h"
#include "update/UpdateCommands.h"
#include "update/Updater.h"
#include "update/UpdateServer.h"

// Records the requests and never answers.
class RecordingHttpClient : public HttpClient {
public:
    void get(const Request& request, Done) override { requested.append(request.url); }
    QList<QUrl> requested;
};

// The Info menu's item that tells the newest version: "New version available:" until the
// check has run, then that caption with the server's version, or "No update available".
inline QAction* NewVersionItem(EditorHarness& editor) {
    if (QMenu* info = find::Menu(editor.main(), "Info"))
        for (QAction* item : info->actions())
            if (item->text().startsWith("New version available:") ||
                item->text() == "No update available")
                return item;
    ADD_FAILURE() << "no new version item in the Info menu";
    return nullptr;
}

struct UpdateFixture {
    UpdateFixture() { editor.updateServer = server.baseAddress(); }

    void start(const QString& currentVersion = QStringLiteral("1.17")) {
        editor.editorVersion = currentVersion;
        editor.start();
        editor.app().updater().terminate = [this] { ++terminated; };
    }

    // Runs the version check and waits for the console lines it ends with.
    bool runCheck() {
        editor.app().update().checkLatestVersion();
        return QTest::qWaitFor([this] { return !editor.consoleLines().isEmpty(); }, 15000);
    }

    // Runs Update Now and waits until the action has ended.
    bool updateNow() {
        editor.app().updater().launchEditorUpdate();
        return QTest::qWaitFor([this] { return !editor.app().updater().updateRunning(); }, 15000);
    }

    LoopbackHttpServer server;
    EditorHarness editor;
    int terminated = 0;
};
