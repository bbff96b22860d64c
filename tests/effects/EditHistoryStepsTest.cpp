// The edit history on its own, against a stand-in for the effect window and a clock the
// test moves: which changes make one step, what undo, redo and the A/B comparison put
// back and how they ask for it to be sent, and when the history starts again.
#include <gtest/gtest.h>

#include <QAction>
#include <QUndoStack>
#include <chrono>
#include <cstdint>
#include <functional>
#include <vector>

#include "effects/EditHistory.h"
#include "effects/EditTarget.h"
#include "effects/EditedValues.h"
#include "protocol/Parameters.h"

namespace {

namespace param = varkunda::protocol::param;
using namespace std::chrono_literals;

// Shows the values the history reads and records what the history puts back. Dry and
// Sub Mix are its dials.
class FakeEffectWindow : public EditTarget {
  public:
    struct Restored {
        EditedValues values;
        bool immediately;
    };

    EditedValues currentValues() const override { return shown; }
    void restoreValues(const EditedValues& values, bool immediately) override {
        shown = values;
        restored.push_back({values, immediately});
    }
    QString controlName(std::size_t parameter) const override {
        return QString::fromLatin1(varkunda::protocol::kParameterInfo.at(parameter).name);
    }
    bool isDial(std::size_t parameter) const override {
        return parameter == param::kDry || parameter == param::kSubMix;
    }
    void setComparisonMark(const QString& mark) override { title = caption + mark; }

    EditedValues shown;
    std::vector<Restored> restored;
    const QString caption = "Varkunda TZ5 0014";
    QString title = caption;
};

class EditHistoryAlone : public ::testing::Test {
  protected:
    EditHistoryAlone() { history.setTarget(&window); }

    // The player moves one control: the window shows the new value, then the history
    // hears of the change.
    void change(std::size_t parameter, std::uint32_t value, int angle = 0) {
        const EditedValues before = window.shown;
        window.shown.values[parameter] = value;
        window.shown.angles[parameter] = angle;
        history.recordControlChange(parameter, before, window.shown);
    }
    static EditedValues with(std::size_t parameter, std::uint32_t value, int angle = 0,
                             EditedValues values = {}) {
        values.values[parameter] = value;
        values.angles[parameter] = angle;
        return values;
    }
    void wait(std::chrono::milliseconds pause) { clock += pause; }
    QUndoStack& stack() { return history.stack(); }
    void undo() { history.undoAction()->trigger(); }
    void redo() { history.redoAction()->trigger(); }

