#include "link/found_ports.h"

#include <QSerialPortInfo>

namespace ledlink {

namespace {

// Windows' device namespace, before a port's name in its device path.
const QString DEVICE_PREFIX = QStringLiteral("\\\\.\\");

}  // namespace

QString found_port_name(const QString& port_name, const QString& system_location) {
    // Windows finds a port as \\.\COM7 with the name COM7: the name is what a user types,
    // what the configuration program hands over and what opens it. Elsewhere the device's
    // path is, as /dev/ttyACM0 (the name alone, ttyACM0, opens nothing).
    if (system_location.isEmpty() ||
        (system_location.startsWith(DEVICE_PREFIX) && system_location.size() > DEVICE_PREFIX.size()))
        return port_name;
    return system_location;
}

QList<FoundPort> system_ports() {
    QList<FoundPort> ports;
    for (const QSerialPortInfo& info : QSerialPortInfo::availablePorts()) {
        FoundPort port;
        port.name = found_port_name(info.portName(), info.systemLocation());
        port.description = info.description();
        port.manufacturer = info.manufacturer();
        if (info.hasVendorIdentifier())
            port.vendor_id = info.vendorIdentifier();
        if (info.hasProductIdentifier())
            port.product_id = info.productIdentifier();
        port.serial_number = info.serialNumber();
        ports.append(port);
    }
    return ports;
}

std::optional<PortIdentity> identity_of(const QString& name, const QList<FoundPort>& found) {
    for (const FoundPort& port : found) {
        if (port.name == name && port.identity().known())
            return port.identity();
    }
    return std::nullopt;
}

std::optional<QString> board_again(const QString& lost_name, bool name_present,
                                   const std::optional<PortIdentity>& lost_identity,
                                   const QList<FoundPort>& found) {
    if (name_present)
        return lost_name;
    if (!lost_identity || !lost_identity->known())
        return std::nullopt;
    std::optional<QString> candidate;
    for (const FoundPort& port : found) {
        if (port.name == lost_name || port.identity() != *lost_identity)
            continue;
        if (candidate)
            return std::nullopt;  // two boards of one kind: the user must choose
        candidate = port.name;
    }
    return candidate;
}

}  // namespace ledlink
