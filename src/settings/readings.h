#pragma once
// How each setting is read from the value its member holds: the value the program uses, and
// whether that is the value as stored. The readers (readers.h) give the value; the start-up
// report (refused_values.h) names the members whose stored value could not be used as it
// stands. Internal to the settings library.

#include <QString>
#include <QStringList>
#include <array>
#include <optional>

#include "picker/color.h"
#include "settings/json_layout.h"
#include "settings/readers.h"

namespace settings {

template <typename T>
struct Reading {
    T value;
    bool as_stored = true;  // false: the stored value was replaced, clamped or cut
};

// A whole number exactly as stored: an integer within int's range, a float without fraction
// within it, or a text holding a decimal whole number within it.
std::optional<int> exact_whole(const ordered_json& stored);

// serportnumber: the port's index in the configuration page's list, as stored (the page shows
// the port by its name); nothing unless it is a whole number.
Reading<std::optional<int>> read_port_index(const ordered_json& stored);
Reading<QString> read_port_name(const ordered_json& stored);
Reading<int> read_strip_leds(const ordered_json& stored);
Reading<int> read_led_address(const ordered_json& stored);
Reading<int> read_led_count(const ordered_json& stored);
Reading<int> read_coordinate(const ordered_json& stored, int def);
Reading<ColorView> read_color_view(const ordered_json& stored);
Reading<StartPage> read_start_page(const ordered_json& stored);
Reading<QString> read_correction_text(const ordered_json& stored, int def);
Reading<bool> read_correction_on(const ordered_json& stored);
Reading<StartColor> read_start_color(const ordered_json& stored);

}  // namespace settings
