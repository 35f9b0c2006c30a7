#pragma once
// The bars above the color areas: GradientBar (hue 0 to 360) and LightGradientBar (brightness
// 0 to 100 of the current hue and saturation). 200 pixels wide, a visible cursor.

#include "picker/color.h"
#include "picker/gradient_widget.h"

namespace picker {

class ColorBar : public GradientWidget {
    Q_OBJECT
  public:
    // Height of every bar, in pixels.
    static constexpr int bar_height = 20;

    // The value at the cursor: the hue for GradientBar, the brightness for LightGradientBar.
    int get() const { return value_; }
    // Puts the cursor at that color.
    virtual void set(int h, int s, int v) = 0;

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

  private:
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

  protected:
    std::array<int, 4> gradient_inputs() const override { return {hue_, saturation_}; }
    Rgb color_of(int value) const override;

  private:
    int hue_;
    int saturation_ = 100;
};

}  // namespace picker
