#pragma once
// The main window: the stack of pages, the one serial link and the program's exit.

#include <QMainWindow>
#include <QPoint>
#include <QSize>
#include <map>

#include "colorpage/controller.h"
#include "link/serial_link.h"

class QStackedWidget;

namespace settings {
class ConfigFile;
class ParamFile;
}  // namespace settings

namespace app {

using colorpage::PageKind;

// Where the window opens: the stored position when x is less than the screen width and y less
// than the screen height (negative values pass), else (100, 100).
QPoint window_position(int pos_x, int pos_y, QSize screen);

class LEDColorTest : public QMainWindow, public colorpage::Controller {
    Q_OBJECT
  public:
    LEDColorTest(settings::ConfigFile& config, settings::ParamFile& params);
    ~LEDColorTest() override;

    void show_frame(PageKind page) override;
    void cancel() override;
    bool connect() override;
    void disconnect() override;
    ledlink::SerialLink& link() override { return link_; }
    settings::ConfigFile& config() override { return config_; }
    settings::ParamFile& params() override { return params_; }
    QWidget* main_window() override { return this; }

    // The page on top.
    PageKind current_page() const;

    // The pages by kind; the window's widget tree owns them.
    std::map<PageKind, QWidget*> frames;

  private:
    settings::ConfigFile& config_;
    settings::ParamFile& params_;
    ledlink::SerialLink link_;
    QStackedWidget* container_ = nullptr;
};

}  // namespace app
