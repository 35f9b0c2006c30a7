#pragma once
// The port box's list and what it shows of a port: the fixed entries, the ports found on this
// machine behind them, a port's description, and the entry a stored port name starts the box
// at.

#include <QString>
#include <QStringList>

#include "link/found_ports.h"

namespace app {

// The port box's fixed entries; their indices are what the settings file stores.
const QStringList& fixed_port_entries();

// The port box's list: the fixed entries, then the ports found on this machine that are not
// among them, each once and in the order found.
QStringList port_entries(const QStringList& found_ports);

// The ports found on this machine (link/found_ports.h), as the page lists them.
using ledlink::found_port_name;
using ledlink::FoundPort;
using ledlink::PortLister;
using ledlink::system_ports;

// What the page shows of a port: description, manufacturer (unless the description already
// names it) and the USB vendor and product id as hex "vvvv:pppp", the known parts joined by
// ", ", such as "USB-SERIAL CH340, 1a86:7523". Empty when the system knows nothing of it.
QString port_description(const FoundPort& port);
// A port name as the list holds it: a Windows device path (\\.\COM7, as a file may name a
// port) as the port's name (COM7); any other name as it is.
QString listed_port_name(const QString& name);

// What a combo box shows when the page is built: the entry at index, or, when index is -1, text
// as if typed.
struct ComboStart {
    int index = -1;
    QString text;
    bool operator==(const ComboStart&) const = default;
};

// The port box: the port the link opens, name, as the entry of that name (a Windows device
// path as its port's name) or, when the list has none, as if typed. The stored index does not
// choose: a port handed over by the configuration program comes without one, and a box that
// showed another port than the link opens would store that one at the next save.
ComboStart port_start(const QStringList& entries, const QString& name);

}  // namespace app
