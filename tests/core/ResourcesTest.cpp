// Built-in resources: the effect list, resource names, text lines and the required
// algorithm number.
#include <gtest/gtest.h>

#include <QListWidget>

#include "EditorHarness.h"
#include "core/BuiltinResources.h"
#include "core/EffectCatalogue.h"
#include "core/TextFiles.h"

namespace {

// The expected names show the mapping: spaces and hyphens become underscores, a plus sign becomes
// "plus", an uppercase X becomes "mult" while a lowercase x stays as it is, and an empty name
// stays empty.
TEST(ResourceNames, EffectNamesBecomeResourceNames) {
    const std::pair<QString, QString> cases[] = {
        {"Varkunda TZ5 0014", "Varkunda_TZ5_0014"},
        {"A-B+X C", "A_Bplusmult_C"},
        {"x-ray X", "x_ray_mult"},
        {"++", "plusplus"},
        {"", ""},
    };
    for (const auto& [effect, resource] : cases) EXPECT_EQ(ResourceNameOf(effect), resource);
}

// Lookup ignores letter case, so each spelling below reaches an entry, while an algorithm number
// with no image of its own is not found.
TEST(ResourceNames, BuiltinResourcesAreFoundWithoutRegardToCase) {
    QtResourceStore store;
    for (const char* name : {"octave", "OCTAVE", "Varkunda_TZ5_0014", "firmware_12", "FIRMWARE_13",
                             "style_0", "Style_7"})
        EXPECT_TRUE(store.find(name)) << name;
    EXPECT_FALSE(store.find("Varkunda_TZ5_0015"));
    // The two firmware images are told apart here only by their sizes, 53136 and 53152 bytes.
    EXPECT_EQ(store.find("FIRMWARE_12")->size(), 53136);
    EXPECT_EQ(store.find("FIRMWARE_13")->size(), 53152);
    const QByteArray image = *store.find("VARKUNDA_TZ5_0014");
    EXPECT_EQ(image.size(), 8704);
    EXPECT_TRUE(image.startsWith("001100"));
}

// Each of \r\n, \n and \r ends a line; a final break adds no empty line after it, two breaks in a
// row leave an empty line between them, and empty text gives no lines at all.
TEST(TextLines, SplitAtEveryKindOfLineBreak) {
    const std::pair<QString, QStringList> cases[] = {
        {"a\r\nb\nc\rd", {"a", "b", "c", "d"}},
        {"one\r\n", {"one"}},
        {"one\n\ntwo", {"one", "", "two"}},
        {"\r\n", {""}},
        {"", {}},
    };
    for (const auto& [text, lines] : cases) EXPECT_EQ(SplitTextLines(text), lines);
}

// Without a byte order mark each byte is one Latin-1 character, so the two bytes after "Gr" give ü
// and ß; after the UTF-8 mark the same word is read as UTF-8 and the mark itself does not appear
// in the result.
TEST(TextLines, ResourceTextIsLatin1UnlessItHasAByteOrderMark) {
    EXPECT_EQ(DecodeResourceText("Gr\xFC\xDF"), QString::fromUtf8("Grüß"));
    EXPECT_EQ(DecodeResourceText("\xEF\xBB\xBFGr\xC3\xBC\xC3\x9F"), QString::fromUtf8("Grüß"));
}

// "Varkunda TZ5 " is thirteen characters long, so the number comes from the four after it: "  15"
// still reads 15, text after those four is ignored, and an entry too short or not numeric there
// gives no number.
TEST(AlgorithmNumbers, ReadFromCharactersThirteenToSeventeen) {
    const std::pair<QString, std::optional<unsigned>> cases[] = {
        {"Varkunda TZ5 0014", 14},      {"Varkunda TZ5 0100", 100},
        {"Varkunda TZ5   15", 15},      {"Varkunda TZ5 0014 Bass", 14},
        {"Varkunda TZ5", std::nullopt}, {"Varkunda TZ5 abcd", std::nullopt},
        {"Octaver", std::nullopt},      {"", std::nullopt},
    };
    for (const auto& [entry, number] : cases)
        EXPECT_EQ(AlgorithmNumberOfEffectName(entry), number) << entry.toStdString();
}

// Entries keep their order across both kinds of break, and the required algorithm comes from the
// first entry, 0015 giving 15, not from the built-in 14.
TEST(EffectList, FilledFromTheListResourceInOrder) {
    EditorHarness editor;
    editor.resources.replace("OCTAVE", "Varkunda TZ5 0015\rVarkunda TZ5 0014\n");
    editor.start();

    QListWidget& list = *find::Child<QListWidget>(editor.main(), "effectList");
    ASSERT_EQ(list.count(), 2);
    EXPECT_EQ(list.item(0)->text(), "Varkunda TZ5 0015");
    EXPECT_EQ(list.item(1)->text(), "Varkunda TZ5 0014");
    EXPECT_EQ(editor.app().catalogue().requiredAlgorithm(), 15u);
    EXPECT_EQ(editor.app().catalogue().names(),
              QStringList({"Varkunda TZ5 0015", "Varkunda TZ5 0014"}));
}

// An entry without a number falls back to 14 and is reported on the console only, never in a
// dialog.
TEST(EffectList, EntryWithoutAlgorithmNumberGivesTheBuiltinNumberAndAConsoleLine) {
    EditorHarness editor;
    editor.resources.replace("OCTAVE", "Octaver\r\n");
    editor.start();

    EXPECT_EQ(editor.app().catalogue().requiredAlgorithm(), 14u);
    ASSERT_EQ(editor.consoleLines().size(), 1);
    EXPECT_TRUE(editor.consoleLines()[0].contains("Octaver"));
    EXPECT_TRUE(editor.dialogs.shown.isEmpty());
}

// Losing the list costs one error dialog and an empty list; the required number stays at 14 and
// the rest of the window, such as the Look menu, is still built.
TEST(EffectList, MissingListResourceIsReportedAndStartUpGoesOn) {
    EditorHarness editor;
    editor.resources.remove("OCTAVE");
    editor.start();

    EXPECT_EQ(editor.dialogs.messages,
              QStringList({"Error loading resource: Resource octave not found"}));
    EXPECT_EQ(find::Child<QListWidget>(editor.main(), "effectList")->count(), 0);
    EXPECT_EQ(editor.app().catalogue().requiredAlgorithm(), 14u);
    EXPECT_EQ(editor.item("Look")->menu()->actions().size(), 7);
}

// A failed load changes neither the image text nor the loaded name and shows exactly one message.
TEST(EffectList, FailedLoadKeepsTheImageLoadedBefore) {
    EditorHarness editor;
    editor.start();
    EffectCatalogue& catalogue = editor.app().catalogue();
    ASSERT_TRUE(catalogue.loadImage("Varkunda TZ5 0014"));
    ASSERT_EQ(catalogue.imageLines().size(), 1);
    EXPECT_EQ(catalogue.imageText().size(), 8704);

    EXPECT_FALSE(catalogue.loadImage("Varkunda TZ5 0099"));
    EXPECT_EQ(catalogue.imageText().size(), 8704);
    EXPECT_EQ(catalogue.loadedName(), "Varkunda TZ5 0014") << "the name goes with its image";
    EXPECT_EQ(editor.dialogs.messages.size(), 1);
}

}  // namespace
