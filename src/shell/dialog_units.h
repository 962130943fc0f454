// Dialog geometry given in dialog units, converted for the font in use.
#pragma once

#include <QSize>

class QWidget;

// Horizontal units are a quarter, vertical units an eighth of the font's average character size.
QSize DialogUnitsToPixels(const QWidget* widget, int width, int height);
