// The color check page by keyboard alone and through a screen reader, with the real program on
// a laptop screen (1366 by 768, where the page scrolls) under a window manager, real X keys,
// the accessibility bus (AT-SPI) as a screen reader reads it, and the simulated board: Tab
// from the start reaches every control in the order the page reads, the keys of the palette
// cells, the old-color swatch and the values line act and send, and their names are read.

#include <QClipboard>
#include <QGuiApplication>
#include <QtTest>
#include <optional>

#include "e2e/accessible_program.h"
#include "e2e/atspi_client.h"
#include "e2e/e2e_support.h"
#include "ledsim/pty_host.h"
#include "link/led_command.h"
#include "support/test_support.h"

using namespace e2e;
using atspi::Ref;
using test_support::WAIT_MS;
using test_support::write_file;

namespace {

// The settings of a program on the color page with the start color #123456 that connects to
// the simulated board.
QByteArray settings_for(const ledsim::PtyHost& host) {
    return "{\"startpage\": 1, \"old_color\": \"#123456\", \"serportname\": \"" +
           host.slave_path().toUtf8() + "\"}";
}

// A stop of Tab's way: what a screen reader says of it, and its role where it matters.
struct Stop {
    QString name;
    unsigned role = 0;  // 0: any
};

// Every stop from the start, once around: the color view (the wheel's brightness bar, the
// wheel), the value column, the start color, the palette column after column, the controller
// panel, the buttons, and the first again.
QList<Stop> tab_stops() {
    QList<Stop> stops{{"Helligkeit", atspi::ROLE_SLIDER}, {"Farbrad", atspi::ROLE_COLOR_CHOOSER}};
    for (const char* spin : {"Farbton [F/f]", "Sättigung [S/s]", "Helligkeit [H/h]",
                             "Rot (LED 1)[R/r]", "Grün (LED2) [G/g]", "Blau (LED3) [B/b]"})
        stops << Stop{QString::fromUtf8(spin), atspi::ROLE_SPIN_BUTTON};
    stops << Stop{"HTML"} << Stop{"Farbtemperature (K) [T/t]", atspi::ROLE_SPIN_BUTTON}
          << Stop{"Startfarbe #123456", atspi::ROLE_PUSH_BUTTON};
    for (const char* cell :
         {"Kerze, 1500 K", "Natriumlampe, 2000 K", "Gluehlampe, 2600 K", "Hallogenlampe, 3000 K",
          "Fotolampe, 3400 K", "Neonroehre, 4000 K", "Mondlicht, 4120 K", "Xeonlampe, 4500 K",
          "Morgensonne, 5000 K", "Nachmtgsonne, 5500 K", "Mittagssonne, 5800 K",
          "Bed. Himmel, 7000 K", "Nebel, 8000 K", "Blauer Himmel, 10000 K"})
        stops << Stop{cell, atspi::ROLE_PUSH_BUTTON};
    stops << Stop{"Verbinden", atspi::ROLE_PUSH_BUTTON} << Stop{"Trennen", atspi::ROLE_PUSH_BUTTON}
          << Stop{"LED Adresse [+/-]", atspi::ROLE_SPIN_BUTTON}
          << Stop{"LED Anzahl [A/a]", atspi::ROLE_SPIN_BUTTON}
          << Stop{"Alle LED aus [CTRL-c]", atspi::ROLE_PUSH_BUTTON} << Stop{"Nur Auswahl leuchtet"}
          << Stop{"LED Farbstichkorrektur"} << Stop{"LED-Streifen 100/69/94"}
          << Stop{"Rot", atspi::ROLE_SPIN_BUTTON}
          << Stop{QString::fromUtf8("Grün"), atspi::ROLE_SPIN_BUTTON}
          << Stop{"Blau", atspi::ROLE_SPIN_BUTTON} << Stop{"(18,52,86)  #123456", atspi::ROLE_LABEL}
          << Stop{"Einstellungen vornehmen", atspi::ROLE_PUSH_BUTTON}
          << Stop{"Programm Beenden", atspi::ROLE_PUSH_BUTTON}
          << Stop{"Hilfe", atspi::ROLE_PUSH_BUTTON} << Stop{"Helligkeit", atspi::ROLE_SLIDER};
    return stops;
}

QByteArray command_for(int r, int g, int b) {
    return ledlink::led_command(0, r, g, b, 1);
}

}  // namespace

