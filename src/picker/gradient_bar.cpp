/*
 * Maps a whole number to a cursor position along a horizontal gradient and back, and paints that
 * gradient one color per pixel column. Pointer input reaches select_at, which only stores the
 * value; the base class then repaints and emits the signal. Keys go through step and move_value to
 * set_value, which asks for the repaint itself. The subclasses supply the range, the text and
 * color_of.
 */
#include "picker/gradient_bar.h"

#include <algorithm>
#include <cstring>

#include "picker/marker.h"

namespace picker {

// ---------------------------------------------------------------------------------------------
// ColorBar

ColorBar::ColorBar(QWidget* parent, int width, int maximum, int value)
    : GradientWidget(parent, width, bar_height, margin),
      maximum_(maximum),
      value_(std::clamp(value, 0, maximum)) {}

// Asks for the repaint even when the value is unchanged, since LightGradientBar::set may have
// altered only the hue or saturation.
void ColorBar::set_value(int value) {
    value_ = std::clamp(value, 0, maximum_);
    selection_changed();
}

// Compares after clamping, so a step past an end counts as no change: from 4, a step of -10 lands
// on 0 and returns true, the next returns false and released() is not emitted.
bool ColorBar::move_value(int value) {
    if (std::clamp(value, 0, maximum_) == value_)
        return false;
    set_value(value);
    return true;
}

bool ColorBar::step(KeyStep key) {
    switch (key.kind) {
        case KeyStep::Kind::to_minimum:
            return move_value(0);
        case KeyStep::Kind::to_maximum:
            return move_value(maximum_);
        case KeyStep::Kind::by:
            break;
    }
    return move_value(value_ + key.x + key.y);
}

void ColorBar::step_to(int value) {
    if (move_value(value))
        emit released();
}

// Widget positions 0 .. width - 1 span the values 0 .. maximum.
double ColorBar::cursor_x() const {
    return value_ / double(maximum_) * std::max(gradient_size().width() - 1, 1);
}

// Inverse of cursor_x: with 200 pixels and maximum 360, value 180 sits at 99.5, and 99.5 / 199 *
// 360 gives 180 again.
int ColorBar::value_at(double x) const {
    const double span = std::max(gradient_size().width() - 1, 1);
    return round2(std::clamp(x, 0.0, span) / span * maximum_);
}

void ColorBar::select_at(QPointF pos) {
    value_ = value_at(pos.x());
}

QRect ColorBar::marker_bounds() const {
    return cursor_rect(cursor_x(), gradient_size().height());
}

void ColorBar::draw_marker(QPainter& painter) {
    draw_cursor(painter, cursor_x(), gradient_size().height());
}

void ColorBar::render_gradient(QImage& image) {
    // Every row is the same: draw the first and copy it down.
    const qreal dpr = image.devicePixelRatio();
    auto* first = reinterpret_cast<QRgb*>(image.scanLine(0));
    for (int i = 0; i < image.width(); ++i) {
        // Device pixels become logical ones here; at a ratio of 2 the last, 399, gives 199.5,
        // which value_at clamps to 199, the maximum.
        const Rgb c = color_of(value_at(i / dpr));
        first[i] = qRgb(c.r, c.g, c.b);
    }
    for (int j = 1; j < image.height(); ++j)
        std::memcpy(image.scanLine(j), first, image.width() * sizeof(QRgb));
}

// ---------------------------------------------------------------------------------------------
// GradientBar

GradientBar::GradientBar(QWidget* parent, int hue, int width) : ColorBar(parent, width, 360, hue) {
    setAccessibleName(QStringLiteral("Farbton"));
}

void GradientBar::set(int h, int /*s*/, int /*v*/) {
    set_value(h);
}

QString GradientBar::value_text() const {
    return QStringLiteral("%1°").arg(get());
}

Rgb GradientBar::color_of(int hue) const {
    return hsv_to_rgb(hue, 100, 100);
}

// ---------------------------------------------------------------------------------------------
// LightGradientBar

LightGradientBar::LightGradientBar(QWidget* parent, int hue, int value, int width)
    : ColorBar(parent, width, 100, value), hue_(std::clamp(hue, 0, 360)) {
    setAccessibleName(QStringLiteral("Helligkeit"));
}

void LightGradientBar::set(int h, int s, int v) {
    hue_ = std::clamp(h, 0, 360);
    saturation_ = std::clamp(s, 0, 100);
    // Comes last: selection_changed compares the new hue and saturation with the painted image's
    // key to choose a full repaint.
    set_value(v);
}

QString LightGradientBar::value_text() const {
    return QStringLiteral("%1 %").arg(get());
}

Rgb LightGradientBar::color_of(int value) const {
    return hsv_to_rgb(hue_, saturation_, value);
}

}  // namespace picker
