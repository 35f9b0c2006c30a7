// The color square and the color wheel, driven by real mouse events: the color picked at a
// point, the signals after the cross has moved, the pixels drawn against the color reported
// (with and without correction), the repaint of the cross alone, and the keyboard focus.

#include <QApplication>
#include <QLineEdit>
#include <QPaintEvent>
#include <QtTest>
#include <functional>
#include <memory>

#include "picker/color_area.h"
#include "picker/gradient_bar.h"
#include "picker/limit_var.h"
#include "picker/spinbox.h"
#include "picker_tests.h"

using picker::ColorArea;
using picker::ColorSquare;
using picker::ColorWheel;
using picker::Hsv;
using picker::Rgb;

namespace {

using Kind = KitKind;

// A window holding one kit widget at (20, 20), and a spin box for the focus tests.
struct KitWindow : QWidget {
    QWidget* widget = nullptr;
    ColorArea* area = nullptr;
    picker::ColorBar* bar = nullptr;
    picker::Spinbox* box = nullptr;

    KitWindow(Kind kind, Hsv start) {
        resize(300, 300);
        widget = make_kit_widget(this, kind, start, area, bar);
        widget->move(20, 20);
        box = new picker::Spinbox(this, 0, 255, 5, "spinbox");
        box->move(20, 240);
    }
};

QImage grab_image(QWidget* w) {
    return w->grab().toImage();
}

Rgb rgb_of(QColor c) {
    return {c.red(), c.green(), c.blue()};
}

// Pixels in a logical rect of a grab that have exactly this color.
int count_color(const QImage& image, QRect logical, QColor color) {
    const qreal dpr = image.devicePixelRatio();
    const QRect device(qRound(logical.x() * dpr), qRound(logical.y() * dpr),
                       qRound(logical.width() * dpr), qRound(logical.height() * dpr));
    int n = 0;
    for (int y = device.top(); y <= device.bottom(); ++y)
        for (int x = device.left(); x <= device.right(); ++x)
            if (image.valid(x, y) && image.pixelColor(x, y).rgb() == color.rgb())
                ++n;
    return n;
}

}  // namespace

Q_DECLARE_METATYPE(Hsv)
Q_DECLARE_METATYPE(Rgb)
Q_DECLARE_METATYPE(picker::Correction)

class AreaTest : public QObject {
    Q_OBJECT
  private slots:
    void set_hsv_then_get_gives_it_back_data();
    void set_hsv_then_get_gives_it_back();
    void press_at_the_square_cross_picks_the_color_set();
    void press_at_the_wheel_cross_picks_nearly_the_color_set();
    void press_picks_the_color_at_the_point_data();
    void press_picks_the_color_at_the_point();
    void signals_come_after_the_cross_has_moved_data();
    void signals_come_after_the_cross_has_moved();
    void other_buttons_and_plain_moves_change_nothing_data();
    void other_buttons_and_plain_moves_change_nothing();
    void pixel_under_the_pointer_is_the_color_reported_data();
    void pixel_under_the_pointer_is_the_color_reported();
    void correction_changes_pixels_and_get_data();
    void correction_changes_pixels_and_get();
    void corrected_color_handed_in_stands_where_the_area_shows_it_data();
    void corrected_color_handed_in_stands_where_the_area_shows_it();
    void color_beyond_the_correction_goes_where_its_channel_is_full_data();
    void color_beyond_the_correction_goes_where_its_channel_is_full();
    void moving_the_cross_repaints_only_the_cross_data();
    void moving_the_cross_repaints_only_the_cross();
    void cross_contrasts_with_the_color_below_data();
    void cross_contrasts_with_the_color_below();
    void cross_is_whole_at_every_edge_and_corner_data();
    void cross_is_whole_at_every_edge_and_corner();
    void press_keeps_the_keyboard_focus_in_a_spinbox_data();
    void press_keeps_the_keyboard_focus_in_a_spinbox();
};

void AreaTest::set_hsv_then_get_gives_it_back_data() {
    QTest::addColumn<Kind>("kind");
    QTest::addColumn<Hsv>("hsv");
    for (Kind kind : {Kind::square, Kind::wheel}) {
        const char* name = kind == Kind::square ? "square" : "wheel";
        for (Hsv hsv : {Hsv{0, 0, 0}, Hsv{0, 0, 100}, Hsv{120, 50, 50}, Hsv{360, 100, 100},
                        Hsv{359, 1, 99}, Hsv{210, 28, 94}, Hsv{48, 100, 100}, Hsv{17, 3, 1}})
            QTest::addRow("%s %d %d %d", name, hsv.h, hsv.s, hsv.v) << kind << hsv;
    }
}

