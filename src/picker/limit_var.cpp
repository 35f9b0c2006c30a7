/*
 * Keeps the text as given beside the last number it yielded, clamped to the bounds, and a flag
 * telling whether the two agree; state is updated before the callback runs, since that may read
 * it.
 */
#include "picker/limit_var.h"

#include <algorithm>
#include <cmath>
#include <optional>

#include "common/number_text.h"

namespace picker {

// Ordering the bounds here keeps std::clamp valid everywhere below.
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
    const auto value = common::parse_decimal(text);
    if (value) {
        // Clamped while still a double, because casting a number beyond int's range is undefined.
        const double clamped = std::clamp(std::trunc(*value), double(lower_), double(upper_));
        last_valid_ = static_cast<int>(clamped);
    }
    // With bounds 0 to 100, "250" stores 100 and leaves this false.
    text_in_force_ = value && *value == double(last_valid_);
}

}  // namespace picker
