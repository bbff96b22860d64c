// Closing the main window while the pedal is in its bootloader, and while its firmware
// is being written: the editor asks, never cuts a write off, and closes afterwards
// without going on with the pedal.
#include <QPushButton>

#include "PedalFixture.h"
#include "firmware/FirmwareUpgradeDialog.h"
#include "session/SessionTexts.h"

namespace pedal_test {
namespace {

using Answer = Dialogs::Answer;

class CloseDuringUpgrade : public ::testing::Test {
  protected:
    CloseDuringUpgrade() {
        editor.pedal().replug(true);
        // The bootloader link is armed before linking, so the session starts out
        // BootloaderConnected, as the first test asserts.
        editor.session().armBootloaderLink(true);
        editor.link();
        editor.editor.app().showMainWindow();
        // The wire and the dialogs are cleared so that each test sees only what its own steps
        // cause.
        editor.clearWire();
        dialogs().clear();
    }

    ScriptedDialogs& dialogs() { return editor.editor.dialogs; }
    FirmwareUpgradeDialog& upgradeDialog() { return editor.editor.app().firmwareUpgradeDialog(); }
    // Closes the main window once `chunks` chunks of the image have been written.
    void closeMainWindowDuringTheWrite(std::size_t chunks) {
        // The hook runs while the link processes events during the write and fires only once. For
        // 10 chunks it waits for at least 40 wire log entries.
        editor.editor.linkEnvironment.onProcessEvents = [this, chunks] {
            if (closed_ || editor.pedal().wireLog().size() < 4 * chunks) return;
            closed_ = true;
            editor.main().close();
            // Visibility is recorded right after the close request, while the write is still under
            // way.
            stillOpenAfterClose_ = editor.main().isVisible();
        };
    }

    PedalEditor editor;
    bool closed_ = false;
    bool stillOpenAfterClose_ = false;
};

TEST_F(CloseDuringUpgrade, InTheBootloaderItAsksAndNoKeepsTheEditor) {
    ASSERT_EQ(editor.session().state(), PedalSession::State::BootloaderConnected);
    // The queued answers reply to the close question in order: first No, then Yes on the next
    // close.
    dialogs().answer({Answer::No});
    editor.main().close();
    EXPECT_EQ(dialogs().questions, QStringList{session_text::kCloseInBootloader});
    EXPECT_TRUE(editor.main().isVisible());

    dialogs().answer({Answer::Yes});
    editor.main().close();
    EXPECT_FALSE(editor.main().isVisible());
}

TEST_F(CloseDuringUpgrade, DuringAWriteTheRunEndsFirstThenTheEditorClosesWithoutReadingThePedal) {
    upgradeDialog().show();
    closeMainWindowDuringTheWrite(10);
    // The Yes is queued before the write starts, ready for the question asked mid-write.
    dialogs().answer({Answer::Yes});
    upgradeDialog().upgradeFirmware();

    ASSERT_TRUE(closed_);
    EXPECT_TRUE(stillOpenAfterClose_) << "the write is never cut off";
    EXPECT_TRUE(dialogs().questions.contains(session_text::kCloseDuringWrite));
    EXPECT_TRUE(dialogs().messages.contains("Firmware Upgrade Complete, device will now restart"));
    EXPECT_FALSE(editor.main().isVisible());
    // After the run finishes, the editor closes without asking the pedal for its status.
    EXPECT_EQ(editor.statusRequests(), 0) << "nothing more is asked of the pedal";
    EXPECT_FALSE(editor.effects().isVisible());
}

TEST_F(CloseDuringUpgrade, DuringAWriteNoKeepsTheEditorAndTheRunGoesOn) {
    upgradeDialog().show();
    closeMainWindowDuringTheWrite(10);
    dialogs().answer({Answer::No});
    upgradeDialog().upgradeFirmware();

    ASSERT_TRUE(closed_);
    EXPECT_TRUE(editor.main().isVisible());
    // Declining the close lets the run finish normally, including the usual status read of the new
    // firmware.
    EXPECT_EQ(editor.statusRequests(), 1) << "the new firmware is read as after any upgrade";
    EXPECT_EQ(editor.label("firmwareVersion"), "Device Firmware: 13");
}

}  // namespace
}  // namespace pedal_test
