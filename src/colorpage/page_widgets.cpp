#include "colorpage/page_widgets.h"

#include <QKeyEvent>
#include <QPainter>

#include "picker/marker.h"

namespace colorpage {

void set_own_background(QWidget* w, const QColor& color) {
    QPalette p = w->palette();
    p.setColor(QPalette::Window, color);
    p.setColor(QPalette::WindowText,
               picker::contrast_color({color.red(), color.green(), color.blue()}));
    w->setPalette(p);
    w->setAutoFillBackground(true);
}

void ClickLabel::mousePressEvent(QMouseEvent* event) {
    QLabel::mousePressEvent(event);
    if (event->button() == Qt::LeftButton)
        emit pressed();
}

void Swatch::set_color(const QColor& color) {
    if (color == color_)
        return;
    color_ = color;
    update();
}

void Swatch::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.fillRect(rect(), color_);
}

void HexEntry::keyPressEvent(QKeyEvent* event) {
    QLineEdit::keyPressEvent(event);
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter)
        emit return_pressed();
}

void HexEntry::focusOutEvent(QFocusEvent* event) {
    QLineEdit::focusOutEvent(event);
    if (event->reason() != Qt::PopupFocusReason)
        emit focus_lost();
}

}  // namespace colorpage
