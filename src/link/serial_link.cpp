#include "link/serial_link.h"

#include <QDeadlineTimer>
#include <QPointer>
#include <algorithm>
#include <utility>

#ifdef Q_OS_UNIX
#include <poll.h>
#include <sys/ioctl.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#endif

#include "common/diag.h"
#include "common/guard.h"
#include "link/led_command.h"
#include "link/link_log.h"

namespace ledlink {

namespace {

const QString NO_DEVICE = QStringLiteral("NO DEVICE");
const QString COULD_NOT_OPEN = QStringLiteral("Serial Interface to ARDUINO could not be opened");
const QString OPEN_ERROR_MESSAGE = QStringLiteral("ERROR! Connection could not be opened");
const QString NOT_ANSWERING = QStringLiteral("ARDUINO is not answering");
constexpr int READ_TIMEOUT_MS = 2000;
// How long a command other than an LED command may wait for the port to take its bytes. The
// line empties a full kernel buffer (4 KiB) in 0.36 s; a port that takes nothing for this long
// is stuck, and waiting on would freeze the window.
constexpr int WRITE_TIMEOUT_MS = 2000;

enum class ReadOutcome { Byte, TimedOut, Failed };

// The errors that mean the device is gone or refuses to work; a time-out is not one of them.
[[maybe_unused]] bool is_failure(QSerialPort::SerialPortError error) {
    return error != QSerialPort::NoError && error != QSerialPort::TimeoutError;
}

// The errors the port reports on its own, from the event loop, when a device has gone: Qt
// reports the end of input of a hung-up terminal as a read error or a resource error
// (depending on what errno last held), a failed write of its own buffer as a write error.
bool means_gone(QSerialPort::SerialPortError error) {
    return error == QSerialPort::ResourceError || error == QSerialPort::ReadError ||
           error == QSerialPort::WriteError;
}

// Whether the device behind the port has hung up (unplugged, or the terminal's other side
// closed).
bool hung_up(const QSerialPort& port) {
#ifdef Q_OS_UNIX
    if (port.handle() < 0)
        return true;
    pollfd fd{port.handle(), POLLIN, 0};
    return ::poll(&fd, 1, 0) > 0 && (fd.revents & (POLLHUP | POLLERR | POLLNVAL));
#else
    Q_UNUSED(port);
    return false;
#endif
}

// What went wrong on a port: a hang-up in words (Qt's text then often names a stale errno),
// else Qt's or the given text.
QString port_failure(const QSerialPort& port, const QString& text = {}) {
    if (hung_up(port))
        return QStringLiteral("the device has gone");
    return text.isEmpty() ? port.errorString() : text;
}

std::string lost_text(const QString& port_name, const char* what, const QString& reason) {
    return QStringLiteral("Serial link to ARDUINO lost: %1 on %2 failed (%3); the link is closed")
        .arg(QLatin1String(what), port_name, reason)
        .toStdString();
}

#ifdef Q_OS_UNIX
QString errno_text(int error) {
    return QString::fromLocal8Bit(std::strerror(error));
}
#endif

// Hands the port what it takes now of pending and removes that from pending; what is left
// waits for a later push. Gives an error text, empty when nothing failed.
//
// On Linux and macOS the bytes go straight to the descriptor: a command is at most 18 bytes
// and the terminal takes it at once, this path costs a fraction of Qt's buffered one (which
// arms and disarms a notifier for every write), and Qt's own buffered write reports a full
// terminal as a resource error and loses the bytes. Elsewhere Qt's buffer takes everything and
// writes it out as the port takes it.
QString push(QSerialPort& port, QByteArray& pending) {
#ifdef Q_OS_UNIX
    qsizetype done = 0;
    QString failure;
    while (done < pending.size()) {
        const ssize_t n = ::write(port.handle(), pending.constData() + done,
                                  static_cast<size_t>(pending.size() - done));
        if (n > 0) {
            done += n;
        } else if (n < 0 && errno == EINTR) {
            continue;
        } else if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) {
            break;
        } else {
            failure = n < 0 ? errno_text(errno) : QStringLiteral("the port took nothing");
            break;
        }
    }
    pending.remove(0, done);
    return failure;
#else
    port.clearError();
    const qint64 n = port.write(pending);
    if (n != pending.size())
        return port.errorString();
    pending.clear();
    return {};
#endif
}

// Pushes pending until the port has taken all of it, until the deadline at most. Gives an
// error text, empty on success.
QString push_all(QSerialPort& port, QByteArray& pending, const QDeadlineTimer& deadline) {
    const QString timed_out =
        QStringLiteral("the port took nothing for %1 s").arg(WRITE_TIMEOUT_MS / 1000);
    for (;;) {
        if (const QString failure = push(port, pending); !failure.isEmpty())
            return failure;
#ifdef Q_OS_UNIX
        if (pending.isEmpty())
            return {};
        if (deadline.hasExpired())
            return timed_out;
        pollfd out{port.handle(), POLLOUT, 0};
        const int wait = static_cast<int>(std::max<qint64>(deadline.remainingTime(), 0));
        if (::poll(&out, 1, wait) < 0 && errno != EINTR)
            return errno_text(errno);
        if (out.revents & (POLLERR | POLLHUP | POLLNVAL))
            return QStringLiteral("the device has gone");
#else
        while (port.bytesToWrite() > 0) {
            // On a hung-up port Qt may report a failure without setting an error, so the
            // result itself counts.
            if (deadline.hasExpired())
                return timed_out;
            if (!port.waitForBytesWritten(static_cast<int>(deadline.remainingTime())))
                return port.error() == QSerialPort::TimeoutError ? timed_out : port.errorString();
        }
        return is_failure(port.error()) ? port.errorString() : QString();
#endif
    }
}

// Bytes the driver still holds for the line (a real serial device reports them; a
// pseudo-terminal always says 0).
qsizetype driver_queue(const QSerialPort& port) {
#if defined(Q_OS_UNIX) && defined(TIOCOUTQ)
    int queued = 0;
    if (port.handle() >= 0 && ::ioctl(port.handle(), TIOCOUTQ, &queued) == 0)
        return queued;
#else
    Q_UNUSED(port);
#endif
    return 0;
}

// Reads one byte, waiting until the deadline at most. Bytes already buffered count.
ReadOutcome read_byte(QSerialPort& port, const QDeadlineTimer& deadline, char& byte) {
    for (;;) {
        if (port.bytesAvailable() > 0)
            return port.read(&byte, 1) == 1 ? ReadOutcome::Byte : ReadOutcome::Failed;
        if (deadline.hasExpired())
            return ReadOutcome::TimedOut;
        port.clearError();
        if (port.waitForReadyRead(static_cast<int>(deadline.remainingTime())))
            continue;
        // A wait that ends early without a time-out is a read error or the end of input of a
        // device that has gone away (a hung-up terminal reads as end of file).
        if (port.error() != QSerialPort::TimeoutError)
            return ReadOutcome::Failed;
    }
}

// Marks the link as inside one of its own calls while it lives; the port's own error reports
// wait until the call is over (the call deals with a failure itself).
class InCall {
  public:
    explicit InCall(bool& flag) : flag_(flag), before_(flag) { flag_ = true; }
    ~InCall() { flag_ = before_; }
    InCall(const InCall&) = delete;
    InCall& operator=(const InCall&) = delete;

