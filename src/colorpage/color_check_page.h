#pragma once
// The color check page: the user chooses a color in several linked ways and every change is
// shown and, while the link is held, sent to the LEDs at once.

#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QTimer>
#include <memory>
#include <optional>
#include <stdexcept>
#include <vector>

#include "colorpage/controller.h"
#include "picker/color.h"
#include "picker/limit_var.h"

class QCheckBox;
class QPushButton;

namespace picker {
class Spinbox;
class ColorArea;
class ColorBar;
}  // namespace picker

namespace colorpage {

// A hex field text that is no color; ends the output step.
class ColorError : public std::runtime_error {
  public:
    using std::runtime_error::runtime_error;
};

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

// A palette cell: a raised frame holding one label, sunken with a dark border while it has
// the keyboard focus, raised again when it loses it.
class PaletteCell : public QFrame {
    Q_OBJECT
  public:
    PaletteCell(QWidget* parent, const QString& text, const QString& hex,
                std::optional<int> kelvin);

    ClickLabel* label;
    QString hex;                // the cell's color, never corrected
    std::optional<int> kelvin;  // nothing for an entry without a readable number

  protected:
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;
};

class KeyBindings;

class ColorCheckPage : public QFrame {
    Q_OBJECT
  public:
    ColorCheckPage(QWidget* parent, Controller* controller);
    ~ColorCheckPage() override;

    // Output and the controller panel.
    void _update_preview();
    void connect();
    void disconnect();
    void led_off();
    void cancel();

    // Color editing. A handler given the spin box of a Return or loss of focus acts only when
    // that spin box's text differs from its old_value.
    void _update_color_hsv(picker::Spinbox* event = nullptr);
    void _update_color_rgb(picker::Spinbox* event = nullptr);
    void _update_color_hexa();
    void _change_sel_color();
    void _change_color();
    void _reset_preview();
    void _unfocus();
    void _update_led_num(picker::Spinbox* event = nullptr);
    void _update_led_count(picker::Spinbox* event = nullptr);
    static void _select_all_spinbox(picker::Spinbox* spinbox);
    static void _select_all_entry(QWidget* widget);

    // Color temperature, palette and correction.
    void _palette_cmd(PaletteCell* cell);
    void _update_ct(picker::Spinbox* event = nullptr);
    void cb();
    void _update_cor_rgb(picker::Spinbox* event = nullptr);

    // One check for the disconnect-request file; arms the next one.
    void onCheckDisconnectFile();

    // True once the exit or the window's close has begun: from then on no handler acts.
    bool closing() const { return closing_; }

    Controller* controller;
    picker::Rgb _old_color;

    picker::ColorBar* bar = nullptr;
    picker::ColorArea* square = nullptr;
    QFrame* preview_frame = nullptr;
    Swatch* old_preview = nullptr;
    Swatch* color_preview = nullptr;
    std::vector<PaletteCell*> palette_cells;

    picker::LimitVar hue, saturation, value;
    picker::LimitVar red, green, blue;
    picker::LimitVar ct, lednum, ledcount;
    picker::LimitVar c_red, c_green, c_blue;
    picker::Spinbox *s_h = nullptr, *s_s = nullptr, *s_v = nullptr;
    picker::Spinbox *s_red = nullptr, *s_green = nullptr, *s_blue = nullptr;
    picker::Spinbox *s_ct = nullptr, *s_led = nullptr, *s_ledcount = nullptr;
    picker::Spinbox *cs_red = nullptr, *cs_green = nullptr, *cs_blue = nullptr;
    HexEntry* hexa = nullptr;

    int s_ledcorvar = 0;
    QCheckBox* s_ledcor = nullptr;
    QLabel* arduino_status = nullptr;
    QLabel* s_ledcorvalue = nullptr;
    QString ledcorvalue;

    QPushButton* connect_button = nullptr;
    QPushButton* disconnect_button = nullptr;
    QPushButton* all_off_button = nullptr;

    QTimer disconnect_check_timer;

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

  private:
    // Wraps a handler for a signal, a timer or a spin box command: it runs guarded, and not
    // at all once the page is closing.
    template <typename Fn>
    auto handler(Fn fn);

    void read_start_color(QString& start_hex);
    QWidget* build_button_row();
    QWidget* build_color_view(const QString& start_hex);
    QWidget* build_preview_and_palette(const QString& start_hex);
    QWidget* build_value_column(const QString& start_hex);
    QWidget* build_controller_panel();
    void make_bindings();
    // The exit's steps: the all-off exchange, the page's values into the settings, and the
    // chosen values back to the configuration program's parameter file.
    void all_off();
    void store_state();
    void write_back_params();
    void set_status(const QString& text, const QColor& background);
    // Runs a link operation; a failed write or read has dropped the link: the status label
    // says so, and the failure goes on to end the handler.
    template <typename Fn>
    void on_link(Fn&& fn);
    picker::Rgb corrected(picker::Rgb rgb) const;
    // Sets the RGB fields, then the HSV fields.
    void set_fields(picker::Rgb rgb, picker::Hsv hsv);

    std::unique_ptr<KeyBindings> keys_;
    bool closing_ = false;
};

}  // namespace colorpage
