// "Not saved on the pedal": the marker and status line follow the values the pedal
// plays against those it keeps, and leaving values it does not keep asks first.
#include <gtest/gtest.h>

#include <QLabel>
#include <QListWidget>
#include <QTest>
#include <algorithm>
#include <functional>

#include "EditorHarness.h"
#include "EffectWindowControls.h"
#include "app/ConnectionCommands.h"
#include "app/EditorApplication.h"
#include "app/MainWindow.h"
#include "core/EffectCatalogue.h"
#include "core/StatusLine.h"
#include "effects/EffectCommands.h"
#include "effects/EffectWindow.h"
#include "link/backends/SimulatedD2xx.h"
#include "presets/PresetCommands.h"
#include "presets/PresetFiles.h"
#include "protocol/Messages.h"
#include "protocol/Parameters.h"
#include "protocol/PresetFile.h"
#include "session/PedalSession.h"
#include "session/SessionTexts.h"
#include "session/StoredValues.h"

namespace {

namespace param = varkunda::protocol::param;
using Bytes = std::vector<std::uint8_t>;
using SaveChoice = Dialogs::SaveChoice;
using namespace effect_window;

const QString kQuestion = QStringLiteral("Save the changes on the pedal?");
const QString kEffect = QStringLiteral("Varkunda TZ5 0014");
const QString kOtherEffect = QStringLiteral("Varkunda TZ5 0015");

// The editor linked to the software pedal, which it has read; the list offers a second
// effect with the same image.
class Unsaved : public ::testing::Test {
  public:
    Unsaved() {
        editor.resources.replace("OCTAVE", (kEffect + "\r\n" + kOtherEffect + "\r\n").toLatin1());
        editor.resources.replace("VARKUNDA_TZ5_0015",
                                 *editor.resources.builtin.find("VARKUNDA_TZ5_0014"));
        editor.start();
        editor.app().connection().linkAction()->trigger();
        pedal().clearWireLog();
        editor.dialogs.clear();
    }

    varkunda::sim::PedalSimulator& pedal() { return *device.pedal(0); }
    EffectWindow& window() { return editor.app().effectWindow(); }
    PedalSession& session() { return editor.session(); }
    QLabel* mainMarker() { return find::Child<QLabel>(editor.main(), "unsavedMarker"); }
    QLabel* windowMarker() { return find::Child<QLabel>(window(), "unsavedMarker"); }

    // Both markers agree; true when they show.
    bool marked() {
        const bool shown = !mainMarker()->isHidden();
        EXPECT_EQ(shown, !windowMarker()->isHidden()) << "the two windows' markers differ";
        return shown;
    }
    // The store messages (command 03, 37 bytes) the pedal received since the wire log
    // was cleared.
    int storeMessages() {
        int count = 0;
        for (const auto& record : pedal().wireLog())
            if (record.bytes.size() == 37 && record.bytes.front() == 0x03) ++count;
        return count;
    }
    void flipNoiseGate() {
        ToggleSwitch* gate = Toggle(window(), "swtNoiseGateStatus");
        gate->setOn(!gate->isOn());
    }
    void request() { editor.button("Request")->click(); }

