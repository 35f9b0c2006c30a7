#pragma once
// The configuration page: serial port, color view, start page and maximum LED count, stored in
// the settings file by "Konfiguration Speichern".

#include <QFrame>
#include <QString>
#include <QStringList>
#include <functional>
#include <optional>

#include "link/found_ports.h"
#include "pages/controller.h"

class QComboBox;
class QLabel;
class QPushButton;

namespace settings {
class ConfigFile;
}

namespace picker {
class Spinbox;
}  // namespace picker

namespace app {

// The port box's fixed entries; their indices are what the settings file stores.
const QStringList& fixed_port_entries();
// The color view box's entries (0: hue bar with square, 1: wheel with brightness bar).
const QStringList& color_view_entries();
// The start page box's entries (0: this page, 1: the color check page).
const QStringList& start_page_entries();

// The port box's list: the fixed entries, then the ports found on this machine that are not
// among them, each once and in the order found.
QStringList port_entries(const QStringList& found_ports);

// The ports found on this machine (link/found_ports.h), as the page lists them.
using ledlink::FoundPort;
using ledlink::found_port_name;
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

class ConfigurationPage : public QFrame {
    Q_OBJECT
  public:
    ConfigurationPage(QWidget* parent, pages::Controller* controller,
                      PortLister lister = system_ports);

    // Stores the window position and the page's choices into the settings and writes the
    // settings file. Throws settings::SettingsError when the file cannot be written; the
    // settings in memory then hold the new values, the file does not.
    void save_config();

    // Index of a combo box's text in its list, -1 when the text is none of the entries. The
    // box's own current index is no use here: an edited text keeps the old one.
    static int text_index(const QComboBox* box);

    // Lists the found ports anew behind the fixed entries, each with its description as
    // tooltip; the box keeps its text. Done whenever the page is shown.
    void refresh_ports();

    QComboBox* combo = nullptr;
    // Under the port box: what the system says of the port in the box.
    QLabel* port_info = nullptr;
    QComboBox* comboview = nullptr;
    QComboBox* combopage = nullptr;
    picker::Spinbox* s_ledmaxcount = nullptr;

  protected:
    void showEvent(QShowEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

  private:
    // The page's sections from top to bottom, each with its controls.
    QFrame* build_title();
    QFrame* build_port_section(const settings::ConfigFile& config);
    QFrame* build_view_section(const settings::ConfigFile& config);
    QFrame* build_start_page_section(const settings::ConfigFile& config);
    QFrame* build_count_section(const settings::ConfigFile& config);
    // The buttons; first_in_tab_order: where Tab goes from the sections.
    QFrame* build_button_row(QPushButton*& first_in_tab_order);
    // Fills the port box (keeping its text) and the tooltips from found.
    void show_ports(const QList<FoundPort>& found);
    void update_port_info();

    pages::Controller* controller_;
    PortLister lister_;
    QList<FoundPort> ports_;  // as last listed
    bool ports_due_ = false;  // shown, and the ports not yet listed for this showing
};

}  // namespace app
