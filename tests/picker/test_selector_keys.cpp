// The color areas and bars by keyboard, through real key and mouse events: the key steps at
// the edges, keys left to the window, the focus taken by a click, and the focus frame in the
// margin.

#include <QLineEdit>
#include <QtTest>

#include "picker/color_area.h"
#include "picker/gradient_bar.h"
#include "picker_tests.h"
#include "selector_window.h"

using picker::ColorArea;
using picker::ColorBar;
using picker::GradientWidget;
using picker::Hsv;
using namespace selector_tests;

// Each test builds its own KeyWindow for each row, so the selection, the count of releases and the
// keys that reached the window start afresh and rows can run in any order.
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
};

// The expected list has the shape of KeyWindow::state(): hue, saturation and value for an area, a
// single number for a bar. The unary plus turns a Qt::Key into an int, because Qt Test insists
// that the type streamed into a row is exactly that of its column.
void SelectorKeysTest::keys_step_the_selection_and_stop_at_the_edges_data() {
    QTest::addColumn<Kind>("kind");
    QTest::addColumn<Hsv>("start");  // the bars take h (hue bar) or v (brightness bar)
    QTest::addColumn<int>("key");
    QTest::addColumn<int>("modifiers");
    QTest::addColumn<QList<int>>("expected");
    // Declared as int for the same reason: the modifiers column holds int, not the Qt enumeration.
    const int none = Qt::NoModifier, shift = Qt::ShiftModifier;
    const Hsv mid{200, 40, 75};
    QTest::newRow("square right: saturation up")
        << Kind::square << mid << +Qt::Key_Right << none << QList<int>{200, 41, 75};
    QTest::newRow("square left") << Kind::square << mid << +Qt::Key_Left << none
                                 << QList<int>{200, 39, 75};
    QTest::newRow("square up: value up")
        << Kind::square << mid << +Qt::Key_Up << none << QList<int>{200, 40, 76};
    // Shift makes the step ten instead of one: 75 goes to 65. The Page keys below make the same
    // step without Shift.
    QTest::newRow("square shift down")
        << Kind::square << mid << +Qt::Key_Down << shift << QList<int>{200, 40, 65};
    QTest::newRow("square page up")
        << Kind::square << mid << +Qt::Key_PageUp << none << QList<int>{200, 40, 85};
    QTest::newRow("square page down")
        << Kind::square << mid << +Qt::Key_PageDown << none << QList<int>{200, 40, 65};
    // Home clears saturation and value but must leave the hue at 200, so that a later step away
    // from black returns to the same color family.
    QTest::newRow("square home: black")
        << Kind::square << mid << +Qt::Key_Home << none << QList<int>{200, 0, 0};
    QTest::newRow("square end: pure hue")
        << Kind::square << mid << +Qt::Key_End << none << QList<int>{200, 100, 100};
    // 4 minus 10 would be -6; the step ends at 0 instead of being refused.
    QTest::newRow("square shift left stops at 0")
        << Kind::square << Hsv{200, 4, 75} << +Qt::Key_Left << shift << QList<int>{200, 0, 75};
    // Where start and expected are equal, as here, the test takes its other branch and demands
    // that nothing is reported.
    QTest::newRow("square right at 100")
        << Kind::square << Hsv{200, 100, 75} << +Qt::Key_Right << none << QList<int>{200, 100, 75};
    QTest::newRow("square down at 0")
        << Kind::square << Hsv{200, 40, 0} << +Qt::Key_Down << none << QList<int>{200, 40, 0};
    QTest::newRow("square home at black")
        << Kind::square << Hsv{200, 0, 0} << +Qt::Key_Home << none << QList<int>{200, 0, 0};
    QTest::newRow("wheel right: hue up")
        << Kind::wheel << Hsv{120, 40, 75} << +Qt::Key_Right << none << QList<int>{121, 40, 75};
    // On the wheel hue is an angle, so 359 plus 1 comes round to 0, while saturation stops at its
    // ends.
    QTest::newRow("wheel right wraps 359 to 0")
        << Kind::wheel << Hsv{359, 40, 75} << +Qt::Key_Right << none << QList<int>{0, 40, 75};
    QTest::newRow("wheel left wraps 0 to 359")
        << Kind::wheel << Hsv{0, 40, 75} << +Qt::Key_Left << none << QList<int>{359, 40, 75};
    // 360 is accepted as a start and stands for the same angle as 0, so Left must lead to 359 from
    // either.
    QTest::newRow("wheel left from 360")
        << Kind::wheel << Hsv{360, 40, 75} << +Qt::Key_Left << none << QList<int>{359, 40, 75};
    // 355 plus 10 is 365, which comes round to 5 rather than stopping at 0.
    QTest::newRow("wheel shift right wraps")
        << Kind::wheel << Hsv{355, 40, 75} << +Qt::Key_Right << shift << QList<int>{5, 40, 75};
    QTest::newRow("wheel up: saturation up")
        << Kind::wheel << Hsv{120, 40, 75} << +Qt::Key_Up << none << QList<int>{120, 41, 75};
    QTest::newRow("wheel page down stops at 0")
        << Kind::wheel << Hsv{120, 5, 75} << +Qt::Key_PageDown << none << QList<int>{120, 0, 75};
    QTest::newRow("wheel up at the rim")
        << Kind::wheel << Hsv{120, 100, 75} << +Qt::Key_Up << none << QList<int>{120, 100, 75};
    // At the centre the hue no longer shows, but it is kept: 120 must survive saturation 0.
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
    // The hue bar has two ends and does not wrap: 355 plus 10 stops at 360, where the wheel would
    // go on to 5.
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
    // Taken from the widget and not from the start column, since a bar keeps just one of the three
    // numbers in start.
    const QList<int> before = w.state();
    // The page reads the widget when it hears released(): the marker has moved by then.
    QList<int> seen;
    QRect marker_seen;
    connect(w.widget, &GradientWidget::released, [&] {
        seen = w.state();
        marker_seen = w.widget->marker_rect();
    });
    const QRect old_marker = w.widget->marker_rect();

    // The table carries plain ints, so both are turned back into the Qt types here.
    QTest::keyClick(w.widget, Qt::Key(key), Qt::KeyboardModifiers(modifiers));
    QCOMPARE(w.state(), expected);
    QVERIFY(w.keys_reached.isEmpty());  // taken also where it changes nothing
    // A step that changes nothing, such as Right at saturation 100, must be swallowed without
    // released(); otherwise a listener would act on a change that did not happen.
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
    // Crosses seven keys with four widgets into 28 rows. The first pair names its type, from which
    // the list's element type is deduced; the braces after it are converted to that type.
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
    // Hue, saturation and brightness all lie away from their ends, so an arrow wrongly taken
    // despite Control or Alt would show in state().
    KeyWindow w(kind, {200, 40, 50});
    QVERIFY(show_and_activate(w));
    w.widget->setFocus(Qt::TabFocusReason);
    QTRY_VERIFY(w.widget->hasFocus());
    const QList<int> before = w.state();
    QTest::keyClick(w.widget, Qt::Key(key), Qt::KeyboardModifiers(modifiers));
    // Exactly one entry: a swallowed key would leave the list empty, and one passed on twice would
    // appear twice.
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
        // A null point selects the way through set_hsv(). QPoint() equals (0, 0), so a press at
        // that very corner of the gradient cannot be written in this table.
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
    // A press in the square picks saturation and value but no hue, so the square gets its hue
    // here. Saturation starts at 0 and is then changed by the color handed in or the press.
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
    // In the rows that begin with a press, that click has already been counted; from here on the
    // count is to hold the key's report alone.
    w.releases = 0;
    const Hsv before = w.area->selection();
    QTest::keyClick(w.area, Qt::Key(key));
    QCOMPARE(w.releases, 1);
    // Without this check a key that did nothing would pass the comparisons at the end, since
    // clicking at an unmoved cross would agree trivially.
    QVERIFY(w.area->selection() != before);
    const Hsv selection = w.area->selection();
    const picker::Pick after_key = w.area->get();
    // What the area shows there, no longer the color handed in.
    const picker::Correction correction{{100, corrected ? 69 : 100, corrected ? 94 : 100}};
    QCOMPARE(after_key.rgb,
             correction.apply(picker::hsv_to_rgb(selection.h, selection.s, selection.v)));

    // marker_rect() is in the widget's own coordinates, as mouseClick() expects, so the point is
    // not passed through on_gradient() like the press above.
    const QPoint cross = w.area->marker_rect().center();
    QTest::mouseClick(w.area, Qt::LeftButton, {}, cross);
    // The click lands where the key left the cross, so selection, rgb, hsv and hex must all come
    // out unchanged. A key step that worked out its result by another route than a press would
    // differ here.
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
    // Added before the window is shown, because a child created afterwards would stay hidden and
    // could not take the focus.
    auto* field = new QLineEdit(&w);
    field->move(10, 270);
    QVERIFY(show_and_activate(w));
    // The two branches have different pointer types, so one is cast to give the conditional a
    // common type.
    QWidget* holder = from_field ? static_cast<QWidget*>(field) : w.button;
    holder->setFocus();
    QTRY_VERIFY(holder->hasFocus());
    // Filled in by the pressed() handler, because looking after the click could not tell whether
    // the focus moved before or after the signal.
    QWidget* focused_at_press = nullptr;
    connect(w.widget, &GradientWidget::pressed,
            [&] { focused_at_press = QApplication::focusWidget(); });
    QTest::mouseClick(w.widget, Qt::LeftButton, {}, on_gradient(w.widget, {5, 5}));
    QWidget* expected = from_field ? holder : static_cast<QWidget*>(w.widget);
    QCOMPARE(QApplication::focusWidget(), expected);
    QCOMPARE(focused_at_press, expected);  // taken before pressed(), for the page to decide
    // The pick itself is reported in either case; leaving the focus in the field must not cost the
    // click.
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
        // palette() gives a copy to edit, so it has to be set again; the selector, as a child
        // without a palette of its own, inherits the colors.
        QPalette palette = w.palette();
        palette.setColor(QPalette::Window, QColor(40, 40, 40));
        palette.setColor(QPalette::Highlight, highlight);
        w.setPalette(palette);
    }
    // With the dark window the frame takes the palette's highlight color; in the light rows a
    // fixed dark grey is expected.
    const QColor frame = dark ? highlight : QColor(0x4D, 0x4D, 0x4D);
    QVERIFY(show_and_activate(w));
    // The button holds the focus first, so that the first image shows the selector without it and
    // the Tab key has a place to move on from.
    w.button->setFocus();
    QTRY_VERIFY(w.button->hasFocus());
    const QSize size = w.widget->size();
    const QImage unfocused = w.widget->grab().toImage();

    QTest::keyClick(&w, Qt::Key_Tab);
    QTRY_VERIFY(w.widget->hasFocus());
    const QImage focused = w.widget->grab().toImage();
    // The frame must fit into the margin already there: a widget that grew on focus would shift
    // the layout around it.
    QCOMPARE(w.widget->size(), size);
    // Two pixels along every edge, in the margin; the gradient as it was.
    const QRect outer = w.widget->rect();
    const QRect gradient = w.widget->gradient_rect();
    // The corners test the outermost pixels, the middles of the edges the second pixel in.
    // QRect::right() is the last column inside the rectangle, so for a width of 100 it is 99 and
    // right() - 1 is 98, the counterpart of column 1 on the left.
    for (QPoint p : {outer.topLeft(), outer.topRight(), outer.bottomLeft(), outer.bottomRight(),
                     QPoint(outer.center().x(), 1), QPoint(1, outer.center().y()),
                     QPoint(outer.right() - 1, outer.center().y()),
                     QPoint(outer.center().x(), outer.bottom() - 1)}) {
        QCOMPARE(pixel_at(focused, p), frame);
        // Rules out that the background or the button's focus already gave this color, which would
        // make the check above pass without a frame.
        QVERIFY(pixel_at(unfocused, p) != frame);
    }
    // Row 2 is the third from the top and must be free again, which limits the frame to rows 0 and
    // 1 there.
    QVERIFY(pixel_at(focused, QPoint(outer.center().x(), 2)) != frame);
    const qreal dpr = focused.devicePixelRatio();
    // The image is in device pixels while gradient_rect() is in logical ones: at a ratio of 2, a
    // corner at (10, 10) lies at (20, 20) in the image. Unscaled, the copy would cover the wrong
    // part.
    const QRect device(gradient.topLeft() * dpr, gradient.size() * dpr);
    QCOMPARE(focused.copy(device), unfocused.copy(device));

    // The next Tab leads back to the button, and the whole image must equal the first, so no trace
    // of the frame may remain in the margin.
    QTest::keyClick(&w, Qt::Key_Tab);
    QTRY_VERIFY(w.button->hasFocus());
    QCOMPARE(w.widget->grab().toImage(), unfocused);
}

// Defined at file scope so that its constructor runs before main(), with the test class given as
// the template argument.
static RegisterPickerTest<SelectorKeysTest> register_selector_keys_test;

#include "test_selector_keys.moc"
