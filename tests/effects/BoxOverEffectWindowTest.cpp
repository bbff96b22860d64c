// A message box over the effect window stays answerable whatever happens to the window's
// controls meanwhile (the pedal is lost while the box is up).
#include <QAbstractButton>
#include <QApplication>
#include <QMessageBox>
#include <QPushButton>
#include <QTimer>

#include "EffectsFixture.h"
#include "platform/QtDialogs.h"
#include "session/PedalSession.h"

namespace effects_test {
namespace {

using BoxOverEffectWindow = EffectsFixture;

TEST_F(BoxOverEffectWindow, ABoxOpenWhenThePedalIsLostCanStillBeAnswered) {
    window->show();
    QApplication::setActiveWindow(window);
    ASSERT_EQ(QApplication::activeWindow(), window);
    QtDialogs dialogs;
    bool enabled = false;
    bool buttonEnabled = false;
    QTimer::singleShot(0, [&] {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        ASSERT_NE(box, nullptr);
        pedal().unplug();
        app.session().recheckDevices();  // the poll notices
        ASSERT_FALSE(app.session().isLinked());
        enabled = box->isEnabled();
        buttonEnabled = box->defaultButton()->isEnabled();
        box->done(QMessageBox::Ok);  // also when its button could not be clicked
    });
    dialogs.showMessage(QStringLiteral("Set tuning first"));

    EXPECT_TRUE(enabled);
    EXPECT_TRUE(buttonEnabled);
    EXPECT_FALSE(dial("dialDry")->isEnabled());  // the window's own controls are off
}

}  // namespace
}  // namespace effects_test
