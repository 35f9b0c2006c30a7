#pragma once
// What the pages see of the main window: page switching, the exit, the serial link and the
// settings. The main window implements it; the pages never include the application.

#include <QList>
#include <QPoint>
#include <QWidget>

#include "link/found_ports.h"

namespace ledlink {
class SerialLink;
}
namespace settings {
class ConfigFile;
class ParamFile;
}  // namespace settings

namespace pages {

enum class PageKind { ColorCheckPage, ConfigurationPage, HelpPage };

class Controller {
  public:
    virtual ~Controller() = default;

    // Raises the page above the others.
    virtual void show_frame(PageKind page) = 0;
    // Stores the window position, writes the settings file and closes the window. Throws
    // settings::SettingsError when the file cannot be written; the window then stays open.
    virtual void cancel() = 0;

    // The link operations, on the one link that link() gives (its state: held(),
    // ARDUINO_message()). connect() shows a failure in a box and gives whether it connected.
    virtual bool connect() = 0;
    virtual void disconnect() = 0;
    virtual ledlink::SerialLink& link() = 0;
    // The serial ports found on this machine now, with what the system knows of each.
    virtual QList<ledlink::FoundPort> list_ports() = 0;

    virtual settings::ConfigFile& config() = 0;
    virtual settings::ParamFile& params() = 0;

    // The main window, on which window-wide keys are bound.
    virtual QWidget* main_window() = 0;
    // The window's position as it is stored and restored: the top left of its contents, in
    // the coordinates of the desktop, whatever frame a window manager draws around it.
    virtual QPoint stored_position() const = 0;
};

}  // namespace pages
