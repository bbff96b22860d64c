// The effect list: loading an entry's image, the algorithm check of a click and the
// arrow keys.
#include <gtest/gtest.h>

#include <QListWidget>
#include <QPushButton>
#include <QTest>
#include <functional>

#include "EditorHarness.h"
#include "PedalFixture.h"
#include "core/EffectCatalogue.h"
#include "effects/EffectCommands.h"
#include "effects/EffectWindow.h"
#include "session/ControlStates.h"

namespace {

QListWidget* EffectList(EditorHarness& editor) {
    return find::Child<QListWidget>(editor.main(), "effectList");
}

// Clicks the centre of the row's rectangle on the viewport, because an item view takes its mouse
// events on its viewport and not on the list widget itself.
void ClickEntry(QListWidget* list, int row) {
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {},
                      list->visualItemRect(list->item(row)).center());
}

// With no pedal linked, a click on row 0 loads that entry's image and opens the effect window
// without asking anything.
TEST(EffectList, ClickWithoutPedalLoadsTheImageAndOpensTheWindow) {
    EditorHarness editor;
    editor.start();

    ClickEntry(EffectList(editor), 0);

    // The harness keeps its resources under upper-case keys, and the catalogue should hold the
    // image as that resource's content read as Latin-1.
    const QString image = QString::fromLatin1(*editor.resources.find("VARKUNDA_TZ5_0014"));
    // The first four console lines trace the click in order: the row index, the entry's name, the
    // resource name (spaces become underscores, so "Varkunda TZ5 0014" gives "Varkunda_TZ5_0014"),
    // then the start of the image text.
    EXPECT_EQ(editor.consoleLines().mid(0, 4),
              QStringList({"efx index :0", "selected effect name: Varkunda TZ5 0014",
                           "resource name: Varkunda_TZ5_0014",
                           "filecontent (first 128 bytes): " + image.left(256)}));
    EXPECT_EQ(editor.app().catalogue().loadedName(), "Varkunda TZ5 0014");
    EXPECT_EQ(editor.app().catalogue().imageText(), image);
    EXPECT_TRUE(editor.app().effectWindow().isVisible());
    EXPECT_TRUE(editor.dialogs.shown.isEmpty());
}

// The window would show the new name over the addresses of the image loaded before.
TEST(EffectList, EntryWithoutImageShowsTheResourceErrorAndOpensNothing) {
    EditorHarness editor;
    // The entries come from the OCTAVE resource, one per CRLF line, so this gives two rows, and
    // the second has no image resource.
    editor.resources.replace("OCTAVE", "Varkunda TZ5 0014\r\nVarkunda TZ5 0099\r\n");
    editor.start();

    // Row 1 is "Varkunda TZ5 0099", so the lookup of "Varkunda_TZ5_0099" fails.
    ClickEntry(EffectList(editor), 1);

    EXPECT_EQ(editor.dialogs.messages,
              QStringList({"Error loading resource: Resource Varkunda_TZ5_0099 not found"}));
    // The resource name is still logged before the failure, and it is the last line, so nothing is
    // logged after the failed load.
    EXPECT_EQ(editor.consoleLines().last(), "resource name: Varkunda_TZ5_0099");
    EXPECT_FALSE(editor.app().effectWindow().isVisible());
}

// A case sets up the simulator before Link. It gives the algorithm text that Link should read, and
// whether the click opens the window. opensWindow also sets the expected state of the five main
// buttons, and message is the one dialog expected, or empty for none.
struct AlgorithmCheckCase {
    const char* name;
    // The pedal's status reply at Link; its algorithm text is what the click checks.
    std::function<void(varkunda::sim::PedalSimulator&)> arrange;
    QString algorithmText;
    bool opensWindow;
    QString message;
};

// Lets gtest print a case by its name instead of its raw bytes.
void PrintTo(const AlgorithmCheckCase& c, std::ostream* out) { *out << c.name; }

class EffectClickWhileLinked : public ::testing::TestWithParam<AlgorithmCheckCase> {};

