// What both ways of port input and output share: reading goes through Qt's calls on every
// platform.
#include "link/port_io.h"

namespace ledlink {

ReadOutcome PortIo::read_byte(const QDeadlineTimer& deadline, char& byte) {
    for (;;) {
        if (port_.bytesAvailable() > 0)
            return port_.read(&byte, 1) == 1 ? ReadOutcome::Byte : ReadOutcome::Failed;
        if (deadline.hasExpired())
            return ReadOutcome::TimedOut;
        port_.clearError();
        if (port_.waitForReadyRead(static_cast<int>(deadline.remainingTime())))
            continue;
        // A wait that ends early without a time-out is a read error or the end of input of a
        // device that has gone away (a hung-up terminal reads as end of file).
        if (port_.error() != QSerialPort::TimeoutError)
            return ReadOutcome::Failed;
    }
}

QString PortIo::failure(const QString& text) const {
    if (hung_up())
        return QStringLiteral("the device has gone");
    return text.isEmpty() ? port_.errorString() : text;
}

}  // namespace ledlink
