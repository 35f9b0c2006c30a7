// What both ways of port input and output share: reading goes through Qt's calls on every
// platform.
#include "link/port_io.h"

#include <algorithm>

namespace ledlink {

namespace {
// How often a read that waits looks whether the device has gone.
constexpr qint64 kHangUpCheckMs = 100;
}  // namespace

ReadOutcome PortIo::read_byte(const QDeadlineTimer& deadline, char& byte) {
    for (;;) {
        if (port_.bytesAvailable() > 0)
            return port_.read(&byte, 1) == 1 ? ReadOutcome::Byte : ReadOutcome::Failed;
        if (deadline.hasExpired())
            return ReadOutcome::TimedOut;
        port_.clearError();
        // In slices: a terminal whose other side has closed wakes no wait for reading on some
        // systems, so each slice asks whether the device is still there.
        const int slice =
            static_cast<int>(std::min<qint64>(deadline.remainingTime(), kHangUpCheckMs));
        if (port_.waitForReadyRead(slice))
            continue;
        // A wait that ends early without a time-out is a read error or the end of input of a
        // device that has gone away (a hung-up terminal reads as end of file).
        if (port_.error() != QSerialPort::TimeoutError || hung_up())
            return ReadOutcome::Failed;
    }
}

QString PortIo::failure(const QString& text) const {
    if (hung_up())
        return device_gone();
    return text.isEmpty() ? port_.errorString() : text;
}

}  // namespace ledlink
