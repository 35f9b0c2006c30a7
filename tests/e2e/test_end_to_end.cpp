// The built program as a user runs it: copied into a directory of its own, started on a
// virtual X server under a real window manager (openbox), driven by real X input (xdotool),
// with the simulated LED controller as its peer. Checks the bytes on the line, the files
// written at the exit and where the window stands on the screen.
//
// The same program runs on a laptop screen (1366 by 768, lower than the window), on a screen
// of 1440 by 860 (900 pixels less a panel), on which the whole window must show without
// scrolling, and on a larger one.

#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QComboBox>
#include <QElapsedTimer>
#include <QLabel>
#include <QLineEdit>
#include <QProcess>
#include <QPushButton>
#include <QRegularExpression>
#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>
#include <QTemporaryDir>
#include <QTimer>
#include <QtTest>
#include <algorithm>
#include <functional>

#include "app/help_page.h"
#include "app/main_window.h"
#include "colorpage/color_check_page.h"
#include "support/color_page_probe.h"
#include "support/board_checks.h"
#include "colorpage/color_fields.h"
#include "colorpage/color_math.h"
#include "colorpage/controller_panel.h"
#include "colorpage/page_widgets.h"
#include "e2e/e2e_support.h"
#include "ledsim/pty_host.h"
#include "link/led_command.h"
#include "picker/color.h"
#include "picker/spinbox.h"
#include "settings/config_file.h"
#include "settings/param_file.h"
#include "support/test_support.h"

using namespace e2e;
using test_support::read_file;
using test_support::write_file;

namespace {

// Scrolls the twin's page to the top or to the end, where the window scrolls.
void scroll_twin(app::LEDColorTest& twin, bool to_end) {
    if (auto* scroll = qobject_cast<QScrollArea*>(twin.centralWidget())) {
        QScrollBar* bar = scroll->verticalScrollBar();
        bar->setValue(to_end ? bar->maximum() : 0);
        QApplication::processEvents();
    }
}

// Notches of the mouse wheel where the pointer is: 4 up, 5 down; apart in time, as a hand
// turns the wheel.
void wheel_notches(const char* button, int notches) {
    for (int i = 0; i < notches; ++i) {
        xdo({"click", button});
        QTest::qWait(30);
    }
}

// Escape ends the program: the board has received expected and then the all-off, nothing
// more.
void escape_ends_with_all_off(Program& program, const ledsim::PtyHost& host,
                              const QByteArray& expected) {
    program.keys({"Escape"});
    QVERIFY(program.finished());
    const QByteArray all = expected + "#L00 00 00 00 FF\n";
    QVERIFY(host.wait_for_received(all.size(), test_support::WAIT_MS));
    QVERIFY(test_support::wait_until_idle(host));
    QCOMPARE(host.received(), all);
}

}  // namespace

class EndToEndTest : public QObject {
    Q_OBJECT
    QString tool_;

  private slots:
    void initTestCase();
    void connect_keys_and_escape_through_the_real_program();
    void keys_before_any_click_step_values_and_type_nothing();
    void lamp_finder_flip_and_copy_through_the_real_program();
    void exit_and_close_control_send_nothing_after_them_data();
    void exit_and_close_control_send_nothing_after_them();
    void window_reopens_where_it_was();
    void failed_save_shows_a_box_and_keeps_the_window();
    void every_control_can_be_reached_on_the_screen();
    void scene_tools_make_the_window_no_larger();
    void wheel_scrolls_the_page_and_steps_only_a_clicked_field();
    void a_page_opens_at_its_top();
    void help_page_names_every_tool_through_the_real_program();
    void kelvin_beyond_the_range_shows_the_value_sent();
    void all_off_darkens_a_strip_of_256_leds();
    void trickling_device_releases_the_window_within_ten_seconds();
};

void EndToEndTest::initTestCase() {
    tool_ = qEnvironmentVariable("CORVILUX_TOOL");
    QVERIFY2(QFileInfo(tool_).isExecutable(), qPrintable(tool_));
    qInfo("screen %dx%d", QGuiApplication::primaryScreen()->geometry().width(),
          QGuiApplication::primaryScreen()->geometry().height());
}

