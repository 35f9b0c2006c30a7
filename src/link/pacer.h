#pragma once
// The pacing of LED commands: when the line and the board can take the next command, and the
// commands that wait until then. Pure bookkeeping, no port: the link hands commands in, asks
// when the next may go and takes it out.
//
// A command's bytes take their line time (10 bits a byte at BAUD). A board then drives its
// strip, 30 us for each LED, with interrupts off: bytes that reach it meanwhile are lost but
// for the 2 its UART holds. So after a command that changes LEDs the next one may go only once
// the board has finished, plus a margin for the jitter of USB serial converters.

#include <QByteArray>
#include <chrono>
#include <vector>

#include "common/defaults.h"

namespace ledlink {

// The port's rate; a byte takes 10 bits on the line (start bit, 8 data bits, stop bit).
inline constexpr int BAUD = 115200;
// How long a WS2812 LED takes to receive its 24 bits of data (1.25 us a bit).
inline constexpr std::chrono::microseconds DRIVE_TIME_PER_LED{30};
// What is left between the board's estimated end of driving and the next command: a USB
// serial converter passes bytes on in frames of 1 ms, so two commands may come nearer by that
// much on the line than they were written; the rest is for the scheduling of the system.
inline constexpr std::chrono::microseconds BOARD_MARGIN{2000};

// How long bytes take on the line at BAUD: 18 bytes (the longest LED command) 1.5625 ms.
constexpr std::chrono::nanoseconds line_time(qsizetype bytes) {
    return std::chrono::nanoseconds(bytes * 10 * 1'000'000'000LL / BAUD);
}

// How long the board drives a strip of this many LEDs after each command: 255 LEDs 7.65 ms.
constexpr std::chrono::nanoseconds drive_time(int strip_leds) {
    return std::chrono::nanoseconds(DRIVE_TIME_PER_LED) * strip_leds;
}

class Pacer {
  public:
    using Clock = std::chrono::steady_clock;

    // The LEDs on the board's strip (at least 0); counts from the next command on.
    void set_strip_leds(int leds);
    int strip_leds() const { return strip_leds_; }

    // Queues an LED command. It supersedes every waiting one whose LEDs it lights too (the
    // latest color wins); one for other LEDs waits behind them, so that each LED ends on the
    // last color asked for it.
    void add(const QByteArray& command);
    bool waiting() const { return !waiting_.empty(); }
    // The oldest waiting command, taken out of the queue.
    QByteArray take();
    // Every waiting command, oldest first, taken out of the queue.
    std::vector<QByteArray> take_all();

    // A command has been handed to the port at now: the line carries it after what it carries
    // already, and a command that changes LEDs keeps the board busy after that.
    void sent(const QByteArray& command, Clock::time_point now);
    // When the line has carried everything and the board can take the next command.
    Clock::time_point free_at() const { return std::max(line_free_at_, board_free_at_); }

    // Forgets the waiting commands and the line's state: a new port, or none.
    void reset(Clock::time_point now);

    // Commands superseded while waiting, since the pacer was made.
    qint64 replaced_count() const { return replaced_; }

  private:
    std::vector<QByteArray> waiting_;  // oldest first
    Clock::time_point line_free_at_{};
    Clock::time_point board_free_at_{};
    int strip_leds_ = common::DEFAULT_STRIP_LEDS;
    qint64 replaced_ = 0;
};

}  // namespace ledlink
