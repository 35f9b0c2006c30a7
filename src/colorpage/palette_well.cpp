#include "colorpage/palette_well.h"

#include <QKeyEvent>
#include <QPainter>
#include <QVBoxLayout>
#include <algorithm>

#include "colorpage/color_math.h"
#include "colorpage/page_widgets.h"
#include "pages/page_layout.h"

namespace colorpage {

using pages::chars_wide;
using pages::grid_of;
using pages::pad;
using pages::place;

namespace {

// The number of rows of the palette: its cells fill column after column.
constexpr int ROWS = 4;

}  // namespace

PaletteCell::PaletteCell(const QString& text, const QString& hex, std::optional<int> kelvin,
                         QWidget* parent)
    : QFrame(parent), hex_(hex), kelvin_(kelvin), spoken_name_(palette_cell_name(text, kelvin)) {
    setFrameStyle(QFrame::Panel | QFrame::Raised);
    setLineWidth(1);
    setFocusPolicy(Qt::StrongFocus);
    // The entry comes from the settings file: shown as written, its line feed a line break,
    // never as markup. Assistive technology reads the cell's name instead (page_access.h).
    label_ = new ClickLabel(this);
    label_->setTextFormat(Qt::PlainText);
    label_->setText(text);
    label_->setAlignment(Qt::AlignCenter);
    label_->setMinimumSize(chars_wide(label_, 12), label_->fontMetrics().lineSpacing() * 2);
    if (!hex_.isEmpty())
        set_own_background(label_, QColor(hex_));
    auto* box = new QVBoxLayout(this);
    box->setContentsMargins(1, 1, 1, 1);
    box->addWidget(label_);
    connect(label_, &ClickLabel::pressed, this, &PaletteCell::pressed);
}

void PaletteCell::focusInEvent(QFocusEvent* event) {
    QFrame::focusInEvent(event);
    // The focused look of the palette cells: sunken with a dark border (the theme's focus
    // color under a dark theme).
    QPalette p = palette();
    for (auto role : {QPalette::Light, QPalette::Dark, QPalette::Mid, QPalette::Shadow})
        p.setColor(role, focus_color(this));
    setPalette(p);
    setFrameShadow(QFrame::Sunken);
}

void PaletteCell::focusOutEvent(QFocusEvent* event) {
    QFrame::focusOutEvent(event);
    // An empty palette drops the cell's own border colors, so it follows its parent's again.
    setPalette(QPalette());
    setFrameShadow(QFrame::Raised);
}

void PaletteCell::paintEvent(QPaintEvent* event) {
    QFrame::paintEvent(event);
    if (!hasFocus())
        return;
    // The border a pixel thicker, into the room around the label, so that the focus shows
    // plainly: the label and its text stay as they are.
    QPainter painter(this);
    painter.setPen(focus_color(this));
    painter.drawRect(contentsRect().adjusted(0, 0, -1, -1));
}

void PaletteCell::keyPressEvent(QKeyEvent* event) {
    if (is_click_key(event)) {
        event->accept();
        press();
        return;
    }
    // The arrows go through the palette as it is laid out, as in a color dialog's grid; they
    // choose nothing.
    const bool plain = (event->modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier;
    const int key = event->key();
    if (plain && (key == Qt::Key_Left || key == Qt::Key_Right)) {
        emit step_asked(key == Qt::Key_Left ? -1 : 1, 0);
        return;
    }
    if (plain && (key == Qt::Key_Up || key == Qt::Key_Down)) {
        emit step_asked(0, key == Qt::Key_Up ? -1 : 1);
        return;
    }
    QFrame::keyPressEvent(event);
}

PaletteWell::PaletteWell(const QStringList& entries, QWidget* parent) : QWidget(parent) {
    QGridLayout* grid = grid_of(this);
    int i = 0;
    for (const QString& text : entries) {
        const std::optional<int> kelvin = palette_kelvin(text);
        QString hex;
        if (kelvin) {
            const picker::Rgb rgb = _convert_K_to_RGB(*kelvin);
            hex = picker::rgb_to_hexa(rgb.r, rgb.g, rgb.b);
        }
        auto* cell = new PaletteCell(text, hex, kelvin);
        cells_.push_back(cell);
        place(grid, cell, i % ROWS, i / ROWS, pad(2, 2));
        connect(cell, &PaletteCell::pressed, this, [this, cell] { emit picked(cell); });
        connect(cell, &PaletteCell::step_asked, this,
                [this, cell](int columns, int rows) { focus_neighbour(cell, columns, rows); });
        ++i;
    }
}

void PaletteWell::focus_neighbour(const PaletteCell* cell, int columns, int rows) {
    const auto found = std::find(cells_.begin(), cells_.end(), cell);
    if (found == cells_.end())
        return;
    const int index = int(found - cells_.begin());
    const int row = index % ROWS + rows;
    if (row < 0 || row >= ROWS)
        return;  // the column's end: the arrows do not wrap
    const int next = (index / ROWS + columns) * ROWS + row;
    if (next >= 0 && next < int(cells_.size()))
        cells_[std::size_t(next)]->setFocus(Qt::TabFocusReason);
}

}  // namespace colorpage
