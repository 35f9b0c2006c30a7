// The color wheel: its pixels worked out once per size from the distances to the centre, and
// the mapping between points and hue and saturation that presses and pixels share.

#include <algorithm>
#include <cmath>
#include <numbers>
#include <type_traits>

#include "picker/color_area.h"
#include "picker/hsv_math.h"

namespace picker {

namespace {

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

}  // namespace

ColorWheel::ColorWheel(QWidget* parent, int width, int height, Hsv color)
    : ColorArea(parent, width, height, color) {
    setAccessibleName(QStringLiteral("Farbrad"));
}

Hsv ColorWheel::stepped(KeyStep key) const {
    switch (key.kind) {
        case KeyStep::Kind::to_minimum:
            return {hsv_.h, 0, hsv_.v};
        case KeyStep::Kind::to_maximum:
            return {hsv_.h, 100, hsv_.v};
        case KeyStep::Kind::by:
            break;
    }
    // Around the circle: 360 is 0, and a step past either end comes in at the other.
    const int hue = key.x == 0 ? hsv_.h : ((hsv_.h + key.x) % 360 + 360) % 360;
    return {hue, hsv_.s + key.y, hsv_.v};
}

QString ColorWheel::value_text() const {
    const Hsv hsv = get().hsv;
    return QStringLiteral("Farbton %1°, Sättigung %2 %").arg(hsv.h).arg(hsv.s);
}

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
        o.signed_offset[i] = detail::logical_of_device(i, dpr) - centre;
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
                    line[i] = detail::opaque(r, g, b);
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
