#include "app/page_stack.h"

namespace app {

void PageStack::follow_shown_page() {
    if (following_)
        return;
    following_ = true;
    connect(this, &QStackedWidget::currentChanged, this, [this] { updateGeometry(); });
    updateGeometry();
}

QSize PageStack::sizeHint() const {
    QSize size = QStackedWidget::sizeHint();
    if (following_ && currentWidget())
        size.setHeight(currentWidget()->sizeHint().height());
    return size;
}

QSize PageStack::minimumSizeHint() const {
    QSize size = QStackedWidget::minimumSizeHint();
    if (following_ && currentWidget())
        size.setHeight(currentWidget()->minimumSizeHint().height());
    return size;
}

// A stack lays its pages out for a width as its highest page needs; one that follows the
// shown page, as that page needs.
bool PageStack::hasHeightForWidth() const {
    if (!following_)
        return QStackedWidget::hasHeightForWidth();
    return currentWidget() && currentWidget()->hasHeightForWidth();
}

int PageStack::heightForWidth(int width) const {
    if (!following_)
        return QStackedWidget::heightForWidth(width);
    return currentWidget() ? currentWidget()->heightForWidth(width) : -1;
}

}  // namespace app