void AreaTest::set_hsv_then_get_gives_it_back() {
    QFETCH(Kind, kind);
    QFETCH(Hsv, hsv);
    KitWindow w(kind, {90, 60, 40});
    w.area->set_hsv(hsv);
    const picker::Pick pick = w.area->get();
    QCOMPARE(pick.hsv, hsv);
    QCOMPARE(pick.rgb, picker::hsv_to_rgb(hsv.h, hsv.s, hsv.v));
    QCOMPARE(pick.hex, picker::rgb_to_hexa(pick.rgb.r, pick.rgb.g, pick.rgb.b));
}

void AreaTest::press_at_the_square_cross_picks_the_color_set() {
    // Where set_hsv draws the cross, a press picks the same saturation and value again.
    KitWindow w(Kind::square, {200, 0, 0});
    QVERIFY(show_and_activate(w));
    for (int s = 0; s <= 100; s += 3) {
        for (int v = 0; v <= 100; v += 3) {
            w.area->set_hsv({200, s, v});
            QTest::mouseClick(w.area, Qt::LeftButton, {}, w.area->marker_rect().center());
            QCOMPARE(w.area->get().hsv, (Hsv{200, s, v}));
        }
    }
}

void AreaTest::press_at_the_wheel_cross_picks_nearly_the_color_set() {
    // The cross sits on the nearest whole pixel, so hue and saturation come back within the
    // angle and radius of half a pixel.
    KitWindow w(Kind::wheel, {0, 0, 50});
    QVERIFY(show_and_activate(w));
    for (int h = 0; h < 360; h += 15) {
        for (int s = 20; s <= 100; s += 10) {
            w.area->set_hsv({h, s, 50});
            QTest::mouseClick(w.area, Qt::LeftButton, {}, w.area->marker_rect().center());
            const Hsv got = w.area->get().hsv;
            const int dh = std::abs(got.h - h);
            QVERIFY2(std::min(dh, 360 - dh) <= 3, qPrintable(text_of(got)));
            QVERIFY2(std::abs(got.s - s) <= 1, qPrintable(text_of(got)));
            QCOMPARE(got.v, 50);
        }
    }
}

void AreaTest::press_picks_the_color_at_the_point_data() {
    QTest::addColumn<Kind>("kind");
    QTest::addColumn<QPoint>("point");
    QTest::addColumn<Hsv>("expected");
    // Square of hue 200: saturation grows to the right, value upwards.
    QTest::newRow("square top right") << Kind::square << QPoint(199, 0) << Hsv{200, 100, 100};
    QTest::newRow("square top left") << Kind::square << QPoint(0, 0) << Hsv{200, 0, 100};
    // The margin around the gradient picks the nearest edge.
    QTest::newRow("square margin above the top left")
        << Kind::square << QPoint(-7, -7) << Hsv{200, 0, 100};
    QTest::newRow("square margin right of the middle")
        << Kind::square << QPoint(205, 100) << Hsv{200, 100, 50};
    QTest::newRow("square left edge") << Kind::square << QPoint(0, 1) << Hsv{200, 0, 99};
    QTest::newRow("square bottom left") << Kind::square << QPoint(0, 199) << Hsv{200, 0, 0};
    QTest::newRow("square bottom right") << Kind::square << QPoint(199, 199) << Hsv{200, 100, 0};
    QTest::newRow("square middle") << Kind::square << QPoint(100, 100) << Hsv{200, 50, 50};
    // Wheel at brightness 80: red at the right, hue counter-clockwise, grey in the centre;
    // points beyond the rim give full saturation.
    QTest::newRow("wheel centre") << Kind::wheel << QPoint(100, 100) << Hsv{0, 0, 80};
    QTest::newRow("wheel right") << Kind::wheel << QPoint(199, 100) << Hsv{0, 100, 80};
    QTest::newRow("wheel top") << Kind::wheel << QPoint(100, 0) << Hsv{90, 100, 80};
    QTest::newRow("wheel left") << Kind::wheel << QPoint(0, 100) << Hsv{180, 100, 80};
    QTest::newRow("wheel bottom") << Kind::wheel << QPoint(100, 199) << Hsv{270, 100, 80};
    QTest::newRow("wheel top left corner") << Kind::wheel << QPoint(1, 1) << Hsv{135, 100, 80};
}

