// Values that must come through the real program unchanged, with real X input and the
// simulated board: a typed port across page switches and saves, a start color through the
// fields, the LEDs and the files, the correction in force from the start, the values stored by
// an exit whose board goes away, the pacing of a strip with an unusable maximum, and the lines
// that name the stored values the program cannot use.

#include <QClipboard>
#include <QComboBox>
#include <QElapsedTimer>
#include <QFile>
#include <QGuiApplication>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QtTest>

#include "app/configuration_page.h"
#include "app/main_window.h"
#include "colorpage/color_check_page.h"
#include "colorpage/color_fields.h"
#include "colorpage/controller_panel.h"
#include "colorpage/page_widgets.h"
#include "e2e/e2e_support.h"
#include "ledsim/pty_host.h"
#include "link/led_command.h"
#include "picker/color.h"
#include "picker/color_area.h"
#include "picker/spinbox.h"
#include "support/board_checks.h"
#include "support/color_page_probe.h"
#include "support/test_support.h"

using namespace e2e;
using colorpage::probe;
using picker::Rgb;
using test_support::read_file;
using test_support::write_file;

namespace {

QByteArray port_member(const ledsim::PtyHost& host) {
    return "\"serportname\": \"" + host.slave_path().toUtf8() + "\"";
}

// A file's JSON object; empty when the file holds none.
QJsonObject json_of(const QString& path) {
    return QJsonDocument::fromJson(read_file(path)).object();
}

// Waits until the file holds a JSON object with that member.
bool written_with(const QString& path, const QString& member) {
    return QTest::qWaitFor([&] { return json_of(path).contains(member); }, test_support::WAIT_MS);
}

// The text a control shows, copied as a user copies it: a click into it, Control-a, Control-c.
// Empty when nothing came to the clipboard.
QString copied_text(Program& program, QPoint at) {
    QClipboard* clipboard = QGuiApplication::clipboard();
    clipboard->clear();
    program.click(at);
    program.keys({"ctrl+a", "ctrl+c"});
    if (!QTest::qWaitFor([&] { return !clipboard->text().isEmpty(); }, test_support::WAIT_MS))
        return {};
    return clipboard->text();
}

// A point inside a control, near the left end of its text: a click there gives it the focus
// and changes nothing.
QPoint text_point(const QWidget* w, const QWidget* window) {
    return w->mapTo(window, QPoint(8, w->height() / 2));
}

// The page of that kind in the twin, shown and laid out, for the places of its buttons.
QWidget& shown_page(app::LEDColorTest& twin, app::PageKind kind) {
    twin.show_frame(kind);
    test_support::lay_out_now();
    return *twin.page(kind);
}

QPoint button_on(app::LEDColorTest& twin, app::PageKind kind, const QString& text) {
    QPushButton* button = button_of(shown_page(twin, kind), text);
    return button ? center_in(button, &twin) : QPoint(-1, -1);
}

// What the program wrote to standard error that names an unusable stored value.
QStringList refusal_lines(const QByteArray& errors) {
    QStringList lines;
    for (const QString& line : QString::fromUtf8(errors).split(u'\n')) {
        if (line.contains(QStringLiteral(" cannot be used; ")))
            lines << line;
    }
    return lines;
}

}  // namespace

class KeptValuesTest : public QObject {
    Q_OBJECT
    QString tool_;

  private slots:
    void initTestCase();
    void typed_port_survives_page_switches_and_saves();
    void start_color_comes_through_exactly();
    void stored_correction_is_in_force_from_the_first_click();
    void exit_stores_the_values_when_the_board_goes_during_the_all_off();
    void unusable_maximum_paces_as_for_256_leds_data();
    void unusable_maximum_paces_as_for_256_leds();
    void unusable_stored_values_are_named_on_standard_error_data();
    void unusable_stored_values_are_named_on_standard_error();
};

void KeptValuesTest::initTestCase() {
    tool_ = qEnvironmentVariable("CORVILUX_TOOL");
    QVERIFY2(QFileInfo(tool_).isExecutable(), qPrintable(tool_));
}

