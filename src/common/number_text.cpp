#include "common/number_text.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace common {

namespace {

// A plain decimal number, trimmed: optional sign, digits with at most one point among them,
// at least one digit.
struct DecimalText {
    QString text;
    bool has_point = false;
};

std::optional<DecimalText> scan_decimal(const QString& raw) {
    DecimalText number{raw.trimmed()};
    const QString& text = number.text;
    qsizetype i = 0;
    if (i < text.size() && (text[i] == u'+' || text[i] == u'-'))
        ++i;
    qsizetype digits = 0;
    for (; i < text.size(); ++i) {
        const QChar c = text[i];
        if (c >= u'0' && c <= u'9')
            ++digits;
        else if (c == u'.' && !number.has_point)
            number.has_point = true;
        else
            return std::nullopt;
    }
    if (digits == 0)
        return std::nullopt;
    return number;
}

bool negative(const QString& text) {
    return text.startsWith(u'-');
}

}  // namespace

std::optional<int> parse_whole(const QString& text) {
    const std::optional<DecimalText> number = scan_decimal(text);
    if (!number || number->has_point)
        return std::nullopt;
    bool ok = false;
    const qlonglong n = number->text.toLongLong(&ok);
    if (!ok || n < std::numeric_limits<int>::min() || n > std::numeric_limits<int>::max())
        return negative(number->text) ? std::numeric_limits<int>::min()
                                      : std::numeric_limits<int>::max();
    return static_cast<int>(n);
}

std::optional<double> parse_decimal(const QString& text) {
    const std::optional<DecimalText> number = scan_decimal(text);
    if (!number)
        return std::nullopt;
    bool ok = false;
    const double value = number->text.toDouble(&ok);  // C locale
    if (ok)
        return value;
    // Beyond a double's range. A whole part with a digit other than 0 makes a number beyond any
    // bound; without one (0.000…1 with hundreds of zeros) it is a fraction too close to zero
    // for a double: the smallest there is stands for it.
    const double sign = negative(number->text) ? -1.0 : 1.0;
    const QStringView whole = QStringView(number->text).left(number->text.indexOf(u'.'));
    if (std::none_of(whole.begin(), whole.end(), [](QChar c) { return c >= u'1' && c <= u'9'; }))
        return sign * std::numeric_limits<double>::denorm_min();
    return sign * HUGE_VAL;
}

}  // namespace common
