#pragma once
// The one text layout in which the tool writes its JSON files, and the reading and writing of
// those files.

#include <QString>
#include <nlohmann/json.hpp>
#include <optional>
#include <stdexcept>
#include <string>

namespace settings {

using ordered_json = nlohmann::ordered_json;

// A file that could not be written. Ends the handler that asked for the save.
class SettingsError : public std::runtime_error {
  public:
    using std::runtime_error::runtime_error;
};

// The layout: opening brace alone on the first line, four blanks per level, one member or
// element per line, "name": value, characters outside ASCII as themselves, no line end after
// the closing brace. Lines end in LINE_END (line_end.h). Floats are written in the shortest
// digits that read back to the same value: in plain decimal from 1e-4 up to below 1e16 (a
// whole number as "1000000000000000.0"), in exponent form ("1e+16", "1e-05") outside.
std::string json_layout(const ordered_json& document);

// Reads and parses one JSON document; a leading UTF-8 byte-order mark is skipped. Gives nothing
// for a missing or unreadable file, invalid UTF-8, invalid JSON or nesting deeper than 512.
std::optional<ordered_json> read_json_document(const QString& path);

// Before a save replaces the file at path: a file there that holds no JSON object the program
// could read (invalid JSON, say, after a slip of the user's hand) is copied unchanged to
// "<path>.unreadable" (or "<path>.unreadable-2" and so on, where an earlier, different copy
// stands), and one line on standard error names the copy. Nothing for a missing or empty
// file, or one that reads. Throws SettingsError when the copy cannot be made: the file must then
// stay.
void keep_unreadable(const QString& path);

// Writes the document in the layout, replacing the file atomically: a failure half-way (a
// full disk) leaves the old file whole. Only in a folder that refuses new files is a writable
// file written in place, where such a failure can cut it short. Throws SettingsError, "could
// not write <path>: <reason>", when the file cannot be written.
void write_json_file(const QString& path, const ordered_json& document);

}  // namespace settings
