/*
 * Carries out the update action as a chain of background HTTP requests whose callbacks start the
 * next step. `launchEditorUpdate` asks the player and checks the server and the platform.
 * `updateUpdater` then fetches the server's updater version, and `updaterVersionAnswered` compares
 * it with the local updater's file version. That step either starts the local updater or downloads
 * a new one through `downloadCompleted`. `startUpdaterWithPaths` passes the temporary new-editor
 * path and the editor's own path to the updater and calls `terminate` when it started. `running_`
 * is set after the player's Yes and cleared at each point where the action ends.
 */
#include "update/Updater.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QPointer>

#include "core/ConsoleLog.h"
#include "core/EditorContext.h"
#include "platform/Dialogs.h"
#include "platform/FileWrites.h"
#include "platform/HttpClient.h"
#include "platform/KnownFolders.h"
#include "platform/Shell.h"
#include "protocol/UpdaterCommandLine.h"
#include "update/UpdateResponses.h"
#include "update/UpdateServer.h"

using namespace updateresponse;
using varkunda::protocol::FormatVersion;

namespace {
const QString kQuestion = QStringLiteral(
    "This action will update the Varkunda Editor to the latest version. Do you want to "
    "continue?");

// Converts to native separators before the text goes to the protocol's parameter builder as a
// std::string.
std::string nativePath(const QString& path) { return QDir::toNativeSeparators(path).toStdString(); }
}  // namespace

Updater::Updater(EditorContext& context, QObject* parent)
    : QObject(parent), context_(context) {
    // By default the editor ends by leaving the application event loop with code 0.
    terminate = [] { QCoreApplication::exit(0); };
}

QString Updater::updaterPath() const {
    return QDir(context_.folders.programFolder()).filePath(kUpdaterFile);
}

void Updater::launchEditorUpdate() {
    // A second Update Now while one is running is only logged, and no question is asked.
    if (running_) {
        context_.console.print(QStringLiteral("An update is already under way"));
        return;
    }
    // Answering No ends the action before `running_` is touched.
    if (context_.dialogs.askYesNo(kQuestion) == Dialogs::Answer::No) return;
    // A server object is built from the context's address at each step, and its refusal text
    // completes the sentence in the message.
    const UpdateServer server(context_.updateServerAddress);
    if (!server.usable()) {
        context_.dialogs.showMessage(QStringLiteral("The update cannot start: ") +
                                     server.refusal() + QStringLiteral("."));
        return;
    }
    // Without elevated start, `running_` stays false, so the player can try again.
    if (!context_.shell.canStartElevated()) {
        // There is no updater program for this platform: the release notes say where
        // the new editor is.
        OpenUrl(context_, server.address(updatepaths::kReleaseNotes).toString());
        return;
    }
    // `running_` is set before the first request so that a repeated click during the wait is
    // turned away.
    running_ = true;
    updateUpdater();
}

void Updater::updateUpdater() {
    // Cleared first so that text from an earlier answer never remains when this check fails.
    serverUpdaterVersionText.clear();
    const UpdateServer server(context_.updateServerAddress);
    // The callbacks hold a QPointer, so an answer that arrives after the Updater is destroyed does
    // nothing.
    QPointer<Updater> self(this);
    context_.http.get({server.address(updatepaths::kUpdaterVersion),
                        HttpClient::Limit::WholeAnswer, kVersionBodyLimit},
                       [self](const HttpResponse& response) {
                           if (self) self->updaterVersionAnswered(response);
                       });
}

// The player asked for this update: a version that cannot be had is shown in a box.
// Without the server's version a present updater is left as it is and the action
// ends; a missing one is downloaded all the same.
void Updater::updaterVersionAnswered(const HttpResponse& response) {
    // `server` stays empty on every failure path, and that empty value decides the branch further
    // down.
    std::optional<varkunda::protocol::VersionNumber> server;
    if (!response.answered) {
        context_.console.print(QStringLiteral("Updater version check failed: ") + response.error);
        context_.dialogs.showMessage(QStringLiteral("Error: ") + response.error);
    } else if (response.status != 200) {
        context_.dialogs.showMessage(QStringLiteral("Error: ") + StatusText(response));
    } else {
        serverUpdaterVersionText = BodyLine(response.body);
        context_.console.print(QStringLiteral("updater version on server: ") +
                              serverUpdaterVersionText);
        server = VersionOf(response.body);
        if (!server)
            context_.dialogs.showMessage(
                QStringLiteral("Error: the server's updater version \"%1\" is not a version")
                    .arg(serverUpdaterVersionText));
    }

    // A missing local updater is downloaded whether or not the version check succeeded.
    if (!QFileInfo::exists(updaterPath())) {
        context_.console.print(QStringLiteral("Local updater not found, proceed with download..."));
        downloadUpdater();
        return;
    }
    context_.console.print(QStringLiteral("local updater exists, check version..."));
    const QString localText = context_.folders.fileVersion(updaterPath());
    context_.console.print(QStringLiteral("currentUpdaterVersion: ") + localText);
    // Without the server's version an existing updater cannot be compared, so the action ends here
    // and the editor stays open.
    if (!server) {
        running_ = false;
        return;
    }
    const auto local = varkunda::protocol::ParseVersionText(localText.toStdString());
    context_.console.print(QString::fromStdString(FormatVersion(*server)));
    context_.console.print(local ? QString::fromStdString(FormatVersion(*local))
                                : QStringLiteral("unknown"));
    // The existing updater is started when the server's version is equal to or lower than the
    // local one. A higher server version, or a local version that cannot be read, leads to a
    // download.
    if (local && *server <= *local) {
        startUpdaterWithPaths();
        return;
    }
    context_.console.print(
        local ? QStringLiteral(
                    "New version of the updater found on server, downloading the new updater...")
              : QStringLiteral("The local updater's version cannot be read, downloading the "
                               "updater..."));
    downloadUpdater();
}

