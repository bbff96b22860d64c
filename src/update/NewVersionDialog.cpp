/*
 * A fixed-size top-level window with two labels, two buttons and a check box placed at fixed pixel
 * positions. Update Now goes straight to the updater. What's New opens the update server's
 * release-notes address. The check box writes the show-update-message setting file. showVersions
 * fills both labels and then shows the window, so the labels stay empty until that call.
 */
#include "update/NewVersionDialog.h"

#include <QCheckBox>
#include <QLabel>
#include <QPushButton>

#include "core/EditorContext.h"
#include "core/SettingsFiles.h"
#include "ui/Fonts.h"
#include "ui/WindowPlacement.h"
#include "update/UpdateServer.h"
#include "update/Updater.h"

NewVersionDialog::NewVersionDialog(EditorContext& context, Updater& updater, QWidget* parent)
    : QWidget(parent, Qt::Window), context_(context), updater_(updater) {
    setWindowTitle(QStringLiteral("New Version"));
    // CustomizeWindowHint limits the frame to the listed hints: title, system menu, minimize and
    // close, with no maximize button.
    setWindowFlags(Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                   Qt::WindowSystemMenuHint | Qt::WindowMinimizeButtonHint |
                   Qt::WindowCloseButtonHint | Qt::MSWindowsFixedSizeDialogHint);
    setFixedSize(268, 151);
    // Sizes are in pixels, matching the pixel geometry of the children below.
    SetTextFont(*this, text_size::kWindow);
    PlaceAsDesigned(*this, QPoint(81, 318));

    headline_ = new QLabel(this);
    headline_->setObjectName(QStringLiteral("headline"));
    headline_->setGeometry(8, 0, 252, 38);
    headline_->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
    headline_->setWordWrap(true);
    versions_ = new QLabel(this);
    versions_->setObjectName(QStringLiteral("versions"));
    versions_->setGeometry(14, 31, 236, 17);
    auto* updateNow = new QPushButton(QStringLiteral("Update Now"), this);
    updateNow->setGeometry(86, 56, 93, 28);
    auto* whatsNew = new QPushButton(QStringLiteral("What's New?"), this);
    whatsNew->setGeometry(91, 97, 83, 28);
    dontShowAgain_ = new QCheckBox(QStringLiteral("Don't Show This Message Again"), this);
    dontShowAgain_->setGeometry(35, 132, 215, 19);

    connect(updateNow, &QPushButton::clicked, &updater_, &Updater::launchEditorUpdate);
    connect(whatsNew, &QPushButton::clicked, this, &NewVersionDialog::seeWhatsNew);
    connect(dontShowAgain_, &QCheckBox::toggled, this, &NewVersionDialog::dontShowAgainToggled);
}

void NewVersionDialog::showVersions(const QString& current, const QString& server) {
    headline_->setText(QStringLiteral("A new version of the Varkunda Editor is available"));
    // Both versions share one line, separated by five spaces.
    versions_->setText(QStringLiteral("Your version: ") + current +
                       QStringLiteral("     New version: ") + server);
    show();
}

void NewVersionDialog::seeWhatsNew() {
    // The address is checked on every click; if it is unusable the click does nothing and shows no
    // message.
    const UpdateServer server(context_.updateServerAddress);
    if (server.usable()) OpenUrl(context_, server.address(updatepaths::kReleaseNotes).toString());
}

// Checking the box stores "NO" when the preference file exists; unchecking writes
// nothing. Both take effect at the next start.
void NewVersionDialog::dontShowAgainToggled(bool checked) {
    // Only checking the box writes; the result of the write is not looked at.
    if (checked)
        ReplaceExistingSettingFile(context_, settings::kShowUpdateMessageFile,
                                   QStringLiteral("NO"));
}
