#include "picker/wheel_focus.h"

#include <QApplication>
#include <QEvent>
#include <QWidget>

namespace picker {

namespace {

// Lives as a child of the control it watches.
class WheelFilter : public QObject {
  public:
    using QObject::QObject;

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() != QEvent::Wheel)
            return false;
        auto* control = static_cast<QWidget*>(watched);
        const QWidget* focused = QApplication::focusWidget();
        if (control->hasFocus() || (focused && control->isAncestorOf(focused)))
            return false;
        // Kept from the control and left unaccepted: Qt offers it to the parents.
        event->ignore();
        return true;
    }
};

}  // namespace

void wheel_only_with_focus(QWidget* control) {
    control->setFocusPolicy(Qt::StrongFocus);
    control->installEventFilter(new WheelFilter(control));
}

}  // namespace picker