void Updater::downloadUpdater() {
    const UpdateServer server(context_.updateServerAddress);
    QPointer<Updater> self(this);
    context_.http.get({server.address(updatepaths::kUpdaterProgram),
                        HttpClient::Limit::BetweenData, kUpdaterBodyLimit},
                       [self](const HttpResponse& response) {
                           if (self) self->downloadCompleted(response);
                       });
}

// Only a complete program answered with 200 is stored; on any failure the files in
// the editor's folder stay as they were and the existing updater, if any, is started.
void Updater::downloadCompleted(const HttpResponse& response) {
    // An empty `failure` means success. A transport error is checked first, then the status, then
    // an empty body, and only a 200 with a body is written to disk.
    QString failure;
    if (!response.answered)
        failure = response.error;
    else if (response.status != 200)
        failure = QStringLiteral("%1 %2").arg(response.status).arg(response.statusText).trimmed();
    else if (response.body.isEmpty())
        failure = QStringLiteral("the server sent an empty file");
    else
        storeDownloadedUpdater(response.body, failure);

    if (!failure.isEmpty()) {
        context_.dialogs.showMessage(QStringLiteral("Download failed: ") + failure);
        // After a failed download, an updater already present is still started. Without one, the
        // action simply ends.
        if (QFileInfo::exists(updaterPath()))
            startUpdaterWithPaths();
        else
            running_ = false;
        return;
    }
    context_.dialogs.showMessage(
        QStringLiteral("New updater downloaded! Click OK to proceed with the update."));
    // The freshly stored updater is started once with no parameters. A failed start is only
    // logged, and the steps go on.
    if (!context_.shell.startElevated(QDir::toNativeSeparators(updaterPath()), QString()))
        context_.console.print(QStringLiteral("The new updater did not start"));
    // Then the updater is started again, this time with the two paths.
    startUpdaterWithPaths();
}

// Written under a temporary name in the editor's folder and renamed once complete.
// Beside an existing updater the download waits as "Varkunda_Win_Updater_Update.exe"
// for the updater to take it; with no updater there it becomes the updater.
bool Updater::storeDownloadedUpdater(const QByteArray& program, QString& failure) {
    // The target is chosen by whether an updater already exists in the program folder.
    const QString target =
        QFileInfo::exists(updaterPath())
            ? QDir(context_.folders.programFolder()).filePath(kDownloadedUpdaterFile)
            : updaterPath();
    QString error;
    if (filewrite::ReplaceFile(target, program, &error)) return true;
    // The failure names the write error and the native path of the target.
    failure = QStringLiteral("%1 (%2)").arg(error, QDir::toNativeSeparators(target));
    return false;
}

void Updater::startUpdaterWithPaths() {
    // The updater is told to take the new editor from the temporary folder under this fixed name.
    const QString newEditor = QDir(context_.folders.temporary()).filePath(kNewEditorFile);
    const bool started = runUpdater(updaterPath(), newEditor, context_.folders.programFile());
    // `running_` is cleared whether or not the updater started, and the editor ends only if it
    // did.
    running_ = false;
    if (started) terminate();
}

bool Updater::runUpdater(const QString& updaterPath, const QString& newEditorPath,
                                    const QString& editorPath) {
    // The parameter text is built by the protocol code from the new-editor path and the editor
    // path, in that order.
    const std::string parameters =
        varkunda::protocol::UpdaterParameterText(nativePath(newEditorPath), nativePath(editorPath));
    if (context_.shell.startElevated(QDir::toNativeSeparators(updaterPath),
                                     QString::fromStdString(parameters)))
        return true;
    context_.dialogs.showMessage(
        QStringLiteral("Failed to launch updater. Please run as administrator."));
    return false;
}
