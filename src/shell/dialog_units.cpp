/*
 * Converts dialog units to pixels from the widget's current font metrics.
 */
#include "shell/dialog_units.h"

#include <QFontMetrics>
#include <QWidget>

QSize DialogUnitsToPixels(const QWidget* widget, int width, int height) {
    const QFontMetrics metrics = widget->fontMetrics();
    const QString letters = QStringLiteral("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz");
    // Rounded average letter width: 364 pixels for 52 letters gives (14 + 1) / 2 = 7, so 100 units
    // become 175 pixels.
    const int baseX = (metrics.horizontalAdvance(letters) / 26 + 1) / 2;
    const int baseY = metrics.height();
    return QSize(width * baseX / 4, height * baseY / 8);
}
