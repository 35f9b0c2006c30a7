#pragma once
// The layout vocabulary of the pages: framed sections, grid cells with space around their
// widget, and widths given in characters. Space is made by layouts, never by holder widgets.

#include <QGridLayout>
#include <QMargins>

class QBoxLayout;
class QFrame;
class QWidget;

namespace pages {

// Space around a widget in its cell, in pixels: left, top, right, bottom.
inline QMargins pad(int x, int y) {
    return {x, y, x, y};
}
inline QMargins pad(int x, int y_top, int y_bottom) {
    return {x, y_top, x, y_bottom};
}

// A section with a two-pixel border that looks raised (ridge) or cut in (groove).
QFrame* ridge(QWidget* parent = nullptr);
QFrame* groove(QWidget* parent = nullptr);

// A grid without margins or spacing of its own on w.
QGridLayout* grid_of(QWidget* w);

// Puts w into the grid cell with space around it. Without alignment w fills what is left of
// the cell; a direction that the alignment leaves open is centred.
void place(QGridLayout* grid, QWidget* w, int row, int col, QMargins space,
           Qt::Alignment align = {}, int rowspan = 1, int colspan = 1);
// Puts a row or column of widgets into one grid cell, with space around it; align as above.
void place(QGridLayout* grid, QBoxLayout* box, int row, int col, QMargins space,
           Qt::Alignment align = {}, int rowspan = 1, int colspan = 1);

// The width of n characters ('0') in w's font.
int chars_wide(const QWidget* w, int n);
// Makes w at least n characters wide, as a text field or button of that width is.
void set_width_chars(QWidget* w, int n);

}  // namespace pages
