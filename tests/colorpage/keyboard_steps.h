#pragma once
// Steps of the color check page's keyboard and screen-reader tests: what Qt's accessibility
// tells of a widget, and the LED command the board expects.

#include <QAccessible>
#include <QWidget>

#include "link/led_command.h"

inline QAccessibleInterface* access_of(const QWidget* w) {
    return QAccessible::queryAccessibleInterface(const_cast<QWidget*>(w));
}

// What a screen reader says of w first.
inline QString spoken(const QWidget* w) {
    if (!w)
        return QStringLiteral("no focus");
    const QAccessibleInterface* a = access_of(w);
    return a ? a->text(QAccessible::Name) : QStringLiteral("nothing");
}

// The LED command for rgb at the default address and count.
inline QByteArray command_for(int r, int g, int b) {
    return ledlink::led_command(0, r, g, b, 1);
}
