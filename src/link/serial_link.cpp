#include "link/serial_link.h"

#include <QPointer>

#include "common/defaults.h"
#include "common/diag.h"
#include "common/guard.h"
#include "link/failure_text.h"
#include "link/led_command.h"
#include "link/link_log.h"

namespace ledlink {

namespace {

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

SerialLink::SerialLink(PortIoKind io)
    : io_kind_(io), writer_([this](const QString& failure) {
          // No caller to throw to: the failure goes to standard error, lost() has told the
          // page.
          common::error_line(std::string_view(lose("a write", failure)));
      }) {}

SerialLink::~SerialLink() {
    // A waiting command is dropped with the link; nothing is sent from here.
    drop();
}

bool SerialLink::connect(const QString& port_name, const FailureReport& report) {
    common::diag_line(QStringLiteral("connect"));
    drop();
    message_.clear();
    if (port_name == QLatin1String(common::NO_DEVICE))
        return false;
    const InCall in_call(in_call_);
    if (!open_port(port_name, report))
        return false;
    common::diag_line(connected_line(port_name));

    // The port opened but failed during the start exchange (the board vanished).
    const auto failed_after_open = [&](const QString& reason) {
        common::error_line(open_failure_line(port_name, reason));
        return connect_failed(report, {COULD_NOT_OPEN, port_failure_text(port_name, reason),
                                       OPEN_ERROR_MESSAGE});
    };
    if (const QString failure = send_begin(); !failure.isEmpty())
        return failed_after_open(failure);

    const StartReply reply = read_start_reply(*io_, [this] { return send_begin(); });
    switch (reply.outcome) {
        case StartReply::Outcome::Line:
            common::diag_line(start_feedback_line(reply.text.toLatin1()));
            message_ = reply.text;
            if (reply.sent_twice)
                stray_start_reply_ = reply.text.toLatin1();
            return true;
        case StartReply::Outcome::Failed:
            return failed_after_open(reply.text);
        case StartReply::Outcome::Overlong:
            // The box can only say that no answer came; the log says what came instead.
            common::error_line(overlong_reply_line(port_name, MAX_START_REPLY));
            break;
        case StartReply::Outcome::Unended:
            common::error_line(unended_reply_line(port_name, int(reply.text.size()),
                                                  START_EXCHANGE_LIMIT_MS / 1000));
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
        const QString reason =
            open_failure_reason(port->error(), port->errorString(), access_denied(port_name));
        common::error_line(open_failure_line(port_name, reason.section(u'\n', 0, 0)));
        return connect_failed(
            report, {COULD_NOT_OPEN, port_failure_text(port_name, reason), OPEN_ERROR_MESSAGE});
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
    writer_.attach(*io_);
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
    return writer_.write_unpaced(BEGIN_COMMAND);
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
    if (const QString failure = writer_.write_settled(END_COMMAND); !failure.isEmpty())
        common::error_line(lost_text(arduino_->portName(), "writing the end command", failure));
    drop();
}

bool SerialLink::all_off_exchange() {
    if (!arduino_)
        return true;
    const InCall in_call(in_call_);
    // A waiting LED command goes first: the LEDs end as if every command had been sent, and
    // nothing asked for before the all-off comes after it.
    flush_waiting();
    QByteArray reply = send_all_off();
    // Nothing within the read's time: the command may have arrived while the board still drove
    // its strip, and been lost. Once more, so that the LEDs do go off.
    const bool answered_first = !reply.isEmpty();
    if (!answered_first)
        reply = send_all_off();
    common::diag_line(feedback_line(reply));
    if (reply.isEmpty())
        common::error_line(unanswered_all_off_line(arduino_->portName()));
    // The last LED, beyond the all-off command's reach, once it may have been lit.
    if (last_led_lit_ || writer_.strip_leds() > ALL_OFF_REACHES) {
        check_write(writer_.write_settled(led_command(ALL_OFF_REACHES, 0, 0, 0, 1)));
        last_led_lit_ = false;
    }
    return !reply.isEmpty();
}

QByteArray SerialLink::send_all_off() {
    check_write(writer_.write_settled(ALL_OFF_COMMAND));
    ReplyLine reply = read_reply_line(*io_);
    if (!reply.failed && !stray_start_reply_.isEmpty() && reply.bytes == stray_start_reply_) {
        // The board's answer to the start command that went out twice, not to this one.
        stray_start_reply_.clear();
        reply = read_reply_line(*io_);
    }
    if (reply.failed)
        throw LinkError(lose("a read", io_->failure()));
    return reply.bytes;
}

SerialLink::Pacing SerialLink::pacing() const {
    return {writer_.busy(), writer_.waiting(), writer_.replaced_count()};
}

void SerialLink::write_command(const QByteArray& command) {
    if (!arduino_)
        return;
    const std::optional<LedRange> leds = lit_by(command);
    check_write(writer_.add(command));
    if (leds && leds->end() > ALL_OFF_REACHES)
        last_led_lit_ = true;
}

void SerialLink::flush_waiting() {
    check_write(writer_.flush());
}

void SerialLink::check_write(const QString& failure) {
    if (!failure.isEmpty())
        throw LinkError(lose("a write", failure));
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
        const std::string text = hung_up_text(port->portName());
        drop();
        emit lost(QString::fromStdString(text));
        common::error_line(text);
    });
}

void SerialLink::drop() {
    // What has been logged as sent goes out before the port closes; a waiting command is
    // dropped.
    writer_.detach();
    stray_start_reply_.clear();
    last_led_lit_ = false;
    io_.reset();
    if (arduino_) {
        // Nothing of the port reaches the link after this.
        arduino_->disconnect(this);
        arduino_->close();
    }
    arduino_.reset();
}

}  // namespace ledlink
