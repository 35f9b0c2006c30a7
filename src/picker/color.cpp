/*
 * Converts colors between RGB, whole-number HSV, hex text and the toolkit's color type. RGB input
 * to the conversions is clamped to 0 to 255 first, while hsv_to_rgb passes its arguments on as
 * they come. Both hue results go through whole_hue, so rgb_to_hsv and col2hue agree for the same
 * color. Nothing here keeps state, and hex text is checked in full before a digit is read.
 */
#include "picker/color.h"

#include <QColor>
#include <algorithm>
#include <cmath>
#include <limits>
#include <stdexcept>

#include "picker/hsv_math.h"

namespace picker {

namespace {

int clamp_channel(int c) {
    return std::clamp(c, 0, 255);
}

int hex_digit(QChar c) {
    const char16_t u = c.unicode();
    if (u >= u'0' && u <= u'9')
        return u - u'0';
    if (u >= u'a' && u <= u'f')
        return u - u'a' + 10;
    if (u >= u'A' && u <= u'F')
        return u - u'A' + 10;
    return -1;
}

// The hue in degrees, unrounded, 0 up to (not including) 360; 0 for greys.
double exact_hue(int r, int g, int b) {
    const int mx = std::max({r, g, b});
    const int mn = std::min({r, g, b});
    const int d = mx - mn;
    if (d == 0)
        return 0.0;
    // Numerator first, so that whole-degree hues come out exact (204/255 * 60 = 48).
    double h;
    // On a tie for the maximum either branch gives the same hue: yellow (255, 255, 0) is 60 by
    // both formulas.
    if (mx == r)
        h = 60.0 * (g - b) / d;
    else if (mx == g)
        h = 60.0 * (b - r) / d + 120.0;
    else
        h = 60.0 * (r - g) / d + 240.0;
    // Only the red branch goes negative, when blue exceeds green.
    if (h < 0.0)
        h += 360.0;
    return h;
}

int whole_hue(int r, int g, int b) {
    const int h = round2(exact_hue(r, g, b));
    // Rounding can reach a full turn, which is red again: (255, 0, 1) gives about 359.76, rounds
    // to 360 and becomes 0.
    return h >= 360 ? h - 360 : h;
}

}  // namespace

int round2(double x) {
    // NaN fails both range comparisons below, so it has to be caught first; converting it to int
    // is undefined.
    if (std::isnan(x))
        return 0;
    constexpr double lo = std::numeric_limits<int>::min();
    constexpr double hi = std::numeric_limits<int>::max();
    if (x <= lo)
        return std::numeric_limits<int>::min();
    if (x >= hi)
        return std::numeric_limits<int>::max();
    return detail::round_half_away(x);
}

Hsv rgb_to_hsv(int r, int g, int b) {
    r = clamp_channel(r);
    g = clamp_channel(g);
    b = clamp_channel(b);
    const int mx = std::max({r, g, b});
    const int mn = std::min({r, g, b});
    Hsv out;
    out.v = round2(mx * 100.0 / 255.0);
    // Black has no maximum to divide by, so its saturation is set to 0.
    out.s = mx == 0 ? 0 : round2((mx - mn) * 100.0 / mx);
    out.h = whole_hue(r, g, b);
    return out;
}

Rgb hsv_to_rgb(int h, int s, int v) {
    const detail::HueWeights w = detail::hue_weights(h);
    const double level = detail::value_level(v);
    return {detail::channel(level, detail::saturation_factor(s, w.k[0])),
            detail::channel(level, detail::saturation_factor(s, w.k[1])),
            detail::channel(level, detail::saturation_factor(s, w.k[2]))};
}

QString rgb_to_hexa(int r, int g, int b) {
    // Clamping keeps each channel at two digits: 300 is written as ff, not 12c.
    return QString::asprintf("#%02x%02x%02x", clamp_channel(r), clamp_channel(g), clamp_channel(b));
}

QString rgb_to_hexa(int r, int g, int b, int alpha) {
    return rgb_to_hexa(r, g, b) + QString::asprintf("%02x", clamp_channel(alpha));
}

bool is_hex_color(QStringView text, int digits) {
    if (text.size() != digits + 1 || text[0] != u'#')
        return false;
    return std::all_of(text.begin() + 1, text.end(), [](QChar c) { return hex_digit(c) >= 0; });
}

std::vector<int> hexa_to_rgb(QStringView text) {
    if (!is_hex_color(text, 6) && !is_hex_color(text, 8))
        throw std::invalid_argument("not a hex color: " + text.toString().toStdString());
    std::vector<int> channels;
    // The check above guarantees whole pairs of valid digits, so hex_digit cannot give -1 here;
    // "#0a10ff" yields 10, 16, 255.
    for (qsizetype i = 1; i + 1 < text.size(); i += 2)
        channels.push_back(hex_digit(text[i]) * 16 + hex_digit(text[i + 1]));
    return channels;
}

int col2hue(int r, int g, int b) {
    return whole_hue(clamp_channel(r), clamp_channel(g), clamp_channel(b));
}

Rgb rgb_of(const QColor& color) {
    const QRgba64 c = color.rgba64();
    const auto channel = [](int c16) { return round2(c16 * 255.0 / 65535.0); };
    return {channel(c.red()), channel(c.green()), channel(c.blue())};
}

}  // namespace picker
