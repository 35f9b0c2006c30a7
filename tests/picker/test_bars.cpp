// The hue bar and the brightness bar, driven by real mouse events: the value picked at a
// point, the signals after the cursor has moved, the gradient drawn, and the cursor.

#include <QtTest>

#include "picker/gradient_bar.h"
#include "picker_tests.h"

using picker::ColorBar;
using picker::GradientBar;
using picker::LightGradientBar;
using picker::Rgb;

namespace {

// Besides choosing the bar to build, this is a column type in the data tables, so one test body
// runs for both bars.
enum class BarKind { hue, light };

// The bar is a child of the window and is deleted with it. The hue bar takes no brightness, so
// value matters to BarKind::light alone.
struct BarWindow : QWidget {
    ColorBar* bar;
    explicit BarWindow(BarKind kind, int hue = 0, int value = 100) {
        resize(260, 80);
        if (kind == BarKind::hue)
            bar = new GradientBar(this, hue);
        else
            bar = new LightGradientBar(this, hue, value);
        bar->move(20, 20);
    }
};

// A point of the gradient (0, 0 its top-left pixel) in the bar, which keeps a margin around it.
QPoint on_bar(const ColorBar* bar, int x, int y = 10) {
    // Nothing is clamped here: x runs from 0 to 199 inside the gradient, and a test may pass a
    // point beyond either end on purpose.
    return bar->gradient_rect().topLeft() + QPoint(x, y);
}

Rgb rgb_of(QColor c) {
    return {c.red(), c.green(), c.blue()};
}

// The color that the bar shows for its own value.
Rgb color_for(BarKind kind, int value, int hue, int saturation) {
    // The hue bar's value is itself the hue, shown at full saturation and brightness, so hue and
    // saturation are ignored for it. The brightness bar's value is the third HSV component.
    return kind == BarKind::hue ? picker::hsv_to_rgb(value, 100, 100)
                                : picker::hsv_to_rgb(hue, saturation, value);
}

}  // namespace

// QFETCH and addColumn need the metatype. The macro specializes a Qt template, so it has to stand
// outside the anonymous namespace and ahead of the first addColumn<BarKind>.
Q_DECLARE_METATYPE(BarKind)

class BarTest : public QObject {
    Q_OBJECT
  private slots:
    void is_200_wide_and_takes_the_focus_by_tab();
    // Qt Test pairs a _data slot with its test by name and runs the test once per row, so the two
    // have to be renamed together.
    void press_picks_the_value_at_the_point_data();
    void press_picks_the_value_at_the_point();
    void signals_come_after_the_cursor_has_moved_data();
    void signals_come_after_the_cursor_has_moved();
    void pixel_under_the_pointer_is_the_value_reported_data();
    void pixel_under_the_pointer_is_the_value_reported();
    void set_moves_the_cursor_and_light_bar_follows_hue_and_saturation();
    void cursor_repaints_alone_and_stays_visible_at_the_ends();
};

void BarTest::is_200_wide_and_takes_the_focus_by_tab() {
    GradientBar hue(nullptr);
    LightGradientBar light(nullptr);
    for (ColorBar* bar : {static_cast<ColorBar*>(&hue), static_cast<ColorBar*>(&light)}) {
        QCOMPARE(bar->gradient_rect().size(), QSize(200, ColorBar::bar_height));
        // A margin on every side, for the cursor at either end and the focus frame.
        QCOMPARE(bar->size(),
                 QSize(200, ColorBar::bar_height) + 2 * QSize(ColorBar::margin, ColorBar::margin));
        QCOMPARE(bar->gradient_rect().topLeft(), QPoint(ColorBar::margin, ColorBar::margin));
        QCOMPARE(bar->focusPolicy(), Qt::TabFocus);
    }
    QCOMPARE(hue.get(), 0);
    QCOMPARE(light.get(), 100);
}

