/*
 * Turns the readers' verdicts into lines of text and prints them at start-up. Each member's stored
 * value goes through its reader in readings.h, and where the resulting Reading says the value was
 * not taken as stored, a Refusals object adds a line with the value found and the replacement in
 * words. The settings and the parameter file each get their own Refusals, so a line carries the
 * right file name. The checks change nothing; take_start_values prints the lines first and only
 * then applies the override.
 */
#include "settings/refused_values.h"

#include <functional>

#include "common/defaults.h"
#include "common/diag.h"
#include "settings/config_file.h"
#include "settings/json_values.h"
#include "settings/param_file.h"
#include "settings/readings.h"

namespace settings {

namespace {

// A value as it stands in its file, cut to a length a line can hold.
QString value_as_found(const ordered_json& value) {
    // Counted in QString's UTF-16 units: 80 stand whole, while 81 become the first 80 and three
    // dots, 83 in all.
    constexpr int kLongest = 80;
    const QString text = json_display(value);
    return text.size() > kLongest ? text.left(kLongest) + QStringLiteral("...") : text;
}

// Collects the lines of one file.
class Refusals {
  public:
    explicit Refusals(const char* file) : file_(QLatin1String(file)) {}

    // Callers name T themselves, as in check<int>: the compiler cannot deduce it through
    // std::function from a lambda or a plain function. instead runs only for a refused value and
    // gets the replacement, not the stored value.
    template <typename T>
    void check(const char* member, const ordered_json& stored, const Reading<T>& reading,
               const std::function<QString(const T&)>& instead) {
        if (!reading.as_stored)
            add(QLatin1String(member), stored, instead(reading.value));
    }
    void add(const QString& member, const ordered_json& stored, const QString& instead) {
        // One arg call with all four texts fills the places in a single pass, so a "%1" inside a
        // stored value is printed as it is. Chained calls would replace it.
        lines_.append(QStringLiteral("%1: %2: %3 cannot be used; %4 instead")
                          .arg(file_, member, value_as_found(stored), instead));
    }
    QStringList lines() const { return lines_; }

