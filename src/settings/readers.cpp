/*
 * Interprets the raw JSON values kept in ConfigFile as the program uses them. The read_ functions
 * take one stored value and return a Reading: a usable value, plus a flag that is false where the
 * value had to be replaced, clamped or truncated. The functions that take a ConfigFile pick the
 * field and mostly pass on just the value of such a Reading. Nothing here changes the
 * configuration, so an odd stored value stays in its field.
 */
#include "settings/readers.h"

#include <QColor>
#include <algorithm>
#include <cmath>
#include <limits>
#include <vector>

#include "common/defaults.h"
#include "common/number_text.h"
#include "settings/config_file.h"
#include "settings/json_values.h"
#include "settings/readings.h"

namespace settings {

namespace {

// A stored text as it stands, a number as its whole decimal, else def.
QString field_text(const ordered_json& stored, int def) {
    if (const std::optional<QString> text = json_text(stored))
        return *text;
    return QString::number(json_whole(stored).value_or(def));
}

// The long double parameter takes int64, uint64 and double alike, so a caller can test before
// narrowing to int. NaN fails both comparisons and counts as outside.
bool in_int_range(long double x) {
    return x >= std::numeric_limits<int>::min() && x <= std::numeric_limits<int>::max();
}

// A whole number read with json_whole, clamped to [low, high]; def when it is no number.
Reading<int> clamped_whole(const ordered_json& stored, int def, int low, int high) {
    const std::optional<int> whole = json_whole(stored);
    if (!whole)
        return {def, false};
    const int value = std::clamp(*whole, low, high);
    // exact_whole() sees the stored value before clamping and truncation, so the flag tells
    // whether either changed it. With limits 0 and 255, a stored 300 gives 255 and false, 2.5
    // gives 2 and false, 12 gives 12 and true.
    return {value, exact_whole(stored) == value};
}

// The text is derived from the channels, so the two parts of the result agree.
StartColor from_rgb(picker::Rgb rgb) {
    return {rgb, picker::rgb_to_hexa(rgb.r, rgb.g, rgb.b)};
}

// White, where old_color holds no color.
StartColor default_start_color() {
    const std::array<int, 3>& white = common::DEFAULT_COLOR;
    return from_rgb({white[0], white[1], white[2]});
}

Reading<StartColor> start_color_of_text(const QString& text) {
    // Indexes three channels without a size check, so it may run only on text that is_hex_color()
    // has accepted.
    const auto from_hex = [](const QString& hex) {
        const std::vector<int> v = picker::hexa_to_rgb(hex);
        return picker::Rgb{v[0], v[1], v[2]};
    };
    // Hex digits of either case, kept as stored.
    if (picker::is_hex_color(text, 8))
        return {{from_hex(text), text.left(7)}};
    // Both hex lengths are tried before QColor, which would read eight digits with alpha first and
    // whose result would lose the stored spelling.
    if (picker::is_hex_color(text, 6))
        return {{from_hex(text), text}};
    // Color names such as "red" and short forms such as "#f00" end here; their text is rebuilt
    // from the channels.
    if (const QColor color(text); color.isValid())
        return {from_rgb(picker::rgb_of(color))};
    return {default_start_color(), false};
}

// The caller must pass an array of exactly three elements, since the elements are indexed
// unchecked. One unusable channel discards the whole color, while a number out of range is only
// clamped: [300, 0, 0] gives 255, 0, 0 with a false flag.
Reading<StartColor> start_color_of_array(const ordered_json& stored) {
    std::array<int, 3> channels{};
    bool exact = true;
    for (std::size_t i = 0; i < 3; ++i) {
        // Numbers only: a text of digits is no channel.
        if (stored[i].is_string())
            return {default_start_color(), false};
        // The default -1 lies below the clamping range, so a negative result can only mean that
        // the element is no number. A stored -5 comes back as 0.
        const Reading<int> channel = clamped_whole(stored[i], -1, 0, 255);
        if (channel.value < 0)
            return {default_start_color(), false};
        channels[i] = channel.value;
        exact = exact && channel.as_stored;
    }
    return {from_rgb({channels[0], channels[1], channels[2]}), exact};
}

}  // namespace

// The strict counterpart of json_whole(): it gives a number only where nothing has to be cut off
// or clamped. 3.0 gives 3, while 3.5 and 3000000000 give nothing.
std::optional<int> exact_whole(const ordered_json& stored) {
    // Unsigned values come first because is_number_integer() accepts them too, and reading them as
    // int64 could wrap.
    if (stored.is_number_unsigned()) {
        const std::uint64_t n = stored.get<std::uint64_t>();
        return n <= std::uint64_t(std::numeric_limits<int>::max()) ? std::optional<int>(int(n))
                                                                   : std::nullopt;
    }
    if (stored.is_number_integer()) {
        const std::int64_t n = stored.get<std::int64_t>();
        return in_int_range(n) ? std::optional<int>(int(n)) : std::nullopt;
    }
    if (stored.is_number_float()) {
        const double d = stored.get<double>();
        return std::isfinite(d) && d == std::trunc(d) && in_int_range(d)
                   ? std::optional<int>(int(d))
                   : std::nullopt;
    }
    if (const std::optional<QString> text = json_text(stored)) {
        bool ok = false;
        // The text is parsed in 64 bits so that "3000000000" is still seen at its real size and
        // refused by the range test. parse_whole() must accept the text as well, which keeps this
        // function from taking forms that json_whole() refuses.
        const qlonglong n = text->trimmed().toLongLong(&ok);
        if (ok && common::parse_whole(*text) && in_int_range(n))
            return int(n);
    }
    return std::nullopt;
}

Reading<std::optional<int>> read_port_index(const ordered_json& stored) {
    // A list index: only a whole number counts, a text such as "3" does not.
    if (!json_number(stored))
        return {std::nullopt, false};
    // Only wholeness and the int range are checked: 2.0 gives 2, and -1 is passed on as -1.
    const std::optional<int> index = exact_whole(stored);
    return {index, index.has_value()};
}

Reading<QString> read_port_name(const ordered_json& stored) {
    if (const std::optional<QString> text = json_text(stored))
        return {*text};
    return {QLatin1String(common::NO_DEVICE), false};
}

Reading<int> read_strip_leds(const ordered_json& stored) {
    // Fewer LEDs than the strip has would send commands while the board still drives it: what
    // is not a whole number of LEDs a command can name paces as for the longest strip.
    const std::optional<int> leds = exact_whole(stored);
    // A count out of range is not moved to the nearest limit as in read_led_count(): one below
    // LED_COUNT_MIN gives LED_COUNT_MAX.
    if (leds && *leds >= common::LED_COUNT_MIN && *leds <= common::LED_COUNT_MAX)
        return {*leds};
    return {common::LED_COUNT_MAX, false};
}

Reading<int> read_led_address(const ordered_json& stored) {
    return clamped_whole(stored, common::DEFAULT_LED_ADDRESS, common::LED_ADDRESS_MIN,
                         common::LED_ADDRESS_MAX);
}

Reading<int> read_led_count(const ordered_json& stored) {
    return clamped_whole(stored, common::DEFAULT_LED_COUNT, common::LED_COUNT_MIN,
                         common::LED_COUNT_MAX);
}

Reading<int> read_coordinate(const ordered_json& stored, int def) {
    const std::optional<int> whole = json_whole(stored);
    // has_value() is needed because two empty optionals compare equal, which would mark a default
    // as stored. 10.7 gives 10 and false.
    return {whole.value_or(def), whole.has_value() && exact_whole(stored) == whole};
}

Reading<ColorView> read_color_view(const ordered_json& stored) {
    const std::optional<double> number = json_number(stored);
    if (!number)
        return {ColorView::Wheel, false};
    // Compared as a double, without truncation: 0.5 selects the wheel, whereas json_whole() would
    // make it 0.
    return {*number == 0.0 ? ColorView::HueSquare : ColorView::Wheel};
}

Reading<StartPage> read_start_page(const ordered_json& stored) {
    const std::optional<double> number = json_number(stored);
    if (!number)
        return {StartPage::Configuration, false};
    // Only exactly 1 opens the color check; 1.5 leads to the configuration page.
    return {*number == 1.0 ? StartPage::ColorCheck : StartPage::Configuration};
}

Reading<QString> read_correction_text(const ordered_json& stored, int def) {
    const QString text = field_text(stored, def);
    const std::optional<int> percent = common::parse_whole(text);
    // field_text() has already truncated a float, so the stored value is tested too: 12.5 yields
    // the text "12" but counts as unusable, while 80.0 yields a usable "80". An unusable stored
    // text is still returned unchanged.
    const bool usable = (stored.is_string() || exact_whole(stored)) && percent && *percent >= 0;
    return {text, usable};
}

Reading<bool> read_correction_on(const ordered_json& stored) {
    if (const std::optional<bool> on = json_flag(stored))
        return {*on};
    return {false, false};
}

Reading<StartColor> read_start_color(const ordered_json& stored) {
    if (const std::optional<QString> text = json_text(stored))
        return start_color_of_text(*text);
    // The size test guards the unchecked indexing in start_color_of_array().
    if (stored.is_array() && stored.size() == 3)
        return start_color_of_array(stored);
    return {default_start_color(), false};
}

QString port_name(const ConfigFile& config) {
    return read_port_name(config.serportname).value;
}

int strip_leds(const ConfigFile& config) {
    return read_strip_leds(config.maxLEDcount).value;
}

// Shows what is stored, not the count that strip_leds() works with: a stored 2.5 appears as "2.5"
// although strip_leds() then uses LED_COUNT_MAX. A value that is neither text nor number appears
// as DEFAULT_STRIP_LEDS.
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
    return read_led_address(config.lastLed).value;
}