class KeyboardAccessTest : public QObject {
    Q_OBJECT
    QString tool_;
    std::unique_ptr<atspi::Client> client_;

    // Presses the keys and waits until the focus has left from; the object that has it then
    // (the outermost one: a spin box's own line edit says it has the focus too).
    std::optional<Ref> focus_after(Program& program, const Ref& app, const QStringList& keys,
                                   const Ref& from) {
        program.keys(keys);
        std::optional<Ref> now;
        QTest::qWaitFor(
            [&] {
                if (client_->has_state(from, atspi::STATE_FOCUSED))
                    return false;
                now = client_->focused(app);
                return now.has_value();
            },
            WAIT_MS);
        return now;
    }
    // Waits until the object's name reads wanted.
    bool name_becomes(const Ref& object, const QString& wanted) {
        return QTest::qWaitFor([&] { return client_->name(object) == wanted; }, WAIT_MS);
    }
    // The object with that role and name, once the program shows it.
    Ref find(const Ref& app, unsigned role, const QString& name) {
        const std::optional<Ref> found = client_->wait_for(app, role, name);
        return found ? *found : Ref{};
    }

  private slots:
    void initTestCase();
    void tab_from_the_start_reaches_every_control_in_order();
    void keys_of_cells_swatch_and_values_line_act_and_send();
    void screen_reader_focus_and_press_act_on_cells_and_swatch();
    void arrows_on_the_bar_and_the_wheel_send_and_are_read();
};

void KeyboardAccessTest::initTestCase() {
    const QString missing = atspi::set_up(tool_, client_);
    QVERIFY2(missing.isEmpty(), qPrintable(missing));
}

void KeyboardAccessTest::tab_from_the_start_reaches_every_control_in_order() {
    Program program(tool_);
    ledsim::PtyHost host;
    QVERIFY(write_file(program.config_path(), settings_for(host)));
    const std::optional<Ref> app = start_accessible(program, *client_);
    QVERIFY(app);
    // No control has the focus at start.
    std::optional<Ref> at = client_->focused(*app);
    QVERIFY(at);
    QCOMPARE(client_->role(*at), atspi::ROLE_FRAME);
    for (const Stop& stop : tab_stops()) {
        at = focus_after(program, *app, {"Tab"}, *at);
        QVERIFY2(at, qPrintable("no focus where " + stop.name + " was due"));
        QCOMPARE(client_->name(*at), stop.name);
        if (stop.role)
            QCOMPARE(client_->role(*at), stop.role);
    }
    // And back to the end of the page; the page is scrolled so that it shows.
    at = focus_after(program, *app, {"shift+Tab"}, *at);
    QVERIFY(at);
    QCOMPARE(client_->name(*at), QString("Hilfe"));
    QVERIFY(QRect(0, 0, 1366, 768).contains(client_->extents(*at)));
    // Tab chose nothing and sent nothing.
    QVERIFY(!host.received().contains("#L"));
    program.keys({"Escape"});
    QVERIFY(program.finished());
}

