/*
 * Turns presses, keys and setter calls into one stored selection, hsv_, and reports the color
 * shown there through a correction table per channel. The base class handles the shared state,
 * while the square supplies the mapping between pixels and percentages. Presses, keys and
 * set_hue() go through move_to(), which drops a color handed in earlier once the selection
 * differs. set_color() stores such a color beside the selection, and get() prefers it. The table
 * has to be refilled whenever the correction changes, since both the reported color and the
 * gradient read from it.
 */
#include "picker/color_area.h"

#include <algorithm>
#include <cmath>

#include "picker/hsv_math.h"
#include "picker/marker.h"

namespace picker {

namespace {

Hsv clamped(Hsv hsv) {
    return {std::clamp(hsv.h, 0, 360), std::clamp(hsv.s, 0, 100), std::clamp(hsv.v, 0, 100)};
}

// The distance from first to last pixel, so the last pixel reaches the full 100 percent: 199 for a
// width of 200. It is at least 1, as the callers divide by it.
double span_of(int size) {
    return std::max(size - 1, 1);
}

// Square: saturation grows to the right, value grows upwards.
int square_saturation(double x, int width) {
    const double span = span_of(width);
    // At width 200, x = 50 gives 50 * 100 / 199 = 25.1, so 25 percent; positions outside the
    // gradient count as its edge.
    return round2(std::clamp(x, 0.0, span) * 100.0 / span);
}

int square_value(double y, int height) {
    const double span = span_of(height);
    return round2((span - std::clamp(y, 0.0, span)) * 100.0 / span);
}

// Each channel's 256 values as the correction shows them, so the pixel loops only look up.
void fill_correction_table(std::array<std::array<unsigned char, 256>, 3>& table,
                           const Correction& correction) {
    for (int c = 0; c < 3; ++c)
        for (int value = 0; value < 256; ++value)
            table[c][value] =
                static_cast<unsigned char>(correct_channel(value, correction.percent[c]));
}

}  // namespace

// ---------------------------------------------------------------------------------------------
// ColorArea

// Room around the gradient for the cross's arms: a cross at an edge or corner is drawn whole.
ColorArea::ColorArea(QWidget* parent, int width, int height, Hsv hsv)
    : GradientWidget(parent, width, height, cross_reach), hsv_(clamped(hsv)) {
    // Needed even without a correction: shown_rgb() always reads the table, which starts as all
    // zeros and would turn every color black.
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
    // Without a correction the stored triple is reported directly, because RGB cannot carry all of
    // it: at value 0 every hue gives 0, 0, 0, and the hue would be lost.
    const Hsv hsv = has_correction() ? rgb_to_hsv(rgb.r, rgb.g, rgb.b) : hsv_;
    return {rgb, hsv, rgb_to_hexa(rgb.r, rgb.g, rgb.b)};
}

void ColorArea::set_color(Rgb rgb, Hsv hsv) {
    const Hsv color = clamped(hsv);
    // With a correction, the search also receives the old selection, so hsv_ must not be
    // overwritten beforehand.
    hsv_ = has_correction() ? selection_showing(rgb, correction_, hsv_) : color;
    given_ = Pick{rgb, color, rgb_to_hexa(rgb.r, rgb.g, rgb.b)};
    selection_changed();
}

void ColorArea::set_hsv(Hsv hsv) {
    const Hsv color = clamped(hsv);
    // Compares with the reported color, not with hsv_: under a correction the two differ, and
    // setting back what get() gave would otherwise move the cross.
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
    // The reset has to come first, as move_to() keeps the given color when the selection stays the
    // same.
    move_to(selection_at(pos));
}

// Call it only while given_ holds a color. The largest channel difference decides: 120, 64, 10
// shown for 121, 64, 9 given differs by 1 and still counts as shown.
bool ColorArea::shows_given() const {
    const Rgb shown = shown_rgb();
    const Rgb& given = given_->rgb;
    return std::max({std::abs(shown.r - given.r), std::abs(shown.g - given.g),
                     std::abs(shown.b - given.b)}) <= 1;
}

bool ColorArea::step(KeyStep key) {
    // Clamping here lets stepped() run past the ends: saturation 95 plus 10 becomes 100, and the
    // next such step changes nothing and returns false, keeping a given color.
    const Hsv selection = clamped(stepped(key));
    if (selection == hsv_)
        return false;
    move_to(selection);
    return true;
}

void ColorArea::move_to(Hsv selection) {
    if (selection != hsv_) {
        hsv_ = selection;
        given_.reset();
    }
    // Runs even when the selection is unchanged, since select_at() may just have dropped the given
    // color.
    selection_changed();
}

void ColorArea::set_colorcorrection(const Correction& correction) {
    correction_ = correction;
    fill_correction_table(correction_table_, correction_);
    // The given color was matched to the old correction; without this, get() would go on reporting
    // it.
    given_.reset();
    selection_changed();
}

// Lists what the gradient's pixels depend on. The other two parts of the selection only move the
// cross, so they are left out.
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
    : ColorArea(parent, width, height, {hue, color.s, color.v}) {
    setAccessibleName(QStringLiteral("Farbfläche"));
}

Hsv ColorSquare::stepped(KeyStep key) const {
    switch (key.kind) {
        case KeyStep::Kind::to_minimum:
            return {hsv_.h, 0, 0};
        case KeyStep::Kind::to_maximum:
            return {hsv_.h, 100, 100};
        case KeyStep::Kind::by:
            break;
    }
    // May leave the range 0 to 100; step() clamps it.
    return {hsv_.h, hsv_.s + key.x, hsv_.v + key.y};
}

QString ColorSquare::value_text() const {
    const Hsv hsv = get().hsv;
    return QStringLiteral("Sättigung %1 %, Helligkeit %2 %").arg(hsv.s).arg(hsv.v);
}

Hsv ColorSquare::with_gradient_parameter(int x) const {
    return {std::clamp(x, 0, 360), hsv_.s, hsv_.v};
}

// The inverse of square_saturation() and square_value(), left unrounded so that a press exactly on
// the centre gives the same percentages: saturation 25 at width 200 lies at 49.75, which maps back
// to 25.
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
        // Uses the same mapping as selection_at(), so a pixel has the color that a press there
        // selects. Device pixels are converted to logical ones first, because the image may hold
        // more pixels than the widget's size.
        const int s = square_saturation(detail::logical_of_device(i, dpr), gradient_size().width());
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
        const double level = detail::value_level(
            square_value(detail::logical_of_device(j, dpr), gradient_size().height()));
        // Rows are found by the image's stride, which may include padding beyond the pixels.
        auto* line = reinterpret_cast<QRgb*>(bits + j * stride);
        if (correct) {
            for (int i = 0; i < w; ++i) {
                const auto& f = column_factor[i];
                line[i] = detail::opaque(red_table[detail::channel(level, f[0])],
                                         green_table[detail::channel(level, f[1])],
                                         blue_table[detail::channel(level, f[2])]);
            }
        } else {
            for (int i = 0; i < w; ++i) {
                const auto& f = column_factor[i];
                line[i] = detail::opaque(detail::channel(level, f[0]), detail::channel(level, f[1]),
                                         detail::channel(level, f[2]));
            }
        }
    }
}

}  // namespace picker
