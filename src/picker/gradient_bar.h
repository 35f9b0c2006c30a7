#pragma once
// The bars above the color areas: GradientBar (hue 0 to 360) and LightGradientBar (brightness
// 0 to 100 of the current hue and saturation). 200 pixels wide, a visible cursor.

#include <QWidget>

#include "picker/color.h"

namespace picker {

class ColorBar : public QWidget {
    Q_OBJECT
  public:
    using QWidget::QWidget;

    // The value at the cursor: the hue for GradientBar, the brightness for LightGradientBar.
    virtual int get() const = 0;
    // Puts the cursor at that color.
    virtual void set(int h, int s, int v) = 0;

  signals:
    // Emitted after the widget has moved its own cursor.
    void pressed();
    void dragged();
    void released();
};

class GradientBar : public ColorBar {
    Q_OBJECT
  public:
    GradientBar(QWidget* parent, int hue = 0, int width = 200);
};

class LightGradientBar : public ColorBar {
    Q_OBJECT
  public:
    LightGradientBar(QWidget* parent, int hue = 0, int value = 100, int width = 200);
};

}  // namespace picker
