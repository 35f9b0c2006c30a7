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
constexpr QMargins kFrame(8, 32, 8, 8);

// The free area of every screen: the screen less its panels.
QList<QRect> free_areas() {
    QList<QRect> areas;
    for (const QScreen* screen : QGuiApplication::screens())
        areas.append(screen->availableGeometry());
    return areas;
}
}  // namespace

QPoint window_position(QPoint stored, QSize size, const QRect& desktop,
                       const QList<QRect>& free_areas) {
    // In floating point: a position read from the settings may stand at the end of int's range,
    // where QRect's right edge would overflow.
    const QRectF window{QPointF(stored), QSizeF(size)};
    const bool seen = std::any_of(free_areas.begin(), free_areas.end(), [&](const QRect& area) {
        return QRectF(area).intersects(window);
    });
    if (seen && stored.x() < desktop.x() + desktop.width() &&
        stored.y() < desktop.y() + desktop.height())
        return stored;
    return {common::DEFAULT_POS_X, common::DEFAULT_POS_Y};
}

Fitted fit_window(QPoint position, QSize wanted, QSize bars, const QRect& available,
                  const QMargins& frame) {
    const QSize room = available.size().shrunkBy(frame);
    Fitted fitted;
    fitted.scroll_y = wanted.height() > room.height();
    fitted.scroll_x = wanted.width() + (fitted.scroll_y ? bars.width() : 0) > room.width();
    // A horizontal bar takes height too.
    if (fitted.scroll_x && !fitted.scroll_y)
        fitted.scroll_y = wanted.height() + bars.height() > room.height();
    const QSize size(
        fitted.scroll_x ? room.width() : wanted.width() + (fitted.scroll_y ? bars.width() : 0),
        fitted.scroll_y ? room.height() : wanted.height() + (fitted.scroll_x ? bars.height() : 0));
    QPoint at = position;
    if (fitted.scroll_x)
        at.setX(available.left() + frame.left());
    if (fitted.scroll_y)
        at.setY(available.top() + frame.top());
    else if (available.contains(position))
        at.setY(lifted_top(position.y(), size.height(), available, frame.top(), frame.bottom()));
    fitted.contents = QRect(at, size);
    return fitted;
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

    setWindowTitle(QStringLiteral("CorviluxLib"));
    const PageKind start = settings::start_page(config_) == settings::StartPage::ColorCheck
                               ? PageKind::ColorCheckPage
                               : PageKind::ConfigurationPage;
    // The color check page is the largest and so sets the window's size; the start page shows
    // first. The others are built once the first frame is out (see event()).
    container_ = new PageStack;
    add_page(PageKind::ColorCheckPage);
    add_page(start);
    fit_to_screen(settings::stored_position(config_));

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

void LEDColorTest::fit_to_screen(QPoint stored) {
    setCentralWidget(container_);
    const QScreen* primary = QGuiApplication::primaryScreen();
    const QRect desktop = primary ? primary->virtualGeometry() : QRect();
    const QPoint position = window_position(stored, sizeHint(), desktop, free_areas());
    const QScreen* screen = QGuiApplication::screenAt(position);
    if (!screen)
        screen = primary;
    if (!screen) {
        layout()->setSizeConstraint(QLayout::SetFixedSize);
        place(QRect(position, sizeHint()));
        return;
    }
    // The room the scroll bars take, as the scroll area's style draws them (the size hint of a
    // bar is the style's PM_ScrollBarExtent across).
    QScrollArea probe;
    const QSize bars(probe.verticalScrollBar()->sizeHint().width(),
                     probe.horizontalScrollBar()->sizeHint().height());
    const QRect available = screen->availableGeometry();
    Fitted fitted = fit_window(position, sizeHint(), bars, available, kFrame);
    if (!fitted.scroll_x && !fitted.scroll_y) {
        // The window takes the size of its largest page, also of one built later, and cannot
        // be resized.
        layout()->setSizeConstraint(QLayout::SetFixedSize);
        place(fitted.contents);
        return;
    }
    // Larger than the screen: the pages scroll, so that every control can still be reached. A
    // window that scrolls has its size fixed here, so every page is in it first, and it is
    // measured by the widest and highest of them (the window's own size hint is the one it
    // had before the pages just built; with Windows' fonts the configuration page is wider
    // than the color check page).
    add_remaining_pages();
    fitted = fit_window(position, container_->sizeHint(), bars, available, kFrame);
    scroll_pages(fitted);
    place(fitted.contents);
}

void LEDColorTest::scroll_pages(const Fitted& fitted) {
    takeCentralWidget();
    // Never narrower than the widest page: where the pages are wider than the window, they
    // scroll sideways (the stack's height follows the page on top).
    container_->setMinimumWidth(container_->sizeHint().width());
    auto* scroll = new QScrollArea;
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setFocusPolicy(Qt::NoFocus);  // Tab's first stop is a control of the page
    scroll->setWidgetResizable(true);
    // A bar shows only where the page on top needs it: the stack is as high as that page, and
    // one that fits the window has nothing to scroll.
    scroll->setHorizontalScrollBarPolicy(fitted.scroll_x ? Qt::ScrollBarAsNeeded
                                                         : Qt::ScrollBarAlwaysOff);
    scroll->setVerticalScrollBarPolicy(fitted.scroll_y ? Qt::ScrollBarAsNeeded
                                                       : Qt::ScrollBarAlwaysOff);
    container_->follow_shown_page();
    scroll->setWidget(container_);
    setCentralWidget(scroll);
    setFixedSize(fitted.contents.size());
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
