#include "app/led_color_test.h"

#include <QApplication>
#include <QGuiApplication>
#include <QLayout>
#include <QMessageBox>
#include <QScreen>
#include <QStackedWidget>

#include "app/configuration_page.h"
#include "app/help_page.h"
#include "colorpage/color_check_page.h"
#include "settings/config_file.h"
#include "settings/json_values.h"
#include "settings/param_file.h"

namespace app {

QPoint window_position(int pos_x, int pos_y, QSize screen) {
    if (pos_x < screen.width() && pos_y < screen.height())
        return {pos_x, pos_y};
    return {100, 100};
}

LEDColorTest::LEDColorTest(settings::ConfigFile& config, settings::ParamFile& params)
    : config_(config), params_(params) {
    // The link starts as no link with an empty message (SerialLink's own start state), before
    // any page exists: the color check page's first output step looks at it.
    setAttribute(Qt::WA_DeleteOnClose);

    const QScreen* screen = QGuiApplication::primaryScreen();
    const QSize screen_size = screen ? screen->geometry().size() : QSize(0, 0);
    // A position of another type than a number cannot be used: the default takes its place.
    move(window_position(settings::json_whole_or(config_.pos_x, 100),
                         settings::json_whole_or(config_.pos_y, 100), screen_size));

    setWindowTitle(QStringLiteral("CorviluxLib"));

    container_ = new QStackedWidget(this);
    setCentralWidget(container_);

    // Pages in stack order; each later one lies above the earlier ones.
    const auto add_page = [this](PageKind kind, QWidget* page) {
        frames[kind] = page;
        container_->addWidget(page);
    };
    add_page(PageKind::ColorCheckPage, new colorpage::ColorCheckPage(container_, this));
    add_page(PageKind::ConfigurationPage, new ConfigurationPage(container_, this));
    add_page(PageKind::HelpPage, new HelpPage(container_, this));

    // The window takes the size of its largest page and cannot be resized.
    layout()->setSizeConstraint(QLayout::SetFixedSize);

    show_frame(settings::json_whole(config_.startpage) == 1 ? PageKind::ColorCheckPage
                                                            : PageKind::ConfigurationPage);
}

LEDColorTest::~LEDColorTest() {
    // The pages go first, while the link they may still write to exists: a focused field
    // reports its loss of focus as the window goes.
    frames.clear();
    delete takeCentralWidget();
}

void LEDColorTest::show_frame(PageKind page) {
    const auto it = frames.find(page);
    if (it != frames.end())
        container_->setCurrentWidget(it->second);
}

PageKind LEDColorTest::current_page() const {
    for (const auto& [kind, widget] : frames) {
        if (widget == container_->currentWidget())
            return kind;
    }
    return PageKind::ConfigurationPage;
}

void LEDColorTest::cancel() {
    config_.pos_x = x();
    config_.pos_y = y();
    config_.save();  // a failure ends the exit here: the window stays open
    close();
}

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

bool LEDColorTest::connect() {
    // A port name of another type than a text cannot be opened: it counts as no device.
    const QString port =
        settings::json_text(config_.serportname).value_or(QStringLiteral("NO DEVICE"));
    // The exchange blocks for up to 4 seconds: a busy cursor meanwhile, not over the box.
    BusyCursor busy;
    // The link reports a failure while the port it opened is still held; it drops the link
    // and sets its message after the box has closed (timers run while the box is open).
    return link_.connect(port, [&](const ledlink::ConnectFailure& failure) {
        busy.end();
        QMessageBox box(QMessageBox::Critical, QStringLiteral("Error"), failure.text,
                        QMessageBox::Ok, this);
        box.setInformativeText(failure.informative);
        box.exec();
    });
}

void LEDColorTest::disconnect() {
    link_.disconnect();
}

}  // namespace app
