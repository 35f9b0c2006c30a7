#include "colorpage/page_widgets.h"

#include <QFrame>
#include <QGridLayout>
#include <QKeyEvent>
#include <QPainter>

#include "common/defaults.h"
#include "common/text.h"
#include "pages/page_layout.h"
#include "picker/marker.h"
#include "picker/spinbox.h"

namespace colorpage {

using pages::grid_of;
using pages::pad;
using pages::place;

QGridLayout* framed_grid(QFrame* frame) {
    QGridLayout* grid = grid_of(frame);
    grid->setContentsMargins(2, 2, 2, 2);
    grid->setColumnStretch(0, 1);
    return grid;
}

picker::Spinbox* add_spin_row(QGridLayout* grid, int row, int column, const SpinRow& spin_row) {
    auto* label = new QLabel(common::_(spin_row.caption));
    auto* spin = new picker::Spinbox(nullptr, spin_row.lower, spin_row.upper, 5,
                                     QLatin1String(common::SPINBOX_NAME), nullptr, spin_row.step);
    label->setBuddy(spin);
    spin->setAccessibleName(spin_row.caption);
    place(grid, label, row, column, pad(spin_row.caption_pad, 4), Qt::AlignRight);
    place(grid, spin, row, column + 1, pad(4, 4), spin_row.spin_align);
    return spin;
}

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