void KeyboardAccessTest::keys_of_cells_swatch_and_values_line_act_and_send() {
    Program program(tool_);
    ledsim::PtyHost host;
    QVERIFY(write_file(program.config_path(), settings_for(host)));
    const atspi::PropertyChanges renamed(*client_, QStringLiteral("accessible-name"));
    const std::optional<Ref> app = start_accessible(program, *client_);
    QVERIFY(app);
    const Ref current = find(*app, atspi::ROLE_LABEL, "Aktuelle Farbe #123456");
    QVERIFY(!current.service.isEmpty());
    const Ref values = find(*app, atspi::ROLE_LABEL, "(18,52,86)  #123456");
    QVERIFY(!values.service.isEmpty());
    QVERIFY2(client_->description(values).contains("Umschalt+F10"),
             qPrintable(client_->description(values)));

    // "Verbinden" by keys: the 26th stop.
    QStringList tabs;
    for (int i = 0; i < 26; ++i)
        tabs << "Tab";
    program.keys(tabs + QStringList{"space"});
    QVERIFY(program.output_contains("Feedback from ARDUINO"));
    // Back over the palette to its first cell, which Return chooses.
    QStringList back;
    for (int i = 0; i < 14; ++i)
        back << "shift+Tab";
    program.keys(back + QStringList{"Return"});
    QVERIFY(commands_arrive(host, 1));
    QCOMPARE(led_commands(host).last(), command_for(255, 108, 0));
    QVERIFY(name_becomes(current, "Aktuelle Farbe #FF6C00"));
    // And a screen reader is told of the new name, as of a spin box's new value.
    QVERIFY(QTest::qWaitFor([&] { return renamed.count(current) >= 1; }, WAIT_MS));
    QVERIFY(name_becomes(values, "(255,108,0)  #FF6C00"));
    // The arrows go through the palette and choose nothing; Space chooses.
    program.keys({"Right", "space"});
    QVERIFY(commands_arrive(host, 2));
    QCOMPARE(led_commands(host).last(), command_for(255, 189, 135));  // Fotolampe, 3400 K
    // The swatch before the palette brings the start color back by Enter on the keypad.
    program.keys({"shift+Tab", "shift+Tab", "shift+Tab", "shift+Tab", "shift+Tab", "KP_Enter"});
    QVERIFY(commands_arrive(host, 3));
    QCOMPARE(led_commands(host).last(), command_for(0x12, 0x34, 0x56));
    // The one-key shortcuts go on acting there: red down.
    program.keys({"r"});
    QVERIFY(commands_arrive(host, 4));
    QCOMPARE(led_commands(host).last(), command_for(0x11, 0x34, 0x56));

    // The values line, 26 stops on: its copy menu by Shift+F10 and by the context-menu key.
    QStringList on;
    for (int i = 0; i < 26; ++i)
        on << "Tab";
    program.keys(on);
    QVERIFY(name_becomes(values, "(17,52,86)  #113456"));
    QVERIFY(
        QTest::qWaitFor([&] { return client_->has_state(values, atspi::STATE_FOCUSED); }, WAIT_MS));
    // A popup menu is no child of the program's tree; what it does shows. Its first entry
    // copies "#RRGGBB", its second "R,G,B".
    QClipboard* clipboard = QGuiApplication::clipboard();
    program.keys({"shift+F10", "Return"});
    QVERIFY(QTest::qWaitFor([&] { return clipboard->text() == "#113456"; }, WAIT_MS));
    program.keys({"Menu", "Down", "Return"});
    QVERIFY(QTest::qWaitFor([&] { return clipboard->text() == "17,52,86"; }, WAIT_MS));
    // Escape closes the menu, and is no exit there: the next key steps blue.
    program.keys({"Menu", "Escape", "b"});
    QVERIFY(commands_arrive(host, 5));
    QCOMPARE(led_commands(host).last(), command_for(0x11, 0x34, 0x55));
    QVERIFY(client_->has_state(values, atspi::STATE_FOCUSED));
    QCOMPARE(led_commands(host).size(), 5);
    program.keys({"Escape"});
    QVERIFY(program.finished());
}

