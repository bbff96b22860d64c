/*
 * Implements the Dialogs interface with Qt message boxes and file dialogs, each modal and parented
 * to whichever window is active at the time of the call. The question methods differ mainly in
 * their default button and in how a box closed some other way maps onto an answer. The default-Yes
 * questions read anything but No as Yes, while the default-No question reads anything but Yes as
 * No. The file dialogs return Qt's empty string on cancel, which matches the interface's rule that
 * an empty result means cancelled.
 */
#include "platform/QtDialogs.h"

#include <QApplication>
#include <QCheckBox>
#include <QFileDialog>
#include <QMessageBox>

namespace {
// The window-title suffix Qt adds for a display name is not wanted, so the title is
// given here.
QString dialogTitle() { return QStringLiteral("Varkunda Editor"); }
}  // namespace

// The text can be selected with the mouse, so an address or a path in it can be copied.
void QtDialogs::showMessage(const QString& text) {
    QMessageBox box(QMessageBox::Information, dialogTitle(), text, QMessageBox::Ok,
                    QApplication::activeWindow());
    box.setDefaultButton(QMessageBox::Ok);
    box.setTextInteractionFlags(Qt::TextSelectableByMouse);
    box.exec();
}

Dialogs::Answer QtDialogs::askYesNo(const QString& question) {
    const auto button = QMessageBox::question(QApplication::activeWindow(), dialogTitle(), question,
                                              QMessageBox::Yes | QMessageBox::No, QMessageBox::Yes);
    // Only an explicit No gives No; every other result counts as Yes.
    return button == QMessageBox::No ? Answer::No : Answer::Yes;
}

Dialogs::Answer QtDialogs::askYesNoDefaultNo(const QString& question) {
    const auto button = QMessageBox::question(QApplication::activeWindow(), dialogTitle(), question,
                                              QMessageBox::Yes | QMessageBox::No, QMessageBox::No);
    // The mirror of askYesNo: only an explicit Yes gives Yes, so closing the box any other way
    // loses nothing.
    return button == QMessageBox::Yes ? Answer::Yes : Answer::No;
}

Dialogs::Answer QtDialogs::askYesNoWithCheckBox(const QString& question,
                                                const QString& checkBoxText, bool& checked) {
    QMessageBox box(QMessageBox::Question, dialogTitle(), question,
                    QMessageBox::Yes | QMessageBox::No, QApplication::activeWindow());
    box.setDefaultButton(QMessageBox::Yes);
    // The check box is parented to the box, so it is deleted with it. Its state is read after exec
    // returns, while the box is still in scope.
    auto* checkBox = new QCheckBox(checkBoxText, &box);
    checkBox->setChecked(checked);
    box.setCheckBox(checkBox);
    const int button = box.exec();
    // `checked` is written back whichever button was pressed, No included.
    checked = checkBox->isChecked();
    return button == QMessageBox::No ? Answer::No : Answer::Yes;
}

Dialogs::SaveChoice QtDialogs::askSaveDiscardCancel(const QString& question) {
    QMessageBox box(QMessageBox::Question, dialogTitle(), question,
                    QMessageBox::Save | QMessageBox::Discard | QMessageBox::Cancel,
                    QApplication::activeWindow());
    box.setDefaultButton(QMessageBox::Save);
    // Escape gives Cancel. The default branch below also maps any other result to Cancel, so only
    // the Discard button discards.
    box.setEscapeButton(QMessageBox::Cancel);
    switch (box.exec()) {
        case QMessageBox::Save:
            return SaveChoice::Save;
        case QMessageBox::Discard:
            return SaveChoice::Discard;
        default:
            return SaveChoice::Cancel;
    }
}

QString QtDialogs::openFileName(const QString& caption, const QString& folder,
                                const QString& filter) {
    // An empty string when the player cancels.
    return QFileDialog::getOpenFileName(QApplication::activeWindow(), caption, folder, filter);
}

QString QtDialogs::saveFileName(const QString& caption, const QString& folder,
                                const QString& filter) {
    return QFileDialog::getSaveFileName(QApplication::activeWindow(), caption, folder, filter);
}
