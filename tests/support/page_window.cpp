#include "support/page_window.h"

#include <QVBoxLayout>

#include "colorpage/color_check_page.h"
#include "pages/window_actions.h"

namespace test_support {

QString page_name(pages::PageKind page) {
    switch (page) {
        case pages::PageKind::ColorCheckPage:
            return QStringLiteral("ColorCheckPage");
        case pages::PageKind::ConfigurationPage:
            return QStringLiteral("ConfigurationPage");
        case pages::PageKind::HelpPage:
            return QStringLiteral("HelpPage");
    }
    return {};
}

RecordingController::RecordingController(const QString& config_path)
    : config_(config_path), params_(QStringLiteral("/nonexistent/param.json")) {}

void RecordingController::show_frame(pages::PageKind page) {
    calls.push_back(page_name(page));
}

void RecordingController::cancel() {
    calls.push_back(QStringLiteral("cancel"));
}

PageWindow::PageWindow(settings::ConfigFile& config, settings::ParamFile& params)
    : config_(config), params_(params) {
    // close() deletes the window, so it has to be made with new; ToolOf holds it in a QPointer,
    // which turns null then.
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowTitle(QStringLiteral("CorviluxLib"));
    auto* box = new QVBoxLayout(this);
    box->setContentsMargins(0, 0, 0, 0);
    page_ = new colorpage::ColorCheckPage(this, this);
    box->addWidget(page_);
    // Ties the window's size to what the page asks for, so it cannot be resized by hand.
    box->setSizeConstraint(QLayout::SetFixedSize);
    setFocus(Qt::OtherFocusReason);
}

PageWindow::~PageWindow() {
    // The page goes first, while the link it may still write to exists.
    delete page_;
}

void PageWindow::show_frame(pages::PageKind page) {
    frames_asked.push_back(page_name(page));
}

void PageWindow::cancel() {
    pages::save_position_and_close(this, stored_position(), config_);
}

bool PageWindow::connect() {
    return pages::connect_link(this, link_, config_);
}

void PageWindow::disconnect() {
    link_.disconnect();
}

}  // namespace test_support
