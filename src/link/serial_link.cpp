#include "link/serial_link.h"

#include <QDeadlineTimer>
#include <QPointer>
#include <algorithm>
#include <thread>

#include "common/diag.h"
#include "common/guard.h"
#include "link/failure_text.h"
#include "link/led_command.h"
#include "link/link_log.h"

namespace ledlink {

namespace {

const QString NO_DEVICE = QStringLiteral("NO DEVICE");
// How long a command other than a paced LED command may wait for the port to take its bytes
// and for the board. The line empties a full kernel buffer (4 KiB) in 0.36 s; a port that
// takes nothing for this long is stuck, and waiting on would freeze the window.
constexpr int WRITE_TIMEOUT_MS = 2000;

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

SerialLink::SerialLink(PortIoKind io) : io_kind_(io) {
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
    if (!open_port(port_name, report))
        return false;
    common::diag_line(QStringLiteral("connected to: ") + port_name);

    // The port opened but failed during the start exchange (the board vanished).
    const auto failed_after_open = [&](const QString& reason) {
        common::error_line(QStringLiteral("%1: %2: %3").arg(COULD_NOT_OPEN, port_name, reason));
        return connect_failed(report, {COULD_NOT_OPEN, reason, OPEN_ERROR_MESSAGE});
    };
    if (const QString failure = send_begin(); !failure.isEmpty())
        return failed_after_open(failure);

    const StartReply reply = read_start_reply(*io_, [this] { return send_begin(); });
    switch (reply.outcome) {
        case StartReply::Outcome::Line:
            common::diag_line(QStringLiteral("Feedback from ARDUINO: ") + reply.text);
            message_ = reply.text;
            if (reply.sent_twice)
                stray_start_reply_ = reply.text.toLatin1();
            return true;
        case StartReply::Outcome::Failed:
            return failed_after_open(reply.text);
        case StartReply::Outcome::Overlong:
            // The box can only say that no answer came; the log says what came instead.
            common::error_line(
                QStringLiteral("ARDUINO start reply on %1 refused: %2 bytes without a line feed")
                    .arg(port_name)
                    .arg(MAX_START_REPLY));
            break;
        case StartReply::Outcome::Silent:
            break;
    }
    return connect_failed(report, {NOT_ANSWERING, {}, NOT_ANSWERING});
}

bool SerialLink::open_port(const QString& port_name, const FailureReport& report) {
    auto port = std::make_unique<QSerialPort>();
    port->setPortName(port_name);
    // 115200 baud, 8N1. Flow control and the DTR and RTS lines keep the port's defaults.
    port->setBaudRate(BAUD);
    port->setDataBits(QSerialPort::Data8);
    port->setParity(QSerialPort::NoParity);
    port->setStopBits(QSerialPort::OneStop);
    if (!port->open(QIODevice::ReadWrite)) {
        common::error_line(
            QStringLiteral("%1: %2: %3").arg(COULD_NOT_OPEN, port_name, port->errorString()));
        return connect_failed(report, {COULD_NOT_OPEN,
                                       open_failure_reason(port->error(), port->errorString(),
                                                           access_denied(port_name)),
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
    io_ = make_port_io(*arduino_, io_kind_);
    pacer_.reset(Clock::now());
    return true;
}

bool SerialLink::connect_failed(const FailureReport& report, const ConnectFailure& failure) {
    // Reports first: the link is dropped only once the report has returned. Timers run while
    // a box is open and may end the link themselves.
    if (report)
        report(failure);
    message_ = failure.message;
    drop();
    return false;
}

QString SerialLink::send_begin() {
    QByteArray begin(BEGIN_COMMAND);
    const QString failure = io_->push_all(begin, QDeadlineTimer(WRITE_TIMEOUT_MS));
    if (failure.isEmpty()) {
        pacer_.sent(BEGIN_COMMAND, Clock::now());
        common::diag_line(sent_line(BEGIN_COMMAND));
    }
    return failure;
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
    if (const QString failure = write_settled(END_COMMAND); !failure.isEmpty())
        common::error_line(lost_text(arduino_->portName(), "writing the end command", failure));
    drop();
}

void SerialLink::all_off_exchange() {
    if (!arduino_)
        return;
    const InCall in_call(in_call_);
    // A waiting LED command goes first: the LEDs end as if every command had been sent, and
    // nothing asked for before the all-off comes after it.
    flush_waiting();
    if (const QString failure = write_settled(ALL_OFF_COMMAND); !failure.isEmpty())
        throw LinkError(lose("a write", failure));

    ReplyLine reply = read_reply_line(*io_);
    if (!reply.failed && !stray_start_reply_.isEmpty() && reply.bytes == stray_start_reply_) {
        // The board's answer to the start command that went out twice, not to this one.
        stray_start_reply_.clear();
        reply = read_reply_line(*io_);
    }
    if (reply.failed)
        throw LinkError(lose("a read", io_->failure()));
    common::diag_line(feedback_line(reply.bytes));
}

void SerialLink::write_command(const QByteArray& command) {
    if (!arduino_)
        return;
    pacer_.add(command);
    send_next();
}

SerialLink::Clock::duration SerialLink::until_free() const {
    if (!arduino_)
        return Clock::duration::zero();
    // Until the board is free after what the pacer knows of, and until the line has carried
    // what the port and its driver still hold.
    const auto paced = pacer_.free_at() - Clock::now();
    const auto held =
        std::chrono::duration_cast<Clock::duration>(line_time(unsent_.size() + io_->queued()));
    return std::max({paced, held, Clock::duration::zero()});
}

bool SerialLink::line_busy() const {
    return until_free() > Clock::duration::zero();
}

void SerialLink::send_next() {
    if (!arduino_)
        return;
    // The rest of the last command first, as far as the port takes it.
    if (!unsent_.isEmpty()) {
        if (const QString failure = io_->push(unsent_); !failure.isEmpty())
            throw LinkError(lose("a write", failure));
    }
    if (line_busy()) {
        arm_timer();
        return;
    }
    if (!pacer_.waiting())
        return;
    send_timer_.stop();
    const QByteArray command = pacer_.take();
    unsent_ = command;
    if (const QString failure = io_->push(unsent_); !failure.isEmpty())
        throw LinkError(lose("a write", failure));
    pacer_.sent(command, Clock::now());
    common::diag_line(sent_line(command));
    if (!unsent_.isEmpty() || pacer_.waiting())
        arm_timer();
}

void SerialLink::arm_timer() {
    if (send_timer_.isActive())
        return;
    // At least a millisecond, the timer's grain.
    const auto ms = std::chrono::ceil<std::chrono::milliseconds>(until_free()).count();
    send_timer_.start(static_cast<int>(std::max<qint64>(ms, 1)));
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
    for (const QByteArray& command : pacer_.take_all()) {
        if (const QString failure = write_settled(command); !failure.isEmpty())
            throw LinkError(lose("a write", failure));
    }
}

QString SerialLink::write_settled(const QByteArray& command) {
    const QDeadlineTimer deadline(WRITE_TIMEOUT_MS);
    // The rest of the last paced command, then the wait for the board. A driver that keeps
    // reporting bytes it never sends is not waited for beyond the deadline.
    if (const QString failure = io_->push_all(unsent_, deadline); !failure.isEmpty())
        return failure;
    for (auto left = until_free(); left > Clock::duration::zero() && !deadline.hasExpired();
         left = until_free())
        std::this_thread::sleep_for(left);
    QByteArray bytes = command;
    if (const QString failure = io_->push_all(bytes, deadline); !failure.isEmpty())
        return failure;
    pacer_.sent(command, Clock::now());
    common::diag_line(sent_line(command));
    return {};
}

std::string SerialLink::lose(const char* what, const QString& reason) {
    const std::string text = lost_text(arduino_ ? arduino_->portName() : QString(), what, reason);
    drop();
    emit lost(QString::fromStdString(text));
    return text;
}

void SerialLink::port_error(QSerialPort* port, QSerialPort::SerialPortError error) {
    // Only for the port held now, only outside the link's own calls (they see their failures
    // themselves), and only when the device has really gone.
    if (arduino_.get() != port || in_call_ || !io_->gone_after(error))
        return;
    common::run_guarded([&] {
        const std::string text =
            QStringLiteral(
                "Serial link to ARDUINO lost: the device on %1 has gone (hang-up "
                "while idle); the link is closed")
                .arg(port->portName())
                .toStdString();
        drop();
        emit lost(QString::fromStdString(text));
        common::error_line(text);
    });
}

void SerialLink::drop() {
    // What has been logged as sent goes out before the port closes (Qt's buffered write would
    // throw away what it still holds); a port that has gone takes nothing and ends this early.
    if (io_) {
        constexpr int FINISH_MS = 200;
        io_->push_all(unsent_, QDeadlineTimer(FINISH_MS));
    }
    pacer_.reset(Clock::now());
    unsent_.clear();
    stray_start_reply_.clear();
    send_timer_.stop();
    io_.reset();
    if (arduino_) {
        // Nothing of the port reaches the link after this.
        arduino_->disconnect(this);
        arduino_->close();
    }
    arduino_.reset();
}

}  // namespace ledlink
