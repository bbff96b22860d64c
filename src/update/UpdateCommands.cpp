/*
 * Provides the Info menu's update items and runs one version check shortly after start-up.
 * loadStartupSettings reads the show-update-message setting, sets the item's mark and starts a
 * single-shot timer. On timeout an HTTP request goes to the update server, and its answer is
 * compared with the editor's own version. The result changes the menu captions, enables Update Now
 * and may show the new-version window. Support opens the server's support page. The check item
 * writes YES or NO to the setting file.
 */
#include "update/UpdateCommands.h"

#include <QAction>
#include <QPointer>
#include <QTimer>

#include "core/ConsoleLog.h"
#include "core/EditorContext.h"
#include "core/SettingsFiles.h"
#include "platform/Dialogs.h"
#include "platform/HttpClient.h"
#include "update/NewVersionDialog.h"
#include "update/UpdateResponses.h"
#include "update/UpdateServer.h"
#include "update/Updater.h"

using namespace updateresponse;

namespace {
// The check starts this long after loadStartupSettings.
constexpr int kVersionCheckDelayMs = 1000;

QAction* makeItem(QObject* parent, const QString& text, bool enabled) {
    auto* action = new QAction(text, parent);
    // The caption items are created disabled, so they only display text. Update Now is enabled
    // only when the server reports a newer version.
    action->setEnabled(enabled);
    return action;
}
}  // namespace

UpdateCommands::UpdateCommands(EditorContext& context, Updater& updater,
                               NewVersionDialog& dialog, const QString& currentVersion,
                               QObject* parent)
    : QObject(parent),
      context_(context),
      updater_(updater),
      dialog_(dialog),
      currentVersion_(currentVersion) {
    support_ = makeItem(this, QStringLiteral("Support"), true);
    editorVersion_ =
        makeItem(this, QStringLiteral("Editor Version: ") + QStringLiteral(" ") + currentVersion_,
                 false);
    newVersion_ = makeItem(this, QStringLiteral("New version available:"), false);
    updateNow_ = makeItem(this, QStringLiteral("Update Now"), false);
    showUpdateMessage_ = makeItem(this, QStringLiteral("Show Update Message"), true);
    // Qt flips the mark on a click before toggleShowUpdateMessage reads it.
    showUpdateMessage_->setCheckable(true);
    connect(support_, &QAction::triggered, this, &UpdateCommands::openSupportPage);
    connect(updateNow_, &QAction::triggered, &updater_, &Updater::launchEditorUpdate);
    connect(showUpdateMessage_, &QAction::triggered, this,
            &UpdateCommands::toggleShowUpdateMessage);

    versionCheckTimer_ = new QTimer(this);
    versionCheckTimer_->setInterval(kVersionCheckDelayMs);
    versionCheckTimer_->setSingleShot(true);
    connect(versionCheckTimer_, &QTimer::timeout, this, &UpdateCommands::checkLatestVersion);
}

QList<MenuEntry> UpdateCommands::menuEntries() const {
    // The orders 10 to 50 keep these items in this sequence within the Info menu.
    return {{MenuName::Info, 10, support_},
            {MenuName::Info, 20, editorVersion_},
            {MenuName::Info, 30, newVersion_},
            {MenuName::Info, 40, updateNow_},
            {MenuName::Info, 50, showUpdateMessage_}};
}

void UpdateCommands::menuOpened(MenuName menu) {
    // Other menus are ignored.
    if (menu == MenuName::Info) log(QStringLiteral("current app version: ") + currentVersion_);
}

void UpdateCommands::loadStartupSettings() {
    const QString show =
        ReadSettingFile(context_, settings::kShowUpdateMessageFile, QStringLiteral("YES"));
    // "YES" is the fallback passed to ReadSettingFile. Content other than YES or NO leaves the
    // flag as it was.
    if (show == QStringLiteral("YES")) showUpdateMessageAtStart_ = true;
    if (show == QStringLiteral("NO")) showUpdateMessageAtStart_ = false;
    showUpdateMessage_->setChecked(showUpdateMessageAtStart_);
    // QTimer::start restarts a running timer, so a second call delays the check again.
    versionCheckTimer_->start();
}

