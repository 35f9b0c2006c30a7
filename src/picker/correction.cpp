#include "picker/correction.h"

#include <cstdlib>
#include <tuple>

namespace picker {

namespace {

// The smallest channel value that the correction takes to target or above: 255 where it
// reaches no such value (a target above the percentage of 255). A percentage of 0 darkens the
// channel whatever it is, so the target itself stands for it.
int uncorrected_channel(int target, int percent) {
    if (percent <= 0)
        return target;
    int u = std::clamp(target * 100 / percent, 0, 255);
    while (u > 0 && correct_channel(u - 1, percent) >= target)
        --u;
    while (u < 255 && correct_channel(u, percent) < target)
        ++u;
    return u;
}

int hue_distance(int a, int b) {
    const int d = std::abs(a - b) % 360;
    return std::min(d, 360 - d);
}

}  // namespace

Hsv selection_showing(Rgb target, const Correction& correction, Hsv near) {
    const Rgb uncorrected{uncorrected_channel(target.r, correction.percent[0]),
                          uncorrected_channel(target.g, correction.percent[1]),
                          uncorrected_channel(target.b, correction.percent[2])};
    const Hsv start = rgb_to_hsv(uncorrected.r, uncorrected.g, uncorrected.b);

    // The whole-number selections around the first guess, and around near's hue, which a grey
    // or nearly grey color leaves free: each channel as near as it comes, then the whole
    // difference, then the nearest to near, so that the cross stays where it can.
    using Cost = std::tuple<int, int, int>;
    Hsv best = start;
    Cost best_cost{1 << 20, 0, 0};
    for (const int centre : {start.h, near.h}) {
        for (int dh = -4; dh <= 4; ++dh) {
            const int h = ((centre + dh) % 360 + 360) % 360;
            for (int s = std::max(start.s - 3, 0); s <= std::min(start.s + 3, 100); ++s) {
                for (int v = std::max(start.v - 3, 0); v <= std::min(start.v + 3, 100); ++v) {
                    const Rgb shown = correction.apply(hsv_to_rgb(h, s, v));
                    const int dr = std::abs(shown.r - target.r);
                    const int dg = std::abs(shown.g - target.g);
                    const int db = std::abs(shown.b - target.b);
                    const Cost cost{
                        std::max({dr, dg, db}), dr + dg + db,
                        hue_distance(h, near.h) + std::abs(s - near.s) + std::abs(v - near.v)};
                    if (cost < best_cost) {
                        best_cost = cost;
                        best = {h, s, v};
                    }
                }
            }
        }
    }
    return best;
}

}  // namespace picker