void KeptValuesTest::typed_port_survives_page_switches_and_saves() {
    // The configuration page lists the ports anew each time it shows; a typed name is none of
    // them and must stay in the box, saved or not.
    Program program(tool_);
    QVERIFY(write_file(program.config_path(), "{\"startpage\": 0}"));
    using app::PageKind;
    QPoint port_at, save_at, config_to_color_at, config_help_at, color_to_config_at, color_help_at,
        help_to_config_at, help_to_color_at;
    with_twin(program, [&](app::LEDColorTest& twin) {
        auto* config_page =
            static_cast<app::ConfigurationPage*>(&shown_page(twin, PageKind::ConfigurationPage));
        port_at = text_point(config_page->combo->lineEdit(), &twin);
        save_at = button_on(twin, PageKind::ConfigurationPage, "Konfiguration Speichern");
        config_to_color_at =
            button_on(twin, PageKind::ConfigurationPage, "Zur LED Farbauswahlseite");
        config_help_at = button_on(twin, PageKind::ConfigurationPage, "Hilfe");
        color_to_config_at = button_on(twin, PageKind::ColorCheckPage, "Einstellungen vornehmen");
        color_help_at = button_on(twin, PageKind::ColorCheckPage, "Hilfe");
        help_to_config_at =
            button_on(twin, PageKind::HelpPage, QString::fromUtf8("zurück zu Einstellungen"));
        help_to_color_at = button_on(twin, PageKind::HelpPage, "zur LED Farbtestseite");
    });
    for (const QPoint& at :
         {port_at, save_at, config_to_color_at, config_help_at, color_to_config_at, color_help_at,
          help_to_config_at, help_to_color_at})
        QVERIFY2(at.x() >= 0, "a control was not found in the twin");
    QVERIFY(!program.start().isEmpty());

    // Saves and waits for the file the save writes (removed first, so that an earlier save's
    // file does not count); gives what it stores of the port.
    const auto save = [&]() -> QPair<QString, int> {
        QFile::remove(program.config_path());
        program.click(save_at);
        if (!written_with(program.config_path(), "serportname"))
            return {QStringLiteral("(no settings file written)"), -2};
        const QJsonObject saved = json_of(program.config_path());
        return {saved["serportname"].toString(), saved["serportnumber"].toInt(-2)};
    };
    const auto type_port = [&](const QString& name) {
        program.click(port_at);
        program.keys({"ctrl+a", "BackSpace"});
        xdo({"type", "--delay", "40", name});
    };
    using Stored = QPair<QString, int>;

    const QString first = QStringLiteral("/dev/ttyKEPT7");
    type_port(first);
    QCOMPARE(save(), Stored(first, -1));
    // To the color page and back, then through the help page both ways, then save again.
    program.click(config_to_color_at);
    program.click(color_to_config_at);
    program.click(config_help_at);
    program.click(help_to_config_at);
    program.click(config_to_color_at);
    program.click(color_help_at);
    program.click(help_to_config_at);
    QCOMPARE(save(), Stored(first, -1));

    // A second name, typed and not saved, through the color page and through the help page:
    // the box still shows it, which the next save stores.
    const QString second = QStringLiteral("/dev/ttyKEPT8");
    type_port(second);
    program.click(config_to_color_at);
    program.click(color_to_config_at);
    program.click(config_help_at);
    program.click(help_to_color_at);
    program.click(color_to_config_at);
    QCOMPARE(copied_text(program, port_at), second);
    QCOMPARE(save(), Stored(second, -1));

    program.keys({"Escape"});
    QVERIFY(program.finished());
}