void BarTest::press_picks_the_value_at_the_point_data() {
    QTest::addColumn<BarKind>("kind");
    QTest::addColumn<int>("x");
    QTest::addColumn<int>("expected");
    QTest::newRow("hue left end") << BarKind::hue << 0 << 0;
    QTest::newRow("hue right end") << BarKind::hue << 199 << 360;
    QTest::newRow("hue middle") << BarKind::hue << 100 << 181;  // 100 / 199 of 360
    QTest::newRow("light left end") << BarKind::light << 0 << 0;
    QTest::newRow("light right end") << BarKind::light << 199 << 100;
    // 200 pixels make 199 steps: 100 * 100 / 199 = 50.25, which gives 50.
    QTest::newRow("light middle") << BarKind::light << 100 << 50;
}

void BarTest::press_picks_the_value_at_the_point() {
    QFETCH(BarKind, kind);
    QFETCH(int, x);
    QFETCH(int, expected);
    // The starting values 77 and 33 are in no row's expected column, so a click that changes
    // nothing fails in every row.
    BarWindow w(kind, 77, 33);
    QVERIFY(show_and_activate(w));
    QTest::mouseClick(w.bar, Qt::LeftButton, {}, on_bar(w.bar, x));
    QCOMPARE(w.bar->get(), expected);
}

void BarTest::signals_come_after_the_cursor_has_moved_data() {
    QTest::addColumn<BarKind>("kind");
    QTest::addColumn<QList<int>>(
        "expected");  // after press at 0, drags to 199 and 400, release at -30
    // One value per signal, in order. 400 and -30 lie outside the gradient and count as its nearer
    // end.
    QTest::newRow("hue") << BarKind::hue << QList<int>{0, 360, 360, 0};
    QTest::newRow("light") << BarKind::light << QList<int>{0, 100, 100, 0};
}

void BarTest::signals_come_after_the_cursor_has_moved() {
    QFETCH(BarKind, kind);
    QFETCH(QList<int>, expected);
    BarWindow w(kind, 10, 50);
    QVERIFY(show_and_activate(w));
    QStringList names;
    QList<int> seen;
    // get() is read inside the slot, while the signal is being sent. A bar that signalled first
    // and moved afterwards would record the old value here.
    connect(w.bar, &ColorBar::pressed, [&] { names << "pressed", seen << w.bar->get(); });
    connect(w.bar, &ColorBar::dragged, [&] { names << "dragged", seen << w.bar->get(); });
    connect(w.bar, &ColorBar::released, [&] { names << "released", seen << w.bar->get(); });
    QTest::mousePress(w.bar, Qt::LeftButton, {}, on_bar(w.bar, 0));
    QTest::mouseMove(w.bar, on_bar(w.bar, 199));
    QTest::mouseMove(w.bar, on_bar(w.bar, 400, 50));
    // No move goes to -30 before this, so the release itself has to take the cursor from the right
    // end to the left.
    QTest::mouseRelease(w.bar, Qt::LeftButton, {}, on_bar(w.bar, -30));
    QCOMPARE(names, (QStringList{"pressed", "dragged", "dragged", "released"}));
    QCOMPARE(seen, expected);
}

void BarTest::pixel_under_the_pointer_is_the_value_reported_data() {
    QTest::addColumn<BarKind>("kind");
    QTest::newRow("hue") << BarKind::hue;
    QTest::newRow("light") << BarKind::light;
}

void BarTest::pixel_under_the_pointer_is_the_value_reported() {
    QFETCH(BarKind, kind);
    // Cursor at the left end; hue 30 and full saturation for the brightness bar.
    BarWindow w(kind, 0, 0);
    // The constructor takes no saturation, so it is given here; brightness 0 keeps the cursor at
    // the left end.
    if (kind == BarKind::light)
        w.bar->set(30, 100, 0);
    QVERIFY(show_and_activate(w));
    // Grabbed once, before any click: afterwards the cursor would cover the very pixel to be
    // compared. The points start at 20 to stay clear of the cursor at the left end.
    const QImage shown = w.bar->grab().toImage();
    for (int x : {20, 55, 66, 100, 133, 170, 199}) {
        QTest::mouseClick(w.bar, Qt::LeftButton, {}, on_bar(w.bar, x));
        QCOMPARE(rgb_of(pixel_at(shown, on_bar(w.bar, x))), color_for(kind, w.bar->get(), 30, 100));
    }
}

