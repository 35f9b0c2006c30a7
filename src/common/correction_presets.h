#pragma once
// The correction presets: typical strips and single LEDs, and none. Their names say their
// percentages, so that they can be copied into the configuration program.

#include <QString>
#include <array>

#include "common/defaults.h"

namespace common {

struct CorrectionPreset {
    const char* kind;            // UTF-8
    std::array<int, 3> percent;  // red, green, blue
};

inline constexpr std::array<CorrectionPreset, 3> CORRECTION_PRESETS{{
    {"LED-Streifen", DEFAULT_CORRECTION},
    {"8-mm-LED", {100, 88, 55}},
    {"Neutral", {100, 100, 100}},
}};

// What the preset box shows while the fields hold none of the presets.
inline constexpr char OWN_PRESET[] = "Eigene";

// The name the page shows, the kind and the percentages: "LED-Streifen 100/69/94".
inline QString preset_name(const CorrectionPreset& preset) {
    return QStringLiteral("%1 %2/%3/%4")
        .arg(QString::fromUtf8(preset.kind), QString::number(preset.percent[0]),
             QString::number(preset.percent[1]), QString::number(preset.percent[2]));
}

}  // namespace common
