#include "picker/limit_var.h"

#include <algorithm>
#include <cmath>
#include <optional>
#include <utility>

#include "picker/spinbox.h"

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
    // Only a number too long for a double fails here; it lies beyond any bound.
    if (!ok && !std::isinf(value))
        return text.startsWith(u'-') ? -HUGE_VAL : HUGE_VAL;
    return value;
}

}  // namespace

LimitVar::LimitVar(int lower, int upper)
    : lower_(std::min(lower, upper)), upper_(std::max(lower, upper)), last_valid_(lower_) {}

void LimitVar::set(int value) {
    text_ = QString::number(value);
    last_valid_ = std::clamp(value, lower_, upper_);
    text_in_force_ = last_valid_ == value;
    if (spinbox_)
        spinbox_->show_variable_text();
}

void LimitVar::set(const QString& text) {
    assign_text(text);
    if (spinbox_)
        spinbox_->show_variable_text();
}

int LimitVar::get() const {
    return last_valid_;
}

void LimitVar::show_value_in_force() {
    if (!text_in_force_)
        set(last_valid_);
}

void LimitVar::assign_text(const QString& text) {
    text_ = text;
    const auto value = parse_decimal(text);
    if (value) {
        const double clamped = std::clamp(std::trunc(*value), double(lower_), double(upper_));
        last_valid_ = static_cast<int>(clamped);
    }
    text_in_force_ = value && *value == double(last_valid_);
}

}  // namespace picker