void EndToEndTest::connect_keys_and_escape_through_the_real_program() {
    Program program(tool_);
    ledsim::PtyHost host;
    const QByteArray param =
        "{\"color\": \"#ff8000\", \"Lednum\": 3, \"LedCount\": 2, \"comport\": \"" +
        host.slave_path().toUtf8() + "\"}";
    QVERIFY(write_file(program.param_path(), param));
    QVERIFY(write_file(program.config_path(), "{\"startpage\": 1}"));

    QPoint connect_at;
    with_twin(program, [&](app::LEDColorTest& twin) {
        connect_at = center_in(button_of(twin, "Verbinden"), &twin);
    });
    QVERIFY(!program.start().isEmpty());

    program.click(connect_at);
    QVERIFY(host.wait_for_received(ledlink::BEGIN_COMMAND_SIZE, test_support::WAIT_MS));
    QVERIFY(program.output_contains("Feedback from ARDUINO"));

    // The start color #ff8000 shows as whole-number HSV 30, 100, 100; F steps the hue up, r the
    // red down, + the address up.
    program.keys({"F", "r", "plus"});
    const picker::Rgb hue_up = picker::hsv_to_rgb(31, 100, 100);
    QByteArray expected = "#BEGIN\n";
    expected += ledlink::led_command(3, hue_up.r, hue_up.g, hue_up.b, 2);
    expected += ledlink::led_command(3, hue_up.r - 1, hue_up.g, hue_up.b, 2);
    expected += ledlink::led_command(4, hue_up.r - 1, hue_up.g, hue_up.b, 2);
    QVERIFY(host.wait_for_received(expected.size(), test_support::WAIT_MS));

    escape_ends_with_all_off(program, host, expected);
    if (QTest::currentTestFailed())
        return;

    const QString hex = picker::rgb_to_hexa(hue_up.r - 1, hue_up.g, hue_up.b);
    QCOMPARE(read_file(program.param_path()),
             "{\n    \"color\": \"" + hex.toUtf8() + "\",\n    \"cor_color\": \"" +
                 hex.toUpper().toUtf8() +
                 "\",\n    \"Lednum\": 4,\n    \"LedCount\": 2,\n    \"comport\": \"" +
                 host.slave_path().toUtf8() + "\"\n}");
    const QByteArray config = read_file(program.config_path());
    QVERIFY(config.contains("\"serportname\": \"" + host.slave_path().toUtf8() + "\","));
    QVERIFY(config.contains("\"lastLed\": 4,"));
    QVERIFY(config.contains("\"old_color\": \"" + hex.toUtf8() + "\","));
}

void EndToEndTest::keys_before_any_click_step_values_and_type_nothing() {
    // Digits are no shortcut: typed into a focused field they would change its value.
    Program program(tool_);
    QVERIFY(write_file(program.param_path(), "{\"color\": \"#ff8000\", \"Lednum\": 3}"));
    QVERIFY(write_file(program.config_path(), "{\"startpage\": 1}"));
    QVERIFY(!program.start().isEmpty());
    program.keys({"4", "8", "F", "plus", "plus", "A", "a", "Escape"});
    QVERIFY(program.finished());
    const QString hex =
        picker::rgb_to_hexa(picker::hsv_to_rgb(31, 100, 100).r, picker::hsv_to_rgb(31, 100, 100).g,
                            picker::hsv_to_rgb(31, 100, 100).b);
    const QByteArray param = read_file(program.param_path());
    QVERIFY2(param.contains("\"color\": \"" + hex.toUtf8() + "\""), param.constData());
    QVERIFY2(param.contains("\"Lednum\": 5,\n    \"LedCount\": 1,"), param.constData());
}

