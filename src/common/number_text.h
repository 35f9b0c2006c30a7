#pragma once
// Numbers as the settings files hold them and as people type them into a field: plain decimal,
// an optional sign, blanks around it; no exponent, no thousands separators, no locale. The
// settings read whole numbers only, the spin boxes also take a fraction; both read the same
// way.

#include <QString>
#include <optional>

namespace common {

// A decimal whole number such as "255", "-3", "+7" or " 42 ", clamped to the range of int;
// nothing for other texts ("1.0" and "" included).
std::optional<int> parse_whole(const QString& text);

// A decimal number that may have a fraction: "12.7", "-.5", "3." as well as the whole numbers
// above; nothing for other texts. A number beyond a double's range gives an infinity of its
// sign; a fraction too close to zero for a double gives the smallest double of its sign, so
// that it truncates to 0.
std::optional<double> parse_decimal(const QString& text);

}  // namespace common
