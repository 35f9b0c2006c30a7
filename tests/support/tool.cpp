/*
 * Reads a swatch's color from the swatch itself, any other widget's from its palette.
 */
#include "support/tool.h"

#include "colorpage/page_widgets.h"

QColor background(const QWidget* w) {
    if (const auto* swatch = qobject_cast<const colorpage::Swatch*>(w))
        return swatch->color();
    return w->palette().color(QPalette::Window);
}