void EndToEndTest::lamp_finder_flip_and_copy_through_the_real_program() {
    Program program(tool_);
    ledsim::PtyHost host;
    QVERIFY(write_file(program.param_path(),
                       "{\"color\": \"#ff8000\", \"Lednum\": 3, "
                       "\"LedCount\": 1, \"comport\": \"" +
                           host.slave_path().toUtf8() + "\"}"));
    QVERIFY(write_file(program.config_path(), "{\"startpage\": 1}"));
    QPoint connect_at, finder_at;
    with_twin(program, [&](app::LEDColorTest& twin) {
        connect_at = center_in(button_of(twin, "Verbinden"), &twin);
        const QWidget* finder = probe(color_page(twin)).finder();
        finder_at = finder->mapTo(&twin, QPoint(8, finder->height() / 2));
    });
    QVERIFY(!program.start().isEmpty());
    program.click(connect_at);
    QVERIFY(host.wait_for_received(ledlink::BEGIN_COMMAND_SIZE, test_support::WAIT_MS));
    QVERIFY(program.output_contains("Feedback from ARDUINO"));

    // The lamp finder on: + moves the lit lamp from address 3 to 4. r takes some red away,
    // v flips back to the start color, Control-Shift-c copies it.
    program.click(finder_at);
    program.keys({"plus", "r", "v", "ctrl+shift+c"});
    const picker::Rgb start = picker::hsv_to_rgb(30, 100, 100);
    const picker::Rgb less_red{start.r - 1, start.g, start.b};
    QByteArray expected = "#BEGIN\n#L03 00 00 00 01\n";
    for (const picker::Rgb& rgb : {start, less_red, start})
        expected += ledlink::led_command(4, rgb.r, rgb.g, rgb.b, 1);
    QVERIFY(host.wait_for_received(expected.size(), test_support::WAIT_MS));
    // The program owns the X clipboard now; this process asks it.
    const QString hex = picker::rgb_to_hexa(start.r, start.g, start.b).toUpper();
    QTRY_COMPARE_WITH_TIMEOUT(QGuiApplication::clipboard()->text(), hex, test_support::WAIT_MS);

    escape_ends_with_all_off(program, host, expected);
}

void EndToEndTest::exit_and_close_control_send_nothing_after_them_data() {
    QTest::addColumn<QString>("field");
    QTest::addColumn<QStringList>("typed");
    QTest::addColumn<bool>("escape");
    QTest::addColumn<QByteArray>("sent_after_begin");
    QTest::newRow("hex field focused, Escape")
        << "hexa" << QStringList{} << true << QByteArray("#L00 00 00 00 FF\n");
    QTest::newRow("10 typed into red, Escape")
        << "red" << QStringList{"ctrl+a", "1", "0"} << true << QByteArray("#L00 00 00 00 FF\n");
    QTest::newRow("#123456 typed into hex, close control")
        << "hexa" << QStringList{"ctrl+a", "numbersign", "1", "2", "3", "4", "5", "6"} << false
        << QByteArray();
}

void EndToEndTest::exit_and_close_control_send_nothing_after_them() {
    QFETCH(QString, field);
    QFETCH(QStringList, typed);
    QFETCH(bool, escape);
    QFETCH(QByteArray, sent_after_begin);

    Program program(tool_);
    ledsim::PtyHost host;
    const QByteArray config =
        "{\"startpage\": 1, \"serportname\": \"" + host.slave_path().toUtf8() + "\"}";
    QVERIFY(write_file(program.config_path(), config));
    QPoint connect_at, field_at;
    with_twin(program, [&](app::LEDColorTest& twin) {
        connect_at = center_in(button_of(twin, "Verbinden"), &twin);
        colorpage::ColorCheckPage& page = color_page(twin);
        field_at = center_in(field == "hexa" ? static_cast<QWidget*>(probe(page).fields()->hexa())
                                             : probe(page).fields()->s_red(),
                             &twin);
    });
    const QString window = program.start();
    QVERIFY(!window.isEmpty());
    program.click(connect_at);
    QVERIFY(program.output_contains("Feedback from ARDUINO"));
    program.click(field_at);
    // The X server delivers the keys, and then the exit or the close, in order.
    if (!typed.isEmpty())
        program.keys(typed);

    if (escape) {
        program.keys({"Escape"});
    } else {
        QVERIFY2(click_close_button(window), "no title bar: is a window manager running?");
    }
    QVERIFY(program.finished());
    QVERIFY(test_support::wait_until_idle(host));
    const QByteArray all = host.received();
    QCOMPARE(all.mid(all.indexOf(ledlink::BEGIN_COMMAND) + ledlink::BEGIN_COMMAND_SIZE),
             sent_after_begin);
    // The close control writes nothing; the exit stores its values.
    QCOMPARE(read_file(program.config_path()) == config, !escape);
}

