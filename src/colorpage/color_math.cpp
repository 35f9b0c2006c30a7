#include "colorpage/color_math.h"

#include <QColor>
#include <QRegularExpression>
#include <algorithm>
#include <cmath>

#include "settings/json_values.h"

namespace colorpage {

namespace {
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
        blue = 255;
    } else if (t <= 19) {
        blue = 0;
    } else {
        blue = clip(138.5177312231 * std::log(t - 10) - 305.0447927307);
    }
    return {red, green, blue};
}

int correct_channel(int channel, int percent) {
    const double factor = percent / 100.0;
    const double product = channel * factor;
    const long long value = static_cast<long long>(product);
    return value > 255 ? 255 : static_cast<int>(value);
}

int correction_percent(const QString& text) {
    const std::optional<int> p = settings::parse_whole(text);
    if (!p || *p < 0)
        return 100;
    return *p;
}

std::optional<int> palette_kelvin(const QString& entry) {
    if (entry.isEmpty())
        return std::nullopt;
    const qsizetype end = entry.size() - 1;
    const qsizetype start = end >= 5 ? end - 5 : 0;
    return settings::parse_whole(entry.mid(start, end - start));
}

QString values_text(int r, int g, int b) {
    return QStringLiteral("(%1,%2,%3)  #%4%5%6")
        .arg(r)
        .arg(g)
        .arg(b)
        .arg(r, 2, 16, QLatin1Char('0'))
        .arg(g, 2, 16, QLatin1Char('0'))
        .arg(b, 2, 16, QLatin1Char('0'));
}

StartColor start_color(const nlohmann::ordered_json& stored) {
    static const QRegularExpression hex8(QStringLiteral("^#[0-9A-F]{8}$"));
    static const QRegularExpression hex6(QStringLiteral("^#[0-9A-F]{6}$"));
    // Channel intensity 0..65535 of the toolkit's color lookup, back to 0..255.
    const auto channel_from_16 = [](int c) { return picker::round2(c * 255.0 / 65535.0); };
    const auto from_rgb = [](picker::Rgb rgb) {
        return StartColor{rgb, picker::rgb_to_hexa(rgb.r, rgb.g, rgb.b)};
    };

    if (const auto text = settings::json_text(stored)) {
        // The patterns are tested on the upper-cased text; the digits are taken as stored.
        const QString upper = text->toUpper();
        if (hex8.match(upper).hasMatch()) {
            const auto v = picker::hexa_to_rgb(*text);
            return {{v[0], v[1], v[2]}, text->left(7)};
        }
        if (hex6.match(upper).hasMatch()) {
            const auto v = picker::hexa_to_rgb(*text);
            return {{v[0], v[1], v[2]}, *text};
        }
        if (const QColor color(*text); color.isValid()) {
            const QRgba64 c = color.rgba64();
            return from_rgb(
                {channel_from_16(c.red()), channel_from_16(c.green()), channel_from_16(c.blue())});
        }
        return {};
    }
    if (stored.is_array() && stored.size() == 3) {
        const auto r = settings::json_whole(stored[0]);
        const auto g = settings::json_whole(stored[1]);
        const auto b = settings::json_whole(stored[2]);
        if (r && g && b && !stored[0].is_string() && !stored[1].is_string() &&
            !stored[2].is_string())
            return from_rgb(
                {std::clamp(*r, 0, 255), std::clamp(*g, 0, 255), std::clamp(*b, 0, 255)});
    }
    return {};
}

}  // namespace colorpage
