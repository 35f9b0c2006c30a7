#pragma once
// The one serial link to the LED controller: 115200 baud, 8 data bits, no parity, one stop
// bit, reads that wait at most 2 seconds. The start exchange and the all-off exchange are
// synchronous; LED commands are paced by the line (see write_command). No thread. The link
// shows nothing itself: a failed connect is handed to the caller's report, a link lost
// outside a call is announced by the signal lost().

#include <QByteArray>
#include <QObject>
#include <QSerialPort>
#include <QString>
#include <QTimer>
#include <chrono>
#include <functional>
#include <memory>
#include <stdexcept>
#include <vector>

namespace ledlink {

// A write or read that failed on a held link. The link has been dropped when this is thrown.
class LinkError : public std::runtime_error {
  public:
    using std::runtime_error::runtime_error;
};

// The start exchange gives up after this many bytes without a line feed.
inline constexpr int MAX_START_REPLY = 4096;
// The port's rate; a byte takes 10 bits on the line (start bit, 8 data bits, stop bit).
inline constexpr int BAUD = 115200;

// How long bytes take on the line at BAUD: 18 bytes (the longest LED command) 1.5625 ms.
constexpr std::chrono::nanoseconds line_time(qsizetype bytes) {
    return std::chrono::nanoseconds(bytes * 10 * 1'000'000'000LL / BAUD);
}

// Why a connect failed, for the error box that the caller shows.
struct ConnectFailure {
    QString text;         // the box's fixed text
    QString informative;  // the system's reason (and what to do about it); may be empty
    QString message;      // what ARDUINO_message() becomes once the report returns
};

// The informative text of a failed open: the system's reason and, for a permission error on
// Linux, how to get access. access_denied: the system refused access to the device node
// itself (rather than the port being in use). Pure, so that the wording is testable without
// such a port.
QString open_failure_reason(QSerialPort::SerialPortError error, const QString& error_string,
                            bool access_denied);

class SerialLink : public QObject {
    Q_OBJECT
  public:
    SerialLink();
    ~SerialLink() override;
    SerialLink(const SerialLink&) = delete;
    SerialLink& operator=(const SerialLink&) = delete;

    // Called with the reason while the port that failed is still held (timers run as usual
    // while it shows a box); the link is dropped and ARDUINO_message() set after it returns.
    using FailureReport = std::function<void(const ConnectFailure&)>;

    // Whether a port is held: the link is connected exactly while one is.
    bool held() const { return arduino_ != nullptr; }
    // The outcome of the last connect: the reply line (CR LF kept), an error text, or empty.
    const QString& ARDUINO_message() const { return message_; }

    // Logs "connect", drops a held link without the end command, and unless port_name is
    // "NO DEVICE" opens the port, sends "#BEGIN\n" and reads the reply line byte by byte.
    // When not one byte has come within 2 seconds it sends "#BEGIN\n" once more (with its
    // log line) and waits 2 seconds again: a board that restarts when its port opens misses
    // the first. Failures go to report (when given), a failed open's reason also to standard
    // error; they leave no link. True when the reply line arrived.
    bool connect(const QString& port_name, const FailureReport& report = {});

    // Logs "disconnect"; with a link held sends the waiting LED commands, then "#END\n", and
    // closes the port.
    void disconnect();

    // An LED command, paced by the line. While the line is free it is written at once and
    // logged. While the line still carries earlier bytes it waits instead, and a timer writes
    // and logs the waiting commands one by one as soon as the line is free. A command
    // supersedes every waiting one whose LEDs it lights too (the latest color wins); one for
    // other LEDs waits behind them, so that each LED ends on the last color asked for it. The
    // window never blocks: what the port does not take at once waits in the link and keeps
    // the line busy. Does nothing without a link. A failed write closes the port, drops the
    // link, emits lost() and throws LinkError; a failure of the timer's write is written to
    // standard error and emitted, never thrown.
    void write_command(const QByteArray& command);

    // The all-off exchange: sends the waiting LED commands first, then writes
    // "#L00 00 00 00 FF\n", reads one line within 2 s and logs "ARDUINO Feedback: " with it.
    // Does nothing without a link. Throws LinkError as above.
    void all_off_exchange();

    // Drops the link without sending anything; the waiting LED commands are dropped with it.
    void drop();

    // Pacing, for tests and benchmarks.
    bool line_busy() const;
    bool command_waiting() const { return !waiting_.empty(); }
    // Commands replaced while waiting, since the link was made.
    qint64 replaced_count() const { return replaced_; }

  signals:
    // A failure has dropped the link (a failed write or read, the deferred write, the port
    // reporting while idle that the device has gone). The reason is the text of the failure.
    void lost(const QString& reason);

  private:
    using Clock = std::chrono::steady_clock;

    // Writes a command now, unpaced and bounded in time, and logs it; throws LinkError.
    void write_now(const QByteArray& command);
    // Writes the waiting LED commands now, in their order.
    void flush_waiting();
    // Writes the rest of the last command as far as the port takes it and, once the line is
    // free, the next waiting command; arms the timer for what is left. Throws LinkError.
    void send_next();
    // The timer: send_next() without a caller to throw to.
    void send_waiting() noexcept;
    void arm_timer();
    // Accounts bytes handed to the port: the line carries them after what it carries now.
    void account(qsizetype bytes);
    // Drops the link for a failure, tells lost() and gives the text.
    std::string fail(const char* what, const QString& reason);
    // Drops the link, tells lost() the text and gives it back.
    std::string drop_for(const std::string& text);
    // The port reported an error from the event loop, outside the link's own calls.
    void port_error(QSerialPort* port, QSerialPort::SerialPortError error);

    std::unique_ptr<QSerialPort> arduino_;
    QString message_;
    std::vector<QByteArray> waiting_;  // oldest first
    QByteArray unsent_;  // what the port has not taken yet of the last command written
    QTimer send_timer_;
    Clock::time_point line_free_at_{};
    qint64 replaced_ = 0;
    bool in_call_ = false;  // inside connect, disconnect or the all-off exchange
};

}  // namespace ledlink
