#pragma once
// The stack of the main window's pages, one shown at a time.

#include <QStackedWidget>

namespace app {

// As wide as its widest page. As high as its highest page, so that a window of fixed size
// keeps that size whichever page it shows; or, once it follows the shown page (in a window
// whose pages scroll), as high as the page on top, so that a page that fits the window has
// nothing to scroll.
class PageStack : public QStackedWidget {
    Q_OBJECT
  public:
    using QStackedWidget::QStackedWidget;

    void follow_shown_page();

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;
    bool hasHeightForWidth() const override;
    int heightForWidth(int width) const override;

  private:
    bool following_ = false;
};

}  // namespace app
