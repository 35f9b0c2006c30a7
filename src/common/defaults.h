#pragma once
// Facts that several parts of the program share, each in one place: the settings' defaults
// that other parts fall back to, and the width of the board's message on the page.

#include <array>

namespace common {

// The port name that stands for no port: the link never opens it, and it is the first entry
// of the configuration page's port list.
inline constexpr char NO_DEVICE[] = "NO DEVICE";

// The LEDs on the strip while the settings name no usable maximum LED count.
inline constexpr int DEFAULT_STRIP_LEDS = 255;

// The color-cast correction of a common WS2812 strip, percent of red, green and blue: the
// settings' default and the first preset.
inline constexpr std::array<int, 3> DEFAULT_CORRECTION{100, 69, 94};

// Where the window opens when no usable position is stored (its contents' top left corner).
inline constexpr int DEFAULT_POS_X = 100;
inline constexpr int DEFAULT_POS_Y = 100;

// How many characters of the board's connect message the page shows.
inline constexpr int MESSAGE_WIDTH = 40;

}  // namespace common
