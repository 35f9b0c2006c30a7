#pragma once
// Runs the protocol engine behind a pseudo-terminal, on a thread of its own, so that a program
// doing blocking serial reads on its own thread gets its answers. The slave side's path (such
// as /dev/pts/5) is what the program under test opens as its serial port.
//
// The host keeps a descriptor of the slave side open itself, so that the program may close
// and reopen the port as often as it likes without the terminal hanging up.
//
// With a baud rate set, the bytes reach the engine no faster than a UART at that rate carries
// them (8N1: ten bits a byte): each byte comes off the line one byte time after it was
// written or after the byte before it came off, whichever is later. Each command is stamped
// with the time its last byte came off the line and with how long its first byte waited for
// the line.
//
// With a strip length set, the board drives its strip after each LED command it carries out
// and does not read its line meanwhile: the UART keeps the first bytes that come off the line
// and loses the rest, as on a board whose LED library turns interrupts off.

#include <QByteArray>
#include <QString>
#include <array>
#include <chrono>
#include <condition_variable>
#include <deque>
#include <functional>
#include <mutex>
#include <thread>
#include <vector>

#include "ledsim/engine.h"

namespace ledsim {

// What one LED on the strip takes to drive, and how many bytes the board's UART holds while
// nothing reads it.
inline constexpr std::chrono::microseconds LED_DRIVE_TIME{30};
inline constexpr int UART_BUFFER = 2;

struct HostOptions {
    // Wait before each reply goes out, in milliseconds.
    int delay_ms = 0;
    // Close the terminal as soon as "#BEGIN" has arrived: a board that vanishes in the middle
    // of the start exchange.
    bool hang_up_after_begin = false;
    // The line rate in baud, 8N1: at most baud / 10 bytes a second reach the engine, as
    // behind a real serial line (115200: 11520 bytes, 640 commands of 18 bytes). 0: as fast
    // as the terminal delivers them.
    int baud = 0;
    // With a baud rate: how many bytes the host takes from the terminal ahead of the line
    // (what a USB serial converter buffers). When that many wait, the host stops reading and
    // the terminal's own buffer fills, so that the program's writes meet a full port. The
    // time a byte waits in the terminal beyond this buffer is not counted as queued.
    qsizetype line_buffer = qsizetype(1) << 20;
    // The LEDs on the board's strip, 0 to whatever the board's memory holds: after each LED
    // command it carries out (the all-off included) the board drives them, 30 microseconds
    // each (24 bits at 1.25 us), counted from when the command's line feed came off the line.
    // Meanwhile it reads nothing: of the bytes that come off the line the UART keeps the first
    // UART_BUFFER, which reach the engine when the strip is done; the others are lost, and the
    // line they belonged to arrives garbled. 0: the board takes every byte at once.
    int leds = 0;
    // A board that restarts when its port is opened: bytes that come off the line within
    // reset_ms milliseconds of the program opening the terminal are ignored (the boot loader
    // runs). Linux only (the opening is seen through inotify); ignored elsewhere.
    int reset_ms = 0;
    // Called on the host's thread for every line received, after the engine has carried it
    // out. Must not call back into the host.
    std::function<void(const Command&)> on_command;
    // Called on the host's thread when the program opens the terminal (with reset_ms only).
    std::function<void()> on_open;
};

class PtyHost {
  public:
    // Opens the terminal and starts answering. Throws std::runtime_error when no
    // pseudo-terminal can be had.
    explicit PtyHost(EngineOptions engine = {}, HostOptions host = {});
    ~PtyHost();
    PtyHost(const PtyHost&) = delete;
    PtyHost& operator=(const PtyHost&) = delete;

    // The path the program under test opens, e.g. "/dev/pts/5".
    QString slave_path() const { return slave_path_; }
    // The LEDs on the board's strip (HostOptions::leds).
    int strip_leds() const { return host_options_.leds; }