void UpdateCommands::checkLatestVersion() {
    // Stopping matters only when the check is called directly while the timer is pending.
    versionCheckTimer_->stop();
    const UpdateServer server(context_.updateServerAddress);
    if (!server.usable()) {
        log(QStringLiteral("Version check skipped: ") + server.refusal());
        return;
    }
    // The answer arrives later. The guard drops it if this object has been destroyed in the
    // meantime.
    QPointer<UpdateCommands> self(this);
    context_.http.get({server.address(updatepaths::kEditorVersion), HttpClient::Limit::WholeAnswer,
                       kVersionBodyLimit},
                      [self](const HttpResponse& response) {
                          if (self) self->versionAnswered(response);
                      });
}

// Nobody asked for this check: whatever goes wrong is a console line, and the Info
// menu keeps its captions.
void UpdateCommands::versionAnswered(const HttpResponse& response) {
    // No answer, then any status but 200, each ends the check with one console line.
    if (!response.answered) {
        log(QStringLiteral("Version check failed: ") + response.error);
        return;
    }
    if (response.status != 200) {
        log(QStringLiteral("Version check: Error: ") + StatusText(response));
        return;
    }
    log(QStringLiteral("currentAppVersion: ") + currentVersion_);
    log(QStringLiteral("newAppVersion: ") + BodyLine(response.body));
    showServerVersion(response.body);
}

void UpdateCommands::showServerVersion(const QByteArray& body) {
    // The versions are compared in parsed form, but the captions show BodyLine's text of the body.
    const auto server = VersionOf(body);
    if (!server) {
        log(QStringLiteral("Version check: the server's answer \"%1\" is not a version")
                .arg(BodyLine(body)));
        return;
    }
    const auto current = varkunda::protocol::ParseVersionText(currentVersion_.toStdString());
    if (!current) {
        log(QStringLiteral("Version check: the editor's own version \"%1\" cannot be compared")
                .arg(currentVersion_));
        return;
    }
    serverVersion_ = BodyLine(body);
    // Only a strictly newer server version counts; an equal one gives "No update available". The
    // new caption appends the server text to the existing caption.
    if (*server > *current) {
        newVersion_->setText(newVersion_->text() + QStringLiteral(" ") + serverVersion_);
        // This follows the setting read at start-up. Toggling the menu item later does not change
        // the flag.
        if (showUpdateMessageAtStart_) dialog_.showVersions(currentVersion_, serverVersion_);
        updateNow_->setEnabled(true);
    } else {
        newVersion_->setText(QStringLiteral("No update available"));
        updateNow_->setEnabled(false);
    }
}

void UpdateCommands::openSupportPage() {
    const UpdateServer server(context_.updateServerAddress);
    // A refused address is shown as a message, since the user chose this item, whereas the version
    // check only logs.
    if (!server.usable()) {
        context_.dialogs.showMessage(QStringLiteral("The support page cannot be opened: ") +
                                     server.refusal() + QStringLiteral("."));
        return;
    }
    OpenUrl(context_, server.address(updatepaths::kSupport).toString());
}

void UpdateCommands::toggleShowUpdateMessage() {
    const bool show = showUpdateMessage_->isChecked();
    const auto result =
        ReplaceExistingSettingFile(context_, settings::kShowUpdateMessageFile,
                                   show ? QStringLiteral("YES") : QStringLiteral("NO"));
    // Only a Failed result puts the mark back, so the mark keeps matching the file.
    if (result == ReplaceResult::Failed) showUpdateMessage_->setChecked(!show);
}

void UpdateCommands::log(const QString& text) { context_.console.print(text); }
