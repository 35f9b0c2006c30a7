// The color across gestures, through the real program with real X input and the simulated
// board: the values after "ARDUINO:" (what users copy) are the color on the LEDs, the fields
// and the stored color agree with it, and nothing stays lit after "Alle LED aus".

#include <QCheckBox>
#include <QPushButton>
#include <QtTest>
#include <algorithm>

#include "app/main_window.h"
#include "colorpage/color_check_page.h"
#include "colorpage/color_fields.h"
#include "colorpage/controller_panel.h"
#include "colorpage/page_widgets.h"
#include "colorpage/palette_well.h"
#include "e2e_support.h"
#include "ledsim/pty_host.h"
#include "link/led_command.h"
#include "picker/color.h"
#include "picker/color_area.h"
#include "picker/correction.h"
#include "picker/gradient_bar.h"
#include "picker/spinbox.h"
#include "support/board_checks.h"
#include "support/color_page_probe.h"
#include "support/test_support.h"

using namespace e2e;
using colorpage::probe;
using picker::Hsv;
using picker::Rgb;
using test_support::read_file;
using test_support::write_file;

namespace {

// The default correction, on from the start.
const picker::Correction DEFAULT_CORRECTION{{100, 69, 94}};

QByteArray config_for(const ledsim::PtyHost& host, const QByteArray& more = {}) {
    return "{\"startpage\": 1, \"serportname\": \"" + host.slave_path().toUtf8() + "\"" + more +
           "}";
}

struct Places {
    QPoint connect, correction, area_centre, palette_lamp, red, all_off;
    QPoint bar_origin;  // the top left of the brightness bar's gradient
    int bar_width = 0;
};

// The brightness bar's pixel for a value (0 to 100 over its width), on the real window.
QPoint bar_pixel(const Places& at, int value) {
    return at.bar_origin +
           QPoint(qRound(value * (at.bar_width - 1) / 100.0), picker::ColorBar::bar_height / 2);
}

Places places_of(const Program& program) {
    Places at;
    with_twin(program, [&](app::LEDColorTest& twin) {
        colorpage::ColorCheckPage& page = color_page(twin);
        at.connect = center_in(button_of(twin, "Verbinden"), &twin);
        const QWidget* check = probe(page).s_ledcor();
        at.correction = check->mapTo(&twin, QPoint(6, check->height() / 2));
        const QWidget* area = probe(page).area();
        at.area_centre = area->mapTo(&twin, QPoint(area->width() / 2, area->height() / 2));
        at.palette_lamp = center_in(probe(page).palette()->cells()[1]->label(), &twin);
        at.red = text_of_spin_box(probe(page).fields()->s_red(), &twin);
        at.all_off = center_in(button_of(twin, "Alle LED aus [CTRL-c]"), &twin);
        const picker::ColorBar* bar = probe(page).bar();
        at.bar_origin = bar->mapTo(&twin, bar->gradient_rect().topLeft());
        at.bar_width = bar->gradient_rect().width();
    });
    return at;
}

// Starts the program, connects it and hands its area the stored correction (a toggle off and
// on: the area gets the correction with the switch's first use).
bool start_connected(Program& program, const ledsim::PtyHost& host, const Places& at,
                     bool correction) {
    if (program.start().isEmpty())
        return false;
    program.click(at.connect);
    if (!program.output_contains("Feedback from ARDUINO"))
        return false;
    if (!correction)
        return true;
    // Each toggle sends the color again.
    program.click(at.correction);
    program.click(at.correction);
    return commands_arrive(host, 2);
}

// Starts the program on the color wheel with the correction on and connects it; at gets the
// window's places, before the number of LED commands the board has had by then.
bool start_on_the_wheel_corrected(Program& program, const ledsim::PtyHost& host, Places& at,
                                  int& before) {
    if (!write_file(program.config_path(),
                    config_for(host, ", \"colorview\": 1, \"use_led_correction\": 1")))
        return false;
    at = places_of(program);
    if (!start_connected(program, host, at, true))
        return false;
    before = int(led_commands(host).size());
    return true;
}

}  // namespace

class ColorGesturesTest : public QObject {
    Q_OBJECT
    QString tool_;

  private slots:
    void initTestCase();
    void wheel_pick_key_and_bar_release_correct_once();
    void palette_lamp_at_lower_brightness_corrects_once();
    void typed_red_then_a_key_then_leaving_moves_every_view();
    void all_off_darkens_address_255_with_the_default_maximum();
};

void ColorGesturesTest::initTestCase() {
    tool_ = qEnvironmentVariable("CORVILUX_TOOL");
    QVERIFY2(QFileInfo(tool_).isExecutable(), qPrintable(tool_));
}

void ColorGesturesTest::wheel_pick_key_and_bar_release_correct_once() {
    // The white centre of the wheel with the correction on, H, then a click on the brightness
    // bar where its cursor stands (full brightness): the last command comes again unchanged.
    Program program(tool_);
    ledsim::PtyHost host;
    Places at;
    int before = 0;
    QVERIFY(start_on_the_wheel_corrected(program, host, at, before));

    program.click(at.area_centre);
    QVERIFY(commands_arrive(host, before + 1));
    const Rgb white = DEFAULT_CORRECTION.apply({255, 255, 255});
    QCOMPARE(rgb_of_command(led_commands(host).last()), white);

    program.keys({"H"});
    QVERIFY(commands_arrive(host, before + 2));
    const Hsv shown = picker::rgb_to_hsv(white.r, white.g, white.b);
    const Rgb after_key = picker::hsv_to_rgb(shown.h, shown.s, shown.v);
    QCOMPARE(rgb_of_command(led_commands(host).last()), after_key);

    program.click(bar_pixel(at, 100));
    QVERIFY(commands_arrive(host, before + 3));
    QCOMPARE(led_commands(host).last(), led_commands(host).at(before + 1));
    program.keys({"Escape"});
    QVERIFY(program.finished());
}

