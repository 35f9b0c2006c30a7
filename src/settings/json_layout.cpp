#include "settings/json_layout.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <charconv>
#include <cmath>
#include <string>

#include "common/diag.h"
#include "settings/line_end.h"

namespace settings {

namespace {
// Nesting deeper than this is refused when reading: writing it back would recurse that deep.
constexpr int kMaxDepth = 512;
constexpr int kIndent = 4;

// A finite float in the shortest digits that read back to the same value, in plain decimal
// from 1e-4 up to below 1e16 (a whole number with ".0" after it) and in exponent form outside
// that range ("1e+16", "1e-05", "5e-324").
std::string float_text(double value) {
    char buffer[32];
    const auto result =
        std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::scientific);
    // The scientific form, such as "-1.25e+15", already is the exponent form.
    const std::string scientific(buffer, result.ptr);
    const std::size_t e = scientific.find('e');
    const int point = std::stoi(scientific.substr(e + 1)) + 1;  // digits before the point
    if (point <= -4 || point > 16)
        return scientific;

    const bool negative = scientific.front() == '-';
    std::string digits;
    for (char c : scientific.substr(0, e)) {
        if (c >= '0' && c <= '9')
            digits.push_back(c);
    }
    const auto count = static_cast<int>(digits.size());
    std::string text = negative ? "-" : "";
    if (point <= 0) {
        text += "0.";
        text.append(static_cast<std::size_t>(-point), '0');
        text += digits;
    } else if (point >= count) {
        text += digits;
        text.append(static_cast<std::size_t>(point - count), '0');
        text += ".0";
    } else {
        text += digits.substr(0, static_cast<std::size_t>(point));
        text += '.';
        text += digits.substr(static_cast<std::size_t>(point));
    }
    return text;
}

// Appends one value at the given nesting level. Strings, member names, whole numbers, truth
// values, null and the empty containers are written by the JSON library, which also refuses
// invalid UTF-8; floats that are not finite become null there.
void append_value(std::string& out, const ordered_json& value, int level) {
    if (value.is_number_float() && std::isfinite(value.get<double>())) {
        out += float_text(value.get<double>());
        return;
    }
    if (!value.is_structured() || value.empty()) {
        out += value.dump(-1, ' ', false);
        return;
    }
    const bool object = value.is_object();
    out += object ? '{' : '[';
    for (auto it = value.begin(); it != value.end(); ++it) {
        if (it != value.begin())
            out += ',';
        out += LINE_END;
        out.append(static_cast<std::size_t>(kIndent * (level + 1)), ' ');
        if (object) {
            out += ordered_json(it.key()).dump(-1, ' ', false);
            out += ": ";
        }
        append_value(out, *it, level + 1);
    }
    out += LINE_END;
    out.append(static_cast<std::size_t>(kIndent * level), ' ');
    out += object ? '}' : ']';
}

[[noreturn]] void fail_to_write(const QString& path, const std::string& reason) {
    throw SettingsError("could not write " + path.toStdString() + ": " + reason);
}
}  // namespace

std::string json_layout(const ordered_json& document) {
    std::string text;
    append_value(text, document, 0);
    return text;
}

std::optional<ordered_json> read_json_document(const QString& path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return std::nullopt;
    const QByteArray bytes = file.readAll();
    if (file.error() != QFileDevice::NoError)
        return std::nullopt;
    // A leading UTF-8 byte-order mark, as some editors write one, is skipped by the parser.

    bool too_deep = false;
    ordered_json::parser_callback_t limit_depth = [&](int d, ordered_json::parse_event_t event,
                                                      ordered_json&) {
        if (event == ordered_json::parse_event_t::object_start ||
            event == ordered_json::parse_event_t::array_start) {
            if (d > kMaxDepth)
                too_deep = true;
        }
        return !too_deep;
    };
    ordered_json document = ordered_json::parse(bytes.constData(), bytes.constData() + bytes.size(),
                                                limit_depth, /*allow_exceptions=*/false);
    if (too_deep || document.is_discarded())
        return std::nullopt;
    return document;
}

namespace {

bool same_bytes(const QString& a, const QString& b) {
    QFile first(a);
    QFile second(b);
    return first.open(QIODevice::ReadOnly) && second.open(QIODevice::ReadOnly) &&
           first.size() == second.size() && first.readAll() == second.readAll();
}

// Where the unreadable file at path is kept: the first free name, or the copy an earlier save
// made of the same bytes.
QString copy_name(const QString& path) {
    const QString base = path + QStringLiteral(".unreadable");
    for (int n = 1;; ++n) {
        const QString name = n == 1 ? base : QStringLiteral("%1-%2").arg(base).arg(n);
        if (!QFileInfo::exists(name) || same_bytes(path, name))
            return name;
    }
}

}  // namespace

void keep_unreadable(const QString& path) {
    const QFileInfo file_info(path);
    if (!file_info.isFile() || file_info.size() == 0)
        return;  // nothing to keep
    const std::optional<ordered_json> document = read_json_document(path);
    if (document && document->is_object())
        return;
    const QString copy = copy_name(path);
    if (QFileInfo::exists(copy))
        return;  // kept by an earlier save
    QFile file(path);
    if (!file.copy(copy)) {
        fail_to_write(path,
                      "it holds no settings that could be read, and no copy of it could "
                      "be kept (" +
                          file.errorString().toStdString() + ")");
    }
    common::error_line(
        QStringLiteral("%1 holds no settings that could be read; kept unchanged as %2")
            .arg(QDir::toNativeSeparators(path), QDir::toNativeSeparators(copy)));
}

void write_json_file(const QString& path, const ordered_json& document) {
    std::string text;
    try {
        text = json_layout(document);
    } catch (const nlohmann::json::exception& e) {
        fail_to_write(path, e.what());
    }
    QSaveFile file(path);
    // A folder that refuses new files still lets a writable file in it be written in place;
    // wherever the folder allows it, the file is replaced atomically.
    file.setDirectWriteFallback(true);
    // Unbuffered, so that a failed write (a full disk) shows in write() itself. Left in Qt's
    // buffer it would fail while commit() flushes, and commit() would still replace the file.
    if (!file.open(QIODevice::WriteOnly | QIODevice::Unbuffered))
        fail_to_write(path, file.errorString().toStdString());
    const auto size = static_cast<qint64>(text.size());
    const qint64 written = file.write(text.data(), size);
    if (written != size) {
        // A write that stops part of the way (the disk filled up meanwhile) sets no error.
        const std::string reason =
            written > 0 && file.error() == QFileDevice::NoError
                ? "the disk took only " + std::to_string(written) + " of " +
                      std::to_string(size) + " bytes (is it full?)"
                : file.errorString().toStdString();
        file.cancelWriting();
        fail_to_write(path, reason);
    }
    if (!file.commit())
        fail_to_write(path, file.errorString().toStdString());
}

}  // namespace settings