  private:
    bool& flag_;
    bool before_;
};

}  // namespace

QString open_failure_reason(QSerialPort::SerialPortError error, const QString& error_string,
                            bool access_denied) {
    QString reason = error_string;
#ifdef Q_OS_LINUX
    if (error == QSerialPort::PermissionError && access_denied) {
        reason += QStringLiteral(
            "\n\nOn Linux, serial ports belong to the group \"dialout\". Add yourself to it "
            "(sudo usermod -aG dialout $USER), then log out and log in again.");
    }
#else
    Q_UNUSED(error);
    Q_UNUSED(access_denied);
#endif
    return reason;
}

SerialLink::SerialLink() {
    send_timer_.setSingleShot(true);
    send_timer_.setTimerType(Qt::PreciseTimer);
    QObject::connect(&send_timer_, &QTimer::timeout, this, [this] { send_waiting(); });
}

SerialLink::~SerialLink() {
    // A waiting command is dropped with the link; nothing is sent from here.
    drop();
}

bool SerialLink::connect(const QString& port_name, const FailureReport& report) {
    common::diag_line(QStringLiteral("connect"));
    drop();
    message_.clear();
    if (port_name == NO_DEVICE)
        return false;
    const InCall in_call(in_call_);

    // Reports first: the link is dropped only once the report has returned. Timers run while
    // a box is open and may end the link themselves, so `arduino_` is looked at afresh after.
    const auto fail = [&](const ConnectFailure& failure) {
        if (report)
            report(failure);
        message_ = failure.message;
        drop();
        return false;
    };
    const auto not_answering = [&] { return fail({NOT_ANSWERING, {}, NOT_ANSWERING}); };
    // The port opened but failed during the start exchange (the board vanished).
    const auto failed_after_open = [&](const QString& reason) {
        common::error_line(QStringLiteral("%1: %2: %3").arg(COULD_NOT_OPEN, port_name, reason));
        return fail({COULD_NOT_OPEN, reason, OPEN_ERROR_MESSAGE});
    };

    auto port = std::make_unique<QSerialPort>();
    port->setPortName(port_name);
    // 115200 baud, 8N1. Flow control and the DTR and RTS lines keep the port's defaults.
    port->setBaudRate(BAUD);
    port->setDataBits(QSerialPort::Data8);
    port->setParity(QSerialPort::NoParity);
    port->setStopBits(QSerialPort::OneStop);
    if (!port->open(QIODevice::ReadWrite)) {
        bool access_denied = false;
#ifdef Q_OS_UNIX
        access_denied =
            ::access(port_name.toLocal8Bit().constData(), R_OK | W_OK) != 0 && errno == EACCES;
#endif
        common::error_line(
            QStringLiteral("%1: %2: %3").arg(COULD_NOT_OPEN, port_name, port->errorString()));
        return fail({COULD_NOT_OPEN,
                     open_failure_reason(port->error(), port->errorString(), access_denied),
                     OPEN_ERROR_MESSAGE});
    }
    // The port's own reports of a vanished device, looked at from the event loop (never
    // inside Qt's notification, which still uses the port), and only while it is still held.
    QObject::connect(
        port.get(), &QSerialPort::errorOccurred, this,
        [this, reported = QPointer<QSerialPort>(port.get())](QSerialPort::SerialPortError error) {
            if (reported)
                port_error(reported, error);
        },
        Qt::QueuedConnection);
    arduino_ = std::move(port);
    line_free_at_ = Clock::now();
    common::diag_line(QStringLiteral("connected to: ") + port_name);

    const auto send_begin = [&] {
        QByteArray begin(BEGIN_COMMAND);
        const QString failure = push_all(*arduino_, begin, QDeadlineTimer(WRITE_TIMEOUT_MS));
        if (failure.isEmpty()) {
            account(qsizetype(sizeof BEGIN_COMMAND) - 1);
            common::diag_line(sent_line(BEGIN_COMMAND));
        }
        return failure;
    };
    if (const QString failure = send_begin(); !failure.isEmpty())
        return failed_after_open(failure);

    // The reply line, byte by byte, each byte one Latin-1 character. Every byte gets its own
    // 2 seconds; a board that keeps sending without a line feed is cut off after
    // MAX_START_REPLY bytes. When not one byte has come in the first 2 seconds, the start
    // command goes out once more: a board that restarts when its port opens has missed it.
    QString collected;
    bool sent_again = false;
    for (;;) {
        char byte = 0;
        switch (read_byte(*arduino_, QDeadlineTimer(READ_TIMEOUT_MS), byte)) {
            case ReadOutcome::Failed:
                return failed_after_open(port_failure(*arduino_));
            case ReadOutcome::TimedOut:
                if (collected.isEmpty() && !sent_again) {
                    sent_again = true;
                    if (const QString failure = send_begin(); !failure.isEmpty())
                        return failed_after_open(failure);
                    continue;
                }
                return not_answering();
            case ReadOutcome::Byte:
                break;
        }
        collected += QChar(static_cast<uchar>(byte));
        if (byte == '\n') {
            common::diag_line(QStringLiteral("Feedback from ARDUINO: ") + collected);
            message_ = collected;
            return true;
        }
        if (collected.size() >= MAX_START_REPLY) {
            // The box can only say that no answer came; the log says what came instead.
            common::error_line(
                QStringLiteral("ARDUINO start reply on %1 refused: %2 bytes without a line feed")
                    .arg(port_name)
                    .arg(MAX_START_REPLY));
            return not_answering();
        }
    }
}

