#pragma once
// The settings in memory and the settings file beside the program's executable.

#include <QString>
#include <QStringList>
#include <array>

#include "settings/json_layout.h"

namespace settings {

inline constexpr char CONFIG_FILENAME[] = "CorviluxTest_config.json";

// The default palette of light sources: name, blank, line feed, blank, kelvin and "K".
const QStringList& default_palette();

class ConfigFile {
  public:
    // Sets the defaults and loads CONFIG_FILENAME beside the executable. Never fails.
    ConfigFile();
    // The same for a file at another path (tests and tools).
    explicit ConfigFile(const QString& path);

    // Writes all fifteen fields in file order. Throws SettingsError when the file cannot be
    // written; the fields stay as they are.
    void save() const;

    // The fields as one JSON object, in file order.
    ordered_json to_json() const;

    // The full path of the file, computed at construction.
    QString filepath;

    // Each field holds the JSON value of its member, whatever its type (see json_values.h for
    // the readers that fall back to a default).
    ordered_json serportnumber;
    ordered_json serportname;
    ordered_json maxLEDcount;
    ordered_json lastLedCount;
    ordered_json lastLed;
    ordered_json pos_x;
    ordered_json pos_y;
    ordered_json colorview;
    ordered_json startpage;
    ordered_json led_correction_r;
    ordered_json led_correction_g;
    ordered_json led_correction_b;
    ordered_json use_led_correction;
    ordered_json old_color;
    ordered_json palette;

  private:
    void set_defaults();
    void load();
};

// The member names in file order.
const std::array<const char*, 15>& config_member_names();

}  // namespace settings