void EndToEndTest::window_reopens_where_it_was() {
    Program program(tool_);
    QVERIFY(write_file(program.config_path(), "{\"pos_x\": 200, \"pos_y\": 150}"));
    QPoint first;
    for (int start = 0; start < 3; ++start) {
        const QString window = program.start();
        QVERIFY(!window.isEmpty());
        const QPoint shown = client_rect(window).topLeft();
        if (start == 0)
            first = shown;
        QCOMPARE(shown, first);
        program.keys({"Escape"});
        QVERIFY(program.finished());
        const QByteArray saved = read_file(program.config_path());
        QVERIFY2(saved.contains(QString("\"pos_x\": %1,").arg(shown.x()).toUtf8()) &&
                     saved.contains(QString("\"pos_y\": %1,").arg(shown.y()).toUtf8()),
                 saved.constData());
    }
    // Where the window fits on the screen, it opens exactly where it was asked to; on a lower
    // screen it is moved up to fit, the same way at every start.
    if (QGuiApplication::primaryScreen()->availableGeometry().height() > 900)
        QCOMPARE(first, QPoint(200, 150));
    else
        QCOMPARE(first.x(), 200);
}

void EndToEndTest::failed_save_shows_a_box_and_keeps_the_window() {
    Program program(tool_);
    QVERIFY(write_file(program.param_path(), "{\"color\": \"#102030\"}"));
    // A directory where the settings file should be: it cannot be written.
    QVERIFY(QDir().mkpath(program.config_path()));
    const QString window = program.start();
    QVERIFY(!window.isEmpty());
    program.keys({"Escape"});
    const QString box = find_window("^Error$");
    QVERIFY2(!box.isEmpty(), "no error box");
    QVERIFY(!program.finished(300));
    xdo({"windowactivate", "--sync", box});
    xdo({"key", "Return"});
    QVERIFY(windows_gone("^Error$"));
    QVERIFY(!find_window("^CorviluxLib$", 0).isEmpty());
    QVERIFY2(program.error_contains("could not write") &&
                 program.error_contains("CorviluxTest_config.json"),
             program.standard_error().constData());
    // The user can go on and leave with the close control.
    QVERIFY(click_close_button(window));
    QVERIFY(program.finished());
}

void EndToEndTest::every_control_can_be_reached_on_the_screen() {
    Program program(tool_);
    QVERIFY(write_file(program.config_path(), "{\"startpage\": 1}"));
    QPoint exit_at;
    QSize whole;
    bool scrolls = false;
    with_twin(program, [&](app::LEDColorTest& twin) {
        whole = twin.size();
        if (auto* scroll = qobject_cast<QScrollArea*>(twin.centralWidget())) {
            scrolls = true;
            scroll->verticalScrollBar()->setValue(scroll->verticalScrollBar()->maximum());
            QApplication::processEvents();
        }
        exit_at = center_in(button_of(twin, "Programm Beenden"), &twin);
    });
    const QString window = program.start();
    QVERIFY(!window.isEmpty());

    // The window, its frame included, stands within the screen.
    const QRect screen = QGuiApplication::primaryScreen()->availableGeometry();
    const QRect outer = client_rect(window).marginsAdded(frame_extents(window));
    QVERIFY2(screen.contains(outer), qPrintable(QString("window %1,%2 %3x%4 on a %5x%6 screen")
                                                    .arg(outer.x())
                                                    .arg(outer.y())
                                                    .arg(outer.width())
                                                    .arg(outer.height())
                                                    .arg(screen.width())
                                                    .arg(screen.height())));
    // Only the laptop screen is lower than the window; on a screen of 860 pixels (900 less a
    // panel) the whole window shows as it is, without a scroll bar.
    QCOMPARE(scrolls, screen.height() < 860);
    if (!scrolls)
        QCOMPARE(client_rect(window).size(), whole);

    // Scrolled to the end with the mouse wheel, the last row of buttons can be clicked.
    if (scrolls) {
        xdo({"mousemove", "--window", window, "300", "300"});
        for (int i = 0; i < 20; ++i)
            xdo({"click", "5"});
    }
    program.click(exit_at);
    QVERIFY(program.finished());
    QVERIFY(QFile::exists(program.config_path()));
}

