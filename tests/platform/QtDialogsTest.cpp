// The Qt message boxes: every box can be answered, even one that opens while the window
// the player was in takes no input (an exchange with the pedal is running).
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QApplication>
#include <QMessageBox>
#include <QPushButton>
#include <QTimer>
#include <QWidget>

#include "platform/QtDialogs.h"

namespace {

// Looks at the box once it is open, then answers it with its default button.
struct BoxWatch {
    bool seen = false;
    bool enabled = false;
    bool buttonsEnabled = false;

    void arm() {
        QTimer::singleShot(0, [this] {
            auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
            if (!box) return;
            seen = true;
            enabled = box->isEnabled();
            buttonsEnabled = true;
            for (QAbstractButton* button : box->buttons())
                buttonsEnabled = buttonsEnabled && button->isEnabled();
            box->defaultButton() ? box->defaultButton()->click() : box->accept();
        });
    }
};

class QtDialogsBoxes : public ::testing::TestWithParam<bool> {};

TEST_P(QtDialogsBoxes, ABoxOverAWindowThatTakesNoInputCanBeAnswered) {
    QWidget window;
    window.show();
    QApplication::setActiveWindow(&window);
    ASSERT_EQ(QApplication::activeWindow(), &window);
    window.setEnabled(GetParam());
    QtDialogs dialogs;

    BoxWatch message;
    message.arm();
    dialogs.showMessage(QStringLiteral("The Varkunda TZ5 was disconnected."));
    EXPECT_TRUE(message.seen);
    EXPECT_TRUE(message.enabled);
    EXPECT_TRUE(message.buttonsEnabled);

    BoxWatch question;
    question.arm();
    EXPECT_EQ(dialogs.askYesNo(QStringLiteral("Upload Tuning Data?")), Dialogs::Answer::Yes);
    EXPECT_TRUE(question.seen);
    EXPECT_TRUE(question.enabled);
    EXPECT_TRUE(question.buttonsEnabled);
}

INSTANTIATE_TEST_SUITE_P(WindowEnabledOrNot, QtDialogsBoxes, ::testing::Bool());

// A second box that a timer opens while the first one is up (a send failing while the
// player reads that the pedal is gone) can be answered, and so can the first one after it.
TEST(QtDialogsNested, ABoxOpenedWhileAnotherIsUpCanBeAnsweredAndSoCanTheFirst) {
    QWidget window;
    window.show();
    QApplication::setActiveWindow(&window);
    QtDialogs dialogs;
    QStringList answered;
    BoxWatch second;
    QTimer::singleShot(0, [&] {
        second.arm();
        dialogs.showMessage(QStringLiteral("second"));
        answered << QStringLiteral("second");
        // The first box is still up and still takes its answer.
        auto* first = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        ASSERT_NE(first, nullptr);
        EXPECT_TRUE(first->isEnabled());
        first->defaultButton()->click();
    });
    dialogs.showMessage(QStringLiteral("first"));
    answered << QStringLiteral("first");

    EXPECT_TRUE(second.seen);
    EXPECT_TRUE(second.enabled);
    EXPECT_TRUE(second.buttonsEnabled);
    EXPECT_EQ(answered, QStringList({"second", "first"}));
}

}  // namespace
