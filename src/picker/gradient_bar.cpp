#include "picker/gradient_bar.h"

#include <QMouseEvent>
#include <QPaintEvent>
#include <QPainter>
#include <algorithm>
#include <cmath>
#include <cstring>

#include "picker/marker.h"

namespace picker {

// ---------------------------------------------------------------------------------------------
// ColorBar

void ColorBar::init_bar(int width) {
    setFixedSize(std::max(width, 1), bar_height);
    setFocusPolicy(Qt::NoFocus);
    setAttribute(Qt::WA_OpaquePaintEvent);
    painted_cursor_ = marker_rect();
}

double ColorBar::position_of(double fraction) const {
    return fraction * std::max(width() - 1, 1);
}

double ColorBar::fraction_at(double x) const {
    const double span = std::max(width() - 1, 1);
    return std::clamp(x, 0.0, span) / span;
}

ColorBar::ImageKey ColorBar::current_key() const {
    return {gradient_parameter(), size(), devicePixelRatioF()};
}

const QImage& ColorBar::gradient_image() {
    const ImageKey key = current_key();
    if (key == image_key_ && !image_.isNull())
        return image_;
    const QSize pixels(static_cast<int>(std::ceil(key.size.width() * key.dpr)),
                       static_cast<int>(std::ceil(key.size.height() * key.dpr)));
    if (image_.size() != pixels)
        image_ = QImage(pixels, QImage::Format_RGB32);
    image_.setDevicePixelRatio(key.dpr);
    if (!image_.isNull()) {
        // Every row is the same: draw the first and copy it down.
        auto* first = reinterpret_cast<QRgb*>(image_.scanLine(0));
        for (int i = 0; i < pixels.width(); ++i) {
            const Rgb c = color_at(fraction_at(i / key.dpr));
            first[i] = qRgb(c.r, c.g, c.b);
        }
        for (int j = 1; j < pixels.height(); ++j)
            std::memcpy(image_.scanLine(j), first, pixels.width() * sizeof(QRgb));
    }
    image_key_ = key;
    return image_;
}

QRect ColorBar::marker_rect() const {
    return cursor_rect(cursor_x(), height());
}

void ColorBar::cursor_changed() {
    if (!(current_key() == image_key_)) {
        update();
    } else {
        update(painted_cursor_);
        update(marker_rect());
    }
    painted_cursor_ = marker_rect();
}

void ColorBar::paintEvent(QPaintEvent* event) {
    const QImage& image = gradient_image();
    QPainter painter(this);
    draw_image_region(painter, event->region(), image);
    draw_cursor(painter, cursor_x(), height());
    painted_cursor_ = marker_rect();
}

void ColorBar::pointer_at(double x) {
    select_at(std::clamp(x, 0.0, double(std::max(width() - 1, 1))));
    cursor_changed();
}

void ColorBar::mousePressEvent(QMouseEvent* event) {
    if (event->button() != Qt::LeftButton) {
        QWidget::mousePressEvent(event);
        return;
    }
    pointer_at(event->position().x());
    emit pressed();
}

void ColorBar::mouseMoveEvent(QMouseEvent* event) {
    if (!(event->buttons() & Qt::LeftButton)) {
        QWidget::mouseMoveEvent(event);
        return;
    }
    pointer_at(event->position().x());
    emit dragged();
}

void ColorBar::mouseReleaseEvent(QMouseEvent* event) {
    if (event->button() != Qt::LeftButton) {
        QWidget::mouseReleaseEvent(event);
        return;
    }
    pointer_at(event->position().x());
    emit released();
}

// ---------------------------------------------------------------------------------------------
// GradientBar

GradientBar::GradientBar(QWidget* parent, int hue, int width)
    : ColorBar(parent), hue_(std::clamp(hue, 0, 360)) {
    init_bar(width);
}

void GradientBar::set(int h, int /*s*/, int /*v*/) {
    hue_ = std::clamp(h, 0, 360);
    cursor_changed();
}

double GradientBar::cursor_x() const {
    return position_of(hue_ / 360.0);
}

void GradientBar::select_at(double x) {
    hue_ = round2(fraction_at(x) * 360.0);
}

Rgb GradientBar::color_at(double fraction) const {
    return hsv_to_rgb(round2(fraction * 360.0), 100, 100);
}

// ---------------------------------------------------------------------------------------------
// LightGradientBar

LightGradientBar::LightGradientBar(QWidget* parent, int hue, int value, int width)
    : ColorBar(parent), hue_(std::clamp(hue, 0, 360)), value_(std::clamp(value, 0, 100)) {
    init_bar(width);
}

void LightGradientBar::set(int h, int s, int v) {
    hue_ = std::clamp(h, 0, 360);
    saturation_ = std::clamp(s, 0, 100);
    value_ = std::clamp(v, 0, 100);
    cursor_changed();
}

double LightGradientBar::cursor_x() const {
    return position_of(value_ / 100.0);
}

void LightGradientBar::select_at(double x) {
    value_ = round2(fraction_at(x) * 100.0);
}

Rgb LightGradientBar::color_at(double fraction) const {
    return hsv_to_rgb(hue_, saturation_, round2(fraction * 100.0));
}

}  // namespace picker
