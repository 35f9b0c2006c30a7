#pragma once
// Color temperature arithmetic (in double precision with truncation toward zero), and the texts
// of the color page: correction fields, palette entries and the values label.

#include <QString>
#include <optional>

#include "picker/color.h"
#include "settings/readers.h"

namespace colorpage {

// Kelvin (clamped to 1000..40000) to RGB, each channel clipped to 0..255 and truncated.
picker::Rgb _convert_K_to_RGB(int colour_temperature);

// The percentage in a correction field's text (the settings read a stored text the same way).
using settings::correction_percent;

// The kelvin number of a palette entry: the five characters before its last one (all before
// the last when shorter), blanks ignored. Nothing when they hold no whole number.
std::optional<int> palette_kelvin(const QString& entry);

// A palette entry in one line, as a screen reader says it: its lines trimmed and joined by
// ", ", the kelvin number apart from its unit ("Natriumlampe \n 2000K" gives "Natriumlampe,
// 2000 K"); control characters as "\xNN". An entry whose kelvin number (palette_kelvin) is not
// the number it ends with gets that number said after it; one without keeps its text.
QString palette_cell_name(const QString& entry, std::optional<int> kelvin);

// "(r,g,b)  #rrggbb" with lower-case hex digits.
QString values_text(int r, int g, int b);

// What the values label shows of the link's message after a connect: the line without its
// line end, its first common::MESSAGE_WIDTH characters, each control character among them as
// "\xNN" (a reply that starts with a NUL shows, a carriage return moves nothing).
QString message_text(const QString& message);

}  // namespace colorpage
