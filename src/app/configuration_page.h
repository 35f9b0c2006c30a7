#pragma once
// The configuration page: serial port, color view, start page and maximum LED count, stored in
// the settings file by "Konfiguration Speichern".

#include <QFrame>
#include <QString>
#include <QStringList>
#include <functional>
#include <optional>

#include "app/port_list.h"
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

// The color view box's entries (0: hue bar with square, 1: wheel with brightness bar).
const QStringList& color_view_entries();
// The start page box's entries (0: this page, 1: the color check page).
const QStringList& start_page_entries();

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
