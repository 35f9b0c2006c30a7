#pragma once
// The bars above the color areas: GradientBar (hue 0 to 360) and LightGradientBar (brightness
// 0 to 100 of the current hue and saturation). 200 pixels wide, a visible cursor.

#include <QImage>
#include <QWidget>

#include "picker/color.h"

namespace picker {

class ColorBar : public QWidget {
    Q_OBJECT
  public:
    using QWidget::QWidget;

    // Height of every bar, in pixels.
    static constexpr int bar_height = 20;

    // The value at the cursor: the hue for GradientBar, the brightness for LightGradientBar.
    virtual int get() const = 0;
    // Puts the cursor at that color.
    virtual void set(int h, int s, int v) = 0;

    // The cached gradient (device pixels, carrying the widget's device pixel ratio), rebuilt
    // first if what it shows, the size or the pixel ratio changed since it was drawn.
    const QImage& gradient_image();
    // The part of the widget that the cursor covers, in widget coordinates.
    QRect marker_rect() const;

  signals:
    // Emitted after the widget has moved its own cursor.
    void pressed();
    void dragged();
    void released();

  protected:
    // Fixed size, no focus, no focus border.
    void init_bar(int width);
    // Call after the value or the gradient changed: repaints the whole bar when the gradient
    // must be redrawn, otherwise only the old and the new cursor.
    void cursor_changed();
    // Widget position 0 .. width - 1 of a fraction 0..1 of the bar, and back.
    double position_of(double fraction) const;
    double fraction_at(double x) const;

    virtual double cursor_x() const = 0;
    // Takes the value from a widget x (already inside the widget).
    virtual void select_at(double x) = 0;
    // What the gradient shows besides the size; any number that changes with it.
    virtual long gradient_parameter() const = 0;
    // The color of one column of the gradient, at a fraction 0..1 of the bar.
    virtual Rgb color_at(double fraction) const = 0;

    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

  private:
    struct ImageKey {
        long parameter = -1;
        QSize size;
        qreal dpr = 0;
        bool operator==(const ImageKey&) const = default;
    };
    ImageKey current_key() const;
    void pointer_at(double x);

    QImage image_;
    ImageKey image_key_;
    QRect painted_cursor_;
};

class GradientBar : public ColorBar {
    Q_OBJECT
  public:
    GradientBar(QWidget* parent, int hue = 0, int width = 200);

    int get() const override { return hue_; }
    // The cursor goes to hue h (0 to 360); s and v are not shown by this bar.
    void set(int h, int s, int v) override;

  protected:
    double cursor_x() const override;
    void select_at(double x) override;
    long gradient_parameter() const override { return 0; }
    Rgb color_at(double fraction) const override;

  private:
    int hue_;
};

class LightGradientBar : public ColorBar {
    Q_OBJECT
  public:
    // The gradient starts at full saturation; set() gives it the current one.
    LightGradientBar(QWidget* parent, int hue = 0, int value = 100, int width = 200);

    int get() const override { return value_; }
    // The cursor goes to brightness v (0 to 100) on the gradient of hue h and saturation s.
    void set(int h, int s, int v) override;

  protected:
    double cursor_x() const override;
    void select_at(double x) override;
    long gradient_parameter() const override { return hue_ * 1000L + saturation_; }
    Rgb color_at(double fraction) const override;

  private:
    int hue_;
    int saturation_ = 100;
    int value_;
};

}  // namespace picker
