/*
 * Builds the link's log lines from commands, replies and port names and returns them unprinted.
 * The all-off reply loses its line end and shows only printable ASCII unescaped; the start reply
 * keeps its line end and has just its control characters escaped.
 */
#include "link/link_log.h"

#include "common/shown_text.h"

namespace ledlink {

QString sent_line(const QByteArray& command) {
    return QStringLiteral("Message send to ARDUINO:  ") + QString::fromLatin1(command);
}

namespace {

void append_hex_escape(QString& out, unsigned char byte) {
    static constexpr char HEX[] = "0123456789abcdef";
    out += QStringLiteral("\\x");
    out += QLatin1Char(HEX[byte >> 4]);
    out += QLatin1Char(HEX[byte & 0x0f]);
}

}  // namespace

QString escaped_reply(const QByteArray& reply) {
    // Latin-1 maps each byte to the character of the same value, so the cast back in the loop
    // loses nothing: 0xff comes out as "\xff".
    const QString text = QString::fromLatin1(reply);
    const QStringView line = common::without_line_end(text);
    QString out;
    out.reserve(line.size());
    for (const QChar c : line) {
        const auto byte = static_cast<unsigned char>(c.unicode());
        // Doubled, so that a backslash from the board cannot be mistaken for the start of an
        // escape.
        if (byte == '\\')
            out += QStringLiteral("\\\\");
        else if (byte >= 0x20 && byte <= 0x7e)
            out += c;
        else
            append_hex_escape(out, byte);
    }
    return out;
}

QString feedback_line(const QByteArray& reply) {
    return QStringLiteral("ARDUINO Feedback: ") + escaped_reply(reply);
}

QString start_feedback_line(const QByteArray& reply) {
    // Latin-1, as the reply's text has always been shown; the line end stays a line end.
    const QString text = QString::fromLatin1(reply);
    // For "ok\rgo\r\n" the view is the 5 characters "ok\rgo"; its inner return becomes "\x0d", and
    // mid(5) appends the "\r\n" untouched.
    const QStringView line = common::without_line_end(text);
    return QStringLiteral("Feedback from ARDUINO: ") + common::escaped_controls(line) +
           text.mid(line.size());
}

QString connected_line(const QString& port_name) {
    return QStringLiteral("connected to: ") + common::escaped_controls(port_name);
}

}  // namespace ledlink
