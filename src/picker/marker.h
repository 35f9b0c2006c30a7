#pragma once
// Drawing of the cross of the color areas, the cursor of the bars and the focus frame of both.
// Not part of the kit's API.

#include <QColor>
#include <QPalette>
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

// The bar cursor: a white line framed in black, over the bar's full height. It reaches
// cursor_reach pixels to each side of its centre's pixel, frame included.
constexpr int cursor_reach = 2;
QRect cursor_rect(double x, int bar_height);
void draw_cursor(QPainter& painter, double x, int bar_height);

// The focus frame, drawn inside a widget's margin along its edge, below the marker.
constexpr int focus_frame_width = 2;
// #4D4D4D on a light background; on a dark one, where it would hardly show, the theme's
// highlight color.
QColor focus_frame_color(const QPalette& palette, QPalette::ColorRole background);
void draw_focus_frame(QPainter& painter, QRect outer, QColor color);

}  // namespace picker