void SerialLink::disconnect() {
    common::diag_line(QStringLiteral("disconnect"));
    if (!arduino_)
        return;
    const InCall in_call(in_call_);
    // The link ends either way; a board that has already gone is reported but does not keep
    // the caller from showing that the link is closed.
    try {
        flush_waiting();
    } catch (const LinkError& e) {
        common::error_line(std::string_view(e.what()));
        return;
    }
    unsent_ += END_COMMAND;
    const QString failure = push_all(*arduino_, unsent_, QDeadlineTimer(WRITE_TIMEOUT_MS));
    if (failure.isEmpty())
        common::diag_line(sent_line(END_COMMAND));
    else
        common::error_line(lost_text(arduino_->portName(), "writing the end command", failure));
    drop();
}

bool SerialLink::line_busy() const {
    if (!arduino_)
        return false;
    return Clock::now() < line_free_at_ || !unsent_.isEmpty() || arduino_->bytesToWrite() > 0 ||
           driver_queue(*arduino_) > 0;
}

void SerialLink::account(qsizetype bytes) {
    line_free_at_ = std::max(Clock::now(), line_free_at_) +
                    std::chrono::duration_cast<Clock::duration>(line_time(bytes));
}

void SerialLink::write_command(const QByteArray& command) {
    if (!arduino_)
        return;
    // Nothing waits while the line keeps up: no command to compare with.
    if (const std::optional<LedRange> lit = waiting_.empty() ? std::nullopt : lit_by(command)) {
        const auto superseded = [&](const QByteArray& waiting) {
            const std::optional<LedRange> before = lit_by(waiting);
            return before && lit->covers(*before);
        };
        replaced_ += std::erase_if(waiting_, superseded);
    }
    waiting_.push_back(command);
    send_next();
}

