/*
 * Turns the page's last values into stored form. hex_to_store() settles the color text beforehand,
 * since both writers take StoredValues::hex as it stands. store_in_settings() only fills members
 * and saves nothing itself, whereas write_back_params() also saves its file.
 */
#include "colorpage/stored_values.h"

#include "settings/config_file.h"
#include "settings/param_file.h"

namespace colorpage {

QString hex_to_store(const QString& hex_field_text, picker::Rgb sent) {
    if (picker::is_hex_color(hex_field_text))
        return hex_field_text;
    // Half typed: the edit counts as abandoned.
    return picker::rgb_to_hexa(sent.r, sent.g, sent.b);
}

void store_correction_texts(const std::array<QString, 3>& texts, settings::ConfigFile& config) {
    config.led_correction_r = texts[0].toStdString();
    config.led_correction_g = texts[1].toStdString();
    config.led_correction_b = texts[2].toStdString();
}

void store_in_settings(const StoredValues& values, settings::ConfigFile& config) {
    config.lastLed = values.led_address;
    config.lastLedCount = values.led_count;
    // 1 or 0, as the settings store the switch.
    config.use_led_correction = values.correction_on ? 1 : 0;
    store_correction_texts(values.correction_texts, config);
    config.old_color = values.hex.toStdString();
}

void write_back_params(const StoredValues& values, settings::ParamFile& params) {
    if (!params.fileexists)
        return;
    params.color = values.hex.toStdString();
    // color keeps whatever case values.hex has; only the corrected color is raised to upper case.
    params.cor_color =
        picker::rgb_to_hexa(values.sent.r, values.sent.g, values.sent.b).toUpper().toStdString();
    params.Lednum = values.led_address;
    params.LedCount = values.led_count;
    // Last, so that the file gets all four members; if it throws, params already holds the new
    // values.
    params.save();
}

}  // namespace colorpage
