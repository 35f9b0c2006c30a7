#pragma once
// The settings in memory and the settings file: beside the program's executable, or in the
// user's configuration folder where the program's folder cannot be written.

#include <QString>
#include <QStringList>
#include <array>

#include "settings/json_layout.h"

namespace settings {

inline constexpr char CONFIG_FILENAME[] = "CorviluxTest_config.json";

// The default palette of light sources: name, blank, line feed, blank, kelvin and "K".
const QStringList& default_palette();

// Where the settings are read at start and where every save writes them.
struct ConfigLocation {
    QString read_path;   // may name a file that does not exist: the defaults then stand
    QString write_path;  // the file that save() replaces
};

// The folder beside the program stays the place while it holds a writable settings file or
// can take a new one. Otherwise the settings live in user_dir: read from there when it holds
// the file (the copy the program writes wins), else from beside the program, and saved to
// user_dir. An empty user_dir (no home folder) leaves the settings beside the program.
ConfigLocation config_location(const QString& program_dir, const QString& user_dir);

// The directory of the program's own executable, symbolic links resolved.
QString program_dir();
// The user's configuration folder for this program (QStandardPaths::AppConfigLocation: on
// Linux ~/.config/ORGANISATION/APPLICATION); empty when there is none. Needs the application
// and organisation names set.
QString user_config_dir();

class ConfigFile {
  public:
    // Sets the defaults and loads the settings from config_location(program_dir(),
    // user_config_dir()). Never fails.
    ConfigFile();
    // The same for one file that is read and written (tests and tools).
    explicit ConfigFile(const QString& path);
    // The same for a file read at one place and saved at another.
    explicit ConfigFile(const ConfigLocation& location);

    // Writes all fifteen fields in file order to filepath, creating its folder when it is
    // missing. Throws SettingsError when the file cannot be written; the fields stay as they
    // are.
    void save() const;

    // The fields as one JSON object, in file order.
    ordered_json to_json() const;

    // The full path of the file that save() writes, computed at construction.
    QString filepath;

    // Each field holds the JSON value of its member, whatever its type; readers.h reads each
    // as the program uses it.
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
    void load(const QString& path);
};

}  // namespace settings
