/*
 * Reads the board's answers byte by byte through PortIo until a line feed, a failure or a deadline
 * ends the read; the start exchange also stops at a size limit. That exchange gives each byte a
 * fresh wait and may ask for one resend, while the all-off reply has a single deadline for the
 * whole line.
 */
#include "link/exchanges.h"

#include <algorithm>

namespace ledlink {

StartReply read_start_reply(PortIo& io, const std::function<QString()>& send_again) {
    const QDeadlineTimer exchange_end(START_EXCHANGE_LIMIT_MS);
    StartReply reply;
    for (;;) {
        char byte = 0;
        // The earlier end wins: 9 s into the exchange, a byte gets the 1 s left, not 2 s.
        const QDeadlineTimer byte_end = std::min(QDeadlineTimer(READ_TIMEOUT_MS), exchange_end);
        switch (io.read_byte(byte_end, byte)) {
            case ReadOutcome::Failed:
                reply.outcome = StartReply::Outcome::Failed;
                reply.text = io.failure();
                return reply;
            case ReadOutcome::TimedOut:
                // Tested first, as a wait cut short by exchange_end is a timeout too and must
                // count as Unended, not Silent.
                if (exchange_end.hasExpired()) {
                    reply.outcome = StartReply::Outcome::Unended;
                    return reply;
                }
                if (reply.text.isEmpty() && !reply.sent_twice) {
                    reply.sent_twice = true;
                    if (const QString failure = send_again(); !failure.isEmpty()) {
                        reply.outcome = StartReply::Outcome::Failed;
                        reply.text = failure;
                        return reply;
                    }
                    continue;
                }
                // Also reached when the board stops for 2 seconds in mid-line; text then holds the
                // part that came.
                reply.outcome = StartReply::Outcome::Silent;
                return reply;
            case ReadOutcome::Byte:
                break;
        }
        reply.text += QChar(static_cast<uchar>(byte));
        if (byte == '\n') {
            reply.outcome = StartReply::Outcome::Line;
            return reply;
        }
        // Comes after the line feed test, so a line feed as byte 4096 still gives Line.
        if (reply.text.size() >= MAX_START_REPLY) {
            reply.outcome = StartReply::Outcome::Overlong;
            return reply;
        }
    }
}

ReplyLine read_reply_line(PortIo& io) {
    const QDeadlineTimer deadline(READ_TIMEOUT_MS);
    ReplyLine line;
    for (;;) {
        char byte = 0;
        const ReadOutcome outcome = io.read_byte(deadline, byte);
        if (outcome == ReadOutcome::Failed) {
            line.failed = true;
            return line;
        }
        if (outcome == ReadOutcome::TimedOut)
            return line;
        line.bytes += byte;
        if (byte == '\n')
            return line;
    }
}

}  // namespace ledlink
