#include "link/exchanges.h"

namespace ledlink {

StartReply read_start_reply(PortIo& io, const std::function<QString()>& send_again) {
    StartReply reply;
    for (;;) {
        char byte = 0;
        switch (io.read_byte(QDeadlineTimer(READ_TIMEOUT_MS), byte)) {
            case ReadOutcome::Failed:
                reply.outcome = StartReply::Outcome::Failed;
                reply.text = io.failure();
                return reply;
            case ReadOutcome::TimedOut:
                if (reply.text.isEmpty() && !reply.sent_twice) {
                    reply.sent_twice = true;
                    if (const QString failure = send_again(); !failure.isEmpty()) {
                        reply.outcome = StartReply::Outcome::Failed;
                        reply.text = failure;
                        return reply;
                    }
                    continue;
                }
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