void AreaTest::press_picks_the_color_at_the_point() {
    QFETCH(Kind, kind);
    QFETCH(QPoint, point);
    QFETCH(Hsv, expected);
    KitWindow w(kind, {200, 30, 80});
    QVERIFY(show_and_activate(w));
    QTest::mousePress(w.area, Qt::LeftButton, {}, on_gradient(w.area, point));
    QCOMPARE(w.area->get().hsv, expected);
    QTest::mouseRelease(w.area, Qt::LeftButton, {}, on_gradient(w.area, point));
    QCOMPARE(w.area->get().hsv, expected);
}

void AreaTest::signals_come_after_the_cross_has_moved_data() {
    QTest::addColumn<Kind>("kind");
    QTest::addColumn<QList<QPoint>>("points");  // press, two drags, release
    QTest::addColumn<QList<Hsv>>("expected");
    QTest::newRow("square") << Kind::square
                            << QList<QPoint>{{199, 0}, {100, 100}, {-40, -30}, {0, 199}}
                            << QList<Hsv>{
                                   {300, 100, 100}, {300, 50, 50}, {300, 0, 100}, {300, 0, 0}};
    QTest::newRow("wheel") << Kind::wheel
                           << QList<QPoint>{{100, 100}, {100, 0}, {-40, 100}, {100, 199}}
                           << QList<Hsv>{{0, 0, 60}, {90, 100, 60}, {180, 100, 60}, {270, 100, 60}};
}

void AreaTest::signals_come_after_the_cross_has_moved() {
    QFETCH(Kind, kind);
    QFETCH(QList<QPoint>, points);
    QFETCH(QList<Hsv>, expected);
    KitWindow w(kind, {300, 50, 60});
    QVERIFY(show_and_activate(w));
    QStringList names;
    QList<Hsv> seen;
    QList<QRect> crosses;
    auto record = [&](const char* name) {
        names << name;
        seen << w.area->get().hsv;
        crosses << w.area->marker_rect();
    };
    connect(w.area, &ColorArea::pressed, [&] { record("pressed"); });
    connect(w.area, &ColorArea::dragged, [&] { record("dragged"); });
    connect(w.area, &ColorArea::released, [&] { record("released"); });
    QTest::mousePress(w.area, Qt::LeftButton, {}, on_gradient(w.area, points[0]));
    QTest::mouseMove(w.area, on_gradient(w.area, points[1]));
    QTest::mouseMove(w.area, on_gradient(w.area, points[2]));
    QTest::mouseRelease(w.area, Qt::LeftButton, {}, on_gradient(w.area, points[3]));
    QCOMPARE(names, (QStringList{"pressed", "dragged", "dragged", "released"}));
    QCOMPARE(seen, expected);
    // The cross stays inside the widget, also for a pointer beyond it.
    for (const QRect& cross : crosses)
        QVERIFY(w.area->rect().contains(cross.center()));
}

void AreaTest::other_buttons_and_plain_moves_change_nothing_data() {
    QTest::addColumn<Kind>("kind");
    QTest::addColumn<QList<QPoint>>("points");  // right press, move, release; then a plain move
    const QList<QPoint> area_points{{150, 20}, {30, 170}, {30, 170}, {60, 60}};
    const QList<QPoint> bar_points{{150, 10}, {30, 15}, {30, 15}, {60, 5}};
    QTest::newRow("square") << Kind::square << area_points;
    QTest::newRow("wheel") << Kind::wheel << area_points;
    QTest::newRow("hue bar") << Kind::hue_bar << bar_points;
    QTest::newRow("light bar") << Kind::light_bar << bar_points;
}

