// What the effect window tells the main window about itself: whether it holds the
// values read from the linked pedal; and how it goes busy while the editor exchanges
// messages with the pedal.
#include <gtest/gtest.h>

#include <QListWidget>
#include <QPushButton>
#include <QTest>
#include <optional>

#include "EffectsFixture.h"
#include "PedalFixture.h"
#include "effects/ArcDial.h"
#include "session/PedalSession.h"

using namespace pedal_test;
using varkunda::sim::Fault;

namespace {

void SetEffectIndex(varkunda::sim::PedalSimulator& pedal, std::uint8_t index) {
    auto identity = pedal.identity();
    identity.effectIndex = index;
    pedal.setIdentity(identity);
}

void ClickEntry(QListWidget* list, int row) {
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {},
                      list->visualItemRect(list->item(row)).center());
}

TEST(PedalValues, HeldOnlyWhileTheLastAppliedReplyIsTheLinkedPedals) {
    PedalEditor pedal;
    // A second effect in the list, with an image of its own.
    pedal.editor.resources.replace("OCTAVE", "Varkunda TZ5 0014\rVarkunda TZ5 0015");
    pedal.editor.resources.replace("VARKUNDA_TZ5_0015",
                                   *pedal.editor.resources.find("VARKUNDA_TZ5_0014"));
    pedal.editor.restart();
    EffectWindow& window = pedal.effects();
    QPushButton* request = pedal.button("Request");
    EXPECT_FALSE(window.holdsPedalValues());  // the window's own start values

    pedal.link();
    EXPECT_TRUE(window.holdsPedalValues());

    // A request that gets no reply changes nothing in the window.
    pedal.pedal().injectFault(Fault::Silence);
    request->click();
    EXPECT_TRUE(window.holdsPedalValues());

    // After Unlink the values are no pedal's, also when the next link reads nothing.
    pedal.item("Unlink")->trigger();
    EXPECT_FALSE(window.holdsPedalValues());
    pedal.link();
    ASSERT_TRUE(pedal.session().isLinked());
    EXPECT_FALSE(window.holdsPedalValues());
    pedal.pedal().injectFault(Fault::None);
    request->click();
    EXPECT_TRUE(window.holdsPedalValues());

    // A reply the window is not set from: an effect the list does not hold.
    SetEffectIndex(pedal.pedal(), 5);
    request->click();
    EXPECT_FALSE(window.isVisible());
    EXPECT_FALSE(window.holdsPedalValues());
    SetEffectIndex(pedal.pedal(), 0);
    request->click();
    EXPECT_TRUE(window.holdsPedalValues());

    // Another effect shown without a reply.
    QListWidget* effects = pedal.effectList();
    ASSERT_EQ(effects->count(), 2);
    ClickEntry(effects, 0);  // the same effect again keeps them
    EXPECT_TRUE(window.holdsPedalValues());
    ClickEntry(effects, 1);
    ASSERT_EQ(pedal.editor.app().catalogue().loadedName(), "Varkunda TZ5 0015");
    EXPECT_FALSE(window.holdsPedalValues());
    ClickEntry(effects, 0);
    EXPECT_FALSE(window.holdsPedalValues());
}

using BusyEffectWindow = effects_test::EffectsFixture;

TEST_F(BusyEffectWindow, GoingBusySendsTheWaitingDialChangesAndTakesNoInput) {
    dial("dialDry")->setAngle(90);
    dial("dialSubMix")->setAngle(0);
    ASSERT_TRUE(writes().empty());
    const auto sleptBefore = harness.linkEnvironment.totalSlept();

    auto exchange = std::make_optional<PedalSession::Exchange>(app.session());

    EXPECT_EQ(writes(), (std::vector<Bytes>{effects_test::Hex("010027003FC000"),
                                            effects_test::Hex("010007006A8000")}));
    EXPECT_FALSE(sendTimer()->isActive());
    EXPECT_GT(harness.linkEnvironment.totalSlept(), sleptBefore);  // they cross the line
    EXPECT_FALSE(window->isEnabled());
    EXPECT_FALSE(dial("dialDry")->isEnabled());

    exchange.reset();
    EXPECT_TRUE(window->isEnabled());
    EXPECT_TRUE(dial("dialDry")->isEnabled());

    // Nothing waiting: nothing sent and no pause.
    clearWrites();
    const auto sleptIdle = harness.linkEnvironment.totalSlept();
    exchange.emplace(app.session());
    exchange.reset();
    EXPECT_TRUE(writes().empty());
    EXPECT_EQ(harness.linkEnvironment.totalSlept(), sleptIdle);
}

TEST_F(BusyEffectWindow, FlushSendsTheWaitingChangesAtOnce) {
    EXPECT_FALSE(window->flushPendingChanges());
    dial("dialDry")->setAngle(90);
    EXPECT_TRUE(window->flushPendingChanges());
    EXPECT_EQ(writes(), (std::vector<Bytes>{effects_test::Hex("010027003FC000")}));
    EXPECT_FALSE(sendTimer()->isActive());
    EXPECT_FALSE(window->flushPendingChanges());
    EXPECT_EQ(writes().size(), 1u);
}

}  // namespace