    std::chrono::milliseconds clock{0};
    FakeEffectWindow window;
    EditHistory history{[this] { return clock; }};
};

// Each move of a dial counts from the one before it, so a slow steady turn is one step.
TEST_F(EditHistoryAlone, DialMovesCloserThanTheGestureGapAreOneStep) {
    struct Case {
        std::vector<std::chrono::milliseconds> gaps;  // before the 2nd, 3rd... move
        int steps;
    };
    const Case cases[] = {
        {{EditHistory::kGestureGap - 1ms}, 1},
        {{EditHistory::kGestureGap}, 2},
        {{400ms, 400ms, 400ms}, 1},
        {{100ms, EditHistory::kGestureGap, 100ms}, 2},
    };
    for (const Case& c : cases) {
        stack().clear();
        window.shown = {};
        window.restored.clear();
        std::uint32_t value = 0x100000;
        change(param::kDry, value, 10);
        for (std::chrono::milliseconds gap : c.gaps) {
            wait(gap);
            value += 0x100000;
            change(param::kDry, value, 10 + static_cast<int>(value >> 20));
        }
        const EditedValues end = window.shown;
        ASSERT_EQ(stack().count(), c.steps) << c.gaps.size();
        EXPECT_EQ(history.undoAction()->text(), "Undo Dry");

        for (int i = 0; i < c.steps; ++i) undo();
        EXPECT_EQ(window.shown, EditedValues{}) << c.gaps.size();
        ASSERT_FALSE(window.restored.empty());
        EXPECT_FALSE(window.restored.back().immediately) << "a dial's undo waits as a turn does";
        for (int i = 0; i < c.steps; ++i) redo();
        EXPECT_EQ(window.shown, end) << c.gaps.size();
    }
}

TEST_F(EditHistoryAlone, ADragIsOneStepHoweverSlowAndEndsWithTheRelease) {
    history.dialPressed();
    for (std::uint32_t value : {0x100000u, 0x200000u, 0x300000u}) {
        change(param::kSubMix, value, static_cast<int>(value >> 16));
        wait(1s);
    }
    history.dialReleased();
    EXPECT_EQ(stack().count(), 1);

    change(param::kSubMix, 0x400000, 64);  // a second after the drag: a step of its own
    EXPECT_EQ(stack().count(), 2);
    undo();
    EXPECT_EQ(window.shown, with(param::kSubMix, 0x300000, 0x30));
    undo();
    EXPECT_EQ(window.shown, EditedValues{});
}

// Only moves of the same dial join; a switch, list or box change is a step each time.
TEST_F(EditHistoryAlone, OtherControlsAreStepsOfTheirOwn) {
    change(param::kDry, 0x100000, 10);
    change(param::kSubMix, 0x100000, 10);
    change(param::kWave, 0x400000);
    change(param::kWave, 0x600000);
    EXPECT_EQ(stack().count(), 4);
    EXPECT_EQ(history.undoAction()->text(), "Undo Wave");
    undo();
    undo();
    EXPECT_EQ(history.undoAction()->text(), "Undo Sub Mix");
    EXPECT_EQ(window.shown.values[param::kWave], 0u);
    EXPECT_EQ(window.shown.values[param::kSubMix], 0x100000u);
}

TEST_F(EditHistoryAlone, ADialTurnedBackWhereItStartedLeavesNoStep) {
    change(param::kDry, 0x100000, 10);
    wait(100ms);
    change(param::kDry, 0, 0);
    EXPECT_EQ(stack().count(), 0);
    EXPECT_FALSE(history.undoAction()->isEnabled());
}

// A step that was undone or redone is closed: the next move of the same dial, however
// soon, is a step of its own; after an undo it replaces the steps that could be redone.
TEST_F(EditHistoryAlone, UndoAndRedoCloseTheStep) {
    change(param::kDry, 0x100000, 10);
    undo();
    redo();
    change(param::kDry, 0x200000, 20);
    EXPECT_EQ(stack().count(), 2);

    undo();
    change(param::kDry, 0x300000, 30);
    EXPECT_EQ(stack().count(), 2);
    EXPECT_FALSE(history.redoAction()->isEnabled());
    undo();
    EXPECT_EQ(window.shown, with(param::kDry, 0x100000, 10));
}

TEST_F(EditHistoryAlone, ALoadedPresetIsOneStepPutBackAtOnce) {
    change(param::kDry, 0x100000, 10);
    const EditedValues before = window.shown;
    EditedValues loaded = with(param::kWave, 0x400000, 0, with(param::kDry, 0x200000, 20));
    window.shown = loaded;
    history.recordPresetLoad(before, loaded);
    EXPECT_EQ(stack().count(), 2) << "not joined to the dial's step";
    EXPECT_EQ(history.undoAction()->text(), "Undo Load Preset");

    undo();
    ASSERT_FALSE(window.restored.empty());
    EXPECT_EQ(window.restored.back().values, before);
    EXPECT_TRUE(window.restored.back().immediately);
    redo();
    EXPECT_EQ(window.restored.back().values, loaded);
    EXPECT_TRUE(window.restored.back().immediately);

    history.recordPresetLoad(loaded, loaded);
    EXPECT_EQ(stack().count(), 2) << "a preset that changes nothing is no step";
}

// The pedal is the truth: a reply that held other values than the window showed starts
// the history again; one that held the same keeps it but closes the last step.
TEST_F(EditHistoryAlone, PedalValuesAndForgetting) {
    change(param::kDry, 0x100000, 10);
    history.pedalValuesShown(false);
    change(param::kDry, 0x200000, 20);
    EXPECT_EQ(stack().count(), 2);

    history.pedalValuesShown(true);
    EXPECT_EQ(stack().count(), 0);

    change(param::kDry, 0x300000, 30);
    history.keepA();
    ASSERT_TRUE(history.compareAction()->isEnabled());
    history.forget();
    EXPECT_EQ(stack().count(), 0);
    EXPECT_FALSE(history.compareAction()->isEnabled()) << "A goes too";
    history.compareAB();
    EXPECT_FALSE(history.sideShown().has_value());
}

// Switching sides sends what differs at once, marks the caption and is no step; an
// edit, an undo or a reply ends the comparison on the side shown, and A stays kept.
TEST_F(EditHistoryAlone, CompareSwitchesBetweenAAndTheValuesEditedSince) {
    EXPECT_FALSE(history.compareAction()->isEnabled()) << "nothing kept as A yet";
    change(param::kDry, 0x100000, 10);
    history.keepA();
    const EditedValues a = window.shown;
    change(param::kWave, 0x400000);
    const EditedValues b = window.shown;
    const int steps = stack().count();

    history.compareAB();
    EXPECT_EQ(window.shown, a);
    EXPECT_TRUE(window.restored.back().immediately);
    EXPECT_EQ(window.title, "Varkunda TZ5 0014 [A]");
    EXPECT_EQ(history.sideShown(), EditHistory::Side::A);
    history.compareAB();
    EXPECT_EQ(window.shown, b);
    EXPECT_EQ(window.title, "Varkunda TZ5 0014 [B]");
    EXPECT_EQ(stack().count(), steps);
    history.endComparison();
    EXPECT_EQ(window.title, "Varkunda TZ5 0014");
    EXPECT_FALSE(history.sideShown().has_value());

    struct Case {
        const char* what;
        std::function<void()> act;
    };
    const Case endings[] = {
        {"edit", [&] { change(param::kSplit, 1); }},
        {"undo", [&] { undo(); }},
        {"reply", [&] { history.pedalValuesShown(false); }},
        {"A kept again", [&] { history.keepA(); }},
    };
    for (const Case& c : endings) {
        history.compareAB();
        ASSERT_TRUE(history.sideShown().has_value()) << c.what;
        c.act();
        EXPECT_FALSE(history.sideShown().has_value()) << c.what;
        EXPECT_EQ(window.title, "Varkunda TZ5 0014") << c.what;
        EXPECT_TRUE(history.compareAction()->isEnabled()) << c.what;
    }
}

}  // namespace
