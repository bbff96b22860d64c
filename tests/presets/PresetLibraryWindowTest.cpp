// File > Preset Library against the software pedal: sending, A/B from a dragged preset,
// what differs from the pedal, files that are no presets, delete with undo and new
// presets from the pedal.
#include <QAbstractButton>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMimeData>
#include <QPushButton>
#include <QTest>
#include <QTreeView>
#include <QTreeWidget>

#include "PedalFixture.h"
#include "PresetFileCases.h"
#include "app/EditorApplication.h"
#include "effects/EditHistory.h"
#include "library/PresetLibrary.h"
#include "library/PresetLibraryFilter.h"
#include "presets/PresetFiles.h"
#include "presets/PresetLibraryCommands.h"
#include "presets/PresetLibraryWindow.h"
#include "protocol/ParameterValues.h"
#include "protocol/PresetFile.h"

namespace pedal_test {
namespace {

namespace param = varkunda::protocol::param;
using library::PresetLibrary;
using preset_cases::Values;

// Copies the fixed-size Values into the vector that PresetFileBytes takes, so a test can write a
// preset file from any parameter set.
std::string FileBytes(const Values& values) {
    return varkunda::protocol::PresetFileBytes(
        std::vector<std::uint32_t>(values.begin(), values.end()));
}

// Each test starts with the window open and the pedal linked. The preset folder holds three files:
// Live/Sound.txt with the kSound values, Live/Damaged.txt whose third line is not hex, and
// Factory.txt with what the pedal held at the start.
class PresetLibraryWindowTest : public ::testing::Test {
  protected:
    PresetLibraryWindowTest() {
        // The pedal is linked before pedalValues() is read, so factory records the linked pedal's
        // state.
        editor.link();
        // The note cuts take a tuning; without one the window turns them off again.
        find::Child<QComboBox>(editor.effects(), "cmbGuitarTuning")->setCurrentIndex(1);
        // Taken before any load, so undo and A/B tests can check that the pedal returns to exactly
        // these values.
        factory = pedalValues();
        write("Live/Sound.txt", FileBytes(preset_cases::kSound));
        write("Live/Damaged.txt",
              preset_cases::Lines(preset_cases::With(preset_cases::SoundLines(), 3, "0000XY12"),
                                  "\r"));
        write("Factory.txt", FileBytes(factory));
        // Opening the window happens after the files are written, so all three are listed. The
        // wire and dialog records are cleared afterwards, so each test sees only its own traffic
        // and messages.
        editor.item("Preset Library...")->trigger();
        editor.clearWire();
        dialogs().clear();
    }

