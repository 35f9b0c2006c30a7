#pragma once
// Drawing of the cross of the color areas and the cursor of the bars. Not part of the kit's API.

#include <QColor>
#include <QPointF>
#include <QRect>

#include "picker/color.h"

class QPainter;

namespace picker {

// Black on light colors, white on dark ones.
QColor contrast_color(Rgb shown);

// The cross: four arms around a small gap, so the selected color stays visible in the middle,
// each arm framed in the other of black and white. It reaches cross_reach pixels from the
// centre's pixel, frame included, on every side.
constexpr int cross_reach = 9;
QRect cross_rect(QPointF centre);
void draw_cross(QPainter& painter, QPointF centre, QColor color);

// The bar cursor: a white line framed in black, over the bar's full height.
QRect cursor_rect(double x, int bar_height);
void draw_cursor(QPainter& painter, double x, int bar_height);

}  // namespace picker
