#pragma once
// Color functions. HSV is the hexcone model in whole numbers: hue 0 to 360 degrees,
// saturation and value 0 to 100 percent. RGB channels are 0 to 255.

#include <QString>
#include <QStringView>
#include <compare>
#include <vector>

class QColor;

namespace picker {

struct Rgb {
    int r = 0, g = 0, b = 0;
    friend auto operator<=>(const Rgb&, const Rgb&) = default;
};

struct Hsv {
    int h = 0, s = 0, v = 0;
    friend auto operator<=>(const Hsv&, const Hsv&) = default;
};

// Rounds to the nearest whole number (halves away from zero).
int round2(double x);

Hsv rgb_to_hsv(int r, int g, int b);
Rgb hsv_to_rgb(int h, int s, int v);

// "#" and six lower-case hex digits; with alpha, eight.
QString rgb_to_hexa(int r, int g, int b);
QString rgb_to_hexa(int r, int g, int b, int alpha);

// Whether text is "#" and exactly `digits` hex digits of either case, nothing before or after.
bool is_hex_color(QStringView text, int digits = 6);

// Reads "#" and six hex digits of either case into {r, g, b}, or eight into {r, g, b, alpha}.
// Throws std::invalid_argument for any other text.
std::vector<int> hexa_to_rgb(QStringView text);

// The hue of a color, 0 to 360.
int col2hue(int r, int g, int b);

// A color of the toolkit in 0 to 255 per channel: each of its 16-bit intensities c (0 to
// 65535) becomes round2(c * 255 / 65535), so a color given as 8-bit channels keeps them.
Rgb rgb_of(const QColor& color);

}  // namespace picker
