#pragma once
// The serial ports found on this machine, what the system knows of each, and how a board that
// went away is recognised when it comes back.

#include <QList>
#include <QString>
#include <functional>
#include <optional>

namespace ledlink {

// Who a USB serial device says it is: its vendor and product id and, where the device has
// one, its serial number. Two ports with the same identity are the same board (or boards of
// one kind that no serial number tells apart).
struct PortIdentity {
    std::optional<quint16> vendor_id;
    std::optional<quint16> product_id;
    QString serial_number;  // empty where the device has none

    // Whether there is anything to recognise the device by: a vendor and a product id.
    bool known() const { return vendor_id && product_id; }
    bool operator==(const PortIdentity&) const = default;
};

// A serial port found on this machine and what the system knows of it.
struct FoundPort {
    QString name;         // as the link opens it, e.g. /dev/ttyUSB0 or, on Windows, COM7
    QString description;  // e.g. "USB-SERIAL CH340"
    QString manufacturer;
    std::optional<quint16> vendor_id;
    std::optional<quint16> product_id;
    QString serial_number = {};

    PortIdentity identity() const { return {vendor_id, product_id, serial_number}; }
};

// The name a found port goes by in the list, in the settings and when the link opens it, from
// what QSerialPortInfo reports: on Windows its name, COM7 (never its device path \\.\COM7);
// elsewhere its device path, /dev/ttyACM0 (its name there, ttyACM0, opens nothing).
QString found_port_name(const QString& port_name, const QString& system_location);
// The serial ports found on this machine, as QSerialPortInfo lists them.
QList<FoundPort> system_ports();
// Where the program looks for ports: system_ports, unless a test hands it another.
using PortLister = std::function<QList<FoundPort>()>;

// The identity of the port named name among found, if it is there and tells one.
std::optional<PortIdentity> identity_of(const QString& name, const QList<FoundPort>& found);

// Where a board that went away from the port lost_name is back, if it is: under the same
// name when that is present again (as udev's by-id names and Windows' COM number for the
// same USB socket come back); else under another name when exactly one found port has the
// lost board's identity (two candidates are two boards of one kind: neither is chosen).
std::optional<QString> board_again(const QString& lost_name, bool name_present,
                                   const std::optional<PortIdentity>& lost_identity,
                                   const QList<FoundPort>& found);

}  // namespace ledlink
