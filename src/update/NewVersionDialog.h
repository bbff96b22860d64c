#pragma once

#include <QString>
#include <QWidget>

class QCheckBox;
class QLabel;
class QPushButton;
class Updater;
struct EditorContext;

// Tells the player that a newer editor is available, shows both versions and offers to
// update, to read the release notes, or not to be told again at start-up. Created
// hidden at start-up; closing it only hides it.
class NewVersionDialog : public QWidget {
    Q_OBJECT

public:
    NewVersionDialog(EditorContext& context, Updater& updater, QWidget* parent = nullptr);

    // Shows the window with the editor's version and the server's.
    void showVersions(const QString& current, const QString& server);

private:
    void seeWhatsNew();
    void dontShowAgainToggled(bool checked);

    EditorContext& context_;
    Updater& updater_;
    QLabel* headline_ = nullptr;
    QLabel* versions_ = nullptr;
    QCheckBox* dontShowAgain_ = nullptr;
};
