#include "pages/window_actions.h"

#include <QApplication>
#include <QWidget>

#include "link/serial_link.h"
#include "pages/failure_box.h"
#include "settings/config_file.h"
#include "settings/readers.h"

namespace pages {

namespace {

// The busy cursor while it lives, or until end().
class BusyCursor {
  public:
    BusyCursor() { QApplication::setOverrideCursor(Qt::WaitCursor); }
    ~BusyCursor() { end(); }
    BusyCursor(const BusyCursor&) = delete;
    BusyCursor& operator=(const BusyCursor&) = delete;
    void end() {
        if (active_)
            QApplication::restoreOverrideCursor();
        active_ = false;
    }

  private:
    bool active_ = true;
};

}  // namespace

void save_position_and_close(QWidget* window, QPoint position, settings::ConfigFile& config) {
    config.pos_x = position.x();
    config.pos_y = position.y();
    config.save();  // a failure ends the exit here: the window stays open
    window->close();
}

bool connect_link(QWidget* window, ledlink::SerialLink& link, const settings::ConfigFile& config) {
    BusyCursor busy;
    // The link reports a failure while the port it opened is still held; it drops the link
    // and sets its message after the box has closed (timers run while the box is open), and
    // the box shows without the busy cursor.
    return connect_quietly(link, config, settings::port_name(config),
                           [&](const ledlink::ConnectFailure& failure) {
                               busy.end();
                               show_connect_failure(window, failure);
                           });
}

bool connect_quietly(ledlink::SerialLink& link, const settings::ConfigFile& config,
                     const QString& port, const ledlink::SerialLink::FailureReport& report) {
    // The board drives its whole strip after every command; the link paces commands by it.
    link.set_strip_leds(settings::strip_leds(config));
    return link.connect(port, report);
}

}  // namespace pages
