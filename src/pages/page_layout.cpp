#include "pages/page_layout.h"

#include <QFrame>
#include <QVBoxLayout>

namespace pages {

namespace {
QFrame* framed(QWidget* parent, QFrame::Shadow shadow) {
    auto* frame = new QFrame(parent);
    frame->setFrameStyle(QFrame::Box | shadow);
    frame->setLineWidth(1);  // a box draws two lines of this width and a middle line
    frame->setMidLineWidth(0);
    return frame;
}
}  // namespace

QFrame* ridge(QWidget* parent) {
    return framed(parent, QFrame::Raised);
}

QFrame* groove(QWidget* parent) {
    return framed(parent, QFrame::Sunken);
}

QGridLayout* grid_of(QWidget* w) {
    auto* grid = new QGridLayout(w);
    grid->setContentsMargins(0, 0, 0, 0);
    grid->setSpacing(0);
    return grid;
}

namespace {
// An alignment that names one direction is centred in the other.
Qt::Alignment completed(Qt::Alignment align) {
    if (align) {
        if (!(align & Qt::AlignHorizontal_Mask))
            align |= Qt::AlignHCenter;
        if (!(align & Qt::AlignVertical_Mask))
            align |= Qt::AlignVCenter;
    }
    return align;
}
}  // namespace

void place(QGridLayout* grid, QWidget* w, int row, int col, QMargins space, Qt::Alignment align,
           int rowspan, int colspan) {
    auto* cell = new QVBoxLayout;
    cell->setContentsMargins(space);
    cell->setSpacing(0);
    cell->addWidget(w, 0, completed(align));
    grid->addLayout(cell, row, col, rowspan, colspan);
}

void place(QGridLayout* grid, QBoxLayout* box, int row, int col, QMargins space,
           Qt::Alignment align, int rowspan, int colspan) {
    // Space around a box is its own margins: it holds more than one widget.
    box->setContentsMargins(space);
    grid->addLayout(box, row, col, rowspan, colspan, completed(align));
}

int chars_wide(const QWidget* w, int n) {
    return w->fontMetrics().horizontalAdvance(QLatin1Char('0')) * n;
}

void set_width_chars(QWidget* w, int n) {
    w->setMinimumWidth(chars_wide(w, n) + 12);
}

}  // namespace pages
