/*
 * Paints a cached gradient with a marker over it and turns left-button input into selections. A
 * mouse position goes through select_at(), then a repaint request, then a signal. Painting
 * rebuilds the image only when its key (inputs, size, pixel ratio) has changed, so moving the
 * marker alone stays cheap.
 */
#include "picker/gradient_widget.h"

#include <QMouseEvent>
#include <QPaintEvent>
#include <QPainter>
#include <algorithm>
#include <cmath>

namespace picker {

GradientWidget::GradientWidget(QWidget* parent, int width, int height, int margin)
    : QWidget(parent),
      gradient_size_(std::max(width, 1), std::max(height, 1)),
      margin_(std::max(margin, 0)) {
    setFixedSize(gradient_size_.grownBy(QMargins(margin_, margin_, margin_, margin_)));
    setFocusPolicy(Qt::NoFocus);
}

GradientWidget::ImageKey GradientWidget::current_key() const {
    return {gradient_inputs(), gradient_size_, devicePixelRatioF()};
}

const QImage& GradientWidget::gradient_image() {
    const ImageKey key = current_key();
    if (key == image_key_ && !image_.isNull())
        return image_;
    // Rounded up so that a fractional ratio leaves no edge uncovered: 201 pixels at 1.25 need 252,
    // not 251.
    const QSize pixels(static_cast<int>(std::ceil(key.size.width() * key.dpr)),
                       static_cast<int>(std::ceil(key.size.height() * key.dpr)));
    // Reuse the buffer: only the pixels change from one rebuild to the next.
    if (image_.size() != pixels || image_.format() != image_format())
        image_ = QImage(pixels, image_format());
    image_.setDevicePixelRatio(key.dpr);
    // The buffer may hold the previous gradient or uninitialized memory, so render_gradient() must
    // write every pixel. A null image is skipped and tried again at the next call, whatever the
    // key says.
    if (!image_.isNull())
        render_gradient(image_);
    image_key_ = key;
    return image_;
}

void GradientWidget::selection_changed() {
    if (!(current_key() == image_key_)) {
        update();
    } else {
        // The gradient still holds, so only the marker's old place and its new one need paint. Qt
        // merges the requests, so several moves before one paint clear every place in between.
        update(painted_marker_);
        update(marker_rect());
    }
    painted_marker_ = marker_rect();
}

void GradientWidget::paintEvent(QPaintEvent* event) {
    const QImage& image = gradient_image();
    QPainter painter(this);
    const qreal dpr = image.devicePixelRatio();
    // The margin shows what lies behind the widget.
    const QRect area = gradient_rect();
    for (const QRect& r : event->region()) {
        // part is in gradient coordinates, without the margin; multiplied by the ratio it gives
        // the source pixels, so x = 10 at ratio 2 reads from column 20.
        const QRect part = (r & area).translated(-area.topLeft());
        if (!part.isEmpty())
            painter.drawImage(
                part.translated(area.topLeft()), image,
                QRectF(part.x() * dpr, part.y() * dpr, part.width() * dpr, part.height() * dpr));
    }
    painter.translate(area.topLeft());
    draw_marker(painter);
    painted_marker_ = marker_rect();
}

// Positions run over the gradient's whole pixels 0 .. size - 1; the pointer is held inside
// them.
void GradientWidget::select_and_emit(QPointF pos, void (GradientWidget::*signal)()) {
    pos -= gradient_rect().topLeft();
    pos.setX(std::clamp(pos.x(), 0.0, double(std::max(gradient_size_.width() - 1, 1))));
    pos.setY(std::clamp(pos.y(), 0.0, double(std::max(gradient_size_.height() - 1, 1))));
    select_at(pos);
    // Runs before the signal, so receivers find the new selection already stored and its repaint
    // requested.
    selection_changed();
    emit(this->*signal)();
}

void GradientWidget::mousePressEvent(QMouseEvent* event) {
    if (event->button() == Qt::LeftButton)
        select_and_emit(event->position(), &GradientWidget::pressed);
    else
        QWidget::mousePressEvent(event);
}

void GradientWidget::mouseMoveEvent(QMouseEvent* event) {
    // A move event names no button of its own, so the held buttons decide whether this is a drag.
    if (event->buttons() & Qt::LeftButton)
        select_and_emit(event->position(), &GradientWidget::dragged);
    else
        QWidget::mouseMoveEvent(event);
}

void GradientWidget::mouseReleaseEvent(QMouseEvent* event) {
    if (event->button() == Qt::LeftButton)
        select_and_emit(event->position(), &GradientWidget::released);
    else
        QWidget::mouseReleaseEvent(event);
}

}  // namespace picker
