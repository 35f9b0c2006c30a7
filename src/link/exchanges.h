#pragma once
// The two exchanges in which the link reads the board's answer: the start exchange after
// "#BEGIN" and the reply line after the all-off command. They only read; the link writes.

#include <QByteArray>
#include <QString>
#include <functional>

#include "link/port_io.h"

namespace ledlink {

// The start exchange gives up after this many bytes without a line feed.
inline constexpr int MAX_START_REPLY = 4096;
// How long a read waits for the board.
inline constexpr int READ_TIMEOUT_MS = 2000;
// The start exchange ends after this long in all, whatever arrives meanwhile: a device that
// trickles bytes without a line feed holds the window no longer.
inline constexpr int START_EXCHANGE_LIMIT_MS = 10000;

struct StartReply {
    enum class Outcome {
        Line,      // the reply line arrived
        Silent,    // 2 seconds without a byte (4 when the start command went out twice)
        Overlong,  // MAX_START_REPLY bytes without a line feed
        Unended,   // START_EXCHANGE_LIMIT_MS passed without a line feed
        Failed,    // the port failed (the reason in text)
    };
    Outcome outcome = Outcome::Silent;
    // The line (each byte one Latin-1 character, line feed included), or the failure.
    QString text;
    // Whether the start command had to go out twice: the board may still answer the first.
    bool sent_twice = false;
};

// Reads the board's answer to the start command byte by byte, each byte with its own
// 2 seconds, the whole exchange within START_EXCHANGE_LIMIT_MS. When not one byte has come in
// the first 2 seconds, send_again() sends the start command once more (a board that restarts
// when its port opens has missed it); it gives an error text, empty on success.
StartReply read_start_reply(PortIo& io, const std::function<QString()>& send_again);

struct ReplyLine {
    QByteArray bytes;  // up to and including the first line feed, or what came in time
    bool failed = false;
};

// One line: up to and including the first line feed, or what has come when 2 seconds have
// passed since the read began.
ReplyLine read_reply_line(PortIo& io);

}  // namespace ledlink
