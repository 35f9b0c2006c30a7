/*
 * Turns a color temperature into RGB with fitted curves, and prepares palette entries, color
 * values and link messages for display. The functions keep no state between calls;
 * palette_cell_name() expects the number that palette_kelvin() found in the same entry.
 */
#include "colorpage/color_math.h"

#include <QColor>
#include <QRegularExpression>
#include <QStringList>
#include <algorithm>
#include <cmath>

#include "common/defaults.h"
#include "common/number_text.h"
#include "common/shown_text.h"

namespace colorpage {

namespace {
// The limits are tested before the cast, since converting a double beyond int's range is
// undefined. 254.9 gives 254.
int clip(double x) {
    if (x < 0)
        return 0;
    if (x > 255)
        return 255;
    return static_cast<int>(x);  // truncation toward zero
}
}  // namespace

picker::Rgb _convert_K_to_RGB(int colour_temperature) {
    int kelvin = colour_temperature;
    if (kelvin < 1000)
        kelvin = 1000;
    if (kelvin > 40000)
        kelvin = 40000;
    // The curves work in hundreds of kelvin: 1000 K is t = 10 and gives (255, 67, 0).
    const double t = kelvin / 100.0;

    int red = 255;
    if (t > 66)
        red = clip(329.698727446 * std::pow(t - 60, -0.1332047592));

    int green;
    if (t <= 66) {
        green = clip(99.4708025861 * std::log(t) - 161.1195681661);
    } else {
        green = clip(288.1221695283 * std::pow(t - 60, -0.0755148492));
    }

    int blue;
    if (t >= 66) {
        // Up to t = 19 blue is zero without the logarithm below, which has no finite value at t =
        // 10.
        blue = 255;
    } else if (t <= 19) {
        blue = 0;
    } else {
        blue = clip(138.5177312231 * std::log(t - 10) - 305.0447927307);
    }
    return {red, green, blue};
}

std::optional<int> palette_kelvin(const QString& entry) {
    if (entry.isEmpty())
        return std::nullopt;
    const qsizetype end = entry.size() - 1;
    const qsizetype start = end >= 5 ? end - 5 : 0;
    return common::parse_whole(entry.mid(start, end - start));
}

QString palette_cell_name(const QString& entry, std::optional<int> kelvin) {
    QStringList lines;
    for (const QString& line : entry.split(u'\n')) {
        if (const QString trimmed = line.trimmed(); !trimmed.isEmpty())
            lines << trimmed;
    }
    const QString name = common::escaped_controls(lines.join(QStringLiteral(", ")));
    if (!kelvin)
        return name;
    const QString spoken = QString::number(*kelvin) + QStringLiteral(" K");
    static const QRegularExpression unit(QStringLiteral("(\\d+)\\s*[Kk]$"));
    const QRegularExpressionMatch tail = unit.match(name);
    // "120000K" has the kelvin number 20000, from its last five digits, so the numbers differ and
    // it becomes "120000K, 20000 K".
    if (tail.hasMatch() && tail.captured(1).toInt() == *kelvin)
        return name.left(tail.capturedStart(1)) + spoken;
    return name.isEmpty() ? spoken : name + QStringLiteral(", ") + spoken;
}

QString values_text(int r, int g, int b) {
    return QStringLiteral("(%1,%2,%3)  %4").arg(r).arg(g).arg(b).arg(picker::rgb_to_hexa(r, g, b));
}

QString message_text(const QString& message) {
    // Cut before escaping, so no "\xNN" is split; the result can therefore be longer than
    // MESSAGE_WIDTH.
    return common::escaped_controls(common::without_line_end(message).left(common::MESSAGE_WIDTH));
}

}  // namespace colorpage
