#include "picker/gradient_widget.h"

#include <QAccessible>
#include <QApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPaintEvent>
#include <QPainter>
#include <algorithm>
#include <cmath>
#include <optional>

#include "picker/marker.h"
#include "picker/selector_accessibility.h"

namespace picker {

namespace {

std::optional<KeyStep> key_step_of(const QKeyEvent& event) {
    // Keypad arrows are arrows; with Control, Alt or Meta the key is someone else's.
    const Qt::KeyboardModifiers modifiers = event.modifiers() & ~Qt::KeypadModifier;
    if (modifiers != Qt::NoModifier && modifiers != Qt::ShiftModifier)
        return std::nullopt;
    const int n = modifiers == Qt::ShiftModifier ? 10 : 1;
    using Kind = KeyStep::Kind;
    switch (event.key()) {
        case Qt::Key_Left:
            return KeyStep{Kind::by, -n, 0};
        case Qt::Key_Right:
            return KeyStep{Kind::by, n, 0};
        case Qt::Key_Up:
            return KeyStep{Kind::by, 0, n};
        case Qt::Key_Down:
            return KeyStep{Kind::by, 0, -n};
        case Qt::Key_PageUp:
            return KeyStep{Kind::by, 0, 10};
        case Qt::Key_PageDown:
            return KeyStep{Kind::by, 0, -10};
        case Qt::Key_Home:
            return KeyStep{Kind::to_minimum};
        case Qt::Key_End:
            return KeyStep{Kind::to_maximum};
        default:
            return std::nullopt;
    }
}

// A spin box, a line edit or an editable combo box: the widgets that take typed text.
bool takes_typed_text(const QWidget* widget) {
    return widget && widget->testAttribute(Qt::WA_InputMethodEnabled);
}

}  // namespace

GradientWidget::GradientWidget(QWidget* parent, int width, int height, int margin)
    : QWidget(parent),
      gradient_size_(std::max(width, 1), std::max(height, 1)),
      margin_(std::max(margin, focus_frame_width)) {
    install_accessibility();
    setFixedSize(gradient_size_.grownBy(QMargins(margin_, margin_, margin_, margin_)));
    setFocusPolicy(Qt::TabFocus);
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
        update(painted_marker_);
        update(marker_rect());
    }
    painted_marker_ = marker_rect();
    // Without assistive technology nothing is worked out: a drag stays as cheap as before.
    if (QAccessible::isActive())
        announce_selection();
}

void GradientWidget::announce_selection() {
    const QVariant value = accessible_value();
    if (value == announced_)
        return;
    announced_ = value;
    announce_value(this, value);
}

QRegion GradientWidget::frame_region() const {
    return QRegion(rect()) - QRegion(gradient_rect());
}

void GradientWidget::paintEvent(QPaintEvent* event) {
    const QImage& image = gradient_image();
    QPainter painter(this);
    const qreal dpr = image.devicePixelRatio();
    // The margin shows what lies behind the widget, and the focus frame.
    const QRect area = gradient_rect();
    for (const QRect& r : event->region()) {
        const QRect part = (r & area).translated(-area.topLeft());
        if (!part.isEmpty())
            painter.drawImage(
                part.translated(area.topLeft()), image,
                QRectF(part.x() * dpr, part.y() * dpr, part.width() * dpr, part.height() * dpr));
    }
    // Under the marker, which stays whole at the gradient's edge.
    if (hasFocus())
        draw_focus_frame(painter, rect(), focus_frame_color(palette(), backgroundRole()));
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

void GradientWidget::take_focus_from_click() {
    if (hasFocus() || takes_typed_text(QApplication::focusWidget()))
        return;
    setFocus(Qt::MouseFocusReason);
}

void GradientWidget::mousePressEvent(QMouseEvent* event) {
    if (event->button() == Qt::LeftButton) {
        // Before pressed(): a listener that moves the focus elsewhere has the last word.
        take_focus_from_click();
        select_and_emit(event->position(), &GradientWidget::pressed);
    } else {
        QWidget::mousePressEvent(event);
    }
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

void GradientWidget::keyPressEvent(QKeyEvent* event) {
    const std::optional<KeyStep> key = key_step_of(*event);
    if (!key) {
        QWidget::keyPressEvent(event);  // ignores it: it goes on to the window
        return;
    }
    // Taken also at the edge, where it changes nothing: it must not scroll the page instead.
    event->accept();
    if (step(*key))
        emit released();
}

void GradientWidget::focusInEvent(QFocusEvent* event) {
    update(frame_region());
    QWidget::focusInEvent(event);
}

void GradientWidget::focusOutEvent(QFocusEvent* event) {
    update(frame_region());
    QWidget::focusOutEvent(event);
}

}  // namespace picker