void EndToEndTest::scene_tools_make_the_window_no_larger() {
    // With the fonts and the style of a real desktop: the color check page, the largest page,
    // asks for the same size with and without the lamp finder and the correction presets.
    Program program(tool_);
    QVERIFY(write_file(program.config_path(), "{\"startpage\": 1}"));
    with_twin(program, [&](app::LEDColorTest& twin) {
        colorpage::ColorCheckPage& page = color_page(twin);
        const QSize with_tools = page.sizeHint();
        QList<QWidget*> tools{probe(page).finder(), probe(page).preset()};
        for (QLabel* label : page.findChildren<QLabel*>()) {
            if (label->buddy() == probe(page).preset())
                tools << label;
        }
        QCOMPARE(tools.size(), 3);
        for (QWidget* tool : tools)
            tool->hide();
        test_support::lay_out_now();
        QCOMPARE(page.sizeHint(), with_tools);
        qInfo("the color check page asks for %dx%d", with_tools.width(), with_tools.height());
    });
}

void EndToEndTest::wheel_scrolls_the_page_and_steps_only_a_clicked_field() {
    // Connected, with LED 20 and a correction of the user's own: notches over the LED count and
    // over the correction presets scroll the page (where it scrolls) and change nothing.
    Program program(tool_);
    ledsim::PtyHost host;
    const QByteArray config = "{\"startpage\": 1, \"serportname\": \"" +
                              host.slave_path().toUtf8() +
                              "\", \"lastLed\": 20, \"use_led_correction\": 1, "
                              "\"led_correction_r\": \"90\", \"led_correction_g\": \"55\", "
                              "\"led_correction_b\": \"80\"}";
    QVERIFY(write_file(program.config_path(), config));
    QPoint connect_at, count_at, preset_at;
    with_twin(program, [&](app::LEDColorTest& twin) {
        connect_at = center_in(button_of(twin, "Verbinden"), &twin);
        count_at = text_of_spin_box(probe(color_page(twin)).panel()->s_ledcount(), &twin);
        preset_at = center_in(probe(color_page(twin)).preset(), &twin);
    });
    const QString window = program.start();
    QVERIFY(!window.isEmpty());
    program.click(connect_at);
    QVERIFY(program.output_contains("Feedback from ARDUINO"));
    QVERIFY(test_support::wait_until_idle(host));
    const qsizetype connected = host.received().size();

    for (const QPoint& at : {count_at, preset_at}) {
        xdo({"mousemove", "--window", window, QString::number(at.x()), QString::number(at.y())});
        wheel_notches("5", 5);
        wheel_notches("4", 5);  // back at the top, the control under the pointer again
    }
    // A command for a notch would have come within this time.
    QTest::qWait(500);
    QCOMPARE(host.received().mid(connected), QByteArray());

    // Clicked, the LED count takes the wheel: one notch up lights a second LED. (The X server
    // delivers the click before the notch.)
    program.click(count_at);
    wheel_notches("4", 1);
    const QByteArray stepped = ledlink::led_command(20, 255, 255, 255, 2);
    QVERIFY(host.wait_for_received(connected + stepped.size(), test_support::WAIT_MS));
    // A second command would have come within this time.
    QTest::qWait(300);
    QCOMPARE(host.received().mid(connected), stepped);

    escape_ends_with_all_off(program, host, host.received());
    const QByteArray stored = read_file(program.config_path());
    QVERIFY2(stored.contains("\"led_correction_r\": \"90\",") &&
                 stored.contains("\"led_correction_g\": \"55\",") &&
                 stored.contains("\"led_correction_b\": \"80\"") &&
                 stored.contains("\"lastLedCount\": 2,"),
             stored.constData());
}

void EndToEndTest::a_page_opens_at_its_top() {
    // Hilfe from the end of the scrolled color page: the help page shows from its top, its
    // buttons where they stand at the top; so does the configuration page it leads to.
    Program program(tool_);
    QVERIFY(write_file(program.config_path(), "{\"startpage\": 1}"));
    QPoint help_at, to_settings_at, quit_at;
    with_twin(program, [&](app::LEDColorTest& twin) {
        scroll_twin(twin, true);
        help_at = center_in(button_of(color_page(twin), "Hilfe"), &twin);
        twin.show_frame(app::PageKind::HelpPage);
        scroll_twin(twin, false);
        to_settings_at =
            center_in(button_of(twin, QString::fromUtf8("zurück zu Einstellungen")), &twin);
        twin.show_frame(app::PageKind::ConfigurationPage);
        scroll_twin(twin, false);
        quit_at = center_in(button_of(twin, "Beenden"), &twin);
    });
    const QString window = program.start();
    QVERIFY(!window.isEmpty());
    xdo({"mousemove", "--window", window, "250", "200"});  // over the color area
    wheel_notches("5", 10);
    // Each page shows, laid out, a moment after the click that asks for it; a person clicks
    // on it once it has shown. Nothing outside the program tells when that is.
    program.click(help_at);
    QTest::qWait(300);
    program.click(to_settings_at);
    QTest::qWait(300);
    program.click(quit_at);
    QVERIFY2(program.finished(), "a button was not where a page at its top shows it");
    QVERIFY(QFile::exists(program.config_path()));
}