void AreaTest::other_buttons_and_plain_moves_change_nothing() {
    QFETCH(Kind, kind);
    QFETCH(QList<QPoint>, points);
    KitWindow w(kind, {40, 50, 60});
    QVERIFY(show_and_activate(w));
    auto* widget = static_cast<picker::GradientWidget*>(w.widget);
    int signals_seen = 0;
    connect(widget, &picker::GradientWidget::pressed, [&] { ++signals_seen; });
    connect(widget, &picker::GradientWidget::dragged, [&] { ++signals_seen; });
    connect(widget, &picker::GradientWidget::released, [&] { ++signals_seen; });
    auto value = [&] {
        return w.area ? text_of(w.area->get().hsv) : QString::number(w.bar->get());
    };
    const QString before = value();
    QTest::mousePress(w.widget, Qt::RightButton, {}, points[0]);
    QTest::mouseMove(w.widget, points[1]);
    QTest::mouseRelease(w.widget, Qt::RightButton, {}, points[2]);
    QTest::mouseMove(w.widget, points[3]);
    QCOMPARE(value(), before);
    QCOMPARE(signals_seen, 0);
}

void AreaTest::pixel_under_the_pointer_is_the_color_reported_data() {
    QTest::addColumn<Kind>("kind");
    QTest::addColumn<Rgb>("correction");
    QTest::addColumn<QList<QPoint>>("points");  // away from the starting cross
    const QList<QPoint> square_points{{150, 30},  {60, 120}, {199, 199}, {30, 170},
                                      {100, 100}, {120, 5},  {199, 60}};
    const QList<QPoint> wheel_points{{150, 100}, {100, 40}, {60, 150}, {130, 170},
                                     {40, 60},   {175, 95}, {100, 125}};
    for (Rgb correction : {Rgb{100, 100, 100}, Rgb{100, 69, 94}, Rgb{150, 100, 29}}) {
        QTest::addRow("square %d %d %d", correction.r, correction.g, correction.b)
            << Kind::square << correction << square_points;
        QTest::addRow("wheel %d %d %d", correction.r, correction.g, correction.b)
            << Kind::wheel << correction << wheel_points;
    }
}

void AreaTest::pixel_under_the_pointer_is_the_color_reported() {
    QFETCH(Kind, kind);
    QFETCH(Rgb, correction);
    QFETCH(QList<QPoint>, points);
    // Square: cross at the top-left corner; wheel: cross in the centre.
    KitWindow w(kind, {200, 0, kind == Kind::square ? 100 : 70});
    QVERIFY(show_and_activate(w));
    w.area->set_colorcorrection(correction.r, correction.g, correction.b);
    const QImage shown = grab_image(w.area);
    const QRect start_cross = w.area->marker_rect();
    for (const QPoint& on : points) {
        const QPoint p = on_gradient(w.area, on);
        QVERIFY(!start_cross.contains(p));
        QTest::mouseClick(w.area, Qt::LeftButton, {}, p);
        const picker::Pick pick = w.area->get();
        QCOMPARE(pick.rgb, rgb_of(pixel_at(shown, p)));
        QCOMPARE(pick.hex, picker::rgb_to_hexa(pick.rgb.r, pick.rgb.g, pick.rgb.b));
        // Uncorrected, hsv is the point's own; corrected, it describes the corrected rgb.
        if (correction == Rgb{100, 100, 100})
            QCOMPARE(picker::hsv_to_rgb(pick.hsv.h, pick.hsv.s, pick.hsv.v), pick.rgb);
        else
            QCOMPARE(pick.hsv, picker::rgb_to_hsv(pick.rgb.r, pick.rgb.g, pick.rgb.b));
    }
}

void AreaTest::correction_changes_pixels_and_get_data() {
    QTest::addColumn<Kind>("kind");
    QTest::addColumn<QPoint>("on");  // a pixel of the gradient away from the cross
    QTest::newRow("square") << Kind::square << QPoint(150, 50);
    QTest::newRow("wheel") << Kind::wheel << QPoint(150, 100);
}

void AreaTest::correction_changes_pixels_and_get() {
    QFETCH(Kind, kind);
    QFETCH(QPoint, on);
    // The cross on white: top-left of the square, centre of the wheel at full brightness.
    KitWindow w(kind, {0, 0, 100});
    QVERIFY(show_and_activate(w));
    const QPoint probe = on_gradient(w.area, on);
    const QColor plain = pixel_at(grab_image(w.area), probe);
    QCOMPARE(w.area->get().rgb, (Rgb{255, 255, 255}));

    w.area->set_colorcorrection(100, 69, 94);
    const QColor corrected = pixel_at(grab_image(w.area), probe);
    QCOMPARE(rgb_of(corrected), (Rgb{plain.red(), int(plain.green() * (69 / 100.0)),
                                     int(plain.blue() * (94 / 100.0))}));
    QVERIFY(corrected != plain);
    const picker::Pick pick = w.area->get();
    QCOMPARE(pick.rgb, (Rgb{255, 175, 239}));
    QCOMPARE(pick.hex, QStringLiteral("#ffafef"));
    QCOMPARE(pick.hsv, picker::rgb_to_hsv(255, 175, 239));

    // Above 100 percent a channel is capped at 255.
    w.area->set_colorcorrection(150, 100, 100);
    QCOMPARE(w.area->get().rgb, (Rgb{255, 255, 255}));

    w.area->set_colorcorrection(100, 100, 100);
    QCOMPARE(pixel_at(grab_image(w.area), probe), plain);
    QCOMPARE(w.area->get().hsv, (Hsv{0, 0, 100}));
}

