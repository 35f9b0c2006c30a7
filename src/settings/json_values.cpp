/*
 * Turns one JSON value into a plain C++ value, or into nothing when its type does not fit, so that
 * callers choose the default. Whole numbers from JSON integers and floats pass through one clamp
 * to int. The last two functions serve messages: one prints a value, the other decides whether a
 * document deserves a log entry.
 */
#include "settings/json_values.h"

#include <cmath>
#include <limits>

#include "common/number_text.h"

namespace settings {

namespace {
// The limits are tested before the cast, which is undefined for a value outside int: 3000000000
// gives 2147483647. NaN would pass both tests, so callers must keep it out.
int clamp_to_int(long double x) {
    if (x < std::numeric_limits<int>::min())
        return std::numeric_limits<int>::min();
    if (x > std::numeric_limits<int>::max())
        return std::numeric_limits<int>::max();
    return static_cast<int>(x);
}
}  // namespace

std::optional<int> json_whole(const nlohmann::ordered_json& value) {
    // is_number_integer() is also true for unsigned values. They need the next branch: read as
    // int64, one above that range would turn negative and clamp to the wrong end.
    if (value.is_number_integer() && !value.is_number_unsigned()) {
        return clamp_to_int(static_cast<long double>(value.get<std::int64_t>()));
    }
    if (value.is_number_unsigned()) {
        return clamp_to_int(static_cast<long double>(value.get<std::uint64_t>()));
    }
    if (value.is_number_float()) {
        const double d = value.get<double>();
        if (!std::isfinite(d))
            return std::nullopt;
        return clamp_to_int(std::trunc(static_cast<long double>(d)));
    }
    if (value.is_string()) {
        return common::parse_whole(QString::fromStdString(value.get<std::string>()));
    }
    return std::nullopt;
}

std::optional<double> json_number(const nlohmann::ordered_json& value) {
    if (!value.is_number())
        return std::nullopt;
    return value.get<double>();
}

int json_whole_or(const nlohmann::ordered_json& value, int def) {
    return json_whole(value).value_or(def);
}

std::optional<bool> json_flag(const nlohmann::ordered_json& value) {
    if (value.is_boolean())
        return value.get<bool>();
    if (value.is_number())
        return value.get<double>() != 0.0;
    return std::nullopt;
}

std::optional<QString> json_text(const nlohmann::ordered_json& value) {
    if (!value.is_string())
        return std::nullopt;
    return QString::fromStdString(value.get<std::string>());
}

QString json_display(const nlohmann::ordered_json& value) {
    // The replace handler substitutes invalid UTF-8; the default one would throw while a message
    // is being built.
    return QString::fromStdString(
        value.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace));
}

bool worth_reporting(const nlohmann::ordered_json& doc, std::span<const char* const> names) {
    if (doc.is_number() || doc.is_boolean() || doc.is_null())
        return true;
    if (doc.is_array()) {
        for (const auto& element : doc) {
            if (!element.is_string())
                continue;
            for (const char* name : names) {
                if (element.get_ref<const std::string&>() == name)
                    return true;
            }
        }
        return false;
    }
    if (doc.is_string()) {
        const auto& text = doc.get_ref<const std::string&>();
        for (const char* name : names) {
            if (text.find(name) != std::string::npos)
                return true;
        }
    }
    return false;
}

}  // namespace settings
