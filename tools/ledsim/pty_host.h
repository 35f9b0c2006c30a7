#pragma once
// Runs the protocol engine behind a pseudo-terminal, on a thread of its own, so that a program
// doing blocking serial reads on its own thread gets its answers. The slave side's path (such
// as /dev/pts/5) is what the program under test opens as its serial port.
//
// The host keeps a descriptor of the slave side open itself, so that the program may close
// and reopen the port as often as it likes without the terminal hanging up.

#include <QByteArray>
#include <QString>
#include <array>
#include <chrono>
#include <condition_variable>
#include <deque>
#include <functional>
#include <mutex>
#include <thread>

#include "ledsim/engine.h"

namespace ledsim {

struct HostOptions {
    // Wait before each reply goes out, in milliseconds.
    int delay_ms = 0;
    // Close the terminal as soon as "#BEGIN" has arrived: a board that vanishes in the middle
    // of the start exchange.
    bool hang_up_after_begin = false;
    // Called on the host's thread for every line received, after the engine has carried it
    // out. Must not call back into the host.
    std::function<void(const Command&)> on_command;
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

    // Every byte received so far, in order.
    QByteArray received() const;
    // Waits until at least size bytes have been received in all; false on time-out.
    bool wait_for_received(qsizetype size, int timeout_ms = 2000) const;

    // Sends bytes to the program at once, as if the board had sent them on its own.
    void send(const QByteArray& bytes);
    // Bytes sent that the program has not read from its port yet (they wait in the terminal,
    // whether the program has the port open or not); -1 once the terminal is closed.
    qsizetype queued_for_program() const;
    // Changes the replies from now on.
    void set_engine_options(const EngineOptions& options);

    // Closes the terminal for good: the board vanishes. The program's port hangs up. Returns
    // once the terminal is closed.
    void close_master();
    bool master_open() const;

    std::array<Rgb, LED_COUNT> leds() const;
    int command_count() const;
    int malformed_count() const;
    QByteArray last_command() const;

  private:
    using Clock = std::chrono::steady_clock;
    struct Outgoing {
        Clock::time_point due;
        QByteArray bytes;
    };

    void run();
    void wake();
    void close_fds();

    int master_ = -1;
    int slave_ = -1;
    int wake_pipe_[2] = {-1, -1};
    QString slave_path_;
    HostOptions host_options_;

    mutable std::mutex mutex_;
    mutable std::condition_variable received_changed_;
    Engine engine_;
    QByteArray received_;
    std::deque<Outgoing> scheduled_;
    bool stop_ = false;
    bool close_requested_ = false;
    bool master_open_ = false;

    std::thread thread_;
};

}  // namespace ledsim