void AreaTest::corrected_color_handed_in_stands_where_the_area_shows_it_data() {
    QTest::addColumn<Kind>("kind");
    QTest::addColumn<picker::Correction>("correction");
    for (Kind kind : {Kind::square, Kind::wheel}) {
        const char* name = kind == Kind::square ? "square" : "wheel";
        QTest::addRow("%s, 100/69/94", name) << kind << picker::Correction{{100, 69, 94}};
        QTest::addRow("%s, 100/88/55", name) << kind << picker::Correction{{100, 88, 55}};
        QTest::addRow("%s, 30/100/150", name) << kind << picker::Correction{{30, 100, 150}};
    }
}

void AreaTest::corrected_color_handed_in_stands_where_the_area_shows_it() {
    // What a press picks, handed back as the page hands its color: the area reports it
    // unchanged and does not move. Any color the area shows, handed in: the area puts its
    // selection where it shows that color (within 1 per channel), and a release of the bar
    // there (its value set again) changes nothing.
    QFETCH(Kind, kind);
    QFETCH(picker::Correction, correction);
    KitWindow w(kind, {90, 60, 80});
    QVERIFY(show_and_activate(w));
    w.area->set_colorcorrection(correction);
    for (int x = 5; x < 200; x += 19) {
        for (int y = 5; y < 200; y += 23) {
            QTest::mouseClick(w.area, Qt::LeftButton, {}, QPoint(x, y));
            const picker::Pick pick = w.area->get();
            const Hsv picked_at = w.area->selection();
            w.area->set_hsv(pick.hsv);
            QCOMPARE(w.area->get().rgb, pick.rgb);
            QCOMPARE(w.area->selection(), picked_at);

            // From elsewhere, the color comes back to where the area shows it.
            w.area->set_color({0, 0, 0}, {0, 0, 0});
            w.area->set_color(pick.rgb, pick.hsv);
            const Hsv at = w.area->selection();
            const Rgb shown = correction.apply(picker::hsv_to_rgb(at.h, at.s, at.v));
            QVERIFY2(std::abs(shown.r - pick.rgb.r) <= 1 && std::abs(shown.g - pick.rgb.g) <= 1 &&
                         std::abs(shown.b - pick.rgb.b) <= 1,
                     qPrintable(text_of(pick.rgb) + " shown as " + text_of(shown)));
            QCOMPARE(w.area->get().rgb, pick.rgb);
            w.area->set_hue(kind == Kind::square ? at.h : at.v);
            QCOMPARE(w.area->get().rgb, pick.rgb);
            QCOMPARE(w.area->get().hsv, pick.hsv);
        }
    }
}

void AreaTest::color_beyond_the_correction_goes_where_its_channel_is_full_data() {
    QTest::addColumn<Kind>("kind");
    QTest::newRow("square") << Kind::square;
    QTest::newRow("wheel") << Kind::wheel;
}

void AreaTest::color_beyond_the_correction_goes_where_its_channel_is_full() {
    // Green 200 at 69 %: the area shows no more than 175. The selection goes where green is
    // full, the nearest the area shows; get() keeps the color handed in until a press on the
    // area picks what it shows there.
    QFETCH(Kind, kind);
    KitWindow w(kind, {90, 60, 80});
    QVERIFY(show_and_activate(w));
    const picker::Correction correction{{100, 69, 94}};
    w.area->set_colorcorrection(correction);
    const Rgb green{0, 200, 0};
    w.area->set_color(green, picker::rgb_to_hsv(0, 200, 0));
    const Hsv at = w.area->selection();
    QCOMPARE(correction.apply(picker::hsv_to_rgb(at.h, at.s, at.v)), (Rgb{0, 175, 0}));
    QCOMPARE(w.area->get().rgb, green);
    w.area->set_hue(kind == Kind::square ? at.h : at.v);
    QCOMPARE(w.area->get().rgb, green);

    QTest::mouseClick(w.area, Qt::LeftButton, {}, w.area->marker_rect().center());
    QCOMPARE(w.area->get().rgb, correction.apply(picker::hsv_to_rgb(at.h, at.s, at.v)));
}

