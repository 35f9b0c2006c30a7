#pragma once
// Color temperature arithmetic (in double precision with truncation toward zero), and the texts
// of the color page: correction fields, palette entries, the values label and the stored start
// color.

#include <QString>
#include <nlohmann/json.hpp>
#include <optional>

#include "picker/color.h"

namespace colorpage {

// Kelvin (clamped to 1000..40000) to RGB, each channel clipped to 0..255 and truncated.
picker::Rgb _convert_K_to_RGB(int colour_temperature);

// The percentage in a correction field's text: a whole number from 0 upward. Any other text
// counts as 100, which changes nothing.
int correction_percent(const QString& text);

// The kelvin number of a palette entry: the five characters before its last one (all before
// the last when shorter), blanks ignored. Nothing when they hold no whole number.
std::optional<int> palette_kelvin(const QString& entry);

// "(r,g,b)  #rrggbb" with lower-case hex digits.
QString values_text(int r, int g, int b);

// The color a page starts with, and the hex text its swatches and hex field start from.
struct StartColor {
    picker::Rgb rgb{255, 255, 255};
    QString hex = QStringLiteral("#ffffff");
};
// Reads a stored start color: "#" and eight hex digits (the last two ignored), "#" and six
// (either case, kept as stored), a color name or notation the toolkit knows, or an array of
// three numbers (each brought into 0..255). Anything else, an empty or half-typed text among
// them, starts with white.
StartColor start_color(const nlohmann::ordered_json& stored);

}  // namespace colorpage
