#pragma once
// The main window: the stack of pages, the one serial link and the program's exit.

#include <QList>
#include <QMainWindow>
#include <QMargins>
#include <QPoint>
#include <QRect>
#include <QSize>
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

// Where the window opens, given its size: the stored position when it lies left of the
// desktop's right edge and above its bottom edge (negative values pass) and the window placed
// there touches the free area of a screen; else the default position. The desktop is the
// bounding rectangle of all screens, so a window left on a second monitor reopens there; a
// window that would show on none (a monitor unplugged since) opens where it can be seen.
QPoint window_position(QPoint stored, QSize size, const QRect& desktop,
                       const QList<QRect>& free_areas);

// How the window fits the free area of its screen, the room a window manager's frame takes
// around it (frame) counted in. Where the pages are larger than that in a direction, they
// scroll in it: the window then takes the free area's size less the frame in that direction,
// with the scroll bar's room (bars: the width of a vertical bar, the height of a horizontal
// one), and stands at the free area's edge. A window that fits its screen's height keeps the
// stored top, lifted where it would reach below the free area (lifted_top).
struct Fitted {
    QRect contents;  // the window's contents on the screen
    bool scroll_x = false;
    bool scroll_y = false;
};
Fitted fit_window(QPoint position, QSize wanted, QSize bars, const QRect& available,
                  const QMargins& frame);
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
    QList<ledlink::FoundPort> list_ports() override { return lister_(); }
    settings::ConfigFile& config() override { return config_; }
    settings::ParamFile& params() override { return params_; }
    QWidget* main_window() override { return this; }
    QPoint stored_position() const override;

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
    // Fixes the window's size to its largest page and places it at the stored position (see
    // window_position); where the screen is lower or narrower than that, the pages scroll
    // inside a window that fits.
    void fit_to_screen(QPoint stored);
    // The pages in a scroll area, scrolled in the directions that fitted says.
    void scroll_pages(const Fitted& fitted);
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
