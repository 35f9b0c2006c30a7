#pragma once
// Small widgets of the color check page: a label that reports clicks, a color swatch and the
// hex entry field; the one way a label gets a background of its own; and the two layout
// pieces that the value fields and the controller panel share.

#include <QColor>
#include <QLabel>
#include <QLineEdit>

class QFrame;
class QGridLayout;

namespace picker {
class Spinbox;
}

namespace colorpage {

// A grid on frame, two pixels inside its border, whose first column takes the extra room.
QGridLayout* framed_grid(QFrame* frame);

// A caption and a spin box side by side in one grid row, the caption right-aligned. The spin
// box is five characters wide, keeps a variable of its own with these bounds and is reached
// by the caption's shortcut and, in assistive technology, by the caption's name.
struct SpinRow {
    QString caption;  // before translation
    int lower = 0;
    int upper = 0;
    int step = 1;
    Qt::Alignment spin_align = Qt::AlignRight;
    int caption_pad = 4;  // space left and right of the caption
};
// Puts the row into grid at row, the caption in column and the spin box in the next one.
picker::Spinbox* add_spin_row(QGridLayout* grid, int row, int column, const SpinRow& spin_row);

// Gives w a background of its own, with black or white text, whichever reads on it: under a
// dark desktop theme the theme's light text would vanish on a light background.
void set_own_background(QWidget* w, const QColor& color);

// A label that reports a press of mouse button 1.
class ClickLabel : public QLabel {
    Q_OBJECT
  public:
    using QLabel::QLabel;
  signals:
    void pressed();

  protected:
    void mousePressEvent(QMouseEvent* event) override;
};

// A color swatch: a label without text that paints one color. Cheaper to recolor than a
// palette change, which matters on the path of every pointer motion.
class Swatch : public ClickLabel {
    Q_OBJECT
  public:
    using ClickLabel::ClickLabel;
    void set_color(const QColor& color);
    QColor color() const { return color_; }

  protected:
    void paintEvent(QPaintEvent* event) override;

  private:
    QColor color_{Qt::white};
};

// The hex entry field: reports Return and the loss of the keyboard focus.
class HexEntry : public QLineEdit {
    Q_OBJECT
  public:
    using QLineEdit::QLineEdit;
  signals:
    void return_pressed();
    void focus_lost();

  protected:
    void keyPressEvent(QKeyEvent* event) override;
    // The context menu of a right-click takes the focus only for a moment: no loss of focus.
    void focusOutEvent(QFocusEvent* event) override;
};

}  // namespace colorpage
