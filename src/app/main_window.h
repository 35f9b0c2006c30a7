#pragma once
// The main window: the stack of pages, the one serial link and the program's exit.

#include <QMainWindow>
#include <QPoint>
#include <QRect>
#include <map>
#include <optional>

#include "app/configuration_page.h"
#include "link/serial_link.h"
#include "pages/controller.h"

namespace settings {
class ConfigFile;
class ParamFile;
}  // namespace settings

namespace app {

class PageStack;
using pages::PageKind;

// Where the window opens: the stored position when it lies left of the desktop's right edge
// and above its bottom edge (negative values pass), else the default position. The desktop is the
// bounding rectangle of all screens, so a window left on a second monitor reopens there.
QPoint window_position(int pos_x, int pos_y, const QRect& desktop);

// The window's height and top when it does not fit on its screen: the contents then scroll,
// and the window, its frame included, stands within the screen's free area. frame_top and
// frame_bottom are the room a window manager's frame takes above and below the contents.
// Nothing when the window fits as it is.
struct Fitted {
    int height;
    int y;
};
std::optional<Fitted> fit_height(int wanted_height, const QRect& available, int frame_top,
                                 int frame_bottom);
// The top of a window that fits its screen's height: top, or higher where the window, its
// frame included, would reach below the screen's free area (a panel at the bottom), so that
// the whole window shows; never lowered, and never lifted above the free area's top.
int lifted_top(int top, int height, const QRect& available, int frame_top, int frame_bottom);

class LEDColorTest : public QMainWindow, public pages::Controller {
    Q_OBJECT
  public:
    // lister: where the configuration page looks for serial ports.
    LEDColorTest(settings::ConfigFile& config, settings::ParamFile& params,
                 PortLister lister = system_ports);
    ~LEDColorTest() override;

    void show_frame(PageKind kind) override;
    void cancel() override;
    // connect() and disconnect() hide QObject's members of the same names; use QObject:: for
    // signal connections.
    bool connect() override;
    void disconnect() override;
    ledlink::SerialLink& link() override { return link_; }
    settings::ConfigFile& config() override { return config_; }
    settings::ParamFile& params() override { return params_; }
    QWidget* main_window() override { return this; }
    QPoint stored_position() const override;

    // The page on top.
    PageKind current_page() const;

    // The page of that kind; asking for one builds any page that is not built yet.
    QWidget* page(PageKind kind);

  protected:
    // The window's first paint plans the building of the pages it did not need.
    bool event(QEvent* event) override;

  private:
    // Builds the page of that kind into the page stack, unless it is there already.
    void add_page(PageKind kind);
    // Builds the pages that the first frame did not need.
    void add_remaining_pages();
    // Fixes the window's size to its largest page and places it at position; where the screen
    // is lower than that, the pages scroll inside a window that fits.
    void fit_to_screen(QPoint position);
    void place(const QRect& contents);

    settings::ConfigFile& config_;
    settings::ParamFile& params_;
    const PortLister lister_;
    // Made before any page, as no link with an empty message: the color check page's first
    // output step looks at it.
    ledlink::SerialLink link_;
    PageStack* container_ = nullptr;
    // The pages by kind; the window's widget tree owns them.
    std::map<PageKind, QWidget*> pages_;
    bool remaining_pages_planned_ = false;
};

}  // namespace app
