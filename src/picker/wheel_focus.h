#pragma once
// The mouse wheel belongs to the page under the pointer. Qt hands a wheel notch to whatever
// spin box or combo box slides under the pointer while a page scrolls, and gives it the focus,
// so a user who only scrolls steps values (and sends them). A control made so takes the wheel
// only while it has the keyboard focus (clicked or tabbed into); otherwise the notch goes on to
// its parents, where a scroll area scrolls, and the wheel never gives it the focus.

class QWidget;

namespace picker {

void wheel_only_with_focus(QWidget* control);

}  // namespace picker
