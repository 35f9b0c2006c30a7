#pragma once
// Small widgets of the color check page: a label that reports clicks, a color swatch and the
// hex entry field; and the one way a label gets a background of its own.

#include <QColor>
#include <QLabel>
#include <QLineEdit>

namespace colorpage {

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