void KeptValuesTest::start_color_comes_through_exactly() {
    // #ABCDEF from the parameter file: the fields, the values after "ARDUINO:", the LEDs and
    // both files carry exactly 171, 205, 239.
    Program program(tool_);
    ledsim::PtyHost host;
    QVERIFY(write_file(program.param_path(), "{\"color\": \"#ABCDEF\"}"));
    QVERIFY(write_file(program.config_path(), "{\"startpage\": 1, " + port_member(host) + "}"));
    QPoint connect_at, correction_at, values_at;
    QList<QPair<QString, QPoint>> fields;
    with_twin(program, [&](app::LEDColorTest& twin) {
        colorpage::ColorCheckPage& page = color_page(twin);
        connect_at = center_in(button_of(twin, "Verbinden"), &twin);
        const QWidget* check = probe(page).s_ledcor();
        correction_at = check->mapTo(&twin, QPoint(6, check->height() / 2));
        values_at = text_point(probe(page).s_ledcorvalue(), &twin);
        const colorpage::ColorFields* f = probe(page).fields();
        fields = {
            {"red", text_point(f->s_red(), &twin)},      {"green", text_point(f->s_green(), &twin)},
            {"blue", text_point(f->s_blue(), &twin)},    {"hue", text_point(f->s_h(), &twin)},
            {"saturation", text_point(f->s_s(), &twin)}, {"value", text_point(f->s_v(), &twin)},
            {"hex", text_point(f->hexa(), &twin)}};
    });
    QVERIFY(!program.start().isEmpty());

    // Read before connecting: Control-c, which also switches the LEDs off, then sends nothing.
    const picker::Hsv hsv = picker::rgb_to_hsv(171, 205, 239);
    const QMap<QString, QString> expected{
        {"red", "171"},
        {"green", "205"},
        {"blue", "239"},
        {"hue", QString::number(hsv.h)},
        {"saturation", QString::number(hsv.s)},
        {"value", QString::number(hsv.v)},
        {"hex", "#ABCDEF"},
    };
    QStringList wrong;
    for (const auto& [name, at] : fields) {
        const QString shown = copied_text(program, at);
        if (shown != expected[name])
            wrong << QStringLiteral("%1 shows \"%2\", not \"%3\"").arg(name, shown, expected[name]);
    }
    QVERIFY2(wrong.isEmpty(), qPrintable(wrong.join(QStringLiteral("; "))));
    QCOMPARE(copied_text(program, values_at), QStringLiteral("(171,205,239)  #ABCDEF"));

    program.click(connect_at);
    QVERIFY(program.output_contains("Feedback from ARDUINO"));
    // The correction switched on sends the page's color again; the correction changes what
    // the color area gives, not the color the fields hold.
    program.click(correction_at);
    QVERIFY(commands_arrive(host, 1));
    QCOMPARE(led_commands(host), QList<QByteArray>{ledlink::led_command(0, 171, 205, 239, 1)});

    program.keys({"Escape"});
    QVERIFY(program.finished());
    const QJsonObject params = json_of(program.param_path());
    QCOMPARE(params["color"].toString().toUpper(), QStringLiteral("#ABCDEF"));
    QCOMPARE(params["cor_color"].toString().toUpper(), QStringLiteral("#ABCDEF"));
    QCOMPARE(json_of(program.config_path())["old_color"].toString().toUpper(),
             QStringLiteral("#ABCDEF"));
}

void KeptValuesTest::stored_correction_is_in_force_from_the_first_click() {
    // The correction stored as on, with the default percentages 100, 69 and 94: the first click
    // on the wheel's white centre sends white corrected.
    Program program(tool_);
    ledsim::PtyHost host;
    QVERIFY(write_file(program.config_path(),
                       "{\"startpage\": 1, \"colorview\": 1, "
                       "\"use_led_correction\": 1, " +
                           port_member(host) + "}"));
    QPoint connect_at, centre_at;
    with_twin(program, [&](app::LEDColorTest& twin) {
        connect_at = center_in(button_of(twin, "Verbinden"), &twin);
        const QWidget* area = probe(color_page(twin)).area();
        centre_at = area->mapTo(&twin, QPoint(area->width() / 2, area->height() / 2));
    });
    QVERIFY(!program.start().isEmpty());
    program.click(connect_at);
    QVERIFY(program.output_contains("Feedback from ARDUINO"));
    program.click(centre_at);
    QVERIFY(commands_arrive(host, 1));
    QCOMPARE(rgb_of_command(led_commands(host).first()), (Rgb{255, 175, 239}));
    program.keys({"Escape"});
    QVERIFY(program.finished());
}

void KeptValuesTest::exit_stores_the_values_when_the_board_goes_during_the_all_off() {
    // The board takes the exit's all-off and never answers; then it is unplugged. The program
    // ends soon after, with the page's values stored and the parameter file written back.
    Program program(tool_);
    ledsim::EngineOptions mute_at_the_end;
    mute_at_the_end.off_reply.clear();
    ledsim::PtyHost host(mute_at_the_end);
    QVERIFY(write_file(program.param_path(),
                       "{\"color\": \"#FF8000\", \"Lednum\": 7, \"LedCount\": 3}"));
    QVERIFY(write_file(program.config_path(), "{\"startpage\": 1, " + port_member(host) + "}"));
    QPoint connect_at;
    with_twin(program, [&](app::LEDColorTest& twin) {
        connect_at = center_in(button_of(twin, "Verbinden"), &twin);
    });
    QVERIFY(!program.start().isEmpty());
    program.click(connect_at);
    QVERIFY(program.output_contains("Feedback from ARDUINO"));

    program.keys({"Escape"});
    QVERIFY(QTest::qWaitFor([&] { return host.received().endsWith("#L00 00 00 00 FF\n"); },
                            test_support::WAIT_MS));
    host.close_master();
    QElapsedTimer since_unplug;
    since_unplug.start();
    const bool in_time = program.finished(3000);
    if (!in_time) {
        const bool later = program.finished(test_support::WAIT_MS);
        QFAIL(qPrintable(
            later ? QStringLiteral("ended %1 ms after the unplug").arg(since_unplug.elapsed())
                  : QStringLiteral("still runs 13 s after the unplug")));
    }

    const QJsonObject config = json_of(program.config_path());
    QCOMPARE(config["old_color"].toString().toUpper(), QStringLiteral("#FF8000"));
    QCOMPARE(config["lastLed"].toInt(-1), 7);
    QCOMPARE(config["lastLedCount"].toInt(-1), 3);
    const QJsonObject params = json_of(program.param_path());
    QCOMPARE(params["color"].toString().toUpper(), QStringLiteral("#FF8000"));
    QCOMPARE(params["cor_color"].toString().toUpper(), QStringLiteral("#FF8000"));
    QCOMPARE(params["Lednum"].toInt(-1), 7);
    QCOMPARE(params["LedCount"].toInt(-1), 3);
    // Standard error names the port whose link failed (as the port calls itself: pts/N).
    const QByteArray errors = program.standard_error();
    QVERIFY2(errors.contains("Serial link to ARDUINO lost: a read on " +
                             host.slave_path().section(u'/', -2).toUtf8() + " failed"),
             qPrintable(QStringLiteral("standard error: %1\nstandard output ends: %2")
                            .arg(QString::fromUtf8(errors),
                                 QString::fromUtf8(program.standard_output().right(400)))));
}

