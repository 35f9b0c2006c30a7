/*
 * Turns the palette's texts into a grid of colored cells and reports clicks on them. PaletteWell
 * looks for a kelvin number in each text, converts it to a hex color and hands both to a
 * PaletteCell, which displays the color and keeps the two values. A press on a cell's label comes
 * back through the well as picked() with that cell.
 */
#include "colorpage/palette_well.h"

#include <QVBoxLayout>

#include "colorpage/color_math.h"
#include "colorpage/page_widgets.h"
#include "pages/page_layout.h"

namespace colorpage {

using pages::chars_wide;
using pages::grid_of;
using pages::pad;
using pages::place;

PaletteCell::PaletteCell(const QString& text, const QString& hex, std::optional<int> kelvin,
                         QWidget* parent)
    : QFrame(parent), hex_(hex), kelvin_(kelvin) {
    setObjectName(QStringLiteral("palettecell"));
    setFrameStyle(QFrame::Panel | QFrame::Raised);
    setLineWidth(1);
    // The label takes no focus itself, so a click on it gives the focus to the cell; Tab does not
    // stop here.
    setFocusPolicy(Qt::ClickFocus);
    // The entry comes from the settings file: shown as written, its line feed a line break,
    // never as markup. Assistive technology reads the text as shown.
    label_ = new ClickLabel(this);
    label_->setTextFormat(Qt::PlainText);
    label_->setText(text);
    label_->setAlignment(Qt::AlignCenter);
    label_->setMinimumSize(chars_wide(label_, 12), label_->fontMetrics().lineSpacing() * 2);
    // Without a color the label keeps the theme's background and text color.
    if (!hex_.isEmpty())
        set_own_background(label_, QColor(hex_));
    auto* box = new QVBoxLayout(this);
    box->setContentsMargins(1, 1, 1, 1);
    box->addWidget(label_);
}

void PaletteCell::focusInEvent(QFocusEvent* event) {
    QFrame::focusInEvent(event);
    // The focused look of the palette cells: sunken with a dark border.
    QPalette p = palette();
    for (auto role : {QPalette::Light, QPalette::Dark, QPalette::Mid, QPalette::Shadow})
        p.setColor(role, QColor(QStringLiteral("#4D4D4D")));
    setPalette(p);
    setFrameShadow(QFrame::Sunken);
}

void PaletteCell::focusOutEvent(QFocusEvent* event) {
    QFrame::focusOutEvent(event);
    // An empty palette drops the cell's own border colors, so it follows its parent's again.
    setPalette(QPalette());
    setFrameShadow(QFrame::Raised);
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
        // Entry 5, counted from 0, lands in row 1 of column 1.
        place(grid, cell, i % 4, i / 4, pad(2, 2));
        connect(cell->label(), &ClickLabel::pressed, this, [this, cell] { emit picked(cell); });
        ++i;
    }
}

}  // namespace colorpage
