#include "ledsim/board_line.h"

#include <algorithm>

namespace ledsim {

namespace {

// One byte at 8N1: a start bit, eight data bits, a stop bit.
BoardLine::Clock::duration byte_time(int baud) {
    if (baud <= 0)
        return BoardLine::Clock::duration::zero();
    return std::chrono::duration_cast<BoardLine::Clock::duration>(
        std::chrono::nanoseconds(10'000'000'000LL / baud));
}

constexpr std::size_t HISTORY = 65536;

}  // namespace

BoardLine::BoardLine(EngineOptions engine, int baud, int leds)
    : engine_(std::move(engine)),
      byte_time_(byte_time(baud)),
      drive_time_(std::max(0, leds) * LED_DRIVE_TIME) {}

void BoardLine::take(Clock::time_point at, const QByteArray& bytes) {
    line_.push_back({at, bytes});
    waiting_ += bytes.size();
}

void BoardLine::set_baud(int baud) {
    byte_time_ = byte_time(baud);
}

BoardLine::Clock::time_point BoardLine::release(Clock::time_point now, std::vector<Command>& done) {
    for (;;) {
        Clock::time_point next = Clock::time_point::max();  // when the next byte comes off
        if (!line_.empty()) {
            // A byte goes out on the line once it is there and the line is free; it has come
            // off the line a byte time later.
            next = std::max(line_.front().entered, line_free_) + byte_time_;
        }
        if (!uart_.isEmpty() && busy_until_ <= std::min(next, now)) {
            drain_uart(done);
            continue;
        }
        if (next > now)
            return uart_.isEmpty() ? next : std::min(next, busy_until_);
        come_off(next, done);
    }
}

void BoardLine::come_off(Clock::time_point at, std::vector<Command>& done) {
    Chunk& chunk = line_.front();
    const char byte = chunk.bytes[chunk.taken++];
    const Clock::time_point entered = chunk.entered;
    if (chunk.taken == chunk.bytes.size())
        line_.pop_front();
    --waiting_;
    const Clock::time_point start = at - byte_time_;
    line_free_ = at;
    received_ += byte;
    if (at < reset_until_) {
        // The board is restarting: what comes now is lost.
        ++ignored_;
        return;
    }
    if (at_line_start_) {
        line_queued_ = start - entered;
        at_line_start_ = false;
    }
    if (byte == '\n')
        at_line_start_ = true;
    if (at < busy_until_) {
        // The board drives its strip and reads nothing: the UART keeps what it has room for,
        // and once it has lost a byte it keeps nothing more until it is read (so that what it
        // holds stays ahead of the loss).
        if (uart_.size() < UART_BUFFER && overrun_ == 0) {
            uart_ += byte;
        } else {
            ++overrun_;
            ++lost_;
        }
        return;
    }
    deliver(byte, at, done);
}

void BoardLine::deliver(char byte, Clock::time_point at, std::vector<Command>& done) {
    for (Command& command : engine_.feed(QByteArrayView(&byte, 1))) {
        command.arrived = at;
        command.queued = std::chrono::duration_cast<std::chrono::nanoseconds>(line_queued_);
        longest_queued_ = std::max(longest_queued_, line_queued_);
        if (command.kind == Command::Kind::Garbled) {
            command.lost = damage_;
            damage_ = 0;
        }
        if (command.kind == Command::Kind::Led && drive_time_ > Clock::duration::zero())
            busy_until_ = at + drive_time_;
        history_.push_back(command);
        if (history_.size() > HISTORY)
            history_.pop_front();
        done.push_back(std::move(command));
    }
}

void BoardLine::drain_uart(std::vector<Command>& done) {
    // Read in order once the strip is done. Should one of them end an LED command, the board
    // drives its strip again and the rest stay in the UART.
    const Clock::time_point read_at = busy_until_;
    while (!uart_.isEmpty()) {
        const char byte = uart_.front();
        uart_.remove(0, 1);
        deliver(byte, read_at, done);
        if (busy_until_ != read_at)
            return;
    }
    if (overrun_ > 0) {
        engine_.damage_line();
        damage_ = overrun_;
        overrun_ = 0;
    }
}

}  // namespace ledsim
