#include "picker/color_area.h"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <type_traits>

#include "picker/hsv_math.h"
#include "picker/marker.h"

namespace picker {

namespace {

Hsv clamped(Hsv hsv) {
    return {std::clamp(hsv.h, 0, 360), std::clamp(hsv.s, 0, 100), std::clamp(hsv.v, 0, 100)};
}

// Positions run over whole pixels 0 .. size - 1. A device pixel stands for the logical position
// of its top-left corner, so that at any whole pixel ratio the pixel under a whole-number mouse
// position has exactly the color that a press there picks.
double logical_of_device(int i, qreal dpr) {
    return i / dpr;
}

double span_of(int size) {
    return std::max(size - 1, 1);
}

// Square: saturation grows to the right, value grows upwards.
int square_saturation(double x, int width) {
    const double span = span_of(width);
    return round2(std::clamp(x, 0.0, span) * 100.0 / span);
}

int square_value(double y, int height) {
    const double span = span_of(height);
    return round2((span - std::clamp(y, 0.0, span)) * 100.0 / span);
}

// Wheel: hue counter-clockwise from red at the right (y grows downwards on screen),
// saturation from 0 at the centre to 100 at the rim and beyond.
struct HueSat {
    int h, s;
};

// dist is the distance from the centre, std::sqrt(dx * dx + dy * dy). Both results are
// bounded, so they are rounded without round2's guards for the extremes.
HueSat wheel_hue_sat(double dx, double dy, double dist, double radius) {
    const int s = detail::round_half_away(std::min(dist / radius, 1.0) * 100.0);
    if (dist == 0.0)
        return {0, s};
    int h = detail::round_half_away(std::atan2(-dy, dx) * 180.0 / std::numbers::pi);
    if (h < 0)
        h += 360;
    if (h >= 360)
        h -= 360;
    return {h, s};
}

// Saturation 0..100 as the fraction that hsv_to_rgb uses.
const std::array<double, 101>& saturation_fractions() {
    static const std::array<double, 101> table = [] {
        std::array<double, 101> t{};
        for (int s = 0; s <= 100; ++s)
            t[s] = s / 100.0;
        return t;
    }();
    return table;
}

const std::array<detail::HueWeights, 360>& hue_weight_table() {
    static const std::array<detail::HueWeights, 360> table = [] {
        std::array<detail::HueWeights, 360> t{};
        for (int h = 0; h < 360; ++h)
            t[h] = detail::hue_weights(h);
        return t;
    }();
    return table;
}

// Each channel's 256 values as the correction shows them, so the pixel loops only look up.
void fill_correction_table(std::array<std::array<unsigned char, 256>, 3>& table,
                           const Correction& correction) {
    for (int c = 0; c < 3; ++c)
        for (int value = 0; value < 256; ++value)
            table[c][value] =
                static_cast<unsigned char>(correct_channel(value, correction.percent[c]));
}

inline QRgb opaque(int r, int g, int b) {
    return 0xff000000u | (unsigned(r) << 16) | (unsigned(g) << 8) | unsigned(b);
}

}  // namespace

// ---------------------------------------------------------------------------------------------
// ColorArea

ColorArea::ColorArea(QWidget* parent, int width, int height, Hsv hsv)
    : GradientWidget(parent, width, height), hsv_(clamped(hsv)) {
    fill_correction_table(correction_table_, correction_);
}

Rgb ColorArea::shown_rgb() const {
    const Rgb rgb = hsv_to_rgb(hsv_.h, hsv_.s, hsv_.v);
    return {correction_table_[0][rgb.r], correction_table_[1][rgb.g], correction_table_[2][rgb.b]};
}

Pick ColorArea::get() const {
    const Rgb rgb = shown_rgb();
    const Hsv hsv = has_correction() ? rgb_to_hsv(rgb.r, rgb.g, rgb.b) : hsv_;
    return {rgb, hsv, rgb_to_hexa(rgb.r, rgb.g, rgb.b)};
}

void ColorArea::set_hsv(Hsv hsv) {
    hsv_ = clamped(hsv);
    selection_changed();
}

void ColorArea::set_colorcorrection(const Correction& correction) {
    correction_ = correction;
    fill_correction_table(correction_table_, correction_);
    selection_changed();
}

std::array<int, 4> ColorArea::gradient_inputs() const {
    const std::array<int, 3>& percent = correction_.percent;
    return {gradient_parameter(), percent[0], percent[1], percent[2]};
}

QRect ColorArea::marker_rect() const {
    return cross_rect(marker_center());
}

void ColorArea::draw_marker(QPainter& painter) {
    draw_cross(painter, marker_center(), contrast_color(shown_rgb()));
}

// ---------------------------------------------------------------------------------------------
// ColorSquare

ColorSquare::ColorSquare(QWidget* parent, int hue, int width, int height, Hsv color)
    : ColorArea(parent, width, height, {hue, color.s, color.v}) {
    setAttribute(Qt::WA_OpaquePaintEvent);  // the gradient covers every pixel
}

void ColorSquare::set_hue(int x) {
    hsv_.h = std::clamp(x, 0, 360);
    selection_changed();
}

QPointF ColorSquare::marker_center() const {
    return {hsv_.s * span_of(width()) / 100.0, (100 - hsv_.v) * span_of(height()) / 100.0};
}

void ColorSquare::select_at(QPointF pos) {
    hsv_.s = square_saturation(pos.x(), width());
    hsv_.v = square_value(pos.y(), height());
}

void ColorSquare::render_gradient(QImage& image) {
    const int w = image.width();
    const int h = image.height();
    const qreal dpr = image.devicePixelRatio();
    const detail::HueWeights weights = detail::hue_weights(hsv_.h);

    // Each column has one saturation, each row one value: the factors per column and the
    // level per row are worked out once, the pixel loop only multiplies and rounds.
    std::vector<std::array<double, 3>> column_factor(w);
    for (int i = 0; i < w; ++i) {
        const int s = square_saturation(logical_of_device(i, dpr), width());
        for (int c = 0; c < 3; ++c)
            column_factor[i][c] = detail::saturation_factor(s, weights.k[c]);
    }
    const bool correct = has_correction();
    const unsigned char* red_table = correction_table(0);
    const unsigned char* green_table = correction_table(1);
    const unsigned char* blue_table = correction_table(2);
    uchar* bits = image.bits();
    const qsizetype stride = image.bytesPerLine();
    for (int j = 0; j < h; ++j) {
        const double level = detail::value_level(square_value(logical_of_device(j, dpr), height()));
        auto* line = reinterpret_cast<QRgb*>(bits + j * stride);
        if (correct) {
            for (int i = 0; i < w; ++i) {
                const auto& f = column_factor[i];
                line[i] = opaque(red_table[detail::channel(level, f[0])],
                                 green_table[detail::channel(level, f[1])],
                                 blue_table[detail::channel(level, f[2])]);
            }
        } else {
            for (int i = 0; i < w; ++i) {
                const auto& f = column_factor[i];
                line[i] = opaque(detail::channel(level, f[0]), detail::channel(level, f[1]),
                                 detail::channel(level, f[2]));
            }
        }
    }
}

// ---------------------------------------------------------------------------------------------
// ColorWheel

ColorWheel::ColorWheel(QWidget* parent, int width, int height, Hsv color)
    : ColorArea(parent, width, height, color) {}

void ColorWheel::set_hue(int x) {
    hsv_.v = std::clamp(x, 0, 100);
    selection_changed();
}

QPointF ColorWheel::disc_center() const {
    return {double(width() / 2), double(height() / 2)};
}

double ColorWheel::radius() const {
    // Two pixels short of the edge leave room for the smoothed rim.
    return std::max(std::min(width(), height()) / 2 - 2, 1);
}

QPointF ColorWheel::marker_center() const {
    const double angle = hsv_.h * std::numbers::pi / 180.0;
    const double r = hsv_.s / 100.0 * radius();
    const QPointF c = disc_center();
    return {c.x() + r * std::cos(angle), c.y() - r * std::sin(angle)};
}

void ColorWheel::select_at(QPointF pos) {
    const QPointF c = disc_center();
    const double dx = pos.x() - c.x();
    const double dy = pos.y() - c.y();
    const HueSat hs = wheel_hue_sat(dx, dy, std::sqrt(dx * dx + dy * dy), radius());
    hsv_.h = hs.h;
    hsv_.s = hs.s;
}

void ColorWheel::build_geometry(QSize pixels, qreal dpr) {
    geometry_.pixels = pixels;
    geometry_.dpr = dpr;
    const std::size_t n = std::size_t(pixels.width()) * std::size_t(pixels.height());
    geometry_.hue.assign(n, 0);
    geometry_.saturation.assign(n, 0);
    geometry_.alpha.assign(n, 0);
    const QPointF c = disc_center();
    const double r = radius();
    std::size_t idx = 0;
    for (int j = 0; j < pixels.height(); ++j) {
        const double dy = logical_of_device(j, dpr) - c.y();
        for (int i = 0; i < pixels.width(); ++i, ++idx) {
            const double dx = logical_of_device(i, dpr) - c.x();
            // Coverage of the pixel by the disc, measured in device pixels across the rim.
            const double dist = std::sqrt(dx * dx + dy * dy);
            const double outside = (dist - r) * dpr;
            const double coverage = std::clamp(0.5 - outside, 0.0, 1.0);
            if (coverage <= 0.0)
                continue;
            const HueSat hs = wheel_hue_sat(dx, dy, dist, r);
            geometry_.hue[idx] = static_cast<std::uint16_t>(hs.h);
            geometry_.saturation[idx] = static_cast<std::uint8_t>(hs.s);
            geometry_.alpha[idx] =
                static_cast<std::uint8_t>(detail::round_non_negative(coverage * 255.0));
        }
    }
}

void ColorWheel::render_gradient(QImage& image) {
    const qreal dpr = image.devicePixelRatio();
    if (geometry_.pixels != image.size() || geometry_.dpr != dpr)
        build_geometry(image.size(), dpr);

    const double* fractions = saturation_fractions().data();
    const detail::HueWeights* weights = hue_weight_table().data();
    const double level = detail::value_level(hsv_.v);
    const std::uint16_t* hues = geometry_.hue.data();
    const std::uint8_t* saturations = geometry_.saturation.data();
    const std::uint8_t* alphas = geometry_.alpha.data();
    const unsigned char* red_table = correction_table(0);
    const unsigned char* green_table = correction_table(1);
    const unsigned char* blue_table = correction_table(2);
    const int w = image.width();
    const int h = image.height();
    uchar* bits = image.bits();
    const qsizetype stride = image.bytesPerLine();

    // One loop per case, chosen once, so the pixel loop has no test for the correction.
    auto fill = [&](auto correct) {
        std::size_t idx = 0;
        for (int j = 0; j < h; ++j) {
            auto* line = reinterpret_cast<QRgb*>(bits + j * stride);
            for (int i = 0; i < w; ++i, ++idx) {
                const int a = alphas[idx];
                if (a == 0) {
                    line[i] = 0;
                    continue;
                }
                // The same steps as hsv_to_rgb, so each pixel is exactly the color get() reports.
                const double s = fractions[saturations[idx]];
                const auto& k = weights[hues[idx]].k;
                int r = detail::channel(level, 1.0 - s * k[0]);
                int g = detail::channel(level, 1.0 - s * k[1]);
                int b = detail::channel(level, 1.0 - s * k[2]);
                if constexpr (decltype(correct)::value) {
                    r = red_table[r];
                    g = green_table[g];
                    b = blue_table[b];
                }
                if (a == 255)
                    line[i] = opaque(r, g, b);
                else
                    line[i] =
                        qRgba((r * a + 127) / 255, (g * a + 127) / 255, (b * a + 127) / 255, a);
            }
        }
    };
    if (has_correction())
        fill(std::true_type{});
    else
        fill(std::false_type{});
}

}  // namespace picker
