#pragma once
// The color areas: ColorSquare (saturation and value for one hue) and ColorWheel (hue by angle,
// saturation by radius, at one brightness). 200 by 200 pixels by default, a cross at the
// selection, no focus border. The gradient is a cached image, rebuilt only when the hue,
// brightness, correction or size change; moving the cross repaints only the marker.

#include <QImage>
#include <QString>
#include <QWidget>

#include "picker/color.h"

namespace picker {

// What get() reports for the selected point.
struct Pick {
    Rgb rgb;
    Hsv hsv;
    QString hex;  // as rgb_to_hexa writes it
};

class ColorArea : public QWidget {
    Q_OBJECT
  public:
    using QWidget::QWidget;

    virtual Pick get() const = 0;
    virtual void set_hsv(Hsv hsv) = 0;
    // What the partner bar's get() gives: the hue for the square, the brightness for the wheel.
    virtual void set_hue(int x) = 0;
    // Percent per channel; 100, 100, 100 means none.
    virtual void set_colorcorrection(int r, int g, int b) = 0;

  signals:
    // Emitted after the widget has moved its own cross.
    void pressed();
    void dragged();
    void released();
};

class ColorSquare : public ColorArea {
    Q_OBJECT
  public:
    ColorSquare(QWidget* parent, int hue, int width = 200, int height = 200,
                Hsv color = {0, 0, 100});
    // ... implementation-defined members
};

class ColorWheel : public ColorArea {
    Q_OBJECT
  public:
    ColorWheel(QWidget* parent, int hue = 0, int width = 200, int height = 200,
               Hsv color = {0, 0, 100});
    // ... implementation-defined members
};

}  // namespace picker