void EndToEndTest::help_page_names_every_tool_through_the_real_program() {
    // As a new user finds it, without the README: "Hilfe" on the configuration page, then the
    // section after the help text, selected and copied as a user copies it.
    Program program(tool_);
    QVERIFY(write_file(program.config_path(), "{\"startpage\": 0}"));
    QPoint help_at, section_at;
    bool section_in_window = false;
    with_twin(program, [&](app::LEDColorTest& twin) {
        help_at =
            center_in(button_of(*twin.page(app::PageKind::ConfigurationPage), "Hilfe"), &twin);
        twin.show_frame(app::PageKind::HelpPage);
        const QLabel* help = nullptr;
        const QLabel* section = nullptr;
        for (const QLabel* label : twin.page(app::PageKind::HelpPage)->findChildren<QLabel*>()) {
            if (label->text() == app::help_text())
                help = label;
            else if (label->text() == app::tools_text())
                section = label;
        }
        if (!help || !section)
            return;
        // Once the page has laid its texts out: the section's first line, where it opens.
        if (!QTest::qWaitFor(
                [&] { return help->height() > 0 && section->y() >= help->y() + help->height(); }))
            return;
        section_at = section->mapTo(&twin, QPoint(40, 5));
        section_in_window = twin.rect().contains(section_at);
    });
    QVERIFY2(section_in_window, "the section does not begin where the help page opens");
    QVERIFY(!program.start().isEmpty());
    program.click(help_at);

    // The X server delivers the clicks and keys in order; the page lays the section out when
    // it first shows, so a click may come before that and select nothing: then again.
    QGuiApplication::clipboard()->clear();
    const auto copied = [] {
        return QGuiApplication::clipboard()->text().startsWith(
            QStringLiteral("Weitere Werkzeuge:"));
    };
    for (int attempt = 0; attempt < 5; ++attempt) {
        program.click(section_at);
        program.keys({"ctrl+a", "ctrl+c"});
        if (QTest::qWaitFor(copied, 2000))
            break;
    }
    const QString text = QGuiApplication::clipboard()->text();
    QVERIFY2(copied(), qPrintable(text));
    for (const char* name :
         {"\"Nur Auswahl leuchtet\"", "\"Vorgabe\"", "Strg+Z", "Strg+Y", "Strg+Umschalt+C",
          "\"ARDUINO:\"", "Mausrad", "\"Maximale LED Anzahl\""})
        QVERIFY2(text.contains(QString::fromUtf8(name)), name);
    program.keys({"Escape"});
    QVERIFY(program.finished());
}

void EndToEndTest::kelvin_beyond_the_range_shows_the_value_sent() {
    Program program(tool_);
    ledsim::PtyHost host;
    QVERIFY(write_file(program.config_path(), "{\"startpage\": 1, \"serportname\": \"" +
                                                  host.slave_path().toUtf8() + "\"}"));
    QPoint connect_at, kelvin_at;
    with_twin(program, [&](app::LEDColorTest& twin) {
        connect_at = center_in(button_of(twin, "Verbinden"), &twin);
        kelvin_at = text_of_spin_box(probe(color_page(twin)).fields()->s_ct(), &twin);
    });
    QVERIFY(!program.start().isEmpty());
    program.click(connect_at);
    QVERIFY(program.output_contains("Feedback from ARDUINO"));
    program.click(kelvin_at);
    program.keys({"ctrl+a", "4", "0", "0", "0", "0", "Return"});
    const picker::Rgb hottest = colorpage::_convert_K_to_RGB(20000);
    const QByteArray sent = ledlink::led_command(0, hottest.r, hottest.g, hottest.b, 1);
    const QByteArray wire = "#BEGIN\n" + sent;
    QVERIFY(host.wait_for_received(wire.size(), test_support::WAIT_MS));
    // The field's text, copied as a user copies it (Control-c also switches the LEDs off).
    program.keys({"ctrl+a", "ctrl+c"});
    QTRY_COMPARE_WITH_TIMEOUT(QGuiApplication::clipboard()->text(), QString("20000"),
                              test_support::WAIT_MS);
    escape_ends_with_all_off(program, host, wire + "#L00 00 00 00 FF\n");
}

