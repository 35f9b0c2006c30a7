#include "app/main_window.h"

#include <QGuiApplication>
#include <QLayout>
#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>
#include <QTimer>
#include <algorithm>

#include "app/configuration_page.h"
#include "app/help_page.h"
#include "app/page_stack.h"
#include "colorpage/color_check_page.h"
#include "common/defaults.h"
#include "common/guard.h"
#include "pages/failure_box.h"
#include "pages/window_actions.h"
#include "settings/config_file.h"
#include "settings/param_file.h"
#include "settings/readers.h"

namespace app {

namespace {
// Every page of the window.
constexpr PageKind kPageKinds[] = {PageKind::ColorCheckPage, PageKind::ConfigurationPage,
                                   PageKind::HelpPage};

// The room a window manager's frame takes, before the window is shown and its real frame is
// known: a title bar and a border as the common desktops draw them.
constexpr int kFrameTop = 32;
constexpr int kFrameBottom = 8;
}  // namespace

QPoint window_position(int pos_x, int pos_y, const QRect& desktop) {
    if (pos_x < desktop.x() + desktop.width() && pos_y < desktop.y() + desktop.height())
        return {pos_x, pos_y};
    return {common::DEFAULT_POS_X, common::DEFAULT_POS_Y};
}

std::optional<Fitted> fit_height(int wanted_height, const QRect& available, int frame_top,
                                 int frame_bottom) {
    if (wanted_height + frame_top + frame_bottom <= available.height())
        return std::nullopt;
    return Fitted{available.height() - frame_top - frame_bottom, available.top() + frame_top};
}

int lifted_top(int top, int height, const QRect& available, int frame_top, int frame_bottom) {
    const int lowest = available.bottom() + 1 - frame_bottom - height;
    if (top <= lowest)
        return top;
    return std::max(lowest, available.top() + frame_top);
}

LEDColorTest::LEDColorTest(settings::ConfigFile& config, settings::ParamFile& params,
                           PortLister lister)
    : config_(config), params_(params), lister_(std::move(lister)) {
    setAttribute(Qt::WA_DeleteOnClose);

    const QScreen* primary = QGuiApplication::primaryScreen();
    const QRect desktop = primary ? primary->virtualGeometry() : QRect();
    const QPoint stored = settings::stored_position(config_);
    const QPoint position = window_position(stored.x(), stored.y(), desktop);

    setWindowTitle(QStringLiteral("CorviluxLib"));
    const PageKind start = settings::start_page(config_) == settings::StartPage::ColorCheck
                               ? PageKind::ColorCheckPage
                               : PageKind::ConfigurationPage;
    // The color check page is the largest and so sets the window's size; the start page shows
    // first. The others are built once the first frame is out (see event()).
    container_ = new PageStack;
    add_page(PageKind::ColorCheckPage);
    add_page(start);
    fit_to_screen(position);

    // No field has the focus at start: keys pressed before any click step the values and are
    // typed into nothing.
    setFocus(Qt::OtherFocusReason);
    container_->setCurrentWidget(pages_.at(start));
}

QWidget* LEDColorTest::page(PageKind kind) {
    add_remaining_pages();
    return pages_.at(kind);
}

void LEDColorTest::add_page(PageKind kind) {
    if (pages_.count(kind))
        return;
    QWidget* page = nullptr;
    switch (kind) {
        case PageKind::ColorCheckPage:
            page = new colorpage::ColorCheckPage(container_, this);
            break;
        case PageKind::ConfigurationPage:
            page = new ConfigurationPage(container_, this, lister_);
            break;
        case PageKind::HelpPage:
            page = new HelpPage(container_, this);
            break;
    }
    container_->addWidget(page);
    pages_[kind] = page;
}

void LEDColorTest::add_remaining_pages() {
    for (PageKind kind : kPageKinds)
        add_page(kind);
}

bool LEDColorTest::event(QEvent* event) {
    if (event->type() == QEvent::Paint && !remaining_pages_planned_) {
        remaining_pages_planned_ = true;
        // Posted, so that the first frame reaches the screen before they are built.
        QTimer::singleShot(0, this, common::guarded([this] { add_remaining_pages(); }));
    }
    return QMainWindow::event(event);
}

void LEDColorTest::fit_to_screen(QPoint position) {
    setCentralWidget(container_);
    const QScreen* screen = QGuiApplication::screenAt(position);
    if (!screen)
        screen = QGuiApplication::primaryScreen();
    const std::optional<Fitted> fitted =
        screen
            ? fit_height(sizeHint().height(), screen->availableGeometry(), kFrameTop, kFrameBottom)
            : std::nullopt;
    // A window that scrolls has its width fixed here, so every page is in it first.
    if (fitted)
        add_remaining_pages();
    const QSize wanted = sizeHint();
    if (!fitted) {
        // The window takes the size of its largest page, also of one built later, and cannot
        // be resized.
        layout()->setSizeConstraint(QLayout::SetFixedSize);
        if (screen && screen->availableGeometry().contains(position)) {
            position.setY(lifted_top(position.y(), wanted.height(), screen->availableGeometry(),
                                     kFrameTop, kFrameBottom));
        }
        place(QRect(position, wanted));
        return;
    }
    // Lower than the screen: the pages scroll, so that every control can still be reached.
    // Each page as high as it is: one that fits the window shows no scroll bar.
    takeCentralWidget();
    auto* scroll = new QScrollArea;
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setWidgetResizable(true);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    container_->follow_shown_page();
    scroll->setWidget(container_);
    setCentralWidget(scroll);
    // As wide as the widest page (the window's own size hint is the one it had before the
    // pages just built; with Windows' fonts the configuration page is wider than the color
    // check page) and the scroll bar beside it, as wide as the scroll area's style draws it
    // (the size hint of a vertical bar is the style's PM_ScrollBarExtent across).
    const QSize size(
        container_->sizeHint().width() + scroll->verticalScrollBar()->sizeHint().width(),
        fitted->height);
    setFixedSize(size);
    place(QRect(QPoint(position.x(), fitted->y), size));
}

void LEDColorTest::place(const QRect& contents) {
    // Placed by its contents, as the position is stored: move() would place the frame once a
    // window manager has drawn one, and the window would wander by the frame at every start.
    setGeometry(contents);
}

QPoint LEDColorTest::stored_position() const {
    return geometry().topLeft();
}

LEDColorTest::~LEDColorTest() {
    // The pages go first, while the link they may still write to exists: a focused field
    // reports its loss of focus as the window goes.
    pages_.clear();
    delete takeCentralWidget();
}

void LEDColorTest::show_frame(PageKind kind) {
    QWidget* shown = page(kind);
    // A page that goes hands the focus it holds to the new page's first field, where the
    // window-wide keys would be typed. The window itself takes it instead, as at start.
    if (QWidget* focused = focusWidget(); focused && container_->isAncestorOf(focused))
        setFocus(Qt::OtherFocusReason);
    container_->setCurrentWidget(shown);
    // A page opens at its top-left, wherever the page before it was scrolled to.
    if (auto* scroll = qobject_cast<QScrollArea*>(centralWidget())) {
        scroll->verticalScrollBar()->setValue(0);
        scroll->horizontalScrollBar()->setValue(0);
    }
}

PageKind LEDColorTest::current_page() const {
    for (const auto& [kind, widget] : pages_) {
        if (widget == container_->currentWidget())
            return kind;
    }
    return PageKind::ConfigurationPage;
}

void LEDColorTest::cancel() {
    pages::save_position_and_close(this, stored_position(), config_);
}

bool LEDColorTest::connect() {
    return pages::connect_link(this, link_, config_);
}

void LEDColorTest::disconnect() {
    link_.disconnect();
}

}  // namespace app
