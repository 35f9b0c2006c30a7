#pragma once
// One reader for each setting: what the member means to the program, with its default. A
// member holds whatever value its file held (so that a save writes back the forms the user
// wrote); a reader takes the forms it can use and gives the default for the rest. No other
// code reads a member's value.

#include <QPoint>
#include <QString>
#include <QStringList>
#include <array>
#include <optional>

#include "picker/color.h"

namespace settings {

class ConfigFile;

// serportname: the port to open; common::NO_DEVICE when it is no text.
QString port_name(const ConfigFile& config);

// maxLEDcount: the LEDs on the user's strip, which the board drives after every command: a
// whole number from 1 to 256 (a number or a text holding one); anything else counts as the
// longest strip, 256, which paces safely whatever the strip.
int strip_leds(const ConfigFile& config);
// maxLEDcount as its field shows it: a text as it stands, a number in decimal, anything else
// the default.
QString max_led_count_text(const ConfigFile& config);

// lastLed: the LED address, 0 to 255 (0 when it is no number).
int led_address(const ConfigFile& config);
// lastLedCount: the LED count, 1 to 256 (1 when it is no number).
int led_count(const ConfigFile& config);

// pos_x and pos_y: where the window's contents stood, each common::DEFAULT_POS_X or _Y when it
// is no number.
QPoint stored_position(const ConfigFile& config);

// colorview: the number 0 only is the hue bar and square; anything else the color wheel.
enum class ColorView { HueSquare = 0, Wheel = 1 };
ColorView color_view(const ConfigFile& config);

// startpage: the number 1 only is the color check page; anything else the configuration page.
enum class StartPage { Configuration = 0, ColorCheck = 1 };
StartPage start_page(const ConfigFile& config);

// use_led_correction: false or true, or a number (0 is off); off for anything else.
bool correction_on(const ConfigFile& config);
// led_correction_r, _g and _b as their fields show them: a text as it stands, a number as its
// whole decimal, anything else common::DEFAULT_CORRECTION's percentage.
std::array<QString, 3> correction_texts(const ConfigFile& config);
// The percentage a correction field's text stands for: a whole number from 0 up; 100 (no
// correction of that channel) for anything else.
int correction_percent(const QString& text);

// old_color: the color the color check page starts with, and the hex text its swatches and
// hex field start from. Reads "#" and eight hex digits (the last two ignored), "#" and six
// (either case, kept as stored), a color name or notation the toolkit knows, or an array of
// three numbers (each brought into 0..255). Anything else, an empty or half-typed text among
// them, starts with white.
struct StartColor {
    picker::Rgb rgb;
    QString hex;
};
StartColor start_color(const ConfigFile& config);

// palette: the entries that are texts, in order; the default palette when it is no array.
QStringList palette_entries(const ConfigFile& config);

}  // namespace settings
