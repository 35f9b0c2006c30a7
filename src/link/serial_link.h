#pragma once
// The one serial link to the LED controller: 115200 baud, 8 data bits, no parity, one stop
// bit, reads that wait at most 2 seconds. The start exchange and the all-off exchange are
// synchronous; LED commands are paced by the line (see write_command). No thread. A link lost
// outside a call is announced by the signal lost().

#include <QByteArray>
#include <QObject>
#include <QSerialPort>
#include <QString>
#include <QTimer>
#include <chrono>
#include <memory>
#include <stdexcept>

class QWidget;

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

class SerialLink : public QObject {
    Q_OBJECT
  public:
    SerialLink();
    ~SerialLink() override;
    SerialLink(const SerialLink&) = delete;
    SerialLink& operator=(const SerialLink&) = delete;

    // The open port, or nullptr for no link.
    std::unique_ptr<QSerialPort> arduino;
    // The outcome of the last connect: the reply line (CR LF kept), an error text, or empty.
    QString ARDUINO_message;

    bool held() const { return arduino != nullptr; }

    // Logs "connect", drops a held link without the end command, and unless port_name is
    // "NO DEVICE" opens the port, sends "#BEGIN\n" and reads the reply line byte by byte.
    // Failures show a modal error box (parent box_parent, title "Error") and leave no link.
    // True when the reply line arrived.
    bool connect(const QString& port_name, QWidget* box_parent);

    // Logs "disconnect"; with a link held sends a waiting LED command, then "#END\n", and
    // closes the port.
    void disconnect();

    // An LED command, paced by the line. While the line is free it is written at once and
    // logged. While the line still carries earlier bytes it waits instead, replacing any
    // command already waiting (the latest color wins), and a timer writes and logs it as soon
    // as the line is free. The window never blocks: what the port does not take at once waits
    // in the link and keeps the line busy. Does nothing without a link. A failed write
    // closes the port, drops the link, emits lost() and throws LinkError; a failure of the
    // timer's write is written to standard error and emitted, never thrown.
    void write_command(const QByteArray& command);

    // The all-off exchange: sends a waiting LED command first, then writes
    // "#L00 00 00 00 FF\n", reads one line within 2 s and logs "ARDUINO Feedback: " with it.
    // Does nothing without a link. Throws LinkError as above.
    void all_off_exchange();

    // Drops the link without sending anything; a waiting LED command is dropped with it.
    void drop();

    // Pacing, for tests and benchmarks.
    bool line_busy() const;
    bool command_waiting() const { return !waiting_.isEmpty(); }
    // Commands replaced while waiting, since the link was made.
    qint64 replaced_count() const { return replaced_; }

  signals:
    // A failure has dropped the link (a failed write or read, the deferred write). The reason
    // is the text of the failure.
    void lost(const QString& reason);

  private:
    using Clock = std::chrono::steady_clock;

    // Writes a command now, unpaced and bounded in time, and logs it; throws LinkError.
    void write_now(const QByteArray& command);
    // Writes the waiting LED command now, if any.
    void flush_waiting();
    // The timer: writes the waiting command once the line is free.
    void send_waiting() noexcept;
    void arm_timer();
    // Accounts bytes handed to the port: the line carries them after what it carries now.
    void account(qsizetype bytes);
    // Drops the link for a failure, tells lost() and gives the text.
    std::string fail(const char* what, const QString& reason);
    QByteArray waiting_;
    QByteArray unsent_;  // what the port has not taken yet of the last command written
    QTimer send_timer_;
    Clock::time_point line_free_at_{};
    qint64 replaced_ = 0;
};

}  // namespace ledlink