int led_count(const ConfigFile& config) {
    return read_led_count(config.lastLedCount).value;
}

QPoint stored_position(const ConfigFile& config) {
    return {read_coordinate(config.pos_x, common::DEFAULT_POS_X).value,
            read_coordinate(config.pos_y, common::DEFAULT_POS_Y).value};
}

ColorView color_view(const ConfigFile& config) {
    return read_color_view(config.colorview).value;
}

StartPage start_page(const ConfigFile& config) {
    return read_start_page(config.startpage).value;
}

bool correction_on(const ConfigFile& config) {
    return read_correction_on(config.use_led_correction).value;
}

std::array<QString, 3> correction_texts(const ConfigFile& config) {
    const std::array<int, 3>& def = common::DEFAULT_CORRECTION;
    return {read_correction_text(config.led_correction_r, def[0]).value,
            read_correction_text(config.led_correction_g, def[1]).value,
            read_correction_text(config.led_correction_b, def[2]).value};
}

// Text that is no whole number, or a negative one, means 100 percent. No upper limit is applied
// here.
int correction_percent(const QString& text) {
    const std::optional<int> p = common::parse_whole(text);
    if (!p || *p < 0)
        return 100;
    return *p;
}

StartColor start_color(const ConfigFile& config) {
    return read_start_color(config.old_color).value;
}

QStringList palette_entries(const ConfigFile& config) {
    // Only a palette that is no array brings back the default. An empty array stays an empty
    // palette, and skipped elements leave no gap, so later entries move up.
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
