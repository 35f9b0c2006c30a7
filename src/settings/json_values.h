#pragma once
// Readers for setting values. A field holds whatever JSON value the file had; each reader takes
// the forms it can use and gives nothing for the rest, so that the caller can fall back to the
// field's default.

#include <QString>
#include <nlohmann/json.hpp>
#include <optional>
#include <span>

namespace settings {

// A whole number: an integer, a finite float (truncated toward zero) or a text holding a
// decimal whole number (common::parse_whole). Clamped to the range of int.
std::optional<int> json_whole(const nlohmann::ordered_json& value);

// A number as it stands (1.5 stays 1.5); nothing for any other type, texts included. For the
// settings that are compared with a number rather than read as one.
std::optional<double> json_number(const nlohmann::ordered_json& value);

// A whole number as above, or def.
int json_whole_or(const nlohmann::ordered_json& value, int def);

// A truth value: false or true, or a number (0 is off, anything else on).
std::optional<bool> json_flag(const nlohmann::ordered_json& value);

// A text, or nothing for any other type.
std::optional<QString> json_text(const nlohmann::ordered_json& value);

// The value as it stands in a JSON file, for messages.
QString json_display(const nlohmann::ordered_json& value);

// Whether a document that is valid JSON but not an object is worth two log lines: a number,
// a truth value or null, an array with one of the names as an element, or a text that
// contains one of the names.
bool worth_reporting(const nlohmann::ordered_json& doc, std::span<const char* const> names);

}  // namespace settings
