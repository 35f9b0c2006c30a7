#pragma once
// The color-cast correction: each channel scaled by a percentage of its own, so that LEDs whose
// channels differ in strength show the color chosen. The color areas show their gradient
// through it, and the color page sends its colors through it.

#include <algorithm>
#include <array>

#include "picker/color.h"

namespace picker {

// A channel scaled by a percentage: the factor percent / 100 first, the product in double
// precision, truncated toward zero and capped at 255. A negative percentage counts as 0.
inline int correct_channel(int channel, int percent) {
    const double factor = std::max(percent, 0) / 100.0;
    const double scaled = channel * factor;
    return scaled >= 255.0 ? 255 : static_cast<int>(scaled);
}

// Percent per channel: red, green, blue. 100 for each changes nothing.
struct Correction {
    std::array<int, 3> percent{100, 100, 100};

    bool is_none() const { return percent == std::array<int, 3>{100, 100, 100}; }
    Rgb apply(Rgb rgb) const {
        return {correct_channel(rgb.r, percent[0]), correct_channel(rgb.g, percent[1]),
                correct_channel(rgb.b, percent[2])};
    }
};

// Where a color area puts its selection (whole-number HSV, before the correction, as the areas
// hold it) to show target, a color as the LEDs get it: the selection whose corrected color
// comes nearest, channel by channel. A channel beyond the correction's reach (green above
// 175 at 69 %) goes to its full value, the nearest the area shows. Among equals the one nearest
// to `near`, the selection before, so that a grey keeps the hue the area had.
Hsv selection_showing(Rgb target, const Correction& correction, Hsv near);

}  // namespace picker
