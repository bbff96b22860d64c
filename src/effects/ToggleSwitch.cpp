/*
 * Draws a checkable button as a rounded track with a round thumb, its text to the right. Checked
 * moves the thumb right and fills the track with the value colour. Every colour comes from
 * widget_colours, so the disabled and inactive palette groups apply. Each change of checked state
 * is passed on as switched.
 */
#include "effects/ToggleSwitch.h"

#include <QKeyEvent>
#include <QPainter>

#include "effects/WidgetColours.h"

namespace {

// Track size in pixels; the size hints add 2 px on each side, and trackRect starts at x = 2.
constexpr int kTrackWidth = 34;
constexpr int kTrackHeight = 18;
constexpr int kTextGap = 6;

}  // namespace

ToggleSwitch::ToggleSwitch(const QString& text, QWidget* parent) : QAbstractButton(parent) {
    setText(text);
    setCheckable(true);
    setFocusPolicy(Qt::StrongFocus);
    setCursor(Qt::PointingHandCursor);
    // Clicks, keys and setChecked all emit toggled on a real change, so each one reaches switched.
    connect(this, &QAbstractButton::toggled, this, &ToggleSwitch::switched);
}

QSize ToggleSwitch::sizeHint() const {
    int width = kTrackWidth + 4;
    if (!text().isEmpty()) width += kTextGap + fontMetrics().horizontalAdvance(text());
    // The height fits whichever is taller, track or text, plus the 4 px margin.
    return {width, std::max(kTrackHeight + 4, fontMetrics().height() + 4)};
}

QSize ToggleSwitch::minimumSizeHint() const { return {kTrackWidth + 4, kTrackHeight + 4}; }

QRectF ToggleSwitch::trackRect() const {
    // Vertically centred: a widget 22 px high puts the track at top 2.
    return {2.0, (height() - kTrackHeight) / 2.0, double(kTrackWidth), double(kTrackHeight)};
}

void ToggleSwitch::paintEvent(QPaintEvent*) {
    using namespace widget_colours;
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    if (!isEnabled()) painter.setOpacity(0.55);

    const QRectF track = trackRect();
    const qreal radius = track.height() / 2.0;
    const bool on = isChecked();
    painter.setPen(QPen(Shade(*this, 0.55), 1.0));
    painter.setBrush(on ? ValueMark(*this) : Shade(*this, 0.3));
    painter.drawRoundedRect(track, radius, radius);

    // The thumb sits 2 px inside the track: 18 − 4 gives 14 px.
    const qreal thumbSize = track.height() - 4.0;
    // On, the thumb's left edge is 2 + 34 − 2 − 14 = 20.
    const qreal thumbX = on ? track.right() - 2.0 - thumbSize : track.left() + 2.0;
    const QRectF thumb(thumbX, track.top() + 2.0, thumbSize, thumbSize);
    painter.setPen(QPen(Shade(*this, 0.6), 0.8));
    painter.setBrush(on && isEnabled() ? Role(*this, QPalette::HighlightedText)
                                       : Shade(*this, 0.04));
    painter.drawEllipse(thumb);

    if (!text().isEmpty()) {
        painter.setPen(Role(*this, QPalette::WindowText));
        const QRectF textRect(track.right() + kTextGap, 0, width() - track.right() - kTextGap,
                              height());
        // Text too wide for the remaining width is cut with an ellipsis.
        painter.drawText(textRect, Qt::AlignLeft | Qt::AlignVCenter,
                         fontMetrics().elidedText(text(), Qt::ElideRight, int(textRect.width())));
    }

    // The focus mark: a frame in the look's highlight colour around the switch.
    if (hasFocus() && isEnabled()) {
        painter.setPen(QPen(Role(*this, QPalette::Highlight), 2.0));
        painter.setBrush(Qt::NoBrush);
        painter.drawRoundedRect(QRectF(rect()).adjusted(1, 1, -1, -1), 4, 4);
    }
}

// Space toggles as for any button; Return and Enter toggle too.
void ToggleSwitch::keyPressEvent(QKeyEvent* event) {
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
        // click() toggles and emits clicked, as a mouse click would.
        click();
        event->accept();
        return;
    }
    QAbstractButton::keyPressEvent(event);
}
