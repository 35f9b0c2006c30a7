#pragma once
// Inner arithmetic of hsv_to_rgb, shared with the gradient renderers so that every pixel of an
// area has exactly the color that get() reports for that point. Not part of the kit's API.

#include <algorithm>
#include <array>
#include <cmath>

namespace picker::detail {

// Nearest whole number, halves away from zero; x must lie within the range of int. The
// fraction is taken by subtracting the truncated part, which is exact, so 0.49999999999999994
// stays 0 (x + 0.5 would give 1). The conversion to int truncates in one instruction, where
// std::trunc is a library call on baseline x86-64; the pixel loops feel the difference.
inline int round_half_away(double x) {
    const int whole = static_cast<int>(x);
    const double frac = x - whole;
    if (frac >= 0.5)
        return whole + 1;
    if (frac <= -0.5)
        return whole - 1;
    return whole;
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

// round_half_away for x >= 0, without branches: in the pixel loops the rounding direction is
// unpredictable and mispredicted branches cost more than the arithmetic.
inline int round_non_negative(double x) {
    const int whole = static_cast<int>(x);
    return whole + static_cast<int>(x - whole >= 0.5);
}

// Level and factor are never negative, so the channel is too.
inline int channel(double level, double factor) {
    return round_non_negative(level * factor);
}

// Positions run over whole pixels 0 .. size - 1. A device pixel stands for the logical position
// of its top-left corner, so that at any whole pixel ratio the pixel under a whole-number mouse
// position has exactly the color that a press there picks.
inline double logical_of_device(int i, double dpr) {
    return i / dpr;
}

// An opaque pixel of the renderers' images.
inline unsigned opaque(int r, int g, int b) {
    return 0xff000000u | (unsigned(r) << 16) | (unsigned(g) << 8) | unsigned(b);
}

}  // namespace picker::detail
