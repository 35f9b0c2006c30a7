/*
 * Builds the port box's entries and texts from plain values, without opening a port. Both the list
 * and the start entry build on the fixed entries' order, so found ports are only ever appended.
 */
#include "app/port_list.h"

#include "common/defaults.h"

namespace app {

const QStringList& fixed_port_entries() {
    static const QStringList entries{
        QLatin1String(common::NO_DEVICE), QStringLiteral("COM1"), QStringLiteral("COM2"),
        QStringLiteral("COM3"),           QStringLiteral("COM4"), QStringLiteral("COM5"),
        QStringLiteral("COM6"),
    };
    return entries;
}

namespace {

// Windows' device namespace, before a port's name in its device path.
const QString DEVICE_PREFIX = QStringLiteral("\\\\.\\");

// The size test leaves a bare prefix alone, which would otherwise be cut to an empty name.
bool is_device_path(const QString& name) {
    return name.startsWith(DEVICE_PREFIX) && name.size() > DEVICE_PREFIX.size();
}

// Pads with zeros and writes lower-case digits: 0x403 gives "0403".
QString hex4(quint16 value) {
    return QStringLiteral("%1").arg(value, 4, 16, QLatin1Char('0'));
}

}  // namespace

QStringList port_entries(const QStringList& found_ports) {
    QStringList entries = fixed_port_entries();
    for (const QString& name : found_ports) {
        // Tests the growing list, so a port found twice is also dropped; the comparison is
        // case-sensitive.
        if (!name.isEmpty() && !entries.contains(name))
            entries.append(name);
    }
    return entries;
}

QString listed_port_name(const QString& name) {
    return is_device_path(name) ? name.mid(DEVICE_PREFIX.size()) : name;
}

QString port_description(const FoundPort& port) {
    QStringList parts;
    const QString description = port.description.trimmed();
    const QString manufacturer = port.manufacturer.trimmed();
    if (!description.isEmpty())
        parts.append(description);
    if (!manufacturer.isEmpty() && !description.contains(manufacturer, Qt::CaseInsensitive))
        parts.append(manufacturer);
    // Tests whether the ids are present, not their values; a product id without a vendor id is
    // left out.
    if (port.vendor_id && port.product_id)
        parts.append(hex4(*port.vendor_id) + u':' + hex4(*port.product_id));
    else if (port.vendor_id)
        parts.append(hex4(*port.vendor_id));
    return parts.join(QStringLiteral(", "));
}

ComboStart port_start(const QStringList& entries, const QString& name) {
    const int index = int(entries.indexOf(listed_port_name(name)));
    if (index >= 0)
        return {index, entries[index]};
    // Keeps the name unshortened: \\.\COM9, when COM9 is not listed, appears as the full path.
    return {-1, name};
}

}  // namespace app