  private:
    QString file_;
    QStringList lines_;
};

// QString::number is overloaded and cannot be passed by its bare name as the instead function;
// this wrapper can.
QString number(const int& n) {
    return QString::number(n);
}
QString text(const QString& t) {
    return t;
}
// Built from the numbers the program will use, not from the hex member, which may keep the user's
// own spelling.
QString hex_of(const StartColor& color) {
    return picker::rgb_to_hexa(color.rgb.r, color.rgb.g, color.rgb.b).toUpper();
}

// Entries are judged one by one, so a bad one costs only itself. The index counts from 0 in the
// stored array: in ["red", 5] the line names palette[1].
void check_palette(Refusals& refusals, const ordered_json& palette) {
    if (!palette.is_array()) {
        refusals.add(QStringLiteral("palette"), palette, QStringLiteral("the default palette"));
        return;
    }
    for (std::size_t i = 0; i < palette.size(); ++i) {
        if (!palette[i].is_string())
            refusals.add(QStringLiteral("palette[%1]").arg(i), palette[i],
                         QStringLiteral("nothing"));
    }
}

// A number the override takes where taken(n) holds, and reads as as_read; none_value, the
// member's default, means "none".
void check_handed_number(Refusals& refusals, const char* member, const ordered_json& stored,
                         int none_value, bool (*taken)(double), const Reading<int>& as_read,
                         const QString& not_used) {
    // Three outcomes for Lednum, where none_value is -1: 7 is taken and goes to the reader's
    // check; the integer -1 means "none" and gives no line; -5 is neither, so the line says the
    // stored setting is used.
    const std::optional<double> n = json_number(stored);
    if (n && taken(*n)) {
        refusals.check<int>(member, stored, as_read, number);
        return;
    }
    // The type counts as well as the value: a float -1.0 equals none_value but is still reported.
    if (n && *n == none_value && stored.is_number_integer())
        return;
    refusals.add(QLatin1String(member), stored, not_used);
}

}  // namespace

QStringList refused_settings(const ConfigFile& config) {
    Refusals r(CONFIG_FILENAME);
    r.check<std::optional<int>>("serportnumber", config.serportnumber,
                                read_port_index(config.serportnumber),
                                [](const std::optional<int>&) {
                                    // The text is fixed because a refused index leaves no number
                                    // to show.
                                    return QStringLiteral("the port name");
                                });
    r.check<QString>("serportname", config.serportname, read_port_name(config.serportname), text);
    r.check<int>("maxLEDcount", config.maxLEDcount, read_strip_leds(config.maxLEDcount),
                 [](const int& leds) { return QStringLiteral("the pace of %1 LEDs").arg(leds); });
    r.check<int>("lastLedCount", config.lastLedCount, read_led_count(config.lastLedCount), number);
    r.check<int>("lastLed", config.lastLed, read_led_address(config.lastLed), number);
    r.check<int>("pos_x", config.pos_x, read_coordinate(config.pos_x, common::DEFAULT_POS_X),
                 number);
    r.check<int>("pos_y", config.pos_y, read_coordinate(config.pos_y, common::DEFAULT_POS_Y),
                 number);
    r.check<ColorView>("colorview", config.colorview, read_color_view(config.colorview),
                       [](const ColorView&) { return QStringLiteral("the color wheel"); });
    r.check<StartPage>("startpage", config.startpage, read_start_page(config.startpage),
                       [](const StartPage&) { return QStringLiteral("the configuration page"); });
    const std::array<int, 3>& def = common::DEFAULT_CORRECTION;
    // Pointers to the members, so the loop names and reads each channel without copying its JSON
    // value; the order must match that of DEFAULT_CORRECTION, which is indexed alongside.
    const std::pair<const char*, const ordered_json*> corrections[] = {
        {"led_correction_r", &config.led_correction_r},
        {"led_correction_g", &config.led_correction_g},
        {"led_correction_b", &config.led_correction_b},
    };
    for (std::size_t c = 0; c < 3; ++c) {
        const auto& [member, stored] = corrections[c];
        r.check<QString>(member, *stored, read_correction_text(*stored, def[c]),
                         [](const QString& shown) {
                             // The field's text is turned into the percentage it stands for, so a
                             // refused text that is no whole number is reported as 100%, not
                             // repeated.
                             return QString::number(correction_percent(shown)) + u'%';
                         });
    }
    r.check<bool>("use_led_correction", config.use_led_correction,
                  read_correction_on(config.use_led_correction),
                  [](const bool&) { return QStringLiteral("off"); });
    r.check<StartColor>("old_color", config.old_color, read_start_color(config.old_color), hex_of);
    check_palette(r, config.palette);
    return r.lines();
}

QStringList refused_params(const ParamFile& params) {
    Refusals r(PARAM_FILENAME);
    if (params.color.is_string()) {
        // The empty text means no color was handed over and is skipped. get_ref throws on another
        // type, so is_string has to come first.
        if (!params.color.get_ref<const std::string&>().empty())
            r.check<StartColor>("color", params.color, read_start_color(params.color), hex_of);
    } else {
        r.add(QStringLiteral("color"), params.color, QStringLiteral("the stored color"));
    }
    check_handed_number(
        r, "Lednum", params.Lednum, -1, [](double n) { return n >= 0; },
        read_led_address(params.Lednum), QStringLiteral("the stored LED address"));
    check_handed_number(
        r, "LedCount", params.LedCount, 0, [](double n) { return n > 0; },
        read_led_count(params.LedCount), QStringLiteral("the stored LED count"));
    // Any text passes here, the empty one included; only another type is reported.
    if (!params.comport.is_string())
        r.add(QStringLiteral("comport"), params.comport, QStringLiteral("the stored port"));
    return r.lines();
}

void take_start_values(ConfigFile& config, const ParamFile& params) {
    // Must run before apply_override: afterwards, a value handed over by the parameter file could
    // be reported under the settings file's name.
    for (const QString& line : refused_settings(config))
        common::error_line(line);
    if (params.fileexists) {
        for (const QString& line : refused_params(params))
            common::error_line(line);
    }
    params.apply_override(config);
}

}  // namespace settings