void KeyboardAccessTest::screen_reader_focus_and_press_act_on_cells_and_swatch() {
    Program program(tool_);
    ledsim::PtyHost host;
    QVERIFY(write_file(program.config_path(), settings_for(host)));
    const std::optional<Ref> app = start_accessible(program, *client_);
    QVERIFY(app);
    const Ref connect = find(*app, atspi::ROLE_PUSH_BUTTON, "Verbinden");
    QVERIFY(client_->do_action(connect, "Press"));
    QVERIFY(program.output_contains("Feedback from ARDUINO"));

    // The focus given by the screen reader, then the keys.
    const Ref natrium = find(*app, atspi::ROLE_PUSH_BUTTON, "Natriumlampe, 2000 K");
    QVERIFY(client_->actions(natrium).contains("Press"));
    QVERIFY(client_->grab_focus(natrium));
    QVERIFY(QTest::qWaitFor([&] { return client_->has_state(natrium, atspi::STATE_FOCUSED); },
                            WAIT_MS));
    program.keys({"Return"});
    QVERIFY(commands_arrive(host, 1));
    QCOMPARE(led_commands(host).last(), command_for(255, 136, 13));
    // The screen reader's press.
    const Ref gluehlampe = find(*app, atspi::ROLE_PUSH_BUTTON, "Gluehlampe, 2600 K");
    QVERIFY(client_->do_action(gluehlampe, "Press"));
    QVERIFY(commands_arrive(host, 2));
    QCOMPARE(led_commands(host).last(), command_for(255, 162, 79));
    const Ref start = find(*app, atspi::ROLE_PUSH_BUTTON, "Startfarbe #123456");
    QVERIFY(client_->do_action(start, "Press"));
    QVERIFY(commands_arrive(host, 3));
    QCOMPARE(led_commands(host).last(), command_for(0x12, 0x34, 0x56));
    program.keys({"Escape"});
    QVERIFY(program.finished());
}

void KeyboardAccessTest::arrows_on_the_bar_and_the_wheel_send_and_are_read() {
    Program program(tool_);
    ledsim::PtyHost host;
    QVERIFY(write_file(program.config_path(), settings_for(host)));
    const std::optional<Ref> app = start_accessible(program, *client_);
    QVERIFY(app);
    const Ref values = find(*app, atspi::ROLE_LABEL, "(18,52,86)  #123456");
    QVERIFY(!values.service.isEmpty());
    // Connected; the values line shows the board's answer until the next color.
    QVERIFY(client_->do_action(find(*app, atspi::ROLE_PUSH_BUTTON, "Verbinden"), "Press"));
    QVERIFY(program.output_contains("Feedback from ARDUINO"));
    // What is sent is what the values line says.
    const auto sent_as_shown = [&](int n) {
        if (!commands_arrive(host, n))
            return false;
        const picker::Rgb rgb = rgb_of_command(led_commands(host).last());
        return QTest::qWaitFor(
            [&] {
                return client_->name(values).startsWith(
                    QStringLiteral("(%1,%2,%3)").arg(rgb.r).arg(rgb.g).arg(rgb.b));
            },
            WAIT_MS);
    };

    // The first stop: the brightness bar, a slider from 0 to 100 at the start color's 34.
    const std::optional<Ref> bar = focus_after(program, *app, {"Tab"}, *client_->focused(*app));
    QVERIFY(bar);
    QCOMPARE(client_->name(*bar), QString("Helligkeit"));
    const std::optional<atspi::Value> start = client_->value(*bar);
    QVERIFY(start);
    QCOMPARE(start->minimum, 0.0);
    QCOMPARE(start->maximum, 100.0);
    QCOMPARE(start->current, 34.0);
    program.keys({"Left"});
    QVERIFY(sent_as_shown(1));
    QTRY_COMPARE(client_->value(*bar)->current, 33.0);
    program.keys({"Page_Down"});
    QVERIFY(sent_as_shown(2));
    QTRY_COMPARE(client_->value(*bar)->current, 23.0);

    // The wheel next: its value said as text, which an arrow changes.
    const std::optional<Ref> wheel = focus_after(program, *app, {"Tab"}, *bar);
    QVERIFY(wheel);
    QCOMPARE(client_->name(*wheel), QString("Farbrad"));
    const QString before = client_->description(*wheel);
    QVERIFY2(before.startsWith(QString::fromUtf8("Farbton 210°, Sättigung 79 %")),
             qPrintable(before));
    program.keys({"Down"});
    QVERIFY(sent_as_shown(3));
    QVERIFY(QTest::qWaitFor(
        [&] {
            return client_->description(*wheel) ==
                   QString::fromUtf8("Farbton 210°, Sättigung 78 %");
        },
        WAIT_MS));
    QCOMPARE(led_commands(host).size(), 3);
    program.keys({"Escape"});
    QVERIFY(program.finished());
}

QTEST_MAIN(KeyboardAccessTest)
#include "test_keyboard_access.moc"