void EndToEndTest::all_off_darkens_a_strip_of_256_leds() {
    Program program(tool_);
    ledsim::HostOptions strip;
    strip.baud = 115200;
    strip.leds = 256;
    ledsim::PtyHost host({}, strip);
    QVERIFY(write_file(program.config_path(),
                       "{\"startpage\": 1, \"maxLEDcount\": 256, \"lastLedCount\": 256, "
                       "\"serportname\": \"" +
                           host.slave_path().toUtf8() + "\"}"));
    QPoint connect_at;
    with_twin(program, [&](app::LEDColorTest& twin) {
        connect_at = center_in(button_of(twin, "Verbinden"), &twin);
    });
    QVERIFY(!program.start().isEmpty());
    program.click(connect_at);
    QVERIFY(program.output_contains("Feedback from ARDUINO"));
    const auto dark = [&host] {
        const auto leds = host.leds();
        return std::all_of(leds.begin(), leds.end(),
                           [](const ledsim::Rgb& c) { return c == ledsim::Rgb{}; });
    };
    const QByteArray last_off = "#L00 00 00 00 FF\n#Lff 00 00 00 01\n";
    // Every LED lit, then Control-c; the exit switches them off the same way. The strip is
    // judged where the board took the round whole; its losses are judged at the end.
    for (const QString& off_key : {QString("ctrl+c"), QString("Escape")}) {
        program.keys({"b"});
        QTRY_VERIFY_WITH_TIMEOUT(host.leds()[255] != ledsim::Rgb{}, test_support::WAIT_MS);
        const qsizetype lost_before = host.lost_bytes();
        program.keys({off_key});
        QTRY_VERIFY_WITH_TIMEOUT(host.received().endsWith(last_off), test_support::WAIT_MS);
        QVERIFY(test_support::wait_until_idle(host));
        if (host.lost_bytes() == lost_before)
            QVERIFY(dark());
    }
    QVERIFY(program.finished());
    test_support::expect_nothing_garbled(host, "#Lff 00 00 00 01\n");
}

void EndToEndTest::trickling_device_releases_the_window_within_ten_seconds() {
    // A device on the port that sends a byte a second and never a line feed.
    Program program(tool_);
    ledsim::EngineOptions silent;
    silent.silent = true;
    ledsim::PtyHost host(silent);
    QVERIFY(write_file(program.config_path(), "{\"startpage\": 1, \"serportname\": \"" +
                                                  host.slave_path().toUtf8() + "\"}"));
    QPoint connect_at;
    with_twin(program, [&](app::LEDColorTest& twin) {
        connect_at = center_in(button_of(twin, "Verbinden"), &twin);
    });
    QVERIFY(!program.start().isEmpty());
    QTimer trickle;
    QObject::connect(&trickle, &QTimer::timeout, [&host] { host.send("x"); });
    QElapsedTimer clock;
    program.click(connect_at);
    clock.start();
    trickle.start(1000);
    const QString box = find_window("^Error$", 15000);
    const qint64 waited = clock.elapsed();
    trickle.stop();
    QVERIFY2(!box.isEmpty(), "no error box");
    QVERIFY2(waited >= 9000 && waited < 11500, qPrintable(QString::number(waited)));
    QVERIFY(program.output_contains("Message send to ARDUINO:  #BEGIN"));
    xdo({"windowactivate", "--sync", box});
    xdo({"key", "Return"});
    QVERIFY(windows_gone("^Error$"));
    QVERIFY2(program.error_contains("no line feed within 10 seconds"),
             program.standard_error().constData());
    // The window answers again.
    xdo({"windowactivate", "--sync", program.window()});
    program.keys({"Escape"});
    QVERIFY(program.finished());
}

QTEST_MAIN(EndToEndTest)
#include "test_end_to_end.moc"
