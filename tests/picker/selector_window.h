#pragma once
// A window for the tests of the color areas and bars by keyboard and screen reader: a button
// before the kit widget in the tab order, the keys the widget leaves to the window, and the
// released() signals.

#include <QKeyEvent>
#include <QPushButton>
#include <QtTest>

#include "picker_tests.h"

namespace selector_tests {

using Kind = KitKind;

// A button before the kit widget in the tab order; keys the widget leaves go on to here.
struct KeyWindow : QWidget {
    QPushButton* button;
    picker::GradientWidget* widget = nullptr;
    picker::ColorArea* area = nullptr;
    picker::ColorBar* bar = nullptr;
    QList<int> keys_reached;
    int releases = 0;

    KeyWindow(Kind kind, picker::Hsv start) {
        resize(300, 300);
        button = new QPushButton("before", this);
        button->move(230, 250);
        widget = make_kit_widget(this, kind, start, area, bar);
        widget->move(10, 10);
        connect(widget, &picker::GradientWidget::released, [this] { ++releases; });
    }
    // The selection: h, s, v of an area; the value of a bar.
    QList<int> state() const {
        if (area)
            return {area->selection().h, area->selection().s, area->selection().v};
        return {bar->get()};
    }
    // The modifier keys that QTest presses before the key itself are not counted.
    void keyPressEvent(QKeyEvent* event) override {
        const int key = event->key();
        if (key != Qt::Key_Shift && key != Qt::Key_Control && key != Qt::Key_Alt)
            keys_reached << key;
    }
};

}  // namespace selector_tests

Q_DECLARE_METATYPE(picker::Hsv)
