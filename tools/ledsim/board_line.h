#pragma once
// The serial line into the board and the board reading it, in the host's clock. Bytes taken
// from the terminal come off the line one byte time apart (8N1: ten bits a byte at the baud
// rate); a board that is restarting ignores them; one that drives its strip leaves them to its
// UART, which keeps the first few and loses the rest; what the board reads goes to the engine.
// No I/O and no lock here: the host calls it with its own mutex held.

#include <QByteArray>
#include <chrono>
#include <deque>
#include <vector>

#include "ledsim/engine.h"

namespace ledsim {

// What one LED on the strip takes to drive, and how many bytes the board's UART holds while
// nothing reads it.
inline constexpr std::chrono::microseconds LED_DRIVE_TIME{30};
inline constexpr int UART_BUFFER = 2;

class BoardLine {
  public:
    using Clock = std::chrono::steady_clock;

    // baud 0: bytes come off the line as soon as they are taken. leds 0: no strip to drive.
    BoardLine(EngineOptions engine, int baud, int leds);

    // Bytes taken from the terminal at the given moment; they go out on the line in order.
    void take(Clock::time_point at, const QByteArray& bytes);
    // Moves the bytes whose line time has passed by now to the engine; the finished commands
    // are appended to done. Gives when the next byte comes off the line (max() for none).
    Clock::time_point release(Clock::time_point now, std::vector<Command>& done);
    // The board restarts: what comes off the line before the given moment is ignored.
    void restart_until(Clock::time_point until) { reset_until_ = until; }
    // Changes the line rate from now on (0: no limit).
    void set_baud(int baud);

    // Bytes taken that have not come off the line yet.
    qsizetype waiting() const { return waiting_; }
    // Whether the board, at the given moment, no longer drives its strip and its UART holds
    // nothing.
    bool settled_at(Clock::time_point now) const { return uart_.isEmpty() && now >= busy_until_; }

    // Every byte that has come off the line, in order (ignored and lost ones included).
    const QByteArray& received() const { return received_; }
    // The lines the engine has been given, the last 65536.
    const std::deque<Command>& history() const { return history_; }
    // The longest time the first byte of a line waited for the line.
    Clock::duration longest_queued() const { return longest_queued_; }
    // Bytes ignored because they came during a restart.
    qsizetype ignored() const { return ignored_; }
    // Bytes lost because they came while the board drove its strip.
    qsizetype lost() const { return lost_; }

    Engine& engine() { return engine_; }
    const Engine& engine() const { return engine_; }

  private:
    // Bytes taken from the terminal at one moment, on their way over the line.
    struct Chunk {
        Clock::time_point entered;
        QByteArray bytes;
        qsizetype taken = 0;  // how many of them have come off the line
    };

    // The line's next byte has come off it at the given moment: the board ignores it while
    // restarting, leaves it to its UART while driving its strip, and reads it otherwise.
    void come_off(Clock::time_point at, std::vector<Command>& done);
    // Hands one byte that came off the line at the given time to the engine; a finished command
    // goes to done, and an LED command sets the board driving its strip.
    void deliver(char byte, Clock::time_point at, std::vector<Command>& done);
    // The strip is done: the bytes the UART held reach the engine, then the loss, if any,
    // garbles the line it fell in.
    void drain_uart(std::vector<Command>& done);

    Engine engine_;
    QByteArray received_;
    std::deque<Chunk> line_;
    qsizetype waiting_ = 0;  // the bytes in line_ that have not come off it
    Clock::duration byte_time_{0};
    Clock::time_point line_free_{};   // when the byte on the line has come off it
    bool at_line_start_ = true;       // the next byte is the first of a line
    Clock::duration line_queued_{0};  // how long the current line's first byte waited
    Clock::time_point reset_until_{};
    qsizetype ignored_ = 0;
    Clock::duration drive_time_{0};   // how long the board drives its strip per LED command
    Clock::time_point busy_until_{};  // when it is done with the strip
    QByteArray uart_;                 // what the UART holds meanwhile
    qsizetype overrun_ = 0;           // bytes lost after those it holds
    qsizetype damage_ = 0;            // bytes lost from the line being received
    qsizetype lost_ = 0;
    std::deque<Command> history_;
    Clock::duration longest_queued_{0};
};

}  // namespace ledsim
