#pragma once
// The color areas: ColorSquare (saturation and value for one hue) and ColorWheel (hue by angle,
// saturation by radius, at one brightness). 200 by 200 pixels by default, a cross at the
// selection, and a margin around them for the cross at the edge and for the focus frame. The
// gradient's inputs are the hue (square) or the brightness (wheel) and the correction.
//
// Keys move the selection by one (percent or degree), ten with Shift; Page Up and Page Down
// move ten along the vertical value. A key moves the selection, before the correction, as a
// click there would, and get() then reports what a click there reports.
// - Square: Left and Right the saturation, Up and Down the value (the directions the gradient
//   grows in). Home goes to black (saturation and value 0), End to the pure hue (both 100).
// - Wheel: Left and Right the hue, which wraps from 359 to 0 and from 0 to 359 (a hue of 360
//   counts as 0); Up and Down the saturation, out to the rim and in to the centre. The hue
//   has no ends, so Home and End go to the centre (saturation 0) and to the rim (100) at the
//   same hue.

#include <QString>
#include <array>
#include <cstdint>
#include <optional>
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
    // The color at the selection as the area shows it, with the correction applied: rgb, hex
    // and hsv all describe it. A color handed in by set_color() or set_hsv() is reported as it
    // was handed in until the selection moves, or until a press on the area where the area
    // cannot show it (a channel beyond the correction's reach) picks what it shows.
    Pick get() const;
    // Moves the selection to where the area shows this color, a color as the LEDs get it (with
    // the correction already applied), and reports it as given, rgb and hsv, until the
    // selection moves. Without a correction the selection is the exact triple hsv (the square
    // takes h as its hue, the wheel takes v as its brightness); with one, it is where the area
    // shows rgb (selection_showing()).
    void set_color(Rgb rgb, Hsv hsv);
    // set_color() with the color hsv stands for. A color that get() reports already changes
    // nothing: set_hsv(get().hsv) leaves the area as it is.
    void set_hsv(Hsv hsv);
    // Where the selection stands, before the correction: h is the square's hue and v the
    // wheel's brightness, which the partner bar shows.
    Hsv selection() const { return hsv_; }
    // What the partner bar's get() gives: the hue for the square, the brightness for the wheel.
    // The name is the kit's interface, which the pages share with both areas: on the wheel it
    // sets the brightness. A value the selection already has changes nothing.
    void set_hue(int x);
    // The correction the area shows its colors through; none until set. The selection stays
    // where it is and get() reports its color through the new correction.
    void set_colorcorrection(const Correction& correction);
    // Percent per channel; 100, 100, 100 means none.
    void set_colorcorrection(int r, int g, int b) { set_colorcorrection(Correction{{r, g, b}}); }
    // get()'s two values that the area shows, as a screen reader says them: "Sättigung 40 %,
    // Helligkeit 75 %" (square), "Farbton 120°, Sättigung 40 %" (wheel).
    virtual QString value_text() const = 0;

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
    // hsv_ with the part that the gradient shows set to x, clamped to its range.
    virtual Hsv with_gradient_parameter(int x) const = 0;
    // The selection at a widget position; the gradient's part stays as it is.
    virtual Hsv selection_at(QPointF pos) const = 0;
    // The selection a key asks for; the gradient's part stays as it is.
    virtual Hsv stepped(KeyStep key) const = 0;

    std::array<int, 4> gradient_inputs() const override;
    QRect marker_bounds() const override;
    void draw_marker(QPainter& painter) override;
    void select_at(QPointF pos) final;
    bool step(KeyStep key) final;
    QVariant accessible_value() const final { return value_text(); }

    // The selection exactly as last set or picked, before any correction. For the square h is
    // its hue; for the wheel v is its brightness.
    Hsv hsv_;

  private:
    Rgb shown_rgb() const;
    // A new selection: the color handed in is no longer there.
    void move_to(Hsv selection);
    // Whether the area shows the color handed in at the selection, within 1 per channel.
    bool shows_given() const;

    Correction correction_;
    std::array<std::array<unsigned char, 256>, 3> correction_table_{};
    std::optional<Pick> given_;  // the color set_color() put at the selection
};

class ColorSquare : public ColorArea {
    Q_OBJECT
  public:
    ColorSquare(QWidget* parent, int hue, int width = 200, int height = 200,
                Hsv color = {0, 0, 100});
    QString value_text() const override;

  protected:
    QPointF marker_center() const override;
    Hsv selection_at(QPointF pos) const override;
    Hsv stepped(KeyStep key) const override;
    int gradient_parameter() const override { return hsv_.h; }
    // The hue of the square, 0 to 360; the cross keeps its saturation and value.
    Hsv with_gradient_parameter(int x) const override;
    void render_gradient(QImage& image) override;
};

class ColorWheel : public ColorArea {
    Q_OBJECT
  public:
    // The wheel shows every hue; color gives the selection and, by its value, the brightness.
    explicit ColorWheel(QWidget* parent, int width = 200, int height = 200,
                        Hsv color = {0, 0, 100});
    QString value_text() const override;

  protected:
    QPointF marker_center() const override;
    Hsv selection_at(QPointF pos) const override;
    Hsv stepped(KeyStep key) const override;
    int gradient_parameter() const override { return hsv_.v; }
    // The brightness of the wheel, 0 to 100; the cross keeps its hue and saturation.
    Hsv with_gradient_parameter(int x) const override;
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