void SerialLink::arm_timer() {
    if (send_timer_.isActive())
        return;
    // Until the line has carried what it was given, and what the port and its driver still
    // hold; at least a millisecond, the timer's grain.
    auto left = std::max(Clock::duration::zero(), line_free_at_ - Clock::now());
    if (arduino_) {
        const auto held = std::chrono::duration_cast<Clock::duration>(
            line_time(unsent_.size() + arduino_->bytesToWrite() + driver_queue(*arduino_)));
        left = std::max(left, held);
    }
    const auto ms = std::chrono::ceil<std::chrono::milliseconds>(left).count();
    send_timer_.start(static_cast<int>(std::max<qint64>(ms, 1)));
}

void SerialLink::send_next() {
    if (!arduino_)
        return;
    // The rest of the last command first, as far as the port takes it.
    if (!unsent_.isEmpty()) {
        if (const QString failure = push(*arduino_, unsent_); !failure.isEmpty())
            throw LinkError(fail("a write", failure));
    }
    if (line_busy()) {
        arm_timer();
        return;
    }
    if (waiting_.empty())
        return;
    send_timer_.stop();
    unsent_ = waiting_.front();
    waiting_.erase(waiting_.begin());
    const QByteArray command = unsent_;
    if (const QString failure = push(*arduino_, unsent_); !failure.isEmpty())
        throw LinkError(fail("a write", failure));
    account(command.size());
    common::diag_line(sent_line(command));
    if (!unsent_.isEmpty() || !waiting_.empty())
        arm_timer();
}

