/*
 * Writes a one-rule sheet; for size 11 it gives "font-size: 11px".
 */
#include "ui/Fonts.h"

#include <QString>
#include <QWidget>

void SetTextFont(QWidget& widget, int pixelSize) {
    widget.setStyleSheet(QStringLiteral(R"(QWidget { font-family: "%1"; font-size: %2px; })")
                             .arg(QLatin1String(kTextFamily))
                             .arg(pixelSize));
}
