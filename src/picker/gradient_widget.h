#pragma once
// The base of the color areas and bars: a fixed-size widget that shows a gradient from a cached
// image, a marker at the selection, and selects with the left mouse button. The image is
// rebuilt only when what it shows, the size or the pixel ratio changed; moving the marker
// repaints only its old and new place. Subclasses draw the gradient and the marker and map
// positions to values.

#include <QImage>
#include <QWidget>
#include <array>

namespace picker {

class GradientWidget : public QWidget {
    Q_OBJECT
  public:
    // The cached gradient (device pixels, carrying the widget's device pixel ratio), rebuilt
    // first if what it shows, the size or the pixel ratio changed since it was drawn.
    const QImage& gradient_image();
    // The part of the widget that the marker covers, in widget coordinates.
    virtual QRect marker_rect() const = 0;

  signals:
    // Emitted after the widget has moved its own marker, so a listener reads the new value.
    void pressed();
    void dragged();
    void released();

  protected:
    // Fixed size (at least 1 by 1), no focus, no focus border.
    GradientWidget(QWidget* parent, int width, int height);

    // What the gradient shows besides the size and the pixel ratio; unused entries stay 0.
    virtual std::array<int, 4> gradient_inputs() const = 0;
    virtual QImage::Format image_format() const { return QImage::Format_RGB32; }
    // Fills image (device pixels; its devicePixelRatio is set) with the gradient.
    virtual void render_gradient(QImage& image) = 0;
    virtual void draw_marker(QPainter& painter) = 0;
    // Takes the selection from a widget position, already clamped to the widget.
    virtual void select_at(QPointF pos) = 0;

    // Call after the selection or the gradient's inputs changed: repaints the whole widget
    // when the gradient must be redrawn, otherwise only the old and the new marker.
    void selection_changed();

    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

  private:
    struct ImageKey {
        std::array<int, 4> inputs{};
        QSize size;
        qreal dpr = 0;
        bool operator==(const ImageKey&) const = default;
    };
    ImageKey current_key() const;
    void select_and_emit(QPointF pos, void (GradientWidget::*signal)());

    QImage image_;
    ImageKey image_key_;
    QRect painted_marker_;
};

}  // namespace picker
