#pragma once
// The bars above the color areas: GradientBar (hue 0 to 360) and LightGradientBar (brightness
// 0 to 100 of the current hue and saturation). A gradient 200 pixels wide, a visible cursor,
// and a margin around the gradient for the cursor at either end and for the focus frame.
//
// Keys step the value: Left and Down take one away, Right and Up add one; with Shift, and
// Page Down and Page Up, ten. Home goes to 0, End to the maximum. The value stops at the
// ends (a hue bar has ends, unlike the wheel).

#include "picker/color.h"
#include "picker/gradient_widget.h"
#include "picker/marker.h"

namespace picker {

class ColorBar : public GradientWidget {
    Q_OBJECT
  public:
    // Height of every bar's gradient, in pixels.
    static constexpr int bar_height = 20;
    // Room on every side of the gradient: the cursor's half width beside the end pixels, and
    // the focus frame outside it. The widget is 2 * margin larger than its gradient.
    static constexpr int margin = cursor_reach + focus_frame_width;

    // The value at the cursor: the hue for GradientBar, the brightness for LightGradientBar.
    int get() const { return value_; }
    // Puts the cursor at that color.
    virtual void set(int h, int s, int v) = 0;
    // The value at the right end: 360 or 100.
    int maximum() const { return maximum_; }
    // As keys that end at value, brought into the range: the cursor moves there, and
    // released() follows if the value changed.
    void step_to(int value);
    // The value with its unit, as a screen reader says it: "120°", "75 %".
    virtual QString value_text() const = 0;

  protected:
    // The value runs from 0 at the left end to maximum at the right end.
    ColorBar(QWidget* parent, int width, int maximum, int value);

    // Takes the value, clamped, and moves the cursor.
    void set_value(int value);
    // The color that the bar shows for a value.
    virtual Rgb color_of(int value) const = 0;

    void render_gradient(QImage& image) override;
    QRect marker_bounds() const override;
    void draw_marker(QPainter& painter) override;
    void select_at(QPointF pos) override;
    bool step(KeyStep key) override;
    QVariant accessible_value() const override { return value_; }

  private:
    // Takes the value, clamped; false if it was there already.
    bool move_value(int value);
    double cursor_x() const;
    int value_at(double x) const;

    int maximum_;
    int value_;
};

class GradientBar : public ColorBar {
    Q_OBJECT
  public:
    GradientBar(QWidget* parent, int hue = 0, int width = 200);

    // The cursor goes to hue h (0 to 360); s and v are not shown by this bar.
    void set(int h, int s, int v) override;
    QString value_text() const override;

  protected:
    std::array<int, 4> gradient_inputs() const override { return {}; }
    Rgb color_of(int hue) const override;
};

class LightGradientBar : public ColorBar {
    Q_OBJECT
  public:
    // The gradient starts at full saturation; set() gives it the current one.
    LightGradientBar(QWidget* parent, int hue = 0, int value = 100, int width = 200);

    // The cursor goes to brightness v (0 to 100) on the gradient of hue h and saturation s.
    void set(int h, int s, int v) override;
    QString value_text() const override;

  protected:
    std::array<int, 4> gradient_inputs() const override { return {hue_, saturation_}; }
    Rgb color_of(int value) const override;

  private:
    int hue_;
    int saturation_ = 100;
};

}  // namespace picker