void KeptValuesTest::unusable_maximum_paces_as_for_256_leds_data() {
    QTest::addColumn<QByteArray>("stored");
    QTest::newRow("0") << QByteArray("0");
    QTest::newRow("the text -5") << QByteArray("\"-5\"");
    QTest::newRow("the text abc") << QByteArray("\"abc\"");
}

void KeptValuesTest::unusable_maximum_paces_as_for_256_leds() {
    // "Maximale LED Anzahl" holds no number of LEDs: the commands are paced as for the longest
    // strip. A fast drag over the color area against a board that drives 256 LEDs after each
    // command, behind a serial line of 115200 baud: the board loses nothing.
    QFETCH(QByteArray, stored);
    Program program(tool_);
    ledsim::HostOptions strip;
    strip.baud = 115200;
    strip.leds = 256;
    ledsim::PtyHost host({}, strip);
    QVERIFY(write_file(program.config_path(), "{\"startpage\": 1, \"maxLEDcount\": " + stored +
                                                  ", " + port_member(host) + "}"));
    QPoint connect_at;
    QRect area;
    with_twin(program, [&](app::LEDColorTest& twin) {
        connect_at = center_in(button_of(twin, "Verbinden"), &twin);
        const QWidget* w = probe(color_page(twin)).area();
        area = QRect(w->mapTo(&twin, QPoint(0, 0)), w->size());
    });
    QVERIFY(!program.start().isEmpty());
    program.click(connect_at);
    QVERIFY(program.output_contains("Feedback from ARDUINO"));

    // One motion every 8 ms (a 125 Hz mouse) along a line through the upper half of the area,
    // where each point is another color, in one run of xdotool.
    QStringList drag{"mousemove",
                     "--window",
                     program.window(),
                     QString::number(area.left() + area.width() / 5),
                     QString::number(area.top() + area.height() / 3),
                     "mousedown",
                     "1"};
    constexpr int MOTIONS = 60;
    for (int i = 1; i <= MOTIONS; ++i) {
        drag << "sleep"
             << "0.008"
             << "mousemove"
             << "--window" << program.window()
             << QString::number(area.left() + area.width() / 5 + i * area.width() * 3 / 5 / MOTIONS)
             << QString::number(area.top() + area.height() / 3 + (i % 2) * 4);
    }
    drag << "mouseup"
         << "1";
    xdo(drag);
    QVERIFY2(commands_arrive(host, MOTIONS / 4), "the drag sent too few commands");

    // The exit's all-off is the last line; the board is judged once the program has ended.
    program.keys({"Escape"});
    const bool ended = program.finished();
    QVERIFY(test_support::wait_until_idle(host));
    const QByteArray received = host.received();
    const QByteArray last = received.mid(received.lastIndexOf('\n', received.size() - 2) + 1);
    test_support::expect_nothing_garbled(host, last);
    QVERIFY2(ended, "the program did not end after Escape");
    // The field keeps the text as stored.
    const QByteArray config = read_file(program.config_path());
    QVERIFY2(config.contains("\"maxLEDcount\": " + stored + ","), config.constData());
}

