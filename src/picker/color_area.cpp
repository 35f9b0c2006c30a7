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

// The hue and saturation of the point (ax, -ay) in the wheel's upper right quadrant, for
// ax, ay >= 0 at the distance dist = std::sqrt(ax * ax + ay * ay) from the centre. Both results
// are bounded, so they are rounded without round2's guards for the extremes.
HueSat quadrant_hue_sat(double ax, double ay, double dist, double radius) {
    const int s = detail::round_half_away(std::min(dist / radius, 1.0) * 100.0);
    if (dist == 0.0)
        return {0, s};
    return {detail::round_half_away(std::atan2(ay, ax) * 180.0 / std::numbers::pi), s};
}

// The hue a (0 .. 90) of the upper right quadrant turned into the quadrant of (dx, dy).
int turned_hue(int a, double dx, double dy) {
    const bool upper = dy <= 0.0;
    const int h = dx >= 0.0 ? (upper ? a : 360 - a) : (upper ? 180 - a : 180 + a);
    return h == 360 ? 0 : h;
}

// The hue is measured on the point mirrored into the upper right quadrant and turned back in
// whole degrees, so that it depends on |dx| and |dy| and their signs alone: the wheel works its
// pixels out once per pair of distances, and a press picks exactly the pixel's color.
HueSat wheel_hue_sat(double dx, double dy, double dist, double radius) {
    const HueSat q = quadrant_hue_sat(std::abs(dx), std::abs(dy), dist, radius);
    return {turned_hue(q.h, dx, dy), q.s};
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

// Room around the gradient for the cross's arms: a cross at an edge or corner is drawn whole.
ColorArea::ColorArea(QWidget* parent, int width, int height, Hsv hsv)
    : GradientWidget(parent, width, height, cross_reach), hsv_(clamped(hsv)) {
    fill_correction_table(correction_table_, correction_);
}

Rgb ColorArea::shown_rgb() const {
    const Rgb rgb = hsv_to_rgb(hsv_.h, hsv_.s, hsv_.v);
    return {correction_table_[0][rgb.r], correction_table_[1][rgb.g], correction_table_[2][rgb.b]};
}

Pick ColorArea::get() const {
    if (given_)
        return *given_;
    const Rgb rgb = shown_rgb();
    const Hsv hsv = has_correction() ? rgb_to_hsv(rgb.r, rgb.g, rgb.b) : hsv_;
    return {rgb, hsv, rgb_to_hexa(rgb.r, rgb.g, rgb.b)};
}

void ColorArea::set_color(Rgb rgb, Hsv hsv) {
    const Hsv color = clamped(hsv);
    hsv_ = has_correction() ? selection_showing(rgb, correction_, hsv_) : color;
    given_ = Pick{rgb, color, rgb_to_hexa(rgb.r, rgb.g, rgb.b)};
    selection_changed();
}

void ColorArea::set_hsv(Hsv hsv) {
    const Hsv color = clamped(hsv);
    if (color != get().hsv)
        set_color(hsv_to_rgb(color.h, color.s, color.v), color);
}

void ColorArea::set_hue(int x) {
    move_to(with_gradient_parameter(x));
}

void ColorArea::select_at(QPointF pos) {
    // A press on the selection's own place keeps the color handed in where the area shows it
    // there; where it cannot (a channel beyond the correction's reach), the press picks what
    // the area shows.
    if (given_ && !shows_given())
        given_.reset();
    move_to(selection_at(pos));
}

bool ColorArea::shows_given() const {
    const Rgb shown = shown_rgb();
    const Rgb& given = given_->rgb;
    return std::max({std::abs(shown.r - given.r), std::abs(shown.g - given.g),
                     std::abs(shown.b - given.b)}) <= 1;
}

void ColorArea::move_to(Hsv selection) {
    if (selection != hsv_) {
        hsv_ = selection;
        given_.reset();
    }
    selection_changed();
}

void ColorArea::set_colorcorrection(const Correction& correction) {
    correction_ = correction;
    fill_correction_table(correction_table_, correction_);
    given_.reset();
    selection_changed();
}

std::array<int, 4> ColorArea::gradient_inputs() const {
    const std::array<int, 3>& percent = correction_.percent;
    return {gradient_parameter(), percent[0], percent[1], percent[2]};
}

QRect ColorArea::marker_bounds() const {
    return cross_rect(marker_center());
}

void ColorArea::draw_marker(QPainter& painter) {
    draw_cross(painter, marker_center(), contrast_color(shown_rgb()));
}

// ---------------------------------------------------------------------------------------------
// ColorSquare

ColorSquare::ColorSquare(QWidget* parent, int hue, int width, int height, Hsv color)
    : ColorArea(parent, width, height, {hue, color.s, color.v}) {}

Hsv ColorSquare::with_gradient_parameter(int x) const {
    return {std::clamp(x, 0, 360), hsv_.s, hsv_.v};
}

QPointF ColorSquare::marker_center() const {
    return {hsv_.s * span_of(gradient_size().width()) / 100.0,
            (100 - hsv_.v) * span_of(gradient_size().height()) / 100.0};
}

Hsv ColorSquare::selection_at(QPointF pos) const {
    return {hsv_.h, square_saturation(pos.x(), gradient_size().width()),
            square_value(pos.y(), gradient_size().height())};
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
        const int s = square_saturation(logical_of_device(i, dpr), gradient_size().width());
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
        const double level =
            detail::value_level(square_value(logical_of_device(j, dpr), gradient_size().height()));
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

Hsv ColorWheel::with_gradient_parameter(int x) const {
    return {hsv_.h, hsv_.s, std::clamp(x, 0, 100)};
}

QPointF ColorWheel::disc_center() const {
    return {double(gradient_size().width() / 2), double(gradient_size().height() / 2)};
}

double ColorWheel::radius() const {
    // Two pixels short of the edge leave room for the smoothed rim.
    return std::max(std::min(gradient_size().width(), gradient_size().height()) / 2 - 2, 1);
}

QPointF ColorWheel::marker_center() const {
    const double angle = hsv_.h * std::numbers::pi / 180.0;
    const double r = hsv_.s / 100.0 * radius();
    const QPointF c = disc_center();
    return {c.x() + r * std::cos(angle), c.y() - r * std::sin(angle)};
}

Hsv ColorWheel::selection_at(QPointF pos) const {
    const QPointF c = disc_center();
    const double dx = pos.x() - c.x();
    const double dy = pos.y() - c.y();
    const HueSat hs = wheel_hue_sat(dx, dy, std::sqrt(dx * dx + dy * dy), radius());
    return {hs.h, hs.s, hsv_.v};
}

namespace {

// The distances of the pixel positions 0 .. count - 1 from centre, and for each position the
// index of its absolute distance among the distinct ones; mirrored positions share an index.
struct Offsets {
    std::vector<double> signed_offset;
    std::vector<double> distinct;  // the distinct absolute offsets, ascending
    std::vector<int> index;        // per position, into distinct
};

Offsets offsets_from(double centre, int count, qreal dpr) {
    Offsets o;
    o.signed_offset.resize(count);
    for (int i = 0; i < count; ++i)
        o.signed_offset[i] = logical_of_device(i, dpr) - centre;
    for (double d : o.signed_offset)
        o.distinct.push_back(std::abs(d));
    std::sort(o.distinct.begin(), o.distinct.end());
    o.distinct.erase(std::unique(o.distinct.begin(), o.distinct.end()), o.distinct.end());
    o.index.resize(count);
    for (int i = 0; i < count; ++i) {
        o.index[i] = int(
            std::lower_bound(o.distinct.begin(), o.distinct.end(), std::abs(o.signed_offset[i])) -
            o.distinct.begin());
    }
    return o;
}

}  // namespace

void ColorWheel::build_geometry(QSize pixels, qreal dpr) {
    geometry_.pixels = pixels;
    geometry_.dpr = dpr;
    const std::size_t n = std::size_t(pixels.width()) * std::size_t(pixels.height());
    geometry_.hue.assign(n, 0);
    geometry_.saturation.assign(n, 0);
    geometry_.alpha.assign(n, 0);
    const QPointF c = disc_center();
    const double r = radius();
    const Offsets columns = offsets_from(c.x(), pixels.width(), dpr);
    const Offsets rows = offsets_from(c.y(), pixels.height(), dpr);

    // The upper right quadrant's pixel for every pair of distinct distances; the disc is
    // symmetric about both axes, so each pixel is a mirror image of one of them.
    struct Quadrant {
        HueSat hs;
        std::uint8_t alpha;
    };
    const std::size_t quadrant_width = columns.distinct.size();
    std::vector<Quadrant> quadrant(quadrant_width * rows.distinct.size(), Quadrant{{0, 0}, 0});
    for (std::size_t v = 0; v < rows.distinct.size(); ++v) {
        const double ay = rows.distinct[v];
        for (std::size_t u = 0; u < quadrant_width; ++u) {
            const double dx = columns.distinct[u];
            // Coverage of the pixel by the disc, measured in device pixels across the rim.
            const double dist = std::sqrt(dx * dx + ay * ay);
            const double outside = (dist - r) * dpr;
            const double coverage = std::clamp(0.5 - outside, 0.0, 1.0);
            if (coverage <= 0.0)
                continue;
            quadrant[v * quadrant_width + u] = {
                quadrant_hue_sat(dx, ay, dist, r),
                static_cast<std::uint8_t>(detail::round_non_negative(coverage * 255.0))};
        }
    }

    std::size_t idx = 0;
    for (int j = 0; j < pixels.height(); ++j) {
        const double dy = rows.signed_offset[j];
        const Quadrant* row = quadrant.data() + rows.index[j] * quadrant_width;
        for (int i = 0; i < pixels.width(); ++i, ++idx) {
            const Quadrant& q = row[columns.index[i]];
            if (q.alpha == 0)
                continue;
            geometry_.hue[idx] =
                static_cast<std::uint16_t>(turned_hue(q.hs.h, columns.signed_offset[i], dy));
            geometry_.saturation[idx] = static_cast<std::uint8_t>(q.hs.s);
            geometry_.alpha[idx] = q.alpha;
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
