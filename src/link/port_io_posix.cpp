// Port input and output on Unix: LED commands go straight to the port's descriptor. A command
// is at most 18 bytes and the terminal takes it at once; this path costs a fraction of Qt's
// buffered one (which arms and disarms a notifier for every write), and Qt's buffered write
// reports a full terminal as a resource error and loses the bytes.
#include <poll.h>
#include <sys/ioctl.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>

#include "link/port_io.h"

namespace ledlink {

namespace {

// What poll() reports on a descriptor whose device has gone: hung up, failed or closed.
constexpr short GONE_EVENTS = POLLERR | POLLHUP | POLLNVAL;

QString errno_text(int error) {
    return QString::fromLocal8Bit(std::strerror(error));
}

class PosixPortIo final : public PortIo {
  public:
    explicit PosixPortIo(QSerialPort& port) : PortIo(port) {}

    QString push(QByteArray& pending) override {
        qsizetype done = 0;
        QString failure;
        while (done < pending.size()) {
            const ssize_t n = ::write(port_.handle(), pending.constData() + done,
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
    }

    QString push_all(QByteArray& pending, const QDeadlineTimer& deadline) override {
        for (;;) {
            if (const QString failure = push(pending); !failure.isEmpty())
                return failure;
            if (pending.isEmpty())
                return {};
            if (deadline.hasExpired())
                return took_nothing();
            pollfd out{port_.handle(), POLLOUT, 0};
            const int wait = static_cast<int>(std::max<qint64>(deadline.remainingTime(), 0));
            if (::poll(&out, 1, wait) < 0 && errno != EINTR)
                return errno_text(errno);
            if (out.revents & GONE_EVENTS)
                return device_gone();
        }
    }

    qsizetype queued() const override {
        int queued = 0;
        if (port_.handle() >= 0 && ::ioctl(port_.handle(), TIOCOUTQ, &queued) == 0)
            return queued;
        return 0;
    }

    bool hung_up() const override {
        if (port_.handle() < 0)
            return true;
        pollfd fd{port_.handle(), POLLIN, 0};
        return ::poll(&fd, 1, 0) > 0 && (fd.revents & GONE_EVENTS);
    }

    bool gone_after(QSerialPort::SerialPortError reported) const override {
        return means_gone(reported) && hung_up();
    }
};

}  // namespace

std::unique_ptr<PortIo> make_port_io(QSerialPort& port, PortIoKind kind) {
    if (kind == PortIoKind::Qt)
        return make_qt_port_io(port);
    return std::make_unique<PosixPortIo>(port);
}

bool access_denied(const QString& port_name) {
    return ::access(port_name.toLocal8Bit().constData(), R_OK | W_OK) != 0 && errno == EACCES;
}

}  // namespace ledlink
