#include "link/link_log.h"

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
    QByteArray line = reply;
    if (line.endsWith('\n')) {
        line.chop(1);
        if (line.endsWith('\r'))
            line.chop(1);
    }
    QString out;
    out.reserve(line.size());
    for (const char c : line) {
        const auto byte = static_cast<unsigned char>(c);
        if (byte == '\\')
            out += QStringLiteral("\\\\");
        else if (byte >= 0x20 && byte <= 0x7e)
            out += QLatin1Char(c);
        else
            append_hex_escape(out, byte);
    }
    return out;
}

QString feedback_line(const QByteArray& reply) {
    return QStringLiteral("ARDUINO Feedback: ") + escaped_reply(reply);
}

QString start_feedback_line(const QByteArray& reply) {
    QString out = QStringLiteral("Feedback from ARDUINO: ");
    for (const char c : reply) {
        const auto byte = static_cast<unsigned char>(c);
        const bool control =
            (byte < 0x20 && byte != '\r' && byte != '\n') || (byte >= 0x7f && byte <= 0x9f);
        if (control)
            append_hex_escape(out, byte);
        else
            out += QChar(byte);  // Latin-1, as the reply's text has always been shown
    }
    return out;
}

}  // namespace ledlink
