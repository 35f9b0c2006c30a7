#pragma once
// The value fields of the color check page: hue, saturation and value, red, green and blue,
// the hex field and the kelvin field. They show what they are given and report what the user
// does; they never change each other (the page keeps them in step).

#include <QWidget>

#include "picker/color.h"

namespace picker {
class Spinbox;
}

namespace colorpage {

class HexEntry;

class ColorFields : public QWidget {
    Q_OBJECT
  public:
    // The kelvin field's range.
    static constexpr int KELVIN_MIN = 1000;
    static constexpr int KELVIN_MAX = 20000;

    // The color fields start empty until the page shows its color in them; the kelvin field
    // starts at KELVIN_MIN.
    explicit ColorFields(QWidget* parent = nullptr);

    // Each a whole number within its field's range, whatever the field's text holds.
    picker::Rgb rgb() const;
    picker::Hsv hsv() const;
    int kelvin() const;  // KELVIN_MIN to KELVIN_MAX
    // Shows the values without running any handler; a kelvin value outside the field's range
    // shows as the value in force.
    void set_rgb(picker::Rgb rgb);
    void set_hsv(picker::Hsv hsv);
    void set_kelvin(int kelvin);
    // Where the values are used: a field of the group whose text stands for another value than
    // the one in force (out of range, a fraction, no number) shows the value in force.
    void show_rgb_in_force();
    void show_hsv_in_force();
    void show_kelvin_in_force();

    QString hex_text() const;
    void set_hex_text(const QString& text);

    // The controls, for the window-wide keys and for tests.
    picker::Spinbox* s_h() const { return s_h_; }
    picker::Spinbox* s_s() const { return s_s_; }
    picker::Spinbox* s_v() const { return s_v_; }
    picker::Spinbox* s_red() const { return s_red_; }
    picker::Spinbox* s_green() const { return s_green_; }
    picker::Spinbox* s_blue() const { return s_blue_; }
    picker::Spinbox* s_ct() const { return s_ct_; }
    HexEntry* hexa() const { return hexa_; }
    // The fields in the order Tab goes: HSV, RGB, the hex field, kelvin.
    QList<QWidget*> tab_chain() const;

  signals:
    // An HSV, RGB or kelvin spin box was stepped by its arrows or a key (source null), or
    // Return was pressed in it or it lost the focus (source: that spin box).
    void hsv_edited(picker::Spinbox* source);
    void rgb_edited(picker::Spinbox* source);
    void kelvin_edited(picker::Spinbox* source);
    // Return in the hex field, or the hex field lost the focus.
    void hex_entered();

  private:
    void report(picker::Spinbox* spin, void (ColorFields::*edited)(picker::Spinbox*));

    picker::Spinbox *s_h_, *s_s_, *s_v_;
    picker::Spinbox *s_red_, *s_green_, *s_blue_;
    picker::Spinbox* s_ct_;
    HexEntry* hexa_;
};

}  // namespace colorpage
