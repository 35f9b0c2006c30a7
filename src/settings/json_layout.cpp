#include "settings/json_layout.h"

#include <QCoreApplication>
#include <QFile>
#include <QSaveFile>

namespace settings {

namespace {
// Nesting deeper than this is refused when reading: writing it back would recurse that deep.
constexpr int kMaxDepth = 512;
}  // namespace

std::string json_layout(const ordered_json& document) {
    std::string text = document.dump(4, ' ', false);
#ifdef Q_OS_WIN
    std::string crlf;
    crlf.reserve(text.size() + text.size() / 16);
    for (char c : text) {
        if (c == '\n')
            crlf.push_back('\r');
        crlf.push_back(c);
    }
    text.swap(crlf);
#endif
    return text;
}

QString program_dir() {
    return QCoreApplication::applicationDirPath();
}

std::optional<ordered_json> read_json_document(const QString& path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return std::nullopt;
    const QByteArray bytes = file.readAll();
    if (file.error() != QFileDevice::NoError)
        return std::nullopt;
    // The parser would skip a byte-order mark; such a file counts as not read.
    if (bytes.startsWith("\xEF\xBB\xBF"))
        return std::nullopt;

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

void write_json_file(const QString& path, const ordered_json& document) {
    std::string text;
    try {
        text = json_layout(document);
    } catch (const nlohmann::json::exception& e) {
        throw SettingsError("could not write " + path.toStdString() + ": " + e.what());
    }
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly)) {
        throw SettingsError("could not write " + path.toStdString() + ": " +
                            file.errorString().toStdString());
    }
    file.write(text.data(), static_cast<qint64>(text.size()));
    if (!file.commit()) {
        throw SettingsError("could not write " + path.toStdString() + ": " +
                            file.errorString().toStdString());
    }
}

}  // namespace settings
