// placeholder until the link lands
#include "link/serial_link.h"
namespace ledlink {
SerialLink::SerialLink() = default;
SerialLink::~SerialLink() = default;
bool SerialLink::connect(const QString&, QWidget*) {
    return false;
}
void SerialLink::disconnect() {}
void SerialLink::write_command(const QByteArray&) {}
void SerialLink::all_off_exchange() {}
void SerialLink::drop() {
    arduino.reset();
}
}  // namespace ledlink
