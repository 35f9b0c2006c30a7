#pragma once
// What the program says of the values it finds in its two files and cannot use as they stand:
// one line each on standard error, naming the file, the member, the value as found and what
// the program uses instead. Nothing from outside is refused without a word.

#include <QStringList>

namespace settings {

class ConfigFile;
class ParamFile;

// "CorviluxTest_config.json: lastLed: \"abc\" cannot be used; 0 instead", one for each member
// of the settings whose stored value no reader takes as it stands (a palette entry that is no
// text as "palette[i]").
QStringList refused_settings(const ConfigFile& config);
// The same for the values the parameter file hands over; a member that holds its "none"
// (the empty text, -1, 0) is not refused.
QStringList refused_params(const ParamFile& params);

// The start values: names both files' refused values on standard error, each as it was read,
// then lets the parameter file override the settings.
void take_start_values(ConfigFile& config, const ParamFile& params);

}  // namespace settings
