#pragma once
// Facts that several parts of the program share, each in one place: the LEDs a command can
// name, the settings' defaults, the names of the typing fields and the width of the board's
// message on the page.

#include <array>

namespace common {

// The port name that stands for no port: the link never opens it, and it is the first entry
// of the configuration page's port list.
inline constexpr char NO_DEVICE[] = "NO DEVICE";

// The LEDs an LED command can name: addresses 0 to 255, and from there 1 to 256 of them.
inline constexpr int LED_ADDRESS_MIN = 0;
inline constexpr int LED_ADDRESS_MAX = 255;
inline constexpr int LED_COUNT_MIN = 1;
inline constexpr int LED_COUNT_MAX = 256;

// The settings' defaults, as a new settings file holds them and as each reader falls back to
// them where a stored value cannot be used.
// The LEDs on the strip ("Maximale LED Anzahl").
inline constexpr int DEFAULT_STRIP_LEDS = 255;
// The LED address and count the page starts with.
inline constexpr int DEFAULT_LED_ADDRESS = 0;
inline constexpr int DEFAULT_LED_COUNT = 1;
// The color the page starts with, red, green and blue: white.
inline constexpr std::array<int, 3> DEFAULT_COLOR{255, 255, 255};
// The color view (0 the hue bar and square, 1 the color wheel) and the start page (1 the color
// check page, 0 the configuration page), as the settings store them.
inline constexpr int DEFAULT_COLOR_VIEW = 1;
inline constexpr int DEFAULT_START_PAGE = 0;
// The index of the port in the configuration page's list.
inline constexpr int DEFAULT_PORT_INDEX = 0;

// The color-cast correction of a common WS2812 strip, percent of red, green and blue: the
// settings' default and the first preset.
inline constexpr std::array<int, 3> DEFAULT_CORRECTION{100, 69, 94};

// Where the window opens when no usable position is stored (its contents' top left corner).
inline constexpr int DEFAULT_POS_X = 100;
inline constexpr int DEFAULT_POS_Y = 100;

// The widget names of the fields a user types in: every spin box, and the hex field. A press on
// the color area or bar leaves the focus where it is while it is in a widget (or the child of
// one) whose name holds one of them.
inline constexpr char SPINBOX_NAME[] = "spinbox";
inline constexpr char ENTRY_NAME[] = "entry";

// How many characters of the board's connect message the page shows.
inline constexpr int MESSAGE_WIDTH = 40;

}  // namespace common
