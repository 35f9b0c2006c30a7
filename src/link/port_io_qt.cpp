// Port input and output through Qt's portable calls: Qt buffers what is written and hands
// it to the port from the event loop or from waitForBytesWritten().
#include "link/port_io.h"

namespace ledlink {

namespace {

// The errors that mean the device is gone or refuses to work; a time-out is not one of them.
bool is_failure(QSerialPort::SerialPortError error) {
    return error != QSerialPort::NoError && error != QSerialPort::TimeoutError;
}

class QtPortIo final : public PortIo {
  public:
    explicit QtPortIo(QSerialPort& port) : PortIo(port) {}

    QString push(QByteArray& pending) override {
        if (pending.isEmpty())
            return {};
        port_.clearError();
        const qint64 n = port_.write(pending);
        if (n != pending.size())
            return port_.errorString();
        pending.clear();
        // Hand the bytes to the system now rather than from the event loop later, so that
        // they go out when the link's pacing says they did.
        port_.flush();
        return is_failure(port_.error()) ? port_.errorString() : QString();
    }

    QString push_all(QByteArray& pending, const QDeadlineTimer& deadline) override {
        if (const QString failure = push(pending); !failure.isEmpty())
            return failure;
        while (port_.bytesToWrite() > 0) {
            // On a hung-up port Qt may report a failure without setting an error, so the
            // result itself counts.
            if (deadline.hasExpired())
                return took_nothing();
            if (!port_.waitForBytesWritten(static_cast<int>(deadline.remainingTime())))
                return port_.error() == QSerialPort::TimeoutError ? took_nothing()
                                                                  : port_.errorString();
        }
        return is_failure(port_.error()) ? port_.errorString() : QString();
    }

    qsizetype queued() const override { return port_.bytesToWrite(); }

    bool hung_up() const override { return false; }

    // Nothing to ask the device: the report itself counts.
    bool gone_after(QSerialPort::SerialPortError reported) const override {
        return means_gone(reported);
    }
};

}  // namespace

std::unique_ptr<PortIo> make_qt_port_io(QSerialPort& port) {
    return std::make_unique<QtPortIo>(port);
}

}  // namespace ledlink