void AreaTest::moving_the_cross_repaints_only_the_cross_data() {
    QTest::addColumn<Kind>("kind");
    QTest::newRow("square") << Kind::square;
    QTest::newRow("wheel") << Kind::wheel;
}

void AreaTest::moving_the_cross_repaints_only_the_cross() {
    QFETCH(Kind, kind);
    KitWindow w(kind, {120, 20, 30});
    PaintRecorder recorder;
    w.area->installEventFilter(&recorder);
    QVERIFY(show_and_activate(w));
    settle(recorder);
    const qreal dpr = w.area->devicePixelRatioF();
    const QImage& image = w.area->gradient_image();
    QCOMPARE(image.devicePixelRatio(), dpr);
    QCOMPARE(image.size(), w.area->gradient_rect().size() * dpr);
    const qint64 cached = image.cacheKey();

    const QRect old_cross = w.area->marker_rect();
    // Same hue for the square, same brightness for the wheel: the gradient stays.
    w.area->set_hsv(kind == Kind::square ? Hsv{120, 80, 70} : Hsv{300, 80, 30});
    const QRect new_cross = w.area->marker_rect();
    QVERIFY(!old_cross.intersects(new_cross));
    QTRY_VERIFY(recorder.paints > 0);
    let_paints_happen(recorder);
    QVERIFY((recorder.painted - QRegion(old_cross) - QRegion(new_cross)).isEmpty());
    QVERIFY(recorder.painted.contains(new_cross.center()));
    QVERIFY(recorder.painted.contains(old_cross.center()));
    QCOMPARE(w.area->gradient_image().cacheKey(), cached);

    // A new hue (square) or brightness (wheel) redraws the whole gradient.
    settle(recorder);
    w.area->set_hue(kind == Kind::square ? 200 : 40);
    QTRY_VERIFY(recorder.paints > 0);
    QVERIFY((QRegion(w.area->rect()) - recorder.painted).isEmpty());
    QVERIFY(w.area->gradient_image().cacheKey() != cached);
}

void AreaTest::cross_contrasts_with_the_color_below_data() {
    QTest::addColumn<Kind>("kind");
    QTest::addColumn<Hsv>("hsv");
    QTest::addColumn<QColor>("cross");
    // Away from the edges, so that all four arms are inside the widget.
    QTest::newRow("square on near white") << Kind::square << Hsv{0, 5, 95} << QColor(Qt::black);
    QTest::newRow("square on dark") << Kind::square << Hsv{0, 30, 5} << QColor(Qt::white);
    QTest::newRow("square on red") << Kind::square << Hsv{0, 90, 90} << QColor(Qt::white);
    QTest::newRow("square on yellow") << Kind::square << Hsv{60, 90, 95} << QColor(Qt::black);
    QTest::newRow("wheel on white") << Kind::wheel << Hsv{0, 0, 100} << QColor(Qt::black);
    QTest::newRow("wheel on dark") << Kind::wheel << Hsv{240, 60, 10} << QColor(Qt::white);
}

void AreaTest::cross_contrasts_with_the_color_below() {
    QFETCH(Kind, kind);
    QFETCH(Hsv, hsv);
    QFETCH(QColor, cross);
    KitWindow w(kind, hsv);
    QVERIFY(show_and_activate(w));
    const QImage shown = grab_image(w.area);
    const QRect around = w.area->marker_rect();
    const qreal dpr = shown.devicePixelRatio();
    // Four arms of several pixels in the contrast color, which the gradient there does not
    // have, framed in the other of black and white.
    QVERIFY2(count_color(shown, around, cross) >= 40 * dpr * dpr,
             qPrintable(QString::number(count_color(shown, around, cross))));
    const QColor frame = cross == QColor(Qt::black) ? QColor(Qt::white) : QColor(Qt::black);
    QVERIFY2(count_color(shown, around, frame) >= 60 * dpr * dpr,
             qPrintable(QString::number(count_color(shown, around, frame))));
    QImage gradient = w.area->gradient_image();
    QCOMPARE(count_color(gradient, around.translated(-w.area->gradient_rect().topLeft()), cross),
             0);
}

