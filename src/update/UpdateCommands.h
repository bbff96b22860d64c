#pragma once

#include <QObject>
#include <QString>

#include "ui/CommandPlaces.h"

class HttpClient;
class NewVersionDialog;
class QAction;
class QTimer;
class Updater;
struct EditorContext;
struct HttpResponse;

// The Info menu and the version check: one second after start-up the update server is
// asked for the newest editor; a newer one is offered in the New Version window and by
// Update Now.
class UpdateCommands : public QObject, public FeatureCommands {
    Q_OBJECT

public:
    UpdateCommands(EditorContext& context, Updater& updater, NewVersionDialog& dialog,
                   const QString& currentVersion, QObject* parent = nullptr);

    QList<MenuEntry> menuEntries() const override;
    void menuOpened(MenuName menu) override;

    // Start-up: reads "Show Update Message" and arms the one-shot version check.
    void loadStartupSettings();
    // The check's timer; a test that does not want the check stops it.
    QTimer& versionCheckTimer() { return *versionCheckTimer_; }

    // Asks the server for the newest editor version. The answer arrives later, so the
    // window keeps working while the server is slow or unreachable.
    void checkLatestVersion();
    void openSupportPage();
    // The click has already toggled the check mark. The choice is stored only when the
    // preference file exists and takes effect at the next start; a choice that could not
    // be stored is taken back.
    void toggleShowUpdateMessage();

    const QString& currentVersion() const { return currentVersion_; }
    // Empty until the server has answered the check with a version.
    const QString& serverVersion() const { return serverVersion_; }

private:
    void versionAnswered(const HttpResponse& response);
    void showServerVersion(const QByteArray& body);
    void log(const QString& text);

    EditorContext& context_;
    Updater& updater_;
    NewVersionDialog& dialog_;
    QTimer* versionCheckTimer_ = nullptr;
    bool showUpdateMessageAtStart_ = true;
    QString currentVersion_;
    QString serverVersion_;
    QAction* support_ = nullptr;
    QAction* editorVersion_ = nullptr;
    QAction* newVersion_ = nullptr;
    QAction* updateNow_ = nullptr;
    QAction* showUpdateMessage_ = nullptr;
};
