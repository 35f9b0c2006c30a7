#pragma once
// Small widgets of the color check page: a label that reports clicks, a color swatch, the
// values line and the hex entry field; the one way a label gets a background of its own; the
// focus frame of the page's own controls; and the two layout pieces that the value fields and
// the controller panel share.

#include <QColor>
#include <QLabel>
#include <QLineEdit>

class QFrame;
class QGridLayout;
class QKeyEvent;
class QPainter;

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

// The focus frame of the page's own controls (the old-color swatch, the values line), drawn
// inside rect so that nothing moves: two pixels of the palette's focus color; on_any_color
// adds one pixel of black or white within, so that it shows on whatever color is beneath.
void draw_focus_frame(QPainter& painter, const QRect& rect, const QWidget* widget,
                      bool on_any_color = false);
// The palette's focus color "#4D4D4D"; under a dark theme, where that dark gray hardly shows,
// the theme's own focus color (as the color area and the bar have it).
QColor focus_color(const QWidget* widget);

// Whether a key press acts as a click on a button: Return, Enter or Space, not repeated.
bool is_click_key(const QKeyEvent* event);

// A label that reports a press of mouse button 1.
class ClickLabel : public QLabel {
    Q_OBJECT
  public:
    using QLabel::QLabel;
  signals:
    // Mouse button 1 went down on it; for a swatch that is a button, also its click keys.
    void pressed();

  protected:
    void mousePressEvent(QMouseEvent* event) override;
};

// A color swatch: a label without text that paints one color. Cheaper to recolor than a
// palette change, which matters on the path of every pointer motion. Assistive technology
// reads it by its caption and color, "Aktuelle Farbe #FFCC00".
class Swatch : public ClickLabel {
    Q_OBJECT
  public:
    explicit Swatch(const QString& caption, QWidget* parent = nullptr);
    void set_color(const QColor& color);
    QColor color() const { return color_; }
    // The caption and the color as "#RRGGBB".
    QString spoken_name() const;

    // A swatch that is a button takes the focus by Tab and click and reports Return, Enter and
    // Space as pressed(), as assistive technology's press does (press()).
    void make_button();
    bool is_button() const { return focusPolicy() != Qt::NoFocus; }
    void press() { emit pressed(); }

  protected:
    void paintEvent(QPaintEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

  private:
    QString caption_;
    QColor color_{Qt::white};
};

// The values line behind "ARDUINO:": what the last output step sent, or the link's message.
// It takes the focus by Tab and click; its context menu comes by the right mouse button, the
// context-menu key and Shift+F10, each once.
class ValuesLine : public QLabel {
    Q_OBJECT
  public:
    explicit ValuesLine(QWidget* parent = nullptr);
    // Asks for the copy menu as a keyboard user does: under the text.
    void request_menu();

  signals:
    // The copy menu was asked for, at this global position; by_keyboard for a menu whose
    // first entry Return takes at once.
    void menu_requested(const QPoint& global, bool by_keyboard);

  protected:
    bool event(QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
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
