// Controls that take no input look it in every look: nothing of them is drawn in the
// look's highlight colour, which marks what is live and chosen.
#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QImage>
#include <QRadioButton>
#include <algorithm>
#include <cstdlib>

#include "effects/ArcDial.h"
#include "effects/ToggleSwitch.h"
#include "platform/QtResourceStore.h"
#include "ui/Styles.h"

namespace {

// Whether some pixel has the colour's hue with a good part of its saturation and
// brightness, however faded: a grey shade of a disabled control has neither (and the
// hue of a pixel near black means nothing).
bool Draws(QWidget& widget, const QColor& colour) {
    widget.ensurePolished();
    // Drawn over the window's own background, so antialiased edges have real colours.
    QImage image(widget.size(), QImage::Format_RGB32);
    image.fill(widget.palette().color(QPalette::Window));
    widget.render(&image);
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            const QColor pixel = image.pixelColor(x, y);
            const int hueApart = std::abs(pixel.hsvHue() - colour.hsvHue());
            if (pixel.hsvSaturation() * 2 > colour.hsvSaturation() &&
                pixel.value() * 3 > colour.value() &&
                std::min(hueApart, 360 - hueApart) < 15)
                return true;
        }
    }
    return false;
}

class DisabledLook : public ::testing::TestWithParam<int> {
  protected:
    void SetUp() override { ASSERT_TRUE(ApplyStyle(resources_, GetParam())); }
    void TearDown() override { qApp->setStyleSheet({}); }

    // Each control checked or turned up, once enabled and once not.
    template <typename Make>
    void expectHighlightOnlyWhileEnabled(Make make) {
        const QColor highlight = QApplication::palette().color(QPalette::Active, QPalette::Highlight);
        QWidget window;
        window.resize(200, 100);
        QWidget* control = make(&window);
        control->resize(control->sizeHint().expandedTo(QSize(60, 60)));
        window.show();
        EXPECT_TRUE(Draws(*control, highlight)) << control->metaObject()->className();
        control->setEnabled(false);
        EXPECT_FALSE(Draws(*control, highlight)) << control->metaObject()->className();
    }

    QtResourceStore resources_;
};

TEST_P(DisabledLook, CheckedOrTurnedUpControlsLoseTheHighlight) {
    expectHighlightOnlyWhileEnabled([](QWidget* parent) {
        auto* box = new QCheckBox(QStringLiteral("Dominant Notes Cut"), parent);
        box->setChecked(true);
        return box;
    });
    expectHighlightOnlyWhileEnabled([](QWidget* parent) {
        auto* radio = new QRadioButton(QStringLiteral("Bypass"), parent);
        radio->setChecked(true);
        return radio;
    });
    expectHighlightOnlyWhileEnabled([](QWidget* parent) {
        auto* toggle = new ToggleSwitch({}, parent);
        toggle->setOn(true);
        return toggle;
    });
    expectHighlightOnlyWhileEnabled([](QWidget* parent) {
        auto* dial = new ArcDial(QStringLiteral("Dry"), parent);
        dial->setAngle(90);
        return dial;
    });
}

INSTANTIATE_TEST_SUITE_P(EveryLook, DisabledLook, ::testing::Range(0, 8));

}  // namespace