    varkunda::link::SimulatedD2xx device;
    EditorHarness editor{&device};
    bool closed = false;  // the main window's close was accepted
};

// The marker, the status line and the marker's description follow an edit, turning it
// back, Save Parameters and a Request, in both windows.
TEST_F(Unsaved, MarkerFollowsEditsSaveAndRequest) {
    EXPECT_FALSE(marked()) << "the values just read are what the pedal keeps";
    EXPECT_EQ(editor.label("status"), StatusLine::kEmpty);

    flipNoiseGate();
    EXPECT_TRUE(marked());
    EXPECT_EQ(editor.label("status"), StatusLine::kNotSaved);
    EXPECT_EQ(mainMarker()->accessibleName(), "Not saved on the pedal");
    EXPECT_TRUE(windowMarker()->accessibleDescription().startsWith("Noise Gate Status:"))
        << windowMarker()->accessibleDescription().toStdString();

    flipNoiseGate();
    EXPECT_FALSE(marked()) << "turned back to what the pedal keeps";
    EXPECT_EQ(editor.label("status"), StatusLine::kEmpty);

    flipNoiseGate();
    Dial(window(), "dialClipWave")->setAngle(100);
    FireSendTimer(window());
    EXPECT_EQ(session().storedValues().unsavedNames(),
              QStringList({"Wave Clip", "Noise Gate Status"}));
    request();
    EXPECT_TRUE(marked()) << "a reply tells what the pedal plays, not what it keeps";

    editor.button("Save Parameters")->click();
    EXPECT_FALSE(marked());
    EXPECT_EQ(editor.label("status"), "Status: parameters sent");
    EXPECT_EQ(storeMessages(), 1);
    request();
    EXPECT_FALSE(marked());
}

// Only the nine values the store command carries can be unsaved: Save could keep no
// other, so the ten others never ask.
TEST_F(Unsaved, ValuesSaveCannotKeepAreNoChangesToSave) {
    Toggle(window(), "swtWave")->setOn(!Toggle(window(), "swtWave")->isOn());
    Dial(window(), "dialDry")->setAngle(120);
    FireSendTimer(window());
    EXPECT_FALSE(marked());
    editor.item("Unlink")->trigger();
    EXPECT_TRUE(editor.dialogs.saveQuestions.isEmpty());
    EXPECT_FALSE(session().isLinked());
}

// The pedal changed behind the editor's back (another program set a value live): the
// next reply shows it as not saved; a declined Save Parameters keeps the marker.
TEST_F(Unsaved, ReplyThatDiffersFromWhatThePedalKeepsIsMarked) {
    pedal().state().parameters[param::kWaveClip] = 0x00200000;
    request();
    EXPECT_TRUE(marked());
    editor.dialogs.answer({Dialogs::Answer::No});
    editor.button("Save Parameters")->click();
    EXPECT_TRUE(marked());
    EXPECT_EQ(storeMessages(), 0);
}

// Erasing the settings makes the factory values what the pedal keeps.
TEST_F(Unsaved, ErasedSettingsAreWhatThePedalKeeps) {
    flipNoiseGate();
    ASSERT_TRUE(marked());
    session().eraseEeprom(QStringLiteral("50"));
    EXPECT_FALSE(marked());
    EXPECT_TRUE(session().storedValues().storedKnown());
}

// A save that fails lets nothing go on, and says nothing more than the failure's own
// message; with the pedal gone there is nothing left to save, so closing asks no more.
TEST_F(Unsaved, SaveThatFailsGoesNoFurther) {
    flipNoiseGate();
    pedal().unplug();
    editor.dialogs.saveChoices = {SaveChoice::Save};
    EXPECT_FALSE(editor.main().close());
    EXPECT_EQ(editor.dialogs.messages, QStringList{session_text::kDeviceLost});
    EXPECT_FALSE(marked());

    editor.dialogs.clear();
    EXPECT_TRUE(editor.main().close());
    EXPECT_TRUE(editor.dialogs.shown.isEmpty());
}

// Load Preset asks only when the file is a preset and would replace a value not saved;
// a refused file asks nothing and sends nothing.
TEST_F(Unsaved, PresetThatLeavesTheUnsavedValuesAsksNothing) {
    flipNoiseGate();
    auto keepsTheChange = window().parameters().values();
    keepsTheChange[param::kDry] = 0x00200000;
    const struct {
        const char* what;
        QByteArray bytes;
        bool sends;
    } cases[] = {
        {"a file that is no preset", "not a preset", false},
        {"a preset with the changed value",
         QByteArray::fromStdString(varkunda::protocol::PresetFileBytes(keepsTheChange)), true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const QString file = QDir(presets::FolderPath(editor.folders)).filePath("file.txt");
        EditorHarness::writeFile(file, c.bytes);
        pedal().clearWireLog();
        editor.dialogs.clear();
        editor.dialogs.openFileNames = {file};
        editor.item("Load Preset")->trigger();
        EXPECT_TRUE(editor.dialogs.saveQuestions.isEmpty());
        EXPECT_EQ(storeMessages(), 0);
        EXPECT_EQ(pedal().wireLog().empty(), !c.sends);
        EXPECT_TRUE(marked());
    }
}

// The effect window's caption: the effect, the preset loaded or saved last with "*"
// while the values differ from it, then the A/B side.
TEST_F(Unsaved, CaptionNamesThePresetWithItsStarAndTheComparisonSide) {
    auto values = pedal().state().parameters;
    values[param::kWaveClip] = 0x00200000;
    const QString song = QDir(presets::FolderPath(editor.folders)).filePath("Song A.txt");
    EditorHarness::writeFile(
        song, QByteArray::fromStdString(varkunda::protocol::PresetFileBytes(values)));
    editor.dialogs.openFileNames = {song};
    editor.item("Load Preset")->trigger();
    EXPECT_EQ(window().windowTitle(), kEffect + " - Song A");
    EXPECT_TRUE(marked()) << "a preset is played, not kept";

    editor.item("Keep as A")->trigger();
    flipNoiseGate();
    EXPECT_EQ(window().windowTitle(), kEffect + " - Song A*");
    editor.item("Compare A/B")->trigger();
    EXPECT_EQ(window().windowTitle(), kEffect + " - Song A [A]");
    editor.item("Compare A/B")->trigger();
    EXPECT_EQ(window().windowTitle(), kEffect + " - Song A* [B]");
    editor.itemStartingWith("Undo")->trigger();
    EXPECT_EQ(window().windowTitle(), kEffect + " - Song A") << "back to the preset's values";

    flipNoiseGate();
    editor.dialogs.saveFileNames = {QDir(presets::FolderPath(editor.folders)).filePath("Song B")};
    editor.item("Save Preset")->trigger();
    EXPECT_EQ(window().windowTitle(), kEffect + " - Song B");

    editor.dialogs.saveChoices = {SaveChoice::Discard};
    editor.item("Unlink")->trigger();
    EXPECT_EQ(window().windowTitle(), kEffect) << "the values are no longer the preset's";
}

struct LeavingCase {
    const char* action;
    std::function<void(Unsaved&)> run;
    std::function<bool(Unsaved&)> done;  // whether the action took place
};

void PrintTo(const LeavingCase& leaving, std::ostream* out) { *out << leaving.action; }

class LeavingValues : public Unsaved, public ::testing::WithParamInterface<LeavingCase> {};

// Each action that leaves values the pedal does not keep asks; Save stores them and goes
// on, Discard goes on storing nothing, Cancel stays and stores nothing.
TEST_P(LeavingValues, SaveDiscardCancel) {
    const LeavingCase& action = GetParam();
    const QString preset = QDir(presets::FolderPath(editor.folders)).filePath("song.txt");
    EditorHarness::writeFile(
        preset,
        QByteArray::fromStdString(varkunda::protocol::PresetFileBytes(pedal().state().parameters)));
    for (SaveChoice choice : {SaveChoice::Cancel, SaveChoice::Discard, SaveChoice::Save}) {
        SCOPED_TRACE(action.action);
        SCOPED_TRACE(choice == SaveChoice::Save      ? "Save"
                     : choice == SaveChoice::Discard ? "Discard"
                                                     : "Cancel");
        if (!session().isLinked()) editor.app().connection().linkAction()->trigger();
        if (!window().isVisible()) editor.app().effects().openWindow();
        if (!window().holdsPedalValues()) request();
        ASSERT_TRUE(session().storedValues().stored());
        const auto kept = *session().storedValues().stored();
        Toggle(window(), "swtNoiseGateStatus")->setOn(kept[param::kNoiseGateStatus] != 1);
        ASSERT_TRUE(marked());
        pedal().clearWireLog();
        editor.dialogs.clear();
        editor.dialogs.saveChoices = {choice};
        editor.dialogs.openFileNames = {preset};

        action.run(*this);

        EXPECT_EQ(editor.dialogs.saveQuestions, QStringList{kQuestion});
        EXPECT_EQ(storeMessages(), choice == SaveChoice::Save ? 1 : 0);
        EXPECT_EQ(action.done(*this), choice != SaveChoice::Cancel);
        if (choice == SaveChoice::Cancel) {
            EXPECT_TRUE(marked()) << "nothing changed";
        }
        if (choice == SaveChoice::Discard) {
            EXPECT_EQ(pedal().state().parameters[param::kNoiseGateStatus],
                      kept[param::kNoiseGateStatus])
                << "the pedal plays what it keeps again";
        }
    }
}

INSTANTIATE_TEST_SUITE_P(
    Unsaved, LeavingValues,
    ::testing::Values(
        LeavingCase{"Unlink", [](Unsaved& t) { t.editor.item("Unlink")->trigger(); },
                    [](Unsaved& t) { return !t.session().isLinked(); }},
        LeavingCase{"close", [](Unsaved& t) { t.closed = t.editor.main().close(); },
                    [](Unsaved& t) { return t.closed; }},
        LeavingCase{"another effect",
                    [](Unsaved& t) {
                        auto* list = find::Child<QListWidget>(t.editor.main(), "effectList");
                        QTest::mouseClick(list->viewport(), Qt::LeftButton, {},
                                          list->visualItemRect(list->item(1)).center());
                    },
                    [](Unsaved& t) {
                        const bool other = t.editor.app().catalogue().loadedName() == kOtherEffect;
                        // Cancel leaves the list on the effect shown.
                        EXPECT_EQ(t.editor.app().catalogue().selectedIndex(), other ? 1 : 0);
                        // The next round starts on the first effect again.
                        if (other) t.editor.app().catalogue().select(0);
                        if (other) t.editor.app().effects().showChosenEffect();
                        return other;
                    }},
        LeavingCase{"Load Preset", [](Unsaved& t) { t.editor.item("Load Preset")->trigger(); },
                    // The window shows the preset's values: its name without "*".
                    [](Unsaved& t) { return t.window().windowTitle().endsWith(" - song"); }}),
    [](const auto& info) {
        std::string name = info.param.action;
        std::replace(name.begin(), name.end(), ' ', '_');
        return name;
    });

}  // namespace
