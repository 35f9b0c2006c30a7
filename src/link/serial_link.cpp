#include "link/serial_link.h"

#include <QDeadlineTimer>
#include <QMessageBox>

#ifdef Q_OS_UNIX
#include <poll.h>
#include <unistd.h>

#include <cerrno>
#endif

#include "common/diag.h"
#include "link/led_command.h"
#include "link/link_log.h"

namespace ledlink {

namespace {

const QString NO_DEVICE = QStringLiteral("NO DEVICE");
constexpr int READ_TIMEOUT_MS = 2000;

enum class ReadOutcome { Byte, TimedOut, Failed };

// The errors that mean the device is gone or refuses to work; a time-out is not one of them.
bool is_failure(QSerialPort::SerialPortError error) {
    return error != QSerialPort::NoError && error != QSerialPort::TimeoutError;
}

// Hands the bytes to the port in one write and blocks until the port has taken all of them.
// There is deliberately no time-out: a slow port only slows the tool down.
bool put(QSerialPort& port, const QByteArray& bytes) {
#ifdef Q_OS_UNIX
    // Straight to the descriptor when nothing waits in Qt's own buffer: a command is at most
    // 18 bytes and the terminal takes it at once, and this path costs a fraction of Qt's
    // buffered one (which arms and disarms a notifier for every write).
    if (port.bytesToWrite() == 0 && port.handle() >= 0) {
        const char* data = bytes.constData();
        qsizetype left = bytes.size();
        while (left > 0) {
            const ssize_t n = ::write(port.handle(), data, static_cast<size_t>(left));
            if (n > 0) {
                data += n;
                left -= n;
            } else if (n < 0 && errno == EINTR) {
                continue;
            } else if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) {
                pollfd out{port.handle(), POLLOUT, 0};
                if (::poll(&out, 1, -1) < 0 && errno != EINTR)
                    return false;
                if (out.revents & (POLLERR | POLLHUP | POLLNVAL))
                    return false;
            } else {
                return false;
            }
        }
        return true;
    }
#endif
    port.clearError();
    if (port.write(bytes) != bytes.size())
        return false;
    while (port.bytesToWrite() > 0) {
        // Without a time-out a false means failure; on a hung-up terminal Qt may report it
        // without setting an error, so the result itself counts.
        if (!port.waitForBytesWritten(-1))
            return false;
    }
    return !is_failure(port.error());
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

std::string lost_text(const QSerialPort& port, const char* what) {
    return QStringLiteral("Serial link to ARDUINO lost: %1 on %2 failed (%3); the link is closed")
        .arg(QLatin1String(what), port.portName(), port.errorString())
        .toStdString();
}

}  // namespace

SerialLink::SerialLink() = default;
SerialLink::~SerialLink() = default;

bool SerialLink::connect(const QString& port_name, QWidget* box_parent) {
    common::diag_line(QStringLiteral("connect"));
    drop();
    ARDUINO_message.clear();
    if (port_name == NO_DEVICE)
        return false;

    // Shows the box first: the link is dropped only once it has been closed. Timers run while
    // it is open and may end the link themselves, so `arduino` is looked at afresh afterwards.
    const auto fail = [&](const QString& box_text, const QString& message) {
        QMessageBox::critical(box_parent, QStringLiteral("Error"), box_text);
        ARDUINO_message = message;
        drop();
        return false;
    };
    const auto open_failed = [&] {
        return fail(QStringLiteral("Serial Interface to ARDUINO could not be opened"),
                    QStringLiteral("ERROR! Connection could not be opened"));
    };
    const auto not_answering = [&] {
        const QString text = QStringLiteral("ARDUINO is not answering");
        return fail(text, text);
    };

    auto port = std::make_unique<QSerialPort>();
    port->setPortName(port_name);
    // 115200 baud, 8N1. Flow control and the DTR and RTS lines keep the port's defaults.
    port->setBaudRate(QSerialPort::Baud115200);
    port->setDataBits(QSerialPort::Data8);
    port->setParity(QSerialPort::NoParity);
    port->setStopBits(QSerialPort::OneStop);
    if (!port->open(QIODevice::ReadWrite))
        return open_failed();
    arduino = std::move(port);
    common::diag_line(QStringLiteral("connected to: ") + port_name);

    if (!put(*arduino, BEGIN_COMMAND))
        return open_failed();
    common::diag_line(sent_line(BEGIN_COMMAND));

    // The reply line, byte by byte, each byte one Latin-1 character. Every byte gets its own
    // 2 seconds; a board that keeps sending without a line feed is cut off after
    // MAX_START_REPLY bytes.
    QString collected;
    for (;;) {
        char byte = 0;
        switch (read_byte(*arduino, QDeadlineTimer(READ_TIMEOUT_MS), byte)) {
            case ReadOutcome::Failed:
                return open_failed();
            case ReadOutcome::TimedOut:
                return not_answering();
            case ReadOutcome::Byte:
                break;
        }
        collected += QChar(static_cast<uchar>(byte));
        if (byte == '\n') {
            common::diag_line(QStringLiteral("Feedback from ARDUINO: ") + collected);
            ARDUINO_message = collected;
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
    if (!arduino)
        return;
    // The link ends either way; a board that has already gone is reported but does not keep
    // the caller from showing that the link is closed.
    if (put(*arduino, END_COMMAND))
        common::diag_line(sent_line(END_COMMAND));
    else
        common::error_line(lost_text(*arduino, "writing the end command"));
    drop();
}

void SerialLink::write_command(const QByteArray& command) {
    if (!arduino)
        return;
    if (!put(*arduino, command)) {
        const std::string text = lost_text(*arduino, "a write");
        drop();
        throw LinkError(text);
    }
    common::diag_line(sent_line(command));
}

void SerialLink::all_off_exchange() {
    if (!arduino)
        return;
    write_command(ALL_OFF_COMMAND);

    // One line: up to and including the first line feed, or what has come when 2 seconds
    // have passed since the read began.
    const QDeadlineTimer deadline(READ_TIMEOUT_MS);
    QByteArray reply;
    for (;;) {
        char byte = 0;
        const ReadOutcome outcome = read_byte(*arduino, deadline, byte);
        if (outcome == ReadOutcome::Failed) {
            const std::string text = lost_text(*arduino, "a read");
            drop();
            throw LinkError(text);
        }
        if (outcome == ReadOutcome::TimedOut)
            break;
        reply += byte;
        if (byte == '\n')
            break;
    }
    common::diag_line(feedback_line(reply));
}

void SerialLink::drop() {
    if (arduino)
        arduino->close();
    arduino.reset();
}

}  // namespace ledlink
