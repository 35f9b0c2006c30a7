// The color areas and bars by keyboard and screen reader, through real key events and Qt's
// accessibility interfaces: the key steps at the edges, keys left to the window, the focus
// frame in the margin, and the names, values and announcements that assistive technology gets.

#include <QAccessible>
#include <QLineEdit>
#include <QPushButton>
#include <QScopeGuard>
#include <QtTest>

#ifdef PICKER_TESTS_PLATFORM_ACCESSIBILITY
#include <private/qguiapplication_p.h>
#include <qpa/qplatformaccessibility.h>
#include <qpa/qplatformintegration.h>
#endif

#include "picker/color_area.h"
#include "picker/gradient_bar.h"
#include "picker_tests.h"

using picker::ColorArea;
using picker::ColorBar;
using picker::GradientWidget;
using picker::Hsv;

namespace {

enum class Kind { square, wheel, hue_bar, light_bar };

// A button before the kit widget in the tab order; keys the widget leaves go on to here.
struct KeyWindow : QWidget {
    QPushButton* button;
    GradientWidget* widget = nullptr;
    ColorArea* area = nullptr;
    ColorBar* bar = nullptr;
    QList<int> keys_reached;
    int releases = 0;

    KeyWindow(Kind kind, Hsv start) {
        resize(300, 300);
        button = new QPushButton("before", this);
        button->move(230, 250);
        switch (kind) {
            case Kind::square:
                widget = area = new picker::ColorSquare(this, start.h, 200, 200, start);
                break;
            case Kind::wheel:
                widget = area = new picker::ColorWheel(this, 200, 200, start);
                break;
            case Kind::hue_bar:
                widget = bar = new picker::GradientBar(this, start.h);
                break;
            case Kind::light_bar:
                widget = bar = new picker::LightGradientBar(this, start.h, start.v);
                break;
        }
        widget->move(10, 10);
        connect(widget, &GradientWidget::released, [this] { ++releases; });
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

bool show_and_activate(QWidget& w) {
    w.show();
    w.activateWindow();
    return QTest::qWaitForWindowActive(&w);
}

QPoint on_gradient(const GradientWidget* w, QPoint p) {
    return w->gradient_rect().topLeft() + p;
}

// Qt sends accessibility events only while assistive technology listens; a test can say it
// does through the platform's accessibility, where the build gives access to it.
bool let_assistive_technology_listen(bool on) {
#ifdef PICKER_TESTS_PLATFORM_ACCESSIBILITY
    if (QPlatformAccessibility* platform =
            QGuiApplicationPrivate::platformIntegration()->accessibility()) {
        platform->setActive(on);
        return QAccessible::isActive() == on;
    }
#endif
    Q_UNUSED(on);
    return false;
}

// The events that assistive technology would have been sent, while the test lets it listen.
QList<std::pair<QObject*, QVariant>> value_changes;
void record_update(QAccessibleEvent* event) {
    if (event->type() == QAccessible::ValueChanged)
        value_changes.append(
            {event->object(), static_cast<QAccessibleValueChangeEvent*>(event)->value()});
}

}  // namespace

Q_DECLARE_METATYPE(Kind)
Q_DECLARE_METATYPE(Hsv)

class SelectorKeysTest : public QObject {
    Q_OBJECT
  private slots:
    void keys_step_the_selection_and_stop_at_the_edges_data();
    void keys_step_the_selection_and_stop_at_the_edges();
    void other_keys_go_on_to_the_window_data();
    void other_keys_go_on_to_the_window();
    void key_step_reports_what_a_click_there_reports_data();
    void key_step_reports_what_a_click_there_reports();
    void click_takes_the_focus_except_from_a_field_data();
    void click_takes_the_focus_except_from_a_field();
    void tab_shows_a_focus_frame_inside_the_margin_data();
    void tab_shows_a_focus_frame_inside_the_margin();
    void assistive_technology_reads_name_and_value_data();
    void assistive_technology_reads_name_and_value();
    void assistive_technology_sets_the_bar_as_keys_do();
    void changes_are_announced_once_each_data();
    void changes_are_announced_once_each();
};

void SelectorKeysTest::keys_step_the_selection_and_stop_at_the_edges_data() {
    QTest::addColumn<Kind>("kind");
    QTest::addColumn<Hsv>("start");  // the bars take h (hue bar) or v (brightness bar)
    QTest::addColumn<int>("key");
    QTest::addColumn<int>("modifiers");
    QTest::addColumn<QList<int>>("expected");
    const int none = Qt::NoModifier, shift = Qt::ShiftModifier;
    const Hsv mid{200, 40, 75};
    QTest::newRow("square right: saturation up")
        << Kind::square << mid << +Qt::Key_Right << none << QList<int>{200, 41, 75};
    QTest::newRow("square left") << Kind::square << mid << +Qt::Key_Left << none
                                 << QList<int>{200, 39, 75};
    QTest::newRow("square up: value up")
        << Kind::square << mid << +Qt::Key_Up << none << QList<int>{200, 40, 76};
    QTest::newRow("square shift down")
        << Kind::square << mid << +Qt::Key_Down << shift << QList<int>{200, 40, 65};
    QTest::newRow("square page up")
        << Kind::square << mid << +Qt::Key_PageUp << none << QList<int>{200, 40, 85};
    QTest::newRow("square page down")
        << Kind::square << mid << +Qt::Key_PageDown << none << QList<int>{200, 40, 65};
    QTest::newRow("square home: black")
        << Kind::square << mid << +Qt::Key_Home << none << QList<int>{200, 0, 0};
    QTest::newRow("square end: pure hue")
        << Kind::square << mid << +Qt::Key_End << none << QList<int>{200, 100, 100};
    QTest::newRow("square shift left stops at 0")
        << Kind::square << Hsv{200, 4, 75} << +Qt::Key_Left << shift << QList<int>{200, 0, 75};
    QTest::newRow("square right at 100")
        << Kind::square << Hsv{200, 100, 75} << +Qt::Key_Right << none << QList<int>{200, 100, 75};
    QTest::newRow("square down at 0")
        << Kind::square << Hsv{200, 40, 0} << +Qt::Key_Down << none << QList<int>{200, 40, 0};
    QTest::newRow("square home at black")
        << Kind::square << Hsv{200, 0, 0} << +Qt::Key_Home << none << QList<int>{200, 0, 0};
    QTest::newRow("wheel right: hue up")
        << Kind::wheel << Hsv{120, 40, 75} << +Qt::Key_Right << none << QList<int>{121, 40, 75};
    QTest::newRow("wheel right wraps 359 to 0")
        << Kind::wheel << Hsv{359, 40, 75} << +Qt::Key_Right << none << QList<int>{0, 40, 75};
    QTest::newRow("wheel left wraps 0 to 359")
        << Kind::wheel << Hsv{0, 40, 75} << +Qt::Key_Left << none << QList<int>{359, 40, 75};
    QTest::newRow("wheel left from 360")
        << Kind::wheel << Hsv{360, 40, 75} << +Qt::Key_Left << none << QList<int>{359, 40, 75};
    QTest::newRow("wheel shift right wraps")
        << Kind::wheel << Hsv{355, 40, 75} << +Qt::Key_Right << shift << QList<int>{5, 40, 75};
    QTest::newRow("wheel up: saturation up")
        << Kind::wheel << Hsv{120, 40, 75} << +Qt::Key_Up << none << QList<int>{120, 41, 75};
    QTest::newRow("wheel page down stops at 0")
        << Kind::wheel << Hsv{120, 5, 75} << +Qt::Key_PageDown << none << QList<int>{120, 0, 75};
    QTest::newRow("wheel up at the rim")
        << Kind::wheel << Hsv{120, 100, 75} << +Qt::Key_Up << none << QList<int>{120, 100, 75};
    QTest::newRow("wheel home: centre")
        << Kind::wheel << Hsv{120, 40, 75} << +Qt::Key_Home << none << QList<int>{120, 0, 75};
    QTest::newRow("wheel end: rim")
        << Kind::wheel << Hsv{120, 40, 75} << +Qt::Key_End << none << QList<int>{120, 100, 75};
    QTest::newRow("hue bar right")
        << Kind::hue_bar << Hsv{0, 0, 0} << +Qt::Key_Right << none << QList<int>{1};
    QTest::newRow("hue bar up") << Kind::hue_bar << Hsv{0, 0, 0} << +Qt::Key_Up << none
                                << QList<int>{1};
    QTest::newRow("hue bar left at 0")
        << Kind::hue_bar << Hsv{0, 0, 0} << +Qt::Key_Left << none << QList<int>{0};
    QTest::newRow("hue bar shift right stops at 360")
        << Kind::hue_bar << Hsv{355, 0, 0} << +Qt::Key_Right << shift << QList<int>{360};
    QTest::newRow("hue bar right at 360")
        << Kind::hue_bar << Hsv{360, 0, 0} << +Qt::Key_Right << none << QList<int>{360};
    QTest::newRow("hue bar page down")
        << Kind::hue_bar << Hsv{100, 0, 0} << +Qt::Key_PageDown << none << QList<int>{90};
    QTest::newRow("hue bar end") << Kind::hue_bar << Hsv{100, 0, 0} << +Qt::Key_End << none
                                 << QList<int>{360};
    QTest::newRow("light bar down")
        << Kind::light_bar << Hsv{0, 0, 50} << +Qt::Key_Down << none << QList<int>{49};
    QTest::newRow("light bar shift left")
        << Kind::light_bar << Hsv{0, 0, 50} << +Qt::Key_Left << shift << QList<int>{40};
    QTest::newRow("light bar page up stops at 100")
        << Kind::light_bar << Hsv{0, 0, 95} << +Qt::Key_PageUp << none << QList<int>{100};
    QTest::newRow("light bar home")
        << Kind::light_bar << Hsv{0, 0, 50} << +Qt::Key_Home << none << QList<int>{0};
    QTest::newRow("light bar end at 100")
        << Kind::light_bar << Hsv{0, 0, 100} << +Qt::Key_End << none << QList<int>{100};
}

void SelectorKeysTest::keys_step_the_selection_and_stop_at_the_edges() {
    QFETCH(Kind, kind);
    QFETCH(Hsv, start);
    QFETCH(int, key);
    QFETCH(int, modifiers);
    QFETCH(QList<int>, expected);
    KeyWindow w(kind, start);
    QVERIFY(show_and_activate(w));
    w.widget->setFocus(Qt::TabFocusReason);
    QTRY_VERIFY(w.widget->hasFocus());
    const QList<int> before = w.state();
    // The page reads the widget when it hears released(): the marker has moved by then.
    QList<int> seen;
    QRect marker_seen;
    connect(w.widget, &GradientWidget::released, [&] {
        seen = w.state();
        marker_seen = w.widget->marker_rect();
    });
    const QRect old_marker = w.widget->marker_rect();

    QTest::keyClick(w.widget, Qt::Key(key), Qt::KeyboardModifiers(modifiers));
    QCOMPARE(w.state(), expected);
    QVERIFY(w.keys_reached.isEmpty());  // taken also where it changes nothing
    if (expected == before) {
        QCOMPARE(w.releases, 0);
    } else {
        QCOMPARE(w.releases, 1);
        QCOMPARE(seen, expected);
        QCOMPARE(marker_seen, w.widget->marker_rect());
        // A degree near the wheel's centre may stay within the cross's pixel.
        if (kind != Kind::wheel)
            QVERIFY(marker_seen != old_marker);
    }
}

void SelectorKeysTest::other_keys_go_on_to_the_window_data() {
    QTest::addColumn<Kind>("kind");
    QTest::addColumn<int>("key");
    QTest::addColumn<int>("modifiers");
    // The one-key shortcuts and keys with Control or Alt belong to the window.
    const std::pair<const char*, std::pair<int, int>> keys[] = {
        {"F", {Qt::Key_F, Qt::ShiftModifier}},
        {"f", {Qt::Key_F, Qt::NoModifier}},
        {"+", {Qt::Key_Plus, Qt::NoModifier}},
        {"-", {Qt::Key_Minus, Qt::NoModifier}},
        {"Return", {Qt::Key_Return, Qt::NoModifier}},
        {"Control+Right", {Qt::Key_Right, Qt::ControlModifier}},
        {"Alt+Up", {Qt::Key_Up, Qt::AltModifier}}};
    for (auto [kind, kind_name] : {std::pair{Kind::square, "square"},
                                   {Kind::wheel, "wheel"},
                                   {Kind::hue_bar, "hue bar"},
                                   {Kind::light_bar, "light bar"}})
        for (const auto& [name, key] : keys)
            QTest::addRow("%s %s", kind_name, name) << kind << key.first << key.second;
}

void SelectorKeysTest::other_keys_go_on_to_the_window() {
    QFETCH(Kind, kind);
    QFETCH(int, key);
    QFETCH(int, modifiers);
    KeyWindow w(kind, {200, 40, 50});
    QVERIFY(show_and_activate(w));
    w.widget->setFocus(Qt::TabFocusReason);
    QTRY_VERIFY(w.widget->hasFocus());
    const QList<int> before = w.state();
    QTest::keyClick(w.widget, Qt::Key(key), Qt::KeyboardModifiers(modifiers));
    QCOMPARE(w.keys_reached, QList<int>{key});
    QCOMPARE(w.state(), before);
    QCOMPARE(w.releases, 0);
}

void SelectorKeysTest::key_step_reports_what_a_click_there_reports_data() {
    QTest::addColumn<Kind>("kind");
    QTest::addColumn<bool>("corrected");
    QTest::addColumn<Hsv>("start");     // handed in, as the page hands in a typed color
    QTest::addColumn<QPoint>("press");  // or else pressed there, in the gradient
    QTest::addColumn<int>("key");
    // The wheel's pixels are too coarse for a click at the cross to pick exactly its
    // selection everywhere; on an axis and on the rim at red they do.
    for (bool corrected : {false, true}) {
        const char* c = corrected ? "corrected" : "plain";
        QTest::addRow("square right, %s", c)
            << Kind::square << corrected << Hsv{30, 40, 75} << QPoint() << +Qt::Key_Right;
        QTest::addRow("square page down, %s", c)
            << Kind::square << corrected << Hsv{200, 90, 60} << QPoint() << +Qt::Key_PageDown;
        QTest::addRow("wheel up on an axis, %s", c)
            << Kind::wheel << corrected << Hsv{0, 0, 90} << QPoint(149, 100) << +Qt::Key_Up;
        QTest::addRow("wheel left across red, %s", c)
            << Kind::wheel << corrected << Hsv{0, 0, 90} << QPoint(198, 100) << +Qt::Key_Left;
    }
}

void SelectorKeysTest::key_step_reports_what_a_click_there_reports() {
    // With the correction a color handed in stands where the area shows it; the key moves
    // that selection, as a press there would.
    QFETCH(Kind, kind);
    QFETCH(bool, corrected);
    QFETCH(Hsv, start);
    QFETCH(QPoint, press);
    QFETCH(int, key);
    KeyWindow w(kind, {kind == Kind::square ? start.h : 0, 0, start.v});
    if (corrected)
        w.area->set_colorcorrection(100, 69, 94);
    QVERIFY(show_and_activate(w));
    if (press.isNull())
        w.area->set_hsv(start);
    else
        QTest::mouseClick(w.area, Qt::LeftButton, {}, on_gradient(w.area, press));
    w.area->setFocus(Qt::TabFocusReason);
    QTRY_VERIFY(w.area->hasFocus());
    w.releases = 0;
    const Hsv before = w.area->selection();
    QTest::keyClick(w.area, Qt::Key(key));
    QCOMPARE(w.releases, 1);
    QVERIFY(w.area->selection() != before);
    const Hsv selection = w.area->selection();
    const picker::Pick after_key = w.area->get();
    // What the area shows there, no longer the color handed in.
    const picker::Correction correction{{100, corrected ? 69 : 100, corrected ? 94 : 100}};
    QCOMPARE(after_key.rgb,
             correction.apply(picker::hsv_to_rgb(selection.h, selection.s, selection.v)));

    const QPoint cross = w.area->marker_rect().center();
    QTest::mouseClick(w.area, Qt::LeftButton, {}, cross);
    QCOMPARE(w.area->selection(), selection);
    QCOMPARE(w.area->get().rgb, after_key.rgb);
    QCOMPARE(w.area->get().hsv, after_key.hsv);
    QCOMPARE(w.area->get().hex, after_key.hex);
}

void SelectorKeysTest::click_takes_the_focus_except_from_a_field_data() {
    QTest::addColumn<Kind>("kind");
    QTest::addColumn<bool>("from_field");
    QTest::newRow("square from a button") << Kind::square << false;
    QTest::newRow("square from a line edit") << Kind::square << true;
    QTest::newRow("hue bar from a button") << Kind::hue_bar << false;
    QTest::newRow("light bar from a line edit") << Kind::light_bar << true;
}

void SelectorKeysTest::click_takes_the_focus_except_from_a_field() {
    QFETCH(Kind, kind);
    QFETCH(bool, from_field);
    KeyWindow w(kind, {100, 50, 50});
    auto* field = new QLineEdit(&w);
    field->move(10, 270);
    QVERIFY(show_and_activate(w));
    QWidget* holder = from_field ? static_cast<QWidget*>(field) : w.button;
    holder->setFocus();
    QTRY_VERIFY(holder->hasFocus());
    QWidget* focused_at_press = nullptr;
    connect(w.widget, &GradientWidget::pressed,
            [&] { focused_at_press = QApplication::focusWidget(); });
    QTest::mouseClick(w.widget, Qt::LeftButton, {}, on_gradient(w.widget, {5, 5}));
    QWidget* expected = from_field ? holder : static_cast<QWidget*>(w.widget);
    QCOMPARE(QApplication::focusWidget(), expected);
    QCOMPARE(focused_at_press, expected);  // taken before pressed(), for the page to decide
    QCOMPARE(w.releases, 1);
}

void SelectorKeysTest::tab_shows_a_focus_frame_inside_the_margin_data() {
    QTest::addColumn<Kind>("kind");
    QTest::addColumn<bool>("dark");
    for (bool dark : {false, true}) {
        const char* theme = dark ? "dark" : "light";
        QTest::addRow("square, %s", theme) << Kind::square << dark;
        QTest::addRow("wheel, %s", theme) << Kind::wheel << dark;
        QTest::addRow("hue bar, %s", theme) << Kind::hue_bar << dark;
        QTest::addRow("light bar, %s", theme) << Kind::light_bar << dark;
    }
}

void SelectorKeysTest::tab_shows_a_focus_frame_inside_the_margin() {
    QFETCH(Kind, kind);
    QFETCH(bool, dark);
    KeyWindow w(kind, {100, 50, 50});
    const QColor highlight(61, 174, 233);
    if (dark) {
        QPalette palette = w.palette();
        palette.setColor(QPalette::Window, QColor(40, 40, 40));
        palette.setColor(QPalette::Highlight, highlight);
        w.setPalette(palette);
    }
    const QColor frame = dark ? highlight : QColor(0x4D, 0x4D, 0x4D);
    QVERIFY(show_and_activate(w));
    w.button->setFocus();
    QTRY_VERIFY(w.button->hasFocus());
    const QSize size = w.widget->size();
    const QImage unfocused = w.widget->grab().toImage();

    QTest::keyClick(&w, Qt::Key_Tab);
    QTRY_VERIFY(w.widget->hasFocus());
    const QImage focused = w.widget->grab().toImage();
    QCOMPARE(w.widget->size(), size);
    // Two pixels along every edge, in the margin; the gradient as it was.
    const QRect outer = w.widget->rect();
    const QRect gradient = w.widget->gradient_rect();
    for (QPoint p : {outer.topLeft(), outer.topRight(), outer.bottomLeft(), outer.bottomRight(),
                     QPoint(outer.center().x(), 1), QPoint(1, outer.center().y()),
                     QPoint(outer.right() - 1, outer.center().y()),
                     QPoint(outer.center().x(), outer.bottom() - 1)}) {
        QCOMPARE(pixel_at(focused, p), frame);
        QVERIFY(pixel_at(unfocused, p) != frame);
    }
    QVERIFY(pixel_at(focused, QPoint(outer.center().x(), 2)) != frame);
    const qreal dpr = focused.devicePixelRatio();
    const QRect device(gradient.topLeft() * dpr, gradient.size() * dpr);
    QCOMPARE(focused.copy(device), unfocused.copy(device));

    QTest::keyClick(&w, Qt::Key_Tab);
    QTRY_VERIFY(w.button->hasFocus());
    QCOMPARE(w.widget->grab().toImage(), unfocused);
}

void SelectorKeysTest::assistive_technology_reads_name_and_value_data() {
    QTest::addColumn<Kind>("kind");
    QTest::addColumn<Hsv>("start");
    QTest::addColumn<QString>("name");
    QTest::addColumn<int>("role");
    QTest::addColumn<QString>("value");
    QTest::addColumn<QString>("value_after_right");
    QTest::addColumn<int>("maximum");  // of a bar's value interface; 0: an area, which has none
    QTest::newRow("square") << Kind::square << Hsv{200, 40, 75} << "Farbfläche"
                            << int(QAccessible::ColorChooser) << "Sättigung 40 %, Helligkeit 75 %"
                            << "Sättigung 41 %, Helligkeit 75 %" << 0;
    QTest::newRow("wheel") << Kind::wheel << Hsv{120, 40, 75} << "Farbrad"
                           << int(QAccessible::ColorChooser) << "Farbton 120°, Sättigung 40 %"
                           << "Farbton 121°, Sättigung 40 %" << 0;
    QTest::newRow("hue bar") << Kind::hue_bar << Hsv{120, 0, 0} << "Farbton"
                             << int(QAccessible::Slider) << "120°"
                             << "121°" << 360;
    QTest::newRow("light bar") << Kind::light_bar << Hsv{0, 0, 75} << "Helligkeit"
                               << int(QAccessible::Slider) << "75 %"
                               << "76 %" << 100;
}

void SelectorKeysTest::assistive_technology_reads_name_and_value() {
    QFETCH(Kind, kind);
    QFETCH(Hsv, start);
    QFETCH(QString, name);
    QFETCH(int, role);
    QFETCH(QString, value);
    QFETCH(QString, value_after_right);
    QFETCH(int, maximum);
    KeyWindow w(kind, start);
    QVERIFY(show_and_activate(w));
    QAccessibleInterface* accessible = QAccessible::queryAccessibleInterface(w.widget);
    QVERIFY(accessible);
    QCOMPARE(accessible->text(QAccessible::Name), name);
    QCOMPARE(int(accessible->role()), role);
    QCOMPARE(accessible->text(QAccessible::Value), value);
    QAccessibleValueInterface* range = accessible->valueInterface();
    if (maximum == 0) {
        QVERIFY(!range);
        QCOMPARE(accessible->text(QAccessible::Description), value);
    } else {
        QVERIFY(range);
        QCOMPARE(range->currentValue().toInt(), w.bar->get());
        QCOMPARE(range->minimumValue().toInt(), 0);
        QCOMPARE(range->maximumValue().toInt(), maximum);
        QCOMPARE(range->minimumStepSize().toInt(), 1);
    }
    w.widget->setFocus(Qt::TabFocusReason);
    QTRY_VERIFY(w.widget->hasFocus());
    QVERIFY(accessible->state().focused);
    QTest::keyClick(w.widget, Qt::Key_Right);
    QCOMPARE(accessible->text(QAccessible::Value), value_after_right);
}

void SelectorKeysTest::assistive_technology_sets_the_bar_as_keys_do() {
    for (Kind kind : {Kind::hue_bar, Kind::light_bar}) {
        KeyWindow w(kind, {10, 0, 10});
        QVERIFY(show_and_activate(w));
        QAccessibleValueInterface* range =
            QAccessible::queryAccessibleInterface(w.bar)->valueInterface();
        QVERIFY(range);
        QList<int> seen;
        connect(w.bar, &ColorBar::released, [&] { seen << w.bar->get(); });
        const QRect old_cursor = w.bar->marker_rect();
        range->setCurrentValue(60.4);
        QCOMPARE(w.bar->get(), 60);
        QVERIFY(w.bar->marker_rect() != old_cursor);
        range->setCurrentValue(60);  // no change, no report
        range->setCurrentValue(9999);
        range->setCurrentValue(-5);
        QCOMPARE(seen, (QList<int>{60, w.bar->maximum(), 0}));
        QCOMPARE(range->currentValue().toInt(), 0);
    }
}

void SelectorKeysTest::changes_are_announced_once_each_data() {
    QTest::addColumn<Kind>("kind");
    QTest::newRow("square") << Kind::square;
    QTest::newRow("wheel") << Kind::wheel;
    QTest::newRow("hue bar") << Kind::hue_bar;
    QTest::newRow("light bar") << Kind::light_bar;
}

void SelectorKeysTest::changes_are_announced_once_each() {
    QFETCH(Kind, kind);
    KeyWindow w(kind, {100, 50, 50});
    QVERIFY(show_and_activate(w));
    w.widget->setFocus(Qt::TabFocusReason);
    QTRY_VERIFY(w.widget->hasFocus());
    value_changes.clear();
    const auto previous = QAccessible::installUpdateHandler(record_update);
    const auto restore = qScopeGuard([previous] {
        let_assistive_technology_listen(false);
        QAccessible::installUpdateHandler(previous);
    });
    if (!let_assistive_technology_listen(true))
        QSKIP("this build cannot switch Qt's accessibility on");
    QAccessibleInterface* accessible = QAccessible::queryAccessibleInterface(w.widget);
    // What the widget says of itself now, as the announcement must carry it.
    const auto said = [&]() -> QVariant {
        if (w.bar)
            return w.bar->get();
        return accessible->text(QAccessible::Value);
    };
    QList<QVariant> expected;
    QTest::keyClick(w.widget, Qt::Key_Right);
    expected << said();
    QTest::keyClick(w.widget, Qt::Key_End);
    expected << said();
    QTest::keyClick(w.widget, Qt::Key_End);  // at the end already: nothing to say
    QTest::mouseClick(w.widget, Qt::LeftButton, {}, on_gradient(w.widget, {3, 3}));
    expected << said();
    if (w.area)
        w.area->set_hsv({100, 20, 30});
    else
        w.bar->set(30, 20, 30);
    expected << said();
    QList<QVariant> announced;
    for (const auto& [object, value] : value_changes) {
        if (object == w.widget)
            announced << value;
    }
    QCOMPARE(announced, expected);
}

static RegisterPickerTest<SelectorKeysTest> register_selector_keys_test;

#include "test_selector_keys.moc"
