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
// and loses the rest, as on a board whose LED library turns interrupts off. The line and the
// board's reading of it are a BoardLine; the host feeds it from the terminal on its thread.

#include <QByteArray>
#include <QString>
#include <array>
#include <chrono>
#include <condition_variable>
#include <deque>
#include <functional>
#include <mutex>
#include <optional>
#include <thread>
#include <vector>

#include "ledsim/board_line.h"
#include "ledsim/engine.h"

namespace ledsim {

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
    using Clock = BoardLine::Clock;
    struct Outgoing {
        Clock::time_point due;
        QByteArray bytes;
    };
    // What one turn of the host's thread found with the mutex held.
    struct Turn {
        std::vector<Command> commands;  // carried out in this turn
        Clock::time_point wake_at = Clock::time_point::max();
        bool room = true;    // the host may take more bytes from the terminal
        bool moved = false;  // bytes came off the line
    };

    // The host's thread: turns until the host stops or the terminal closes.
    void run();
    // Moves the replies now due to unsent, lets the line carry what it has carried by now and
    // schedules the replies of the commands carried out; nothing once the host is to stop.
    std::optional<Turn> take_turn(QByteArray& unsent);
    // Tells the caller of each command; true when the board is to vanish now.
    bool report(const std::vector<Command>& commands) const;
    // Hands the terminal what it takes of the due replies.
    void write_replies(QByteArray& unsent);
    // The program has opened the terminal: with reset_ms the board restarts.
    void notice_open();
    // Takes what the program has written, as much as the line buffer has room for.
    void read_terminal();
    void wake();
    // What line_backlog() gives; called with the mutex held.
    qsizetype backlog() const;
    void close_fds();

    int master_ = -1;
    int slave_ = -1;
    int wake_pipe_[2] = {-1, -1};
    int opened_ = -1;  // inotify: the program opening the terminal (with reset_ms)
    QString slave_path_;
    HostOptions host_options_;

    mutable std::mutex mutex_;
    mutable std::condition_variable received_changed_;
    BoardLine board_;
    std::deque<Outgoing> scheduled_;
    qsizetype sent_ = 0;  // bytes written to the terminal for the program
    bool stop_ = false;
    bool close_requested_ = false;
    bool master_open_ = false;

    std::thread thread_;
};

}  // namespace ledsim
