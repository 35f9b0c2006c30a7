#include "picker/limit_var.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <optional>
#include <utility>

namespace picker {

namespace {

// A plain decimal number: optional sign, digits, optional fraction, blanks around it.
// No exponent, no thousands separators, no locale.
std::optional<double> parse_decimal(const QString& raw) {
    const QString text = raw.trimmed();
    qsizetype i = 0;
    if (i < text.size() && (text[i] == u'+' || text[i] == u'-'))
        ++i;
    qsizetype digits = 0;
    bool point = false;
    for (; i < text.size(); ++i) {
        const QChar c = text[i];
        if (c >= u'0' && c <= u'9')
            ++digits;
        else if (c == u'.' && !point)
            point = true;
        else
            return std::nullopt;
    }
    if (digits == 0)
        return std::nullopt;
    bool ok = false;
    const double value = text.toDouble(&ok);  // C locale
    if (ok)
        return value;
    // Beyond a double's range. A whole part with a digit other than 0 makes a number beyond any
    // bound; without one (0.000…1 with hundreds of zeros) it is a fraction too close to zero
    // for a double: the smallest there is stands for it, so that it truncates to 0.
    const double sign = text.startsWith(u'-') ? -1.0 : 1.0;
    const QStringView whole = QStringView(text).left(text.indexOf(u'.'));
    if (std::none_of(whole.begin(), whole.end(), [](QChar c) { return c >= u'1' && c <= u'9'; }))
        return sign * std::numeric_limits<double>::denorm_min();
    return sign * HUGE_VAL;
}

}  // namespace

LimitVar::LimitVar(int lower, int upper)
    : lower_(std::min(lower, upper)), upper_(std::max(lower, upper)), last_valid_(lower_) {}

void LimitVar::set(int value) {
    text_ = QString::number(value);
    last_valid_ = std::clamp(value, lower_, upper_);
    text_in_force_ = last_valid_ == value;
    shown(Shown::NewValue);
}

void LimitVar::set(const QString& text) {
    take_typed(text);
    shown(Shown::NewValue);
}

void LimitVar::shown(Shown how) {
    if (show_)
        show_(how);
}

int LimitVar::get() const {
    return last_valid_;
}

void LimitVar::show_value_in_force() {
    if (text_in_force_)
        return;
    text_ = QString::number(last_valid_);
    text_in_force_ = true;
    shown(Shown::ValueInForce);
}

void LimitVar::take_typed(const QString& text) {
    text_ = text;
    const auto value = parse_decimal(text);
    if (value) {
        const double clamped = std::clamp(std::trunc(*value), double(lower_), double(upper_));
        last_valid_ = static_cast<int>(clamped);
    }
    text_in_force_ = value && *value == double(last_valid_);
}

}  // namespace picker
