#pragma once
// The base of the color areas and bars: a fixed-size widget that shows a gradient from a cached
// image, a marker at the selection, and selects with the left mouse button and with keys. The
// image is rebuilt only when what it shows, the size or the pixel ratio changed; moving the
// marker repaints only its old and new place. Subclasses draw the gradient and the marker, map
// positions to values and take the key steps, all in the gradient's coordinates. The widget
// keeps a margin around its gradient, so that a marker at the gradient's edge is drawn whole
// and a focus frame fits around it; a press in the margin selects at the nearest edge.

#include <QImage>
#include <QVariant>
#include <QWidget>
#include <array>

namespace picker {

// What a key asks of the selection: steps along the widget's horizontal value (Right is +1,
// Left -1) and its vertical value (Up +1, Down -1), ten with Shift, ten vertically for
// Page Up (+) and Page Down (-); or Home and End, the minimum or the maximum.
struct KeyStep {
    enum class Kind { by, to_minimum, to_maximum };
    Kind kind = Kind::by;
    int x = 0;
    int y = 0;
};

class GradientWidget : public QWidget {
    Q_OBJECT
  public:
    // The cached gradient (device pixels, carrying the widget's device pixel ratio), rebuilt
    // first if what it shows, the size or the pixel ratio changed since it was drawn.
    const QImage& gradient_image();
    // Where the gradient lies in the widget: inside the margin, gradient size.
    QRect gradient_rect() const { return {QPoint(margin_, margin_), gradient_size_}; }
    // The part of the widget that the marker covers, in widget coordinates.
    QRect marker_rect() const { return marker_bounds().translated(gradient_rect().topLeft()); }

  signals:
    // Emitted after the widget has moved its own marker, so a listener reads the new value.
    // A key that moves the selection counts as a click there: released() alone.
    void pressed();
    void dragged();
    void released();

  protected:
    // A gradient of width by height pixels (at least 1 by 1) with margin pixels on every side
    // of it, the focus frame's width at least; fixed size. The widget takes the focus by Tab,
    // and by a click unless the focus is in a field being typed in: leaving it would end the
    // edit, and the typed text stays pending as it did before the click.
    GradientWidget(QWidget* parent, int width, int height, int margin);

    QSize gradient_size() const { return gradient_size_; }

    // What the gradient shows besides the size and the pixel ratio; unused entries stay 0.
    virtual std::array<int, 4> gradient_inputs() const = 0;
    virtual QImage::Format image_format() const { return QImage::Format_RGB32; }
    // Fills image (device pixels; its devicePixelRatio is set) with the gradient.
    virtual void render_gradient(QImage& image) = 0;
    // The marker's place and its drawing, in the gradient's coordinates; it may reach into the
    // margin.
    virtual QRect marker_bounds() const = 0;
    virtual void draw_marker(QPainter& painter) = 0;
    // Takes the selection from a position in the gradient, already clamped to it.
    virtual void select_at(QPointF pos) = 0;
    // Moves the selection as the key asks, within the ranges; false when it stays where it is.
    virtual bool step(KeyStep key) = 0;
    // What assistive technology is told of the selection when it changes.
    virtual QVariant accessible_value() const = 0;

    // Call after the selection or the gradient's inputs changed: repaints the whole widget
    // when the gradient must be redrawn, otherwise only the old and the new marker.
    void selection_changed();

    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    // Arrows, Page Up, Page Down, Home and End (alone or with Shift) are the widget's; every
    // other key is ignored, so the window's one-key shortcuts still act.
    void keyPressEvent(QKeyEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;

  private:
    struct ImageKey {
        std::array<int, 4> inputs{};
        QSize size;
        qreal dpr = 0;
        bool operator==(const ImageKey&) const = default;
    };
    ImageKey current_key() const;
    void select_and_emit(QPointF pos, void (GradientWidget::*signal)());
    void take_focus_from_click();
    // The margin around the gradient, where the focus frame is drawn.
    QRegion frame_region() const;
    void announce_selection();

    const QSize gradient_size_;
    const int margin_;
    QImage image_;
    ImageKey image_key_;
    QRect painted_marker_;
    QVariant announced_;  // what assistive technology was last told
};

}  // namespace picker
