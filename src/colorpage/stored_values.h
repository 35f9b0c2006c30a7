#pragma once
// What the color check page leaves behind at its exit: its values in the settings, and the
// chosen values back in the configuration program's parameter file.

#include <QString>
#include <array>

#include "picker/color.h"

namespace settings {
class ConfigFile;
class ParamFile;
}  // namespace settings

namespace colorpage {

// The page's values as they are stored.
struct StoredValues {
    int led_address = 0;  // 0 to 255
    int led_count = 1;    // 1 to 256
    bool correction_on = false;
    std::array<QString, 3> correction_texts;  // as typed
    QString hex;                              // the color to store, as hex_to_store() gives it
    picker::Rgb sent;                         // the color of the last output step
};

// The hex field's text when it is a color, else (the user was typing) the color last shown and
// sent, written as the page writes the hex field after a color change: what is stored is a
// color, never an unfinished edit.
QString hex_to_store(const QString& hex_field_text, picker::Rgb sent);

// The correction percentages into the settings, as typed (the settings keep the text).
void store_correction_texts(const std::array<QString, 3>& texts, settings::ConfigFile& config);

// The values into the settings' members: LEDs, correction and the start color of the next
// start.
void store_in_settings(const StoredValues& values, settings::ConfigFile& config);

// The chosen color, the corrected color sent and the LEDs back to the parameter file, and the
// file saved; nothing when there was no readable file at start. Throws as ParamFile::save().
void write_back_params(const StoredValues& values, settings::ParamFile& params);

}  // namespace colorpage
