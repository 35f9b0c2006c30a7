#pragma once
// The color areas: ColorSquare (saturation and value for one hue) and ColorWheel (hue by angle,
// saturation by radius, at one brightness). 200 by 200 pixels by default, a cross at the
// selection, no focus border. The gradient is a cached image, rebuilt only when the hue,
// brightness, correction or size change; moving the cross repaints only the marker.

#include <QImage>
#include <QString>
#include <QWidget>
#include <array>
#include <cstdint>
#include <vector>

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

    // The correction as last set, percent per channel; {100, 100, 100} until then.
    std::array<int, 3> colorcorrection() const { return correction_; }
    // The cached gradient (device pixels, carrying the widget's device pixel ratio), rebuilt
    // first if the hue, brightness, correction, size or pixel ratio changed since it was drawn.
    const QImage& gradient_image();
    // The part of the widget that the cross covers, in widget coordinates.
    QRect marker_rect() const;

  signals:
    // Emitted after the widget has moved its own cross.
    void pressed();
    void dragged();
    void released();

  protected:
    // Fixed size, no focus, no focus border.
    void init_area(int width, int height);
    // The selection with the correction applied: rgb, hex and hsv all describe the color the
    // area shows there (and the LEDs will show).
    Pick pick() const;
    void take_correction(int r, int g, int b);
    bool has_correction() const;
    // A channel as the area shows it.
    int corrected(int channel_index, int value) const {
        return correction_table_[channel_index][value];
    }
    // Call after hsv_ or the gradient parameter changed: repaints the whole area when the
    // gradient must be redrawn, otherwise only the old and the new cross.
    void selection_changed();

    // The cross's centre for hsv_, in widget coordinates.
    virtual QPointF marker_center() const = 0;
    // Takes the selection from a widget position (already inside the widget).
    virtual void select_at(QPointF pos) = 0;
    // What the gradient shows besides correction and size: hue or brightness.
    virtual int gradient_parameter() const = 0;
    // Fills image (device pixels; its devicePixelRatio is set) with the gradient.
    virtual void render_gradient(QImage& image) = 0;
    virtual QImage::Format image_format() const = 0;

    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

    // The selection exactly as last set or picked, before any correction. For the square h is
    // its hue; for the wheel v is its brightness.
    Hsv hsv_;

  private:
    struct ImageKey {
        int parameter = -1;
        std::array<int, 3> correction{};
        QSize size;
        qreal dpr = 0;
        bool operator==(const ImageKey&) const = default;
    };
    ImageKey current_key() const;
    void pointer_at(QPointF pos);

    std::array<int, 3> correction_{100, 100, 100};
    std::array<std::array<unsigned char, 256>, 3> correction_table_{};
    QImage image_;
    ImageKey image_key_;
    QRect painted_marker_;
};

class ColorSquare : public ColorArea {
    Q_OBJECT
  public:
    ColorSquare(QWidget* parent, int hue, int width = 200, int height = 200,
                Hsv color = {0, 0, 100});

    Pick get() const override;
    // Moves the cross to s and v and shows the square of hue h.
    void set_hsv(Hsv hsv) override;
    // The hue of the square, 0 to 360; the cross keeps its saturation and value.
    void set_hue(int x) override;
    void set_colorcorrection(int r, int g, int b) override;

  protected:
    QPointF marker_center() const override;
    void select_at(QPointF pos) override;
    int gradient_parameter() const override { return hsv_.h; }
    void render_gradient(QImage& image) override;
    QImage::Format image_format() const override { return QImage::Format_RGB32; }
};

class ColorWheel : public ColorArea {
    Q_OBJECT
  public:
    // hue is not used: the wheel shows every hue; color gives the selection and, by its value,
    // the brightness.
    ColorWheel(QWidget* parent, int hue = 0, int width = 200, int height = 200,
               Hsv color = {0, 0, 100});

    Pick get() const override;
    // Moves the cross to h and s and shows the wheel at brightness v.
    void set_hsv(Hsv hsv) override;
    // The brightness of the wheel, 0 to 100; the cross keeps its hue and saturation.
    void set_hue(int x) override;
    void set_colorcorrection(int r, int g, int b) override;

  protected:
    QPointF marker_center() const override;
    void select_at(QPointF pos) override;
    int gradient_parameter() const override { return hsv_.v; }
    void render_gradient(QImage& image) override;
    QImage::Format image_format() const override { return QImage::Format_ARGB32_Premultiplied; }

  private:
    // Hue, saturation and coverage of every device pixel; they depend only on the size and
    // the pixel ratio, so a change of brightness or correction reuses them.
    struct Geometry {
        QSize pixels;
        qreal dpr = 0;
        std::vector<std::uint16_t> hue;
        std::vector<std::uint8_t> saturation;
        std::vector<std::uint8_t> alpha;
    };
    void build_geometry(QSize pixels, qreal dpr);
    QPointF centre() const;
    double radius() const;

    Geometry geometry_;
};

}  // namespace picker
