#pragma once
// Inner arithmetic of hsv_to_rgb, shared with the gradient renderers so that every pixel of an
// area has exactly the color that get() reports for that point. Not part of the kit's API.

#include <algorithm>
#include <array>
#include <cmath>

namespace picker::detail {

// Nearest whole number, halves away from zero. The fraction is taken by subtracting the
// truncated part, which is exact, so 0.49999999999999994 stays 0 (x + 0.5 would give 1).
inline int round_half_away(double x) {
    const double whole = std::trunc(x);
    const double frac = x - whole;
    if (frac >= 0.5)
        return static_cast<int>(whole) + 1;
    if (frac <= -0.5)
        return static_cast<int>(whole) - 1;
    return static_cast<int>(whole);
}

// How much of the saturation each channel loses at a hue: 0 for the strongest channel, 1 for
// the weakest, f or 1 - f for the one in between. A channel is then V * (1 - S * k).
struct HueWeights {
    std::array<double, 3> k;  // red, green, blue
};

inline HueWeights hue_weights(int h) {
    h = std::clamp(h, 0, 360);
    if (h == 360)
        h = 0;
    const int sector = h / 60;
    const double f = h / 60.0 - sector;
    switch (sector) {
        case 0:
            return {{0.0, 1.0 - f, 1.0}};
        case 1:
            return {{f, 0.0, 1.0}};
        case 2:
            return {{1.0, 0.0, 1.0 - f}};
        case 3:
            return {{1.0, f, 0.0}};
        case 4:
            return {{1.0 - f, 1.0, 0.0}};
        default:
            return {{0.0, 1.0, f}};
    }
}

// Value 0..100 as a channel level 0.0..255.0.
inline double value_level(int v) {
    return std::clamp(v, 0, 100) * 255.0 / 100.0;
}

// The factor 1 - S * k for saturation 0..100.
inline double saturation_factor(int s, double k) {
    return 1.0 - std::clamp(s, 0, 100) / 100.0 * k;
}

inline int channel(double level, double factor) {
    return round_half_away(level * factor);
}

// A channel scaled by a percentage: factor first, product in double precision, truncated,
// capped at 255. Negative percentages count as 0.
inline int corrected_channel(int value, int percent) {
    const double factor = std::max(percent, 0) / 100.0;
    const double scaled = value * factor;
    return scaled >= 255.0 ? 255 : static_cast<int>(scaled);
}

// Per-channel lookup tables for one correction, so the pixel loops need no arithmetic.
struct CorrectionTables {
    std::array<std::array<unsigned char, 256>, 3> table;
    void fill(const std::array<int, 3>& percent) {
        for (int c = 0; c < 3; ++c)
            for (int value = 0; value < 256; ++value)
                table[c][value] = static_cast<unsigned char>(corrected_channel(value, percent[c]));
    }
};

}  // namespace picker::detail
