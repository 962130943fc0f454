/*
 * Reads the window, window-text and highlight colours from the application palette's Base, Text
 * and Highlight roles as 0x00BBGGRR.
 */
#include "shell/colorref.h"

#include <QGuiApplication>
#include <QPalette>

COLORREF SystemWindowColor() {
    return FromQColor(QGuiApplication::palette().color(QPalette::Base));
}
COLORREF SystemWindowTextColor() {
    return FromQColor(QGuiApplication::palette().color(QPalette::Text));
}
COLORREF SystemHighlightColor() {
    return FromQColor(QGuiApplication::palette().color(QPalette::Highlight));
}
