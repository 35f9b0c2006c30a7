/*
 * Gives the raw JSON values in a ConfigFile their meaning: the json_values helpers extract a
 * usable form, and a default stands in where there is none, except in port_index(), which then
 * gives nothing. LED counts and addresses are brought into range on reading, while the functions
 * that give field texts leave them as stored. The config is taken by const reference, so reading
 * never alters what it holds.
 */
#include "settings/readers.h"

#include <QColor>
#include <algorithm>
#include <cmath>
#include <vector>

#include "common/defaults.h"
#include "settings/config_file.h"
#include "settings/json_values.h"

namespace settings {

namespace {

// A list index: only a whole number counts.
std::optional<int> stored_index(const ordered_json& value) {
    // Asking json_number() first shuts out texts, which json_whole() would parse. 3.0 gives 3,
    // while 1.5 differs from its truncation and gives nothing.
    const std::optional<double> number = json_number(value);
    if (!number || *number != std::trunc(*number))
        return std::nullopt;
    return json_whole(value);
}

// A stored text as it stands, a number as its whole decimal, else def.
QString field_text(const ordered_json& stored, int def) {
    // An empty text is returned as it is, not replaced by def; the number 33.7 becomes "33".
    if (const std::optional<QString> text = json_text(stored))
        return *text;
    return QString::number(json_whole(stored).value_or(def));
}

// White, where old_color holds no color.
StartColor default_start_color() {
    const std::array<int, 3>& white = common::DEFAULT_COLOR;
    const picker::Rgb rgb{white[0], white[1], white[2]};
    return {rgb, picker::rgb_to_hexa(rgb.r, rgb.g, rgb.b)};
}

StartColor start_color_of(const ordered_json& stored) {
    const auto from_rgb = [](picker::Rgb rgb) {
        return StartColor{rgb, picker::rgb_to_hexa(rgb.r, rgb.g, rgb.b)};
    };
    // Reads three entries without a size check, so it is called only after is_hex_color() has
    // accepted the text.
    const auto from_hex = [](const QString& text) {
        const std::vector<int> v = picker::hexa_to_rgb(text);
        return picker::Rgb{v[0], v[1], v[2]};
    };
    if (const auto text = json_text(stored)) {
        // Hex digits of either case, kept as stored.
        if (picker::is_hex_color(*text, 8))
            return {from_hex(*text), text->left(7)};
        if (picker::is_hex_color(*text, 6))
            return {from_hex(*text), *text};
        if (const QColor color(*text); color.isValid())
            return from_rgb(picker::rgb_of(color));
        return default_start_color();
    }
    // json_whole() accepts texts, hence the extra string tests: ["255", 0, 0] gives white, while
    // [300, -5, 12.9] gives 255, 0, 12.
    if (stored.is_array() && stored.size() == 3) {
        const auto r = json_whole(stored[0]);
        const auto g = json_whole(stored[1]);
        const auto b = json_whole(stored[2]);
        if (r && g && b && !stored[0].is_string() && !stored[1].is_string() &&
            !stored[2].is_string())
            return from_rgb(
                {std::clamp(*r, 0, 255), std::clamp(*g, 0, 255), std::clamp(*b, 0, 255)});
    }
    return default_start_color();
}

}  // namespace

// An empty text is returned as it is; only a value of another type gives NO_DEVICE.
QString port_name(const ConfigFile& config) {
    return json_text(config.serportname).value_or(QLatin1String(common::NO_DEVICE));
}

std::optional<int> port_index(const ConfigFile& config) {
    return stored_index(config.serportnumber);
}

int strip_leds(const ConfigFile& config) {
    return std::clamp(json_whole_or(config.maxLEDcount, common::DEFAULT_STRIP_LEDS),
                      common::LED_COUNT_MIN, common::LED_COUNT_MAX);
}

// Not clamped, unlike strip_leds(): a stored text "300" shows as "300" while the strip is driven
// with 256.
QString max_led_count_text(const ConfigFile& config) {
    const ordered_json& stored = config.maxLEDcount;
    if (const std::optional<QString> text = json_text(stored))
        return *text;
    if (stored.is_number_integer())
        return QString::number(stored.get<long long>());
    if (stored.is_number_unsigned())
        return QString::number(stored.get<unsigned long long>());
    if (stored.is_number_float())
        return QString::fromStdString(stored.dump());
    return QString::number(common::DEFAULT_STRIP_LEDS);
}

int led_address(const ConfigFile& config) {
    return std::clamp(json_whole_or(config.lastLed, common::DEFAULT_LED_ADDRESS),
                      common::LED_ADDRESS_MIN, common::LED_ADDRESS_MAX);
}

int led_count(const ConfigFile& config) {
    return std::clamp(json_whole_or(config.lastLedCount, common::DEFAULT_LED_COUNT),
                      common::LED_COUNT_MIN, common::LED_COUNT_MAX);
}

// Each coordinate falls back on its own, and no range is applied here, so a negative or very large
// position passes through.
QPoint stored_position(const ConfigFile& config) {
    return {json_whole_or(config.pos_x, common::DEFAULT_POS_X),
            json_whole_or(config.pos_y, common::DEFAULT_POS_Y)};
}

// Compared as a double, because truncation would turn 0.5 into 0 and choose the hue square.
ColorView color_view(const ConfigFile& config) {
    const double stored = json_number(config.colorview).value_or(common::DEFAULT_COLOR_VIEW);
    return stored == 0.0 ? ColorView::HueSquare : ColorView::Wheel;
}

// A fraction such as 1.9 is not cut to 1, so it selects the configuration page.
StartPage start_page(const ConfigFile& config) {
    const double stored = json_number(config.startpage).value_or(common::DEFAULT_START_PAGE);
    return stored == 1.0 ? StartPage::ColorCheck : StartPage::Configuration;
}

bool correction_on(const ConfigFile& config) {
    return json_flag(config.use_led_correction).value_or(false);
}

std::array<QString, 3> correction_texts(const ConfigFile& config) {
    const std::array<int, 3>& def = common::DEFAULT_CORRECTION;
    return {field_text(config.led_correction_r, def[0]),
            field_text(config.led_correction_g, def[1]),
            field_text(config.led_correction_b, def[2])};
}

StartColor start_color(const ConfigFile& config) {
    return start_color_of(config.old_color);
}

// An empty array gives an empty list, not the default palette. Entries that are skipped leave no
// gap, so an index in the result can differ from the one in config.palette.
QStringList palette_entries(const ConfigFile& config) {
    if (!config.palette.is_array())
        return default_palette();
    QStringList entries;
    for (const ordered_json& entry : config.palette) {
        if (const std::optional<QString> text = json_text(entry))
            entries.append(*text);  // only texts can name a light source
    }
    return entries;
}

}  // namespace settings
