/*
 * Prepares foreign text for display: one function escapes control characters, the other cuts off
 * the line end.
 */
#include "common/shown_text.h"

namespace common {

namespace {

bool is_control(char16_t c) {
    return c < 0x20 || (c >= 0x7f && c <= 0x9f);
}

}  // namespace

QString escaped_controls(QStringView text) {
    static constexpr char HEX[] = "0123456789abcdef";
    QString out;
    out.reserve(text.size());
    for (const QChar c : text) {
        const char16_t code = c.unicode();
        if (!is_control(code)) {
            out += c;
            continue;
        }
        out += QStringLiteral("\\x");
        // Two digits are enough, as is_control() accepts nothing above 0x9f: U+001B gives "\x1b".
        out += QLatin1Char(HEX[code >> 4]);
        out += QLatin1Char(HEX[code & 0x0f]);
    }
    return out;
}

// The result points into the caller's text, which must outlive it. A lone carriage return at the
// end stays.
QStringView without_line_end(QStringView line) {
    if (line.endsWith(u'\n')) {
        line.chop(1);
        if (line.endsWith(u'\r'))
            line.chop(1);
    }
    return line;
}

}  // namespace common
