#include "link/paced_writer.h"

#include <algorithm>
#include <thread>

#include "common/diag.h"
#include "common/guard.h"
#include "link/link_log.h"

namespace ledlink {

namespace {
// How long a command other than a paced LED command may wait for the port to take its bytes
// and for the board. The line empties a full kernel buffer (4 KiB) in 0.36 s; a port that
// takes nothing for this long is stuck, and waiting on would freeze the window.
constexpr int WRITE_TIMEOUT_MS = 2000;
}  // namespace

PacedWriter::PacedWriter(TimerFailure timer_failure) : timer_failure_(std::move(timer_failure)) {
    timer_.setSingleShot(true);
    timer_.setTimerType(Qt::PreciseTimer);
    QObject::connect(&timer_, &QTimer::timeout, &timer_, [this] { send_waiting(); });
}

void PacedWriter::attach(PortIo& io) {
    io_ = &io;
    pacer_.reset(Clock::now());
}

void PacedWriter::detach() {
    // What has been logged as sent goes out before the port closes (Qt's buffered write would
    // throw away what it still holds); a port that has gone takes nothing and ends this early.
    if (io_) {
        constexpr int FINISH_MS = 200;
        io_->push_all(unsent_, QDeadlineTimer(FINISH_MS));
    }
    pacer_.reset(Clock::now());
    unsent_.clear();
    timer_.stop();
    io_ = nullptr;
}

PacedWriter::Clock::duration PacedWriter::until_free() const {
    if (!io_)
        return Clock::duration::zero();
    // Until the board is free after what the pacer knows of, and until the line has carried
    // what the port and its driver still hold.
    const auto paced = pacer_.free_at() - Clock::now();
    const auto held =
        std::chrono::duration_cast<Clock::duration>(line_time(unsent_.size() + io_->queued()));
    return std::max({paced, held, Clock::duration::zero()});
}

QString PacedWriter::add(const QByteArray& command) {
    pacer_.add(command);
    return send_next();
}

QString PacedWriter::send_next() {
    if (!io_)
        return {};
    // The rest of the last command first, as far as the port takes it.
    if (!unsent_.isEmpty()) {
        if (const QString failure = io_->push(unsent_); !failure.isEmpty())
            return failure;
    }
    if (busy()) {
        arm_timer();
        return {};
    }
    if (!pacer_.waiting())
        return {};
    timer_.stop();
    const QByteArray command = pacer_.take();
    unsent_ = command;
    if (const QString failure = io_->push(unsent_); !failure.isEmpty())
        return failure;
    pacer_.sent(command, Clock::now());
    common::diag_line(sent_line(command));
    if (!unsent_.isEmpty() || pacer_.waiting())
        arm_timer();
    return {};
}

void PacedWriter::arm_timer() {
    if (timer_.isActive())
        return;
    // At least a millisecond, the timer's grain.
    const auto ms = std::chrono::ceil<std::chrono::milliseconds>(until_free()).count();
    timer_.start(static_cast<int>(std::max<qint64>(ms, 1)));
}

void PacedWriter::send_waiting() noexcept {
    common::run_guarded([this] {
        if (const QString failure = send_next(); !failure.isEmpty())
            timer_failure_(failure);
    });
}

QString PacedWriter::write_unpaced(const QByteArray& command) {
    return write(command, QDeadlineTimer(WRITE_TIMEOUT_MS));
}

QString PacedWriter::write_settled(const QByteArray& command) {
    const QDeadlineTimer deadline(WRITE_TIMEOUT_MS);
    // The rest of the last paced command, then the wait for the board. A driver that keeps
    // reporting bytes it never sends is not waited for beyond the deadline.
    if (const QString failure = io_->push_all(unsent_, deadline); !failure.isEmpty())
        return failure;
    for (auto left = until_free(); left > Clock::duration::zero() && !deadline.hasExpired();
         left = until_free())
        std::this_thread::sleep_for(left);
    return write(command, deadline);
}

QString PacedWriter::flush() {
    timer_.stop();
    for (const QByteArray& command : pacer_.take_all()) {
        if (const QString failure = write_settled(command); !failure.isEmpty())
            return failure;
    }
    return {};
}

QString PacedWriter::write(const QByteArray& command, const QDeadlineTimer& deadline) {
    QByteArray bytes = command;
    if (const QString failure = io_->push_all(bytes, deadline); !failure.isEmpty())
        return failure;
    pacer_.sent(command, Clock::now());
    common::diag_line(sent_line(command));
    return {};
}

}  // namespace ledlink