void AreaTest::cross_is_whole_at_every_edge_and_corner_data() {
    QTest::addColumn<Kind>("kind");
    QTest::addColumn<Hsv>("hsv");
    QTest::addColumn<QColor>("cross");
    // At the edge, and a color of the same cross in the middle: the gradient holds no pixel
    // of the cross's color around either.
    QTest::addColumn<Hsv>("middle");
    const QColor black(Qt::black);
    const QColor white(Qt::white);
    const Hsv light{200, 10, 95};
    const Hsv dark{200, 60, 30};
    QTest::newRow("square top left") << Kind::square << Hsv{200, 0, 100} << black << light;
    QTest::newRow("square top right") << Kind::square << Hsv{200, 100, 100} << black << light;
    QTest::newRow("square bottom left") << Kind::square << Hsv{200, 0, 0} << white << dark;
    QTest::newRow("square bottom right") << Kind::square << Hsv{200, 100, 0} << white << dark;
    QTest::newRow("square top edge") << Kind::square << Hsv{200, 50, 100} << black << light;
    QTest::newRow("square right edge") << Kind::square << Hsv{200, 100, 40} << white << dark;
    QTest::newRow("square bottom edge") << Kind::square << Hsv{200, 50, 0} << white << dark;
    QTest::newRow("square left edge") << Kind::square << Hsv{200, 0, 40} << white << dark;
    // The rim of the wheel, at full saturation, on both axes and between them.
    const Hsv wheel_dark{200, 30, 30};
    for (int h : {0, 45, 90, 135, 180, 225, 270, 315}) {
        QTest::addRow("wheel rim at %d degrees", h)
            << Kind::wheel << Hsv{h, 100, 30} << white << wheel_dark;
    }
}

void AreaTest::cross_is_whole_at_every_edge_and_corner() {
    // The widget keeps room around its gradient: a cross at an edge shows all four arms, as
    // many pixels of its color as in the middle.
    QFETCH(Kind, kind);
    QFETCH(Hsv, hsv);
    QFETCH(QColor, cross);
    QFETCH(Hsv, middle);
    KitWindow w(kind, middle);
    QVERIFY(show_and_activate(w));
    const int whole = count_color(grab_image(w.area), w.area->marker_rect(), cross);
    QVERIFY2(whole > 0, qPrintable(text_of(middle)));

    w.area->set_hsv(hsv);
    const QRect around = w.area->marker_rect();
    QCOMPARE(count_color(grab_image(w.area), around, cross), whole);
    // None of the color is the gradient's own.
    QCOMPARE(count_color(w.area->gradient_image(),
                         around.translated(-w.area->gradient_rect().topLeft()), cross),
             0);
}

void AreaTest::press_keeps_the_keyboard_focus_in_a_spinbox_data() {
    QTest::addColumn<Kind>("kind");
    QTest::newRow("square") << Kind::square;
    QTest::newRow("wheel") << Kind::wheel;
    QTest::newRow("hue bar") << Kind::hue_bar;
    QTest::newRow("light bar") << Kind::light_bar;
}

void AreaTest::press_keeps_the_keyboard_focus_in_a_spinbox() {
    QFETCH(Kind, kind);
    KitWindow w(kind, {100, 50, 50});
    QVERIFY(show_and_activate(w));
    w.box->setFocus();
    QTRY_VERIFY(w.box->hasFocus());
    QTest::keyClick(w.box, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClicks(w.box, "12");
    int presses = 0;
    if (w.area)
        connect(w.area, &ColorArea::pressed, [&] { ++presses; });
    else
        connect(w.bar, &picker::ColorBar::pressed, [&] { ++presses; });
    QTest::mouseClick(w.widget, Qt::LeftButton, {}, QPoint(5, 5));
    QCOMPARE(presses, 1);
    QVERIFY(w.box->hasFocus());
    QCOMPARE(QApplication::focusWidget(), w.box);
    QCOMPARE(w.box->get(), QStringLiteral("12"));  // the typed text is still pending
    // Tab reaches the widget; a click takes the focus only from a widget that is not a field.
    QCOMPARE(w.widget->focusPolicy(), Qt::TabFocus);
}

static RegisterPickerTest<AreaTest> register_area_test;

#include "test_areas.moc"
