#pragma once
// What a window that holds the pages does for them: its exit, which stores where it stands and
// writes the settings, and connecting its link with the busy cursor and the failure box. The
// main window uses them, and so does any other window that holds a page.

#include <QPoint>
#include <QString>

#include "link/serial_link.h"

class QWidget;
namespace settings {
class ConfigFile;
}

namespace pages {

// Stores the window's position in the settings, writes the settings file and closes the
// window. A file that cannot be written throws as ConfigFile::save(): the window then stays
// open.
void save_position_and_close(QWidget* window, QPoint position, settings::ConfigFile& config);

// Connects the link to the port the settings name, the board's strip taken from them. The
// exchange blocks for up to 10 seconds with a busy cursor; a failure is shown in an error box
// over window. Whether the link is connected.
bool connect_link(QWidget* window, ledlink::SerialLink& link, const settings::ConfigFile& config);

// Connects the link to port without a box or a busy cursor, the board's strip taken from the
// settings: a failure goes to report. Whether the link is connected.
bool connect_quietly(ledlink::SerialLink& link, const settings::ConfigFile& config,
                     const QString& port, const ledlink::SerialLink::FailureReport& report);

}  // namespace pages