void BarTest::set_moves_the_cursor_and_light_bar_follows_hue_and_saturation() {
    BarWindow hue(BarKind::hue);
    hue.bar->set(200, 5, 5);
    QCOMPARE(hue.bar->get(), 200);
    // 360 is kept as it is and not wrapped to 0, though both are the same red; otherwise the
    // cursor would jump to the other end.
    hue.bar->set(360, 0, 0);
    QCOMPARE(hue.bar->get(), 360);

    BarWindow light(BarKind::light, 0, 100);
    QVERIFY(show_and_activate(light));
    light.bar->set(120, 50, 0);
    QCOMPARE(light.bar->get(), 0);
    const QPoint right_end = on_bar(light.bar, 199);
    // The right end is full brightness: hue 120 at saturation 50 gives green 255 and the other two
    // 255 * 0.5 = 127.5, rounded to 128. With brightness 0 the cursor is far from this pixel.
    QCOMPARE(rgb_of(pixel_at(light.bar->grab().toImage(), right_end)), (Rgb{128, 255, 128}));
    light.bar->set(240, 100, 10);
    QCOMPARE(light.bar->get(), 10);
    QCOMPARE(rgb_of(pixel_at(light.bar->grab().toImage(), right_end)), (Rgb{0, 0, 255}));
    // 199 / 2 + 40 is 139 in integers, about 70 % brightness and well away from the cursor at 10
    // %. A fully saturated blue has no red at any brightness.
    QCOMPARE(rgb_of(pixel_at(light.bar->grab().toImage(), on_bar(light.bar, 199 / 2 + 40))).r, 0);
}

void BarTest::cursor_repaints_alone_and_stays_visible_at_the_ends() {
    BarWindow w(BarKind::hue, 180);
    PaintRecorder recorder;
    w.bar->installEventFilter(&recorder);
    QVERIFY(show_and_activate(w));
    settle(recorder);
    // Taken before set(), since marker_rect() follows the cursor and the old place has to be
    // repainted too.
    const QRect old_cursor = w.bar->marker_rect();
    // A QImage gets a new key when it is replaced or drawn on, so an equal key later shows that
    // the gradient was not rendered again.
    const qint64 cached = w.bar->gradient_image().cacheKey();

    w.bar->set(0, 100, 100);
    // Without a paint the region would be empty and the check below would pass having tested
    // nothing.
    QTRY_VERIFY(!recorder.painted.isEmpty());
    let_paints_happen(recorder);
    QVERIFY((recorder.painted - QRegion(old_cursor) - QRegion(w.bar->marker_rect())).isEmpty());
    QCOMPARE(w.bar->gradient_image().cacheKey(), cached);

    // At either end the cursor is whole: its white core and its black frame on both sides,
    // the outer one in the margin.
    for (int hue : {0, 360}) {
        w.bar->set(hue, 100, 100);
        const QImage shown = w.bar->grab().toImage();
        const int x = hue == 0 ? 0 : 199;
        // The core is three pixels wide and the frame lies two from the center: at hue 0 the outer
        // frame is at x = -2, at 360 it is at 201.
        for (int dx : {-1, 0, 1})
            QCOMPARE(pixel_at(shown, on_bar(w.bar, x + dx)), QColor(Qt::white));
        QCOMPARE(pixel_at(shown, on_bar(w.bar, x - 2)), QColor(Qt::black));
        QCOMPARE(pixel_at(shown, on_bar(w.bar, x + 2)), QColor(Qt::black));
        // The frame also closes the cursor at the gradient's top and bottom rows.
        QCOMPARE(pixel_at(shown, on_bar(w.bar, x, 0)), QColor(Qt::black));
        QCOMPARE(pixel_at(shown, on_bar(w.bar, x, ColorBar::bar_height - 1)), QColor(Qt::black));
    }
}

static RegisterPickerTest<BarTest> register_bar_test;

#include "test_bars.moc"