void ColorGesturesTest::palette_lamp_at_lower_brightness_corrects_once() {
    // "Natriumlampe" (2000 K) with the correction on, then the brightness bar at 75 %: the lamp's
    // color at 75 % brightness, corrected once.
    Program program(tool_);
    ledsim::PtyHost host;
    Places at;
    int before = 0;
    QVERIFY(start_on_the_wheel_corrected(program, host, at, before));

    program.click(at.palette_lamp);
    QVERIFY(commands_arrive(host, before + 1));
    const Rgb lamp{255, 136, 13};
    QCOMPARE(rgb_of_command(led_commands(host).last()), DEFAULT_CORRECTION.apply(lamp));

    program.click(bar_pixel(at, 75));
    QVERIFY(commands_arrive(host, before + 2));
    const Hsv lamp_hsv = picker::rgb_to_hsv(lamp.r, lamp.g, lamp.b);
    const Rgb expected = DEFAULT_CORRECTION.apply(picker::hsv_to_rgb(lamp_hsv.h, lamp_hsv.s, 75));
    const Rgb sent = rgb_of_command(led_commands(host).last());
    const QString text = QString("sent %1,%2,%3, expected %4,%5,%6")
                             .arg(sent.r)
                             .arg(sent.g)
                             .arg(sent.b)
                             .arg(expected.r)
                             .arg(expected.g)
                             .arg(expected.b);
    QVERIFY2(std::abs(sent.r - expected.r) <= 1 && std::abs(sent.g - expected.g) <= 1 &&
                 std::abs(sent.b - expected.b) <= 1,
             qPrintable(text));
    program.keys({"Escape"});
    QVERIFY(program.finished());
}

void ColorGesturesTest::typed_red_then_a_key_then_leaving_moves_every_view() {
    // Start color #804020; 300 typed into "Rot", + while the field has the focus, then the field
    // left with Tab. h then steps the brightness from the HSV fields, which must have followed,
    // and the exit stores the color the LEDs show.
    Program program(tool_);
    ledsim::PtyHost host;
    QVERIFY(write_file(program.param_path(), "{\"color\": \"#804020\"}"));
    QVERIFY(write_file(program.config_path(), config_for(host)));
    const Places at = places_of(program);
    QVERIFY(start_connected(program, host, at, false));
    const int before = int(led_commands(host).size());

    program.click(at.red);
    program.keys({"ctrl+a", "3", "0", "0", "plus"});
    QVERIFY(commands_arrive(host, before + 1));
    QCOMPARE(led_commands(host).last(), ledlink::led_command(1, 255, 64, 32, 1));
    program.keys({"Tab", "h"});
    const Hsv typed = picker::rgb_to_hsv(255, 64, 32);
    const Rgb darker = picker::hsv_to_rgb(typed.h, typed.s, typed.v - 1);
    QVERIFY(QTest::qWaitFor(
        [&] {
            return led_commands(host).last() ==
                   ledlink::led_command(1, darker.r, darker.g, darker.b, 1);
        },
        test_support::WAIT_MS));

    program.keys({"Escape"});
    QVERIFY(program.finished());
    const QByteArray hex = picker::rgb_to_hexa(darker.r, darker.g, darker.b).toUtf8();
    const QByteArray params = read_file(program.param_path());
    QVERIFY2(params.contains("\"color\": \"" + hex + "\"") &&
                 params.contains("\"cor_color\": \"" + hex.toUpper() + "\""),
             params.constData());
    const QByteArray config = read_file(program.config_path());
    QVERIFY2(config.contains("\"old_color\": \"" + hex + "\""), config.constData());
}

void ColorGesturesTest::all_off_darkens_address_255_with_the_default_maximum() {
    // The strip has 256 LEDs; the settings keep their default maximum of 255. Address 255 lit,
    // then "Alle LED aus": every LED dark.
    Program program(tool_);
    ledsim::HostOptions strip;
    strip.leds = 256;
    ledsim::PtyHost host({}, strip);
    QVERIFY(write_file(program.config_path(), config_for(host, ", \"lastLed\": 255")));
    const Places at = places_of(program);
    QVERIFY(start_connected(program, host, at, false));
    program.keys({"b"});
    QTRY_VERIFY_WITH_TIMEOUT(host.leds()[255] != ledsim::Rgb{}, test_support::WAIT_MS);

    const qsizetype lost_before = host.lost_bytes();
    program.click(at.all_off);
    QTRY_VERIFY_WITH_TIMEOUT(host.received().endsWith("#L00 00 00 00 FF\n#Lff 00 00 00 01\n"),
                             test_support::WAIT_MS);
    // The board has taken the last command once it is done with the one before. The strip is
    // judged where it took both whole; its losses are judged with the other lines.
    QVERIFY(test_support::wait_until_idle(host));
    test_support::expect_nothing_garbled(host, "#Lff 00 00 00 01\n");
    if (host.lost_bytes() == lost_before) {
        const auto leds = host.leds();
        QVERIFY(std::all_of(leds.begin(), leds.end(),
                            [](const ledsim::Rgb& c) { return c == ledsim::Rgb{}; }));
    }
    program.keys({"Escape"});
    QVERIFY(program.finished());
}

QTEST_MAIN(ColorGesturesTest)
#include "test_color_gestures.moc"
