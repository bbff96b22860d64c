// One scale per parameter: what the window's dials stand for reads the same for assistive
// tools as on the command line, and typed there it sets what the window sent.
#include <QAccessible>
#include <QAccessibleValueInterface>

#include "EffectsFixture.h"
#include "cli/ParameterText.h"
#include "effects/EffectControls.h"
#include "protocol/Parameters.h"
#include "protocol/ParameterValues.h"
#include "protocol/PresetFile.h"

namespace protocol = varkunda::protocol;
namespace param = protocol::param;
namespace cli = varkunda::cli;

namespace effects_test {
namespace {

class ValueScale : public EffectsFixture {
  protected:
    QAccessibleInterface* accessible(ArcDial* dial) {
        return QAccessible::queryAccessibleInterface(dial);
    }
    std::uint32_t held(std::size_t parameter) { return window->parameters().value(parameter); }
};

TEST_F(ValueScale, EveryDialAngleReadsAsTheToolsValueAndTheToolSetsTheSameWord) {
    for (const auto& control : effect_controls::Controls()) {
        if (!std::holds_alternative<ArcDial * EffectWindow::*>(control.member)) continue;
        ArcDial* dial = this->dial(control.name);
        const std::size_t p = control.parameter;
        for (int angle = -180; angle <= 180; angle += 3) {
            SCOPED_TRACE(std::string(control.name) + " at " + std::to_string(angle));
            dial->setAngle(angle);
            const std::uint32_t sent = held(p);  // the word the turn sent
            const QString toolValue = cli::ShownValue(p, sent);
            ASSERT_NE(toolValue, "-");
            EXPECT_EQ(accessible(dial)->text(QAccessible::Value), toolValue);
            EXPECT_EQ(accessible(dial)->valueInterface()->currentValue().toString(), toolValue);
            const auto typed = cli::ParseParameterValue(p, toolValue);
            ASSERT_TRUE(typed.value) << typed.error.toStdString();
            if (protocol::ScaleOf(p) == protocol::ValueScale::Level)
                EXPECT_EQ(*typed.value, sent);
            else
                EXPECT_EQ(protocol::PlayerValue(p, *typed.value), protocol::PlayerValue(p, sent));
        }
    }
}

// A preset's level between two angles of the dial is sent as it stands and read as it
// stands, until the dial is turned.
TEST_F(ValueScale, ALoadedLevelReadsAsLoadedUntilTheDialTurns) {
    std::vector<protocol::PresetValue> preset;
    for (std::size_t i = 0; i < protocol::kParameterCount; ++i)
        preset.push_back({window->parameters().value(i), {}});
    preset[param::kDry].value = 0x400000;      // level 512: no angle sends it
    preset[param::kLowPass].value = 0x3FC000;  // a fraction: step 12
    window->loadPreset(preset);
    EXPECT_EQ(held(param::kDry), 0x400000u);
    EXPECT_EQ(accessible(dial("dialDry"))->text(QAccessible::Value), "512");
    EXPECT_EQ(cli::ShownValue(param::kDry, held(param::kDry)), "512");
    EXPECT_EQ(dial("dialLowPass")->angle(), 90);
    EXPECT_EQ(accessible(dial("dialLowPass"))->text(QAccessible::Value), "12");

    dial("dialDry")->setAngle(dial("dialDry")->angle() + 1);
    EXPECT_EQ(accessible(dial("dialDry"))->text(QAccessible::Value),
              cli::ShownValue(param::kDry, held(param::kDry)));
    EXPECT_NE(held(param::kDry), 0x400000u);
}

}  // namespace
}  // namespace effects_test
