#pragma once

#include <QString>
#include <QObject>
#include <functional>

struct EditorContext;
struct HttpResponse;

// The update action: makes sure the updater program in the editor's folder is present
// and not older than the server's, starts it with the two paths it needs and ends the
// editor once it runs. Every request runs in the background; the steps go on as the
// answers arrive.
class Updater : public QObject {
    Q_OBJECT

public:
    static constexpr auto kUpdaterFile = "Varkunda_Win_Updater.exe";
    static constexpr auto kDownloadedUpdaterFile = "Varkunda_Win_Updater_Update.exe";
    static constexpr auto kNewEditorFile = "Varkunda_Editor_Update.exe";

    explicit Updater(EditorContext& context, QObject* parent = nullptr);

    // Update Now, from the Info menu and the New Version window. Asks first. Where the
    // platform cannot start the updater, the release notes page opens instead and the
    // editor stays open.
    void launchEditorUpdate();
    // Asks the server for the updater's version; a missing or older local updater is
    // then downloaded. Goes on to start the updater.
    void updateUpdater();
    // Downloads the updater and starts it once without parameters.
    void downloadUpdater();
    // Starts the updater with the parameter text "new editor" "editor"; false, after a
    // message, when it did not start.
    bool runUpdater(const QString& updaterPath, const QString& newEditorPath,
                    const QString& editorPath);

    // True from the question's Yes until the action ends.
    bool updateRunning() const { return running_; }
    // The body of the server's updater version answer (200 only).
    QString serverUpdaterVersionText;
    // Ends the editor once the updater has started; tests replace it.
    std::function<void()> terminate;

private:
    void updaterVersionAnswered(const HttpResponse& response);
    void downloadCompleted(const HttpResponse& response);
    // Stores a downloaded updater beside the editor; false with the reason.
    bool storeDownloadedUpdater(const QByteArray& program, QString& failure);
    void startUpdaterWithPaths();
    QString updaterPath() const;

    EditorContext& context_;
    bool running_ = false;
};