// Before the first reply the version is not known and the window opens; a version
// that cannot be read asks for the upload as an old one does.
TEST_P(EffectClickWhileLinked, ChecksTheAlgorithmOfTheLastReply) {
    const AlgorithmCheckCase& c = GetParam();
    pedal_test::PedalEditor pedal;
    // Arranged before Link, so the status reply read at Link already carries the case's algorithm.
    c.arrange(pedal.pedal());
    pedal.link();
    // Clears any fault left by arrange (NotKnownYet's silence), so the later exchanges run
    // normally.
    pedal.pedal().injectFault(varkunda::sim::Fault::None);
    ASSERT_TRUE(pedal.session().isLinked());
    ASSERT_EQ(pedal.session().identity().algorithmText, c.algorithmText);
    // The buttons, image and open window are set up first, so a refused click must visibly close
    // the window and disable the buttons.
    pedal.session().setControlGroup(ControlGroup::MainButtons, true);
    pedal.editor.app().catalogue().loadImage("Varkunda TZ5 0014");
    pedal.editor.app().effects().openWindow();
    pedal.editor.dialogs.clear();

    ClickEntry(pedal.effectList(), 0);

    EXPECT_EQ(pedal.effects().isVisible(), c.opensWindow);
    EXPECT_EQ(pedal.editor.dialogs.messages,
              c.message.isEmpty() ? QStringList() : QStringList({c.message}));
    // The five pedal buttons follow the window: enabled when the click opens it, disabled when it
    // refuses.
    for (const char* caption :
         {"Request", "Save Parameters", "Assign", "Set Footswitch Mode", "Set Tuning"})
        EXPECT_EQ(pedal.button(caption)->isEnabled(), c.opensWindow) << caption;
    EXPECT_EQ(pedal.editor.app().catalogue().loadedName(), "Varkunda TZ5 0014");
}

// Shared by Older and Unreadable; Unreadable puts one line before it.
const QString kUploadRequest =
    "Upload the latest version of Varkunda TZ5 algorithm:\r\nUpload Varkunda TZ5 0014";

// Rewrites only the algorithm number, leaving the rest of the simulator's identity as it was.
void Algorithm(varkunda::sim::PedalSimulator& pedal, std::uint16_t number) {
    auto identity = pedal.identity();
    identity.algorithmNumber = number;
    pedal.setIdentity(identity);
}

// Against the 0014 image, 0013 counts as older and is refused, while 0020 is newer and opens.
// NotKnownYet silences the pedal, so Link gets no reply and the text stays empty.
INSTANTIATE_TEST_SUITE_P(
    Versions, EffectClickWhileLinked,
    ::testing::Values(
        AlgorithmCheckCase{"NotKnownYet",
                           [](auto& p) { p.injectFault(varkunda::sim::Fault::Silence); }, "", true,
                           ""},
        AlgorithmCheckCase{"Current", [](auto&) {}, "0014", true, ""},
        AlgorithmCheckCase{"Newer", [](auto& p) { Algorithm(p, 20); }, "0020", true, ""},
        AlgorithmCheckCase{"Older", [](auto& p) { Algorithm(p, 13); }, "0013", false,
                           kUploadRequest},
        AlgorithmCheckCase{"Unreadable",
                           [](auto& p) {
                               // Puts 0x1A into status number 2, which the case expects to read
                               // back as the algorithm text "001A".
                               p.overrideStatusNumbers({{2, 0x1A}});
                           },
                           "001A", false,
                           "The pedal's algorithm version \"001A\" is not a version number this "
                           "editor can read.\r\n" +
                               kUploadRequest}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(EffectList, ArrowKeysMoveTheSelectionWithoutLoading) {
    EditorHarness editor;
    editor.resources.replace("OCTAVE", "Varkunda TZ5 0014\r\nEffect B\r\nEffect C\r\n");
    editor.start();
    QListWidget* list = EffectList(editor);
    // Row 0 is the start, so the first Up tests the top edge.
    list->setCurrentRow(0);

    // Each pair is a key and the row expected after it: Up at row 0 and Down at row 2 stay put,
    // and F5 moves nothing.
    const std::pair<Qt::Key, int> presses[] = {{Qt::Key_Up, 0},   {Qt::Key_Down, 1},
                                               {Qt::Key_Down, 2}, {Qt::Key_Down, 2},
                                               {Qt::Key_Up, 1},   {Qt::Key_F5, 1}};
    QStringList expectedLog;
    for (const auto& [key, row] : presses) {
        QTest::keyClick(list, key);
        EXPECT_EQ(list->currentRow(), row) << "after key " << key;
        // An arrow press is logged even when the selection cannot move; other keys log nothing.
        if (key == Qt::Key_Up) expectedLog << "arrow up pressed";
        if (key == Qt::Key_Down) expectedLog << "arrow down pressed";
    }
    // The console holds only the arrow lines, so no key loaded an image or opened the window.
    EXPECT_EQ(editor.consoleLines(), expectedLog);
    EXPECT_TRUE(editor.app().catalogue().loadedName().isEmpty());
    EXPECT_FALSE(editor.app().effectWindow().isVisible());
}

}  // namespace
