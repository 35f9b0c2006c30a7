#pragma once
// The one serial link to the LED controller: 115200 baud, 8 data bits, no parity, one stop
// bit, reads that wait at most 2 seconds. The start exchange and the all-off exchange are
// synchronous; LED commands are paced by the line and the board (see write_command). No
// thread. The link shows nothing itself: a failed connect is handed to the caller's report, a
// link lost outside a call is announced by the signal lost().
//
// Its parts: port_io (input and output, the platform's part), exchanges (reading the board's
// answers), paced_writer (writing commands in the pace that the pacer works out: when the
// next LED command may go), failure_text (the words of failures).
//
// connect() and disconnect() hide QObject's members of the same names; use QObject:: for
// signal connections.

#include <QByteArray>
#include <QObject>
#include <QSerialPort>
#include <QString>
#include <functional>
#include <memory>
#include <stdexcept>

#include "link/exchanges.h"
#include "link/paced_writer.h"
#include "link/port_io.h"

namespace ledlink {

// A write or read that failed on a held link. The link has been dropped when this is thrown.
class LinkError : public std::runtime_error {
  public:
    using std::runtime_error::runtime_error;
};

// Why a connect failed, for the error box that the caller shows.
struct ConnectFailure {
    QString text;         // the box's fixed text
    QString informative;  // the system's reason (and what to do about it); may be empty
    QString message;      // what ARDUINO_message() becomes once the report returns
};

class SerialLink : public QObject {
    Q_OBJECT
  public:
    // io: how the port is written and read; the platform's own unless a test asks for Qt's
    // portable calls.
    explicit SerialLink(PortIoKind io = PortIoKind::Native);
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

    // The LEDs of the board's strip, which it drives after every LED command (from the
    // setting "maximum LED count"); counts from the next command on.
    void set_strip_leds(int leds) { writer_.set_strip_leds(leds); }

    // Logs "connect", drops a held link without the end command, and unless port_name is
    // common::NO_DEVICE opens the port, sends "#BEGIN\n" and reads the reply line byte by byte.
    // When not one byte has come within 2 seconds it sends "#BEGIN\n" once more (with its
    // log line) and waits 2 seconds again: a board that restarts when its port opens misses
    // the first. The exchange ends after 10 seconds in all, also while bytes keep coming. The
    // reply is logged with its control characters escaped. Failures go to report (when given),
    // a failed open's reason also to standard error; they leave no link. True when the reply
    // line arrived.
    bool connect(const QString& port_name, const FailureReport& report = {});

    // Logs "disconnect"; with a link held sends the waiting LED commands, then "#END\n", and
    // closes the port.
    void disconnect();

    // An LED command, paced by the line and the board. While both are free it is written at
    // once and logged. While the line still carries earlier bytes, or the board still drives
    // its strip after the last command, it waits instead, and a timer writes and logs the
    // waiting commands one by one as soon as the board can take them. A command supersedes
    // every waiting one whose LEDs it lights too (the latest color wins); one for other LEDs
    // waits behind them. The window never blocks: what the port does not take at once waits
    // in the link. Does nothing without a link. A failed write closes the port, drops the
    // link, emits lost() and throws LinkError; a failure of the timer's write is written to
    // standard error and emitted, never thrown.
    void write_command(const QByteArray& command);

    // The all-off exchange: sends the waiting LED commands first, each once the board can
    // take it, then writes "#L00 00 00 00 FF\n", reads one line within 2 s and logs
    // "ARDUINO Feedback: " with it. A command that no line answers within 2 s is sent once
    // more (it may have been lost while the board drove its strip); when that one is not
    // answered either, standard error says so. The all-off command reaches addresses 0 to 254:
    // when an LED command since connecting reached address 255, or the strip has 256 LEDs, the
    // last LED is then switched off by an LED command of its own, once the board can take it.
    // Does nothing without a link. Throws LinkError as above. Whether the board answered.
    bool all_off_exchange();

    // Drops the link without sending a new command: only the rest of one already logged as
    // sent still goes out. The waiting LED commands are dropped with it.
    void drop();

    // Where the pacing stands: whether the line or the board is still busy with what was sent
    // (an LED command given now would wait), whether LED commands wait, and how many waiting
    // commands a newer one has replaced since the link was made.
    struct Pacing {
        bool line_busy = false;
        bool command_waiting = false;
        qint64 replaced = 0;
    };
    Pacing pacing() const;

  signals:
    // A failure has dropped the link (a failed write or read, the deferred write, the port
    // reporting while idle that the device has gone). The reason is the text of the failure.
    void lost(const QString& reason);

  private:
    // Opens the port with the fixed settings and holds it; false when it failed (the report has
    // run and the link is dropped).
    bool open_port(const QString& port_name, const FailureReport& report);
    // Hands a failed connect to the report, then drops the link. Gives false.
    bool connect_failed(const FailureReport& report, const ConnectFailure& failure);
    // Writes the start command at once; an error text, empty on success.
    QString send_begin();
    // Writes the all-off command once the board can take it and reads its answer line (empty
    // when none came within 2 s). Throws LinkError as all_off_exchange().
    QByteArray send_all_off();

    // Writes the waiting LED commands, one by one, each once the board can take it.
    void flush_waiting();
    // A write's error text, empty when it succeeded: a failure drops the link, tells lost()
    // and is thrown as LinkError.
    void check_write(const QString& failure);
    // Drops the link for a failure of what, tells lost() and gives the text to throw.
    std::string lose(const char* what, const QString& reason);
    // The port reported an error from the event loop, outside the link's own calls.
    void port_error(QSerialPort* port, QSerialPort::SerialPortError error);

    const PortIoKind io_kind_;
    std::unique_ptr<QSerialPort> arduino_;
    std::unique_ptr<PortIo> io_;
    QString message_;
    PacedWriter writer_;
    // The answer to a start command sent twice whose other answer may still come; it is not
    // the reply to a later command.
    QByteArray stray_start_reply_;
    bool in_call_ = false;  // inside connect, disconnect or the all-off exchange
    // An LED command since connecting, or since the last all-off, reached address 255.
    bool last_led_lit_ = false;
};

}  // namespace ledlink