    ScriptedDialogs& dialogs() { return editor.editor.dialogs; }
    PresetLibraryWindow& window() { return editor.editor.app().presetLibrary().window(); }
    EditHistory& history() { return editor.editor.app().editHistory(); }
    QTreeView* list() { return find::Child<QTreeView>(window(), "presets"); }
    // Buttons are found by their accessible name, not their object name. A missing one records a
    // test failure and yields nullptr.
    QAbstractButton* button(const QString& name) {
        for (auto* b : window().findChildren<QAbstractButton*>())
            if (b->accessibleName() == name) return b;
        ADD_FAILURE() << "no button " << name.toStdString();
        return nullptr;
    }
    QString path(const QString& relative) {
        return QDir(presets::FolderPath(editor.editor.folders)).filePath(relative);
    }
    void write(const QString& relative, const std::string& bytes) {
        EditorHarness::writeFile(path(relative), QByteArray::fromStdString(bytes));
    }
    Values pedalValues() { return editor.pedal().state().parameters; }
    // Drags the preset from the list and drops it on "A" or "B".
    void drop(const QString& relative, const char* side) {
        // Refreshed first, so files a test wrote after the window opened get a row.
        window().library().refresh();
        PresetLibrary& model = window().library();
        // The index is on the source model, column 0, as the list would drag it. The unique_ptr
        // owns the QMimeData that mimeData hands back, and it outlives both events.
        std::unique_ptr<QMimeData> mime(model.mimeData({model.index(model.rowOf(relative), 0)}));
        QWidget* target = find::Child<QWidget>(window(), side);
        const QPoint centre = target->rect().center();
        QDragEnterEvent enter(centre, Qt::CopyAction, mime.get(), Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(target, &enter);
        // If the target refuses the drag-enter, the ASSERT ends only this helper and the drop is
        // never sent.
        ASSERT_TRUE(enter.isAccepted()) << side;
        QDropEvent dropped(QPointF(centre), Qt::CopyAction, mime.get(), Qt::LeftButton,
                           Qt::NoModifier);
        QApplication::sendEvent(target, &dropped);
    }
    // Each row of the differences tree becomes three strings: the parameter name, the chosen
    // file's value and the pedal's value, in the order WhatDiffersFromThePedal builds them.
    QList<QStringList> differences() {
        QList<QStringList> rows;
        auto* tree = find::Child<QTreeWidget>(window(), "differences");
        for (int i = 0; i < tree->topLevelItemCount(); ++i)
            rows << QStringList{tree->topLevelItem(i)->text(0), tree->topLevelItem(i)->text(1),
                                tree->topLevelItem(i)->text(2)};
        return rows;
    }
    QString differencesCaption() {
        return find::Child<QLabel>(window(), "differencesCaption")->text();
    }

    PedalEditor editor;
    Values factory{};
};

TEST_F(PresetLibraryWindowTest, EnterSendsThePresetAsLoadPresetDoesInOneUndoStep) {
    // The fixture opened the window through its menu item, and it must be visible for clicks and
    // keys to reach the list.
    ASSERT_TRUE(window().isVisible());
    PresetLibrary& model = window().library();
    // Damaged is chosen first, so the click below has to change the choice for the next check to
    // mean anything.
    window().selectPreset("Live/Damaged.txt");
    // The list shows the filter proxy, so the source row is mapped through the filter before its
    // rectangle is asked for.
    const QModelIndex sound =
        window().filter().mapFromSource(model.index(model.rowOf("Live/Sound.txt"), 0));
    QTest::mouseClick(list()->viewport(), Qt::LeftButton, {}, list()->visualRect(sound).center());
    EXPECT_EQ(window().selectedPreset(), "Live/Sound.txt");
    EXPECT_TRUE(button("Send")->isEnabled()) << "a click chooses the preset";
    list()->setFocus();
    // Return on the focused list sends the chosen preset the way Load Preset does: same message,
    // one undo step.
    QTest::keyClick(list(), Qt::Key_Return);

    EXPECT_EQ(pedalValues(), preset_cases::kSound);
    EXPECT_EQ(dialogs().messages, QStringList{"File loaded successfully: " +
                                              QDir::toNativeSeparators(path("Live/Sound.txt"))});
    // All parameters sent for the file form a single "Load Preset" entry, so one undo brings back
    // every factory value.
    EXPECT_EQ(history().stack().count(), 1);
    EXPECT_EQ(history().stack().undoText(), "Load Preset");
    // Right after the send the pedal holds exactly the file, so no row differs and the caption
    // says so instead.
    EXPECT_TRUE(differences().isEmpty());
    EXPECT_TRUE(differencesCaption().contains("is what the pedal plays now"));

    history().undoAction()->trigger();
    EXPECT_EQ(pedalValues(), factory);
}

TEST_F(PresetLibraryWindowTest, AFileThatIsNoPresetIsListedAsSuchAndNothingOfItIsSent) {
    PresetLibrary& model = window().library();
    // The row is looked up in the model itself, not through the filter, to read the roles the
    // model gives a broken file.
    const QModelIndex damaged =
        model.index(model.rowOf("Live/Damaged.txt"), PresetLibrary::NameColumn);
    ASSERT_TRUE(damaged.isValid());
    EXPECT_TRUE(damaged.data(PresetLibrary::BrokenRole).toBool());
    EXPECT_TRUE(damaged.data(Qt::ToolTipRole).toString().startsWith("Not a preset: line 3 holds"));

    window().selectPreset("Live/Damaged.txt");
    EXPECT_FALSE(button("Send")->isEnabled());
    EXPECT_TRUE(differencesCaption().contains("\"Damaged\" is not a preset (line 3 holds"));
    // This and the drop below each try to load the broken file, which gives the two error messages
    // counted next.
    window().sendSelected();  // as a double click would try
    drop("Live/Damaged.txt", "sideB");
    EXPECT_TRUE(editor.wire().empty());
    EXPECT_EQ(pedalValues(), factory);
    ASSERT_EQ(dialogs().messages.size(), 2);
    for (const QString& message : dialogs().messages)
        EXPECT_TRUE(message.startsWith("Error loading file: line 3 holds"))
            << message.toStdString();
    // A refused file leaves no undo entry and no A/B side.
    EXPECT_EQ(history().stack().count(), 0);
    EXPECT_FALSE(history().sideShown());
}

TEST_F(PresetLibraryWindowTest, APresetDroppedOnBPlaysAgainstTheWindowsSoundAsA) {
    // Dropping on B plays the file at once. The window's sound before the drop becomes A.
    drop("Live/Sound.txt", "sideB");
    EXPECT_EQ(pedalValues(), preset_cases::kSound);
    EXPECT_EQ(history().sideShown(), EditHistory::Side::B);
    EXPECT_TRUE(editor.effects().windowTitle().endsWith(" [B]"));

    // Sound is what plays now, so choosing it lists nothing.
    window().selectPreset("Live/Sound.txt");
    EXPECT_TRUE(differences().isEmpty());
    // Compare switches to A, so the pedal returns to factory. The differences list compares the
    // chosen file with whatever side is playing.
    history().compareAction()->trigger();
    EXPECT_EQ(pedalValues(), factory);
    EXPECT_FALSE(differences().isEmpty()) << "the view follows the side played";
    history().compareAction()->trigger();
    EXPECT_EQ(pedalValues(), preset_cases::kSound);
    // Switching sides sends values but adds nothing to the undo stack.
    EXPECT_EQ(history().stack().count(), 0) << "a look is no edit";
}

TEST_F(PresetLibraryWindowTest, APresetDroppedOnAIsKeptAsAWithoutBeingPlayed) {
    // A drop on A only stores the file as the other side: nothing reaches the wire and no side
    // counts as shown until compare is used.
    drop("Live/Sound.txt", "sideA");
    EXPECT_TRUE(editor.wire().empty());
    EXPECT_FALSE(history().sideShown());
    ASSERT_TRUE(history().compareAction()->isEnabled());

    // The first compare plays A, the dropped file; the second returns to what the pedal held.
    history().compareAction()->trigger();
    EXPECT_EQ(pedalValues(), preset_cases::kSound);
    history().compareAction()->trigger();
    EXPECT_EQ(pedalValues(), factory);
}

TEST_F(PresetLibraryWindowTest, WhatDiffersFromThePedalIsListedOnThePlayersScale) {
    Values other = factory;
    other[param::kDry] = 0x00400000;  // level 512
    other[param::kLowPass] = 3;
    // Flipping between 0 and 1 makes this value differ whatever the factory value is, so exactly
    // three parameters differ.
    other[param::kNoiseGateStatus] = factory[param::kNoiseGateStatus] ? 0 : 1;
    write("Other.txt", FileBytes(other));
    window().library().refresh();
    window().selectPreset("Other.txt");

    using varkunda::protocol::WordValueText;
    // Builds the expected row for parameter p with the same text conversion the window uses, so
    // the test checks which rows appear and their order, not formatting.
    auto row = [&](std::size_t p) {
        return QStringList{QString::fromStdString(varkunda::protocol::kParameterInfo[p].name),
                           QString::fromStdString(WordValueText(p, other[p])),
                           QString::fromStdString(WordValueText(p, factory[p]))};
    };
    EXPECT_EQ(differences(), (QList<QStringList>{row(param::kDry), row(param::kLowPass),
                                                 row(param::kNoiseGateStatus)}));
    // The file column shows the player's scale, not the raw word.
    EXPECT_EQ(differences()[0][1], "512");
    EXPECT_TRUE(differencesCaption().contains("sets 3 parameters otherwise"));

    // Factory.txt equals the pedal, so no rows. After Unlink there is no pedal to compare with,
    // and the caption asks for a link.
    window().selectPreset("Factory.txt");
    EXPECT_TRUE(differences().isEmpty());
    editor.item("Unlink")->trigger();
    EXPECT_TRUE(differencesCaption().contains("link the pedal to compare"));
}

TEST_F(PresetLibraryWindowTest, DeleteMovesThePresetToTheTrashAndUndoDeleteBringsItBack) {
    const QString trash = path("../Trash");
    // Replaces the trash step with a plain rename into a Trash folder beside the preset folder. It
    // reports where the file went through inTrash and leaves the third argument alone.
    window().library().setTrash([&](const QString& file, QString* inTrash, QString*) {
        QDir().mkpath(trash);
        *inTrash = QDir(trash).filePath(QFileInfo(file).fileName());
        return QFile::rename(file, *inTrash);
    });
    const auto bytes = EditorHarness::readFile(path("Live/Sound.txt"));
    window().selectPreset("Live/Sound.txt");
    list()->setFocus();
    QTest::keyClick(list(), Qt::Key_Delete);
    // Delete removes the file from the folder and its row from the model (rowOf gives -1).
    EXPECT_FALSE(QFileInfo::exists(path("Live/Sound.txt")));
    EXPECT_EQ(window().library().rowOf("Live/Sound.txt"), -1);
    ASSERT_TRUE(button("Undo Delete")->isEnabled());

    // Undo Delete puts the same bytes back at the old path, chooses the preset again and then
    // turns itself off, with no message.
    button("Undo Delete")->click();
    EXPECT_EQ(EditorHarness::readFile(path("Live/Sound.txt")), bytes);
    EXPECT_EQ(window().selectedPreset(), "Live/Sound.txt");
    EXPECT_FALSE(button("Undo Delete")->isEnabled());
    EXPECT_TRUE(dialogs().messages.isEmpty());
}

TEST_F(PresetLibraryWindowTest, NewFromPedalSavesWhatThePedalHoldsBesideTheChosenPreset) {
    // Changes the pedal behind the window's back, so the saved file can only hold this value if
    // the pedal is asked first.
    editor.pedal().state().parameters[param::kDryHpf] = 0x00124000;
    window().selectPreset("Live/Sound.txt");
    button("New from Pedal")->click();

    // One status request is made before writing. The file lands in the chosen preset's folder,
    // Live, as "New preset.txt", and becomes the chosen preset.
    EXPECT_EQ(editor.statusRequests(), 1);
    const auto bytes = EditorHarness::readFile(path("Live/New preset.txt"));
    ASSERT_TRUE(bytes);
    EXPECT_EQ(bytes->toStdString(), FileBytes(pedalValues()));
    EXPECT_EQ(pedalValues()[param::kDryHpf], 0x00124000u);
    EXPECT_EQ(window().selectedPreset(), "Live/New preset.txt");
}

// A row the focus is on counts as chosen, unselected as it may be after Tab; F2 renames
// it and the renamed preset stays chosen.
TEST_F(PresetLibraryWindowTest, TheKeyboardChoosesAndRenames) {
    PresetLibrary& model = window().library();
    const QModelIndex sound =
        window().filter().mapFromSource(model.index(model.rowOf("Live/Sound.txt"), 0));
    // NoUpdate makes the row current without selecting it, the state Tab leaves behind.
    list()->selectionModel()->setCurrentIndex(sound, QItemSelectionModel::NoUpdate);
    EXPECT_EQ(window().selectedPreset(), "Live/Sound.txt");
    EXPECT_TRUE(button("Send")->isEnabled());

    list()->setFocus();
    // The editor opens inside the list's viewport and shows the name without ".txt".
    window().renameSelected();
    auto* name = list()->viewport()->findChild<QLineEdit*>();
    ASSERT_TRUE(name);
    EXPECT_EQ(name->text(), "Sound");
    name->setText("Glass");
    QTest::keyClick(name, Qt::Key_Return);  // the view takes the name after the key
    // The rename is done after the key event is processed, so these checks poll instead of reading
    // once.
    QTRY_VERIFY_WITH_TIMEOUT(QFileInfo::exists(path("Live/Glass.txt")), 5000);
    EXPECT_FALSE(QFileInfo::exists(path("Live/Sound.txt")));
    EXPECT_EQ(dialogs().messages, QStringList{});
    QTRY_COMPARE_WITH_TIMEOUT(window().selectedPreset(), QString("Live/Glass.txt"), 5000);
}

TEST_F(PresetLibraryWindowTest, EveryControlHasANameAScreenReaderSays) {
    // Only controls that can take focus, are shown, and sit directly in the window are checked.
    // Nested and hidden widgets are skipped.
    for (QWidget* widget : window().findChildren<QWidget*>()) {
        if (widget->focusPolicy() == Qt::NoFocus || !widget->isVisible() ||
            widget->parentWidget() != &window())
            continue;
        EXPECT_FALSE(widget->accessibleName().isEmpty()) << widget->metaObject()->className();
    }
    auto* search = find::Child<QLineEdit>(window(), "search");
    // "crunch" matches none of the three files; clearing the search shows all three again.
    QTest::keyClicks(search, "crunch");
    EXPECT_EQ(list()->model()->rowCount(), 0);
    search->clear();
    EXPECT_EQ(list()->model()->rowCount(), 3);
}

}  // namespace
}  // namespace pedal_test