void SerialLink::send_waiting() noexcept {
    common::run_guarded([this] {
        try {
            send_next();
        } catch (const LinkError& e) {
            // No caller to throw to: the failure goes to standard error, lost() has told the
            // page.
            common::error_line(std::string_view(e.what()));
        }
    });
}

void SerialLink::flush_waiting() {
    send_timer_.stop();
    for (const QByteArray& command : std::exchange(waiting_, {}))
        write_now(command);
}

void SerialLink::write_now(const QByteArray& command) {
    // After what is left of the last LED command.
    unsent_ += command;
    const QString failure = push_all(*arduino_, unsent_, QDeadlineTimer(WRITE_TIMEOUT_MS));
    if (!failure.isEmpty())
        throw LinkError(fail("a write", failure));
    account(command.size());
    common::diag_line(sent_line(command));
}

void SerialLink::all_off_exchange() {
    if (!arduino_)
        return;
    const InCall in_call(in_call_);
    // A waiting LED command goes first: the LEDs end as if every command had been sent, and
    // nothing asked for before the all-off comes after it.
    flush_waiting();
    write_now(ALL_OFF_COMMAND);

    // One line: up to and including the first line feed, or what has come when 2 seconds
    // have passed since the read began.
    const QDeadlineTimer deadline(READ_TIMEOUT_MS);
    QByteArray reply;
    for (;;) {
        char byte = 0;
        const ReadOutcome outcome = read_byte(*arduino_, deadline, byte);
        if (outcome == ReadOutcome::Failed)
            throw LinkError(fail("a read", port_failure(*arduino_)));
        if (outcome == ReadOutcome::TimedOut)
            break;
        reply += byte;
        if (byte == '\n')
            break;
    }
    common::diag_line(feedback_line(reply));
}

std::string SerialLink::fail(const char* what, const QString& reason) {
    return drop_for(lost_text(arduino_ ? arduino_->portName() : QString(), what, reason));
}

std::string SerialLink::drop_for(const std::string& text) {
    drop();
    emit lost(QString::fromStdString(text));
    return text;
}

void SerialLink::port_error(QSerialPort* port, QSerialPort::SerialPortError error) {
    // Only for the port held now, only outside the link's own calls (they see their failures
    // themselves), and only when the device has really gone: Qt also reports errors that
    // leave the port working.
    if (arduino_.get() != port || in_call_ || !means_gone(error))
        return;
#ifdef Q_OS_UNIX
    if (!hung_up(*port))
        return;
#endif
    common::run_guarded([&] {
        // Qt's error text names whatever errno held last; the hang-up is the reason.
        common::error_line(
            drop_for(QStringLiteral("Serial link to ARDUINO lost: the device on %1 has gone "
                                    "(hang-up while idle); the link is closed")
                         .arg(port->portName())
                         .toStdString()));
    });
}

void SerialLink::drop() {
    waiting_.clear();
    unsent_.clear();
    send_timer_.stop();
    if (arduino_) {
        // Nothing of the port reaches the link after this.
        arduino_->disconnect(this);
        arduino_->close();
    }
    arduino_.reset();
}

}  // namespace ledlink
