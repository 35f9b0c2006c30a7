#pragma once
// The color areas: ColorSquare (saturation and value for one hue) and ColorWheel (hue by angle,
// saturation by radius, at one brightness). 200 by 200 pixels by default, a cross at the
// selection. The gradient's inputs are the hue (square) or the brightness (wheel) and the
// correction.

#include <QString>
#include <array>
#include <cstdint>
#include <vector>

#include "picker/color.h"
#include "picker/correction.h"
#include "picker/gradient_widget.h"

namespace picker {

// What get() reports for the selected point.
struct Pick {
    Rgb rgb;
    Hsv hsv;
    QString hex;  // as rgb_to_hexa writes it
};

class ColorArea : public GradientWidget {
    Q_OBJECT
  public:
    // The selection with the correction applied: rgb, hex and hsv all describe the color the
    // area shows there (and the LEDs will show).
    Pick get() const;
    // Moves the cross to the color and keeps the exact triple: the square takes h as its hue,
    // the wheel takes v as its brightness.
    void set_hsv(Hsv hsv);
    // What the partner bar's get() gives: the hue for the square, the brightness for the wheel.
    // The name is the kit's interface, which the pages share with both areas: on the wheel it
    // sets the brightness.
    virtual void set_hue(int x) = 0;
    // The correction the area shows its colors through; none until set.
    void set_colorcorrection(const Correction& correction);
    // Percent per channel; 100, 100, 100 means none.
    void set_colorcorrection(int r, int g, int b) { set_colorcorrection(Correction{{r, g, b}}); }
    // The correction as last set, percent per channel; {100, 100, 100} until then.
    std::array<int, 3> colorcorrection() const { return correction_.percent; }

  protected:
    ColorArea(QWidget* parent, int width, int height, Hsv hsv);

    bool has_correction() const { return !correction_.is_none(); }
    // A channel as the area shows it, as a table of 256 entries per channel.
    const unsigned char* correction_table(int channel_index) const {
        return correction_table_[channel_index].data();
    }

    // The cross's centre for hsv_, in widget coordinates.
    virtual QPointF marker_center() const = 0;
    // The part of hsv_ that the gradient shows: the hue or the brightness.
    virtual int gradient_parameter() const = 0;

    std::array<int, 4> gradient_inputs() const override;
    QRect marker_bounds() const override;
    void draw_marker(QPainter& painter) override;

    // The selection exactly as last set or picked, before any correction. For the square h is
    // its hue; for the wheel v is its brightness.
    Hsv hsv_;

  private:
    Rgb shown_rgb() const;

    Correction correction_;
    std::array<std::array<unsigned char, 256>, 3> correction_table_{};
};

class ColorSquare : public ColorArea {
    Q_OBJECT
  public:
    ColorSquare(QWidget* parent, int hue, int width = 200, int height = 200,
                Hsv color = {0, 0, 100});

    // The hue of the square, 0 to 360; the cross keeps its saturation and value.
    void set_hue(int x) override;

  protected:
    QPointF marker_center() const override;
    void select_at(QPointF pos) override;
    int gradient_parameter() const override { return hsv_.h; }
    void render_gradient(QImage& image) override;
};

class ColorWheel : public ColorArea {
    Q_OBJECT
  public:
    // The wheel shows every hue; color gives the selection and, by its value, the brightness.
    explicit ColorWheel(QWidget* parent, int width = 200, int height = 200,
                        Hsv color = {0, 0, 100});

    // The brightness of the wheel, 0 to 100; the cross keeps its hue and saturation.
    void set_hue(int x) override;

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
    // The middle of the wheel's disc and its radius, in widget coordinates.
    QPointF disc_center() const;
    double radius() const;

    Geometry geometry_;
};

}  // namespace picker
