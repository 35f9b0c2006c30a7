// Port input and output on Windows: Qt's portable calls, nothing of the platform's own.
#include "link/port_io.h"

namespace ledlink {

std::unique_ptr<PortIo> make_port_io(QSerialPort& port, PortIoKind) {
    return make_qt_port_io(port);
}

// Windows reports a refused port as in use; there is no device node to ask.
bool access_denied(const QString&) {
    return false;
}

}  // namespace ledlink
