#pragma once
// The walk up a widget's parents, for code that asks what a widget belongs to (the spin box a
// focused line edit is part of, the combo box around it). Templates only: the ground floor
// links no Qt Widgets, the callers do.

#include <QObject>
#include <type_traits>

class QWidget;

namespace common {

// The first of widget and its parents that is a T and passes test, up to its window (a dialog
// does not belong to the widgets of the window it stands over); nullptr when there is none.
// Widget is QWidget, const QWidget or a class derived from it; T is const for a const widget.
template <class T, class Widget, class Test>
T* ancestor_of(Widget* widget, Test test) {
    using Step = std::conditional_t<std::is_const_v<Widget>, const QWidget*, QWidget*>;
    for (Step w = widget; w; w = w->parentWidget()) {
        if (T* found = qobject_cast<T*>(w); found && test(found))
            return found;
        if (w->isWindow())
            break;
    }
    return nullptr;
}

// The first of widget and its parents that is a T, up to its window.
template <class T, class Widget>
T* ancestor_of(Widget* widget) {
    return ancestor_of<T>(widget, [](T*) { return true; });
}

}  // namespace common
