// The silent scan at start-up and the preference switches of the Settings and Info menus.
#include <gtest/gtest.h>

#include <QAction>
#include <QLabel>

#include "EditorHarness.h"
#include "link/D2xxAccess.h"

namespace {

// Lists the given devices; nothing can be opened.
class ListingOnlyDriver : public varkunda::link::NoDeviceBackend {
  public:
    using FtStatus = varkunda::link::FtStatus;
    // One listed device: its serial and its description, both handed out unchanged.
    struct Device {
        std::string serial, description;
    };
    explicit ListingOnlyDriver(std::initializer_list<Device> devices) : devices_(devices) {}

    // Reports as many devices as the constructor was given, each call succeeding.
    FtStatus listDeviceCount(std::uint32_t& count) override {
        count = static_cast<std::uint32_t>(devices_.size());
        return varkunda::link::ft::OK;
    }
    FtStatus listSerialNumber(std::uint32_t index, std::string& serial) override {
        // at() throws std::out_of_range for an index past the list instead of reading beyond it.
        serial = devices_.at(index).serial;
        return varkunda::link::ft::OK;
    }
    FtStatus listDescription(std::uint32_t index, std::string& description) override {
        description = devices_.at(index).description;
        return varkunda::link::ft::OK;
    }

  private:
    std::vector<Device> devices_;
};

// One listed device fills the label, the serial item and the session identity, enables Link, and
// start-up shows no dialog and writes nothing to the console.
TEST(DeviceIdentity, OneDeviceIsShownAndCanBeLinked) {
    ListingOnlyDriver driver{{"VKTZ5001", "Varkunda TZ5"}};
    EditorHarness editor(&driver);
    editor.start();

    EXPECT_EQ(editor.label("deviceName"), "Varkunda TZ5");
    EXPECT_EQ(editor.itemStartingWith("Device Serial: ")->text(), "Device Serial: VKTZ5001");
    EXPECT_EQ(editor.session().identity().serial, "VKTZ5001");
    EXPECT_TRUE(editor.item("Link")->isEnabled());
    EXPECT_TRUE(editor.dialogs.shown.isEmpty());
    EXPECT_TRUE(editor.consoleLines().isEmpty());
}

TEST(DeviceIdentity, TwoDevicesShowTheLastDescriptionAndBothSerials) {
    ListingOnlyDriver driver{{"AAA1", "First"}, {"BBB2", "Second"}};
    EditorHarness editor(&driver);
    editor.start();

    EXPECT_EQ(editor.label("deviceName"), "Second");
    // Both serials are joined with no separator, in list order, while the label and the session
    // keep only the last device's.
    EXPECT_EQ(editor.itemStartingWith("Device Serial: ")->text(), "Device Serial: AAA1BBB2");
    EXPECT_EQ(editor.session().identity().serial, "BBB2");
}

// A listed device with an empty description leaves Link disabled, just as a harness with no listed
// device does.
TEST(DeviceIdentity, EmptyDescriptionDisablesLinkLikeNoDevice) {
    ListingOnlyDriver driver{{"AAA1", ""}};
    EditorHarness editor(&driver);
    editor.start();
    EXPECT_FALSE(editor.item("Link")->isEnabled());

    EditorHarness none;
    none.start();
    EXPECT_EQ(none.label("deviceName"), "No device found");
    EXPECT_FALSE(none.item("Link")->isEnabled());
    // With no device the serial item keeps its prefix and nothing after it.
    EXPECT_EQ(none.itemStartingWith("Device Serial: ")->text(), "Device Serial: ");
}

TEST(DeviceIdentity, LineIsSetForNormalTrafficAtStartUp) {
    EditorHarness editor;
    editor.start();
    const auto& device = editor.session().access();
    // Start-up sets the line to these values before any link.
    EXPECT_EQ(device.LineBaudRate, 115200u);
    EXPECT_EQ(device.LineWordLength, 8);
    EXPECT_EQ(device.LineStopBits, 0);
    EXPECT_EQ(device.LineParity, 0);
}

struct ToggleCase {
    const char* file;
    const char* item;
};

class PreferenceToggle : public ::testing::TestWithParam<ToggleCase> {};

TEST_P(PreferenceToggle, ClickRewritesAnExistingFileOnly) {
    const ToggleCase& c = GetParam();
    EditorHarness editor;
    editor.start();
    QAction* item = editor.item(c.item);
    const QString path = editor.productFile(c.file);

    // Starting checked, the first click unchecks and writes NO, the second writes YES, each as the
    // file's whole content.
    item->trigger();
    EXPECT_FALSE(item->isChecked());
    EXPECT_EQ(EditorHarness::readFile(path), QByteArray("NO"));
    // The choice takes effect at the next start: driver failures are still reported now.
    EXPECT_TRUE(editor.session().access().ErrorReportsOn);
    item->trigger();
    EXPECT_EQ(EditorHarness::readFile(path), QByteArray("YES"));

    // Once the file is gone a click only unchecks the item: no file is made and no dialog shows.
    QFile::remove(path);
    item->trigger();
    EXPECT_FALSE(item->isChecked());
    EXPECT_FALSE(QFileInfo::exists(path));
    EXPECT_TRUE(editor.dialogs.shown.isEmpty());

    // With no file, the next start shows the item checked again.
    editor.restart();
    EXPECT_TRUE(editor.item(c.item)->isChecked());
}

INSTANTIATE_TEST_SUITE_P(Items, PreferenceToggle,
                         ::testing::Values(ToggleCase{"ReportUSBErrors.txt", "Report USB Errors"},
                                           ToggleCase{"ShowMessageVersionAtStartup.txt",
                                                      "Show Update Message"}),
                         [](const auto& info) {
                             // Names come from the index, since test names may hold only letters,
                             // digits and underscores and both the file and item names hold other
                             // characters.
                             return std::string(info.index == 0 ? "ReportUSBErrors"
                                                                : "ShowUpdateMessage");
                         });

TEST_P(PreferenceToggle, ChoiceThatCannotBeStoredIsShownAndTakenBack) {
    const ToggleCase& c = GetParam();
    EditorHarness editor;
    editor.start();
    const QString path = editor.productFile(c.file);
    QFile::remove(path);
    // With a folder where the file should be, writing the choice fails.
    QDir().mkpath(path);  // a folder in the file's place

    QAction* item = editor.item(c.item);
    item->trigger();

    // The item goes back to checked and one message names the file that could not be written.
    EXPECT_TRUE(item->isChecked());
    ASSERT_EQ(editor.dialogs.messages.size(), 1);
    EXPECT_TRUE(editor.dialogs.messages[0].contains(c.file));
}

TEST(PreferenceToggle, UnchecksAtTheNextStartAfterNo) {
    EditorHarness editor;
    editor.start();
    ASSERT_TRUE(editor.item("Report USB Errors")->isChecked());
    // Unchecking writes NO; the restart then reads it, unchecking the item and turning error
    // reports off.
    editor.item("Report USB Errors")->trigger();
    editor.restart();
    EXPECT_FALSE(editor.item("Report USB Errors")->isChecked());
    EXPECT_FALSE(editor.session().access().ErrorReportsOn);
}

}  // namespace
