#pragma once
// The parameter file through which the library's configuration program hands the tool a
// color, an LED address, an LED count and a port, and reads the chosen values back.

#include <QString>

#include "settings/json_layout.h"

namespace settings {

class ConfigFile;

inline constexpr char PARAM_FILENAME[] = "CorviluxTest_param.json";
inline constexpr char DISCONNECT_FILENAME[] = "CorviluxTest_disconnect.txt";

class ParamFile {
  public:
    // Loads PARAM_FILENAME beside the executable. Never fails.
    ParamFile();
    // The same for a file at another path.
    explicit ParamFile(const QString& path);

    // Writes the five members in the layout of the settings file, replacing the file
    // atomically. Throws SettingsError when it cannot be written.
    void save() const;

    ordered_json to_json() const;

    // When the file was read, lets its values override the start values of config:
    // a non-empty color text, an address of 0 or more, a count above 0, a non-empty port.
    void apply_override(ConfigFile& config) const;

    QString filepath;
    bool fileexists = false;

    ordered_json color;
    ordered_json cor_color;
    ordered_json Lednum;
    ordered_json LedCount;
    ordered_json comport;

  private:
    void load();
};

}  // namespace settings