    // Every byte received so far, in order: what has come off the line (with a baud rate, what
    // the line has carried; bytes ignored during a reset included).
    QByteArray received() const;
    // Waits until at least size bytes have been received in all; false on time-out.
    bool wait_for_received(qsizetype size, int timeout_ms = 2000) const;
    // The lines received so far, each with its arrival time and queued time (the last 65536).
    std::vector<Command> history() const;
    // The longest time the first byte of a line waited for the line.
    std::chrono::nanoseconds longest_queued() const;
    // Bytes ignored because they came during a reset.
    qsizetype ignored_bytes() const;
    // Bytes the program has written that have not come off the line yet: those the host has
    // taken ahead of the line and those still in the terminal.
    qsizetype line_backlog() const;
    // Whether the board has dealt with every byte written so far: none waits in the terminal
    // or on the line, the board no longer drives its strip, and its UART holds nothing. What
    // it has received and carried out stays as it is until more is written. Bytes written a
    // moment ago may not have reached the host's side of the terminal yet (the system hands
    // them over on its own time): wait until they have been received, then until idle.
    bool idle() const;
    // Changes the line rate from now on (0: no limit).
    void set_baud(int baud);
    // Changes the wait before each reply from now on (replies already due keep their time).
    void set_delay_ms(int delay_ms);
    // Bytes lost because they came off the line while the board drove its strip.
    qsizetype lost_bytes() const;

    // Sends bytes to the program at once, as if the board had sent them on its own.
    void send(const QByteArray& bytes);
    // Bytes sent that the program has not read from its port yet (they wait in the terminal,
    // whether the program has the port open or not); -1 once the terminal is closed.
    qsizetype queued_for_program() const;
    // Bytes handed to the terminal for the program so far: the replies and what send() gave.
    qsizetype sent_to_program() const;
    // Changes the replies from now on.
    void set_engine_options(const EngineOptions& options);

    // Closes the terminal for good: the board vanishes. The program's port hangs up. Returns
    // once the terminal is closed.
    void close_master();
    bool master_open() const;

    std::array<Rgb, LED_COUNT> leds() const;
    int command_count() const;
    int malformed_count() const;
    // Lines that lost bytes while the board drove its strip.
    int garbled_count() const;
    QByteArray last_command() const;

  private:
    using Clock = std::chrono::steady_clock;
    struct Outgoing {
        Clock::time_point due;
        QByteArray bytes;
    };
    // Bytes taken from the terminal at one moment, on their way over the line.
    struct Chunk {
        Clock::time_point entered;
        QByteArray bytes;
        qsizetype taken = 0;  // how many of them have come off the line
    };

    void run();
    void wake();
    // What line_backlog() gives; called with the mutex held.
    qsizetype backlog() const;
    void close_fds();
    // Moves the bytes whose line time has passed by now to the engine; the finished commands
    // are appended to done. Gives when the next byte comes off the line (max() for none).
    // Called with the mutex held.
    Clock::time_point release(Clock::time_point now, std::vector<Command>& done);
    // Hands one byte that came off the line at the given time to the engine; a finished command
    // goes to done, and an LED command sets the board driving its strip.
    void deliver(char byte, Clock::time_point at, std::vector<Command>& done);
    // The strip is done: the bytes the UART held reach the engine, then the loss, if any,
    // garbles the line it fell in.
    void drain_uart(std::vector<Command>& done);

    int master_ = -1;
    int slave_ = -1;
    int wake_pipe_[2] = {-1, -1};
    int opened_ = -1;  // inotify: the program opening the terminal (with reset_ms)
    QString slave_path_;
    HostOptions host_options_;

    mutable std::mutex mutex_;
    mutable std::condition_variable received_changed_;
    Engine engine_;
    QByteArray received_;
    std::deque<Outgoing> scheduled_;
    std::deque<Chunk> line_;
    qsizetype line_size_ = 0;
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
    qsizetype sent_ = 0;  // bytes written to the terminal for the program
    std::deque<Command> history_;
    Clock::duration longest_queued_{0};
    bool stop_ = false;
    bool close_requested_ = false;
    bool master_open_ = false;

    std::thread thread_;
};

}  // namespace ledsim