void KeptValuesTest::unusable_stored_values_are_named_on_standard_error_data() {
    // Each expected line: up to the replacement, and the replacement where the line's whole
    // text is known (empty: any replacement).
    QTest::addColumn<QByteArray>("config");
    QTest::addColumn<QByteArray>("params");
    QTest::addColumn<QList<QPair<QString, QString>>>("lines");
    const QString long_text(100, u'x');
    QTest::newRow("settings file")
        << QByteArray(
               "{\"startpage\": 1, \"serportname\": \"COM3\", \"serportnumber\": \"a\\tb\", "
               "\"lastLed\": \"abc\", \"lastLedCount\": 300, \"pos_x\": 1.5, \"pos_y\": 120, "
               "\"maxLEDcount\": 0, \"colorview\": 1, \"use_led_correction\": true, "
               "\"led_correction_r\": \"90\", \"old_color\": \"" +
               long_text.toUtf8() + "\", \"palette\": [\"Kerze \\n 1500K\", 5]}")
        << QByteArray()
        << QList<QPair<QString, QString>>{
               {"CorviluxTest_config.json: serportnumber: \"a\\tb\" cannot be used; ", {}},
               {"CorviluxTest_config.json: lastLed: \"abc\" cannot be used; ", "0"},
               {"CorviluxTest_config.json: lastLedCount: 300 cannot be used; ", "256"},
               // A fraction is cut to the whole number before it, as a position always was.
               {"CorviluxTest_config.json: pos_x: 1.5 cannot be used; ", "1"},
               {"CorviluxTest_config.json: maxLEDcount: 0 cannot be used; ", {}},
               {"CorviluxTest_config.json: old_color: \"" + QString(79, u'x') +
                    "... cannot be used; ",
                {}},
               {"CorviluxTest_config.json: palette[1]: 5 cannot be used; ", {}},
           };
    QTest::newRow("parameter file")
        << QByteArray("{\"startpage\": 1}")
        << QByteArray(
               "{\"color\": \"#AABBCC \", \"cor_color\": 12, \"Lednum\": \"5\", "
               "\"LedCount\": -2, \"comport\": 7}")
        << QList<QPair<QString, QString>>{
               {"CorviluxTest_param.json: color: \"#AABBCC \" cannot be used; ", "#FFFFFF"},
               {"CorviluxTest_param.json: Lednum: \"5\" cannot be used; ",
                "the stored LED address"},
               {"CorviluxTest_param.json: LedCount: -2 cannot be used; ", {}},
               {"CorviluxTest_param.json: comport: 7 cannot be used; ", {}},
           };
    // Values handed over that are used clamped are named once, against the parameter file;
    // the defaults of "none" are named nowhere.
    QTest::newRow("handed values, settings usable")
        << QByteArray("{\"startpage\": 1, \"lastLed\": 12, \"lastLedCount\": 4}")
        << QByteArray("{\"color\": \"\", \"Lednum\": 300, \"LedCount\": 400}")
        << QList<QPair<QString, QString>>{
               {"CorviluxTest_param.json: Lednum: 300 cannot be used; ", "255"},
               {"CorviluxTest_param.json: LedCount: 400 cannot be used; ", "256"},
           };
}

void KeptValuesTest::unusable_stored_values_are_named_on_standard_error() {
    QFETCH(QByteArray, config);
    QFETCH(QByteArray, params);
    using Lines = QList<QPair<QString, QString>>;
    QFETCH(Lines, lines);
    Program program(tool_);
    QVERIFY(write_file(program.config_path(), config));
    if (!params.isEmpty())
        QVERIFY(write_file(program.param_path(), params));
    QVERIFY(!program.start().isEmpty());
    program.keys({"Escape"});
    QVERIFY(program.finished());

    const QStringList seen = refusal_lines(program.standard_error());
    QStringList wrong;
    for (const auto& [start, replacement] : lines) {
        const auto matches = [&](const QString& line) {
            return replacement.isEmpty()
                       ? line.startsWith(start) && line.endsWith(QStringLiteral(" instead")) &&
                             line.size() > start.size() + 8
                       : line == start + replacement + QStringLiteral(" instead");
        };
        const auto times = std::count_if(seen.begin(), seen.end(), matches);
        if (times != 1)
            wrong << QStringLiteral("%1 times: %2%3 instead")
                         .arg(times)
                         .arg(start, replacement.isEmpty() ? QStringLiteral("...") : replacement);
    }
    QVERIFY2(wrong.isEmpty() && seen.size() == lines.size(),
             qPrintable(QStringLiteral("expected lines missing: %1\nlines seen:\n%2")
                            .arg(wrong.join(QStringLiteral("; ")), seen.join(u'\n'))));
}

QTEST_MAIN(KeptValuesTest)
#include "test_kept_values.moc"
