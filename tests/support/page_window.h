#pragma once
// Stand-ins for the main window, as the pages see it through pages::Controller.

#include <QStringList>
#include <QWidget>

#include "link/serial_link.h"
#include "pages/controller.h"
#include "settings/config_file.h"
#include "settings/param_file.h"

namespace colorpage {
class ColorCheckPage;
}

namespace test_support {

QString page_name(pages::PageKind page);

// Records what a page asks of the main window and does nothing else: no page is raised, no
// file is written, no window closes.
class RecordingController : public pages::Controller {
  public:
    explicit RecordingController(const QString& config_path);
    void show_frame(pages::PageKind page) override;
    void cancel() override;
    bool connect() override { return false; }
    void disconnect() override {}
    ledlink::SerialLink& link() override { return link_; }
    QList<ledlink::FoundPort> list_ports() override { return {}; }
    settings::ConfigFile& config() override { return config_; }
    settings::ParamFile& params() override { return params_; }
    QWidget* main_window() override { return &window_; }
    QPoint stored_position() const override { return window_.geometry().topLeft(); }

    QStringList calls;

  private:
    settings::ConfigFile config_;
    settings::ParamFile params_;
    ledlink::SerialLink link_;
    QWidget window_;
};

// A window that holds the color check page alone and does for it what the main window does,
// through the same code (pages/window_actions.h): the serial link with the error box of a
// failed connect, and an exit that stores the position, saves the settings and closes (the
// window deletes itself). Raising another page is only recorded.
class PageWindow : public QWidget, public pages::Controller {
    Q_OBJECT
  public:
    PageWindow(settings::ConfigFile& config, settings::ParamFile& params);
    ~PageWindow() override;

    colorpage::ColorCheckPage* page() const { return page_; }

    void show_frame(pages::PageKind page) override;
    void cancel() override;
    bool connect() override;
    void disconnect() override;
    ledlink::SerialLink& link() override { return link_; }
    // The ports a test's double lists; none unless it sets one.
    QList<ledlink::FoundPort> list_ports() override { return lister ? lister() : QList<ledlink::FoundPort>{}; }
    settings::ConfigFile& config() override { return config_; }
    settings::ParamFile& params() override { return params_; }
    QWidget* main_window() override { return this; }

    ledlink::PortLister lister;
    QPoint stored_position() const override { return geometry().topLeft(); }

    QStringList frames_asked;

  private:
    settings::ConfigFile& config_;
    settings::ParamFile& params_;
    ledlink::SerialLink link_;
    colorpage::ColorCheckPage* page_ = nullptr;
};

}  // namespace test_support
