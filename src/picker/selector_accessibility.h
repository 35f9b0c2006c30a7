#pragma once
// The color areas and bars as assistive technology (AT-SPI, UI Automation) sees them, through
// Qt's accessibility interfaces. An area is a color chooser with a German name and its two
// values as text ("Sättigung 40 %, Helligkeit 75 %"); a bar is a slider with a value, a
// range and a step of 1, whose value can be set as keys would set it.

#include <QVariant>

class QWidget;

namespace picker {

// Makes the kit's interfaces known to Qt. Every area and bar calls it when it is built, before
// anything can ask for its interface, so a program need not; calling it again does nothing.
void install_accessibility();

// Tells assistive technology that the selection of an area (value: its text) or of a bar
// (value: the number) changed. Only while assistive technology is active.
void announce_value(QWidget* widget, const QVariant& value);

}  // namespace picker
