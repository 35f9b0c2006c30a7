#include "link/link_log.h"

namespace ledlink {

QString sent_line(const QByteArray& command) {
    return QStringLiteral("Message send to ARDUINO:  ") + QString::fromLatin1(command);
}

QString escaped_reply(const QByteArray& reply) {
    QByteArray line = reply;
    if (line.endsWith('\n')) {
        line.chop(1);
        if (line.endsWith('\r'))
            line.chop(1);
    }
    static constexpr char HEX[] = "0123456789abcdef";
    QString out;
    out.reserve(line.size());
    for (const char c : line) {
        const auto byte = static_cast<unsigned char>(c);
        if (byte == '\\') {
            out += QStringLiteral("\\\\");
        } else if (byte >= 0x20 && byte <= 0x7e) {
            out += QLatin1Char(c);
        } else {
            out += QStringLiteral("\\x");
            out += QLatin1Char(HEX[byte >> 4]);
            out += QLatin1Char(HEX[byte & 0x0f]);
        }
    }
    return out;
}

QString feedback_line(const QByteArray& reply) {
    return QStringLiteral("ARDUINO Feedback: ") + escaped_reply(reply);
}

}  // namespace ledlink
