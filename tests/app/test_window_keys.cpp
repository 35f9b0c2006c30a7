// The color check page inside the real main window: what reaches across its pages (keys on
// the other pages, Escape anywhere), the window's own connect (busy cursor, error box), and the
// start page.

#include <QAbstractSpinBox>
#include <QAccessible>
#include <QApplication>
#include <QComboBox>
#include <QElapsedTimer>
#include <QLabel>
#include <QLineEdit>
#include <QtTest>

#include "app/configuration_page.h"
#include "colorpage/color_math.h"
#include "ledsim/pty_host.h"
#include "link/led_command.h"
#include "link/serial_link.h"
#include "picker/spinbox.h"
#include "support/color_page_probe.h"
#include "support/page_steps.h"
#include "support/shown_page.h"
#include "support/test_support.h"
#include "window_fixture.h"

using test_support::capture_stderr;
using test_support::capture_stdout;
using test_support::read_file;

// Builds a new window in every test with make_window_tool and drives it with real key presses and
// mouse clicks, then reads the result from the color check page's fields, from the bytes a
// simulated board received, or from a saved file. The key tests mostly show some other page, or
// leave the focus on the window itself, and then check that the color check page still reacted.
// The tests share one temporary directory and the two Corvilux files in it, so no test may count
// on what an earlier one left there.
class WindowKeysTest : public QObject {
    Q_OBJECT
    QTemporaryDir dir_;
    // Takes its path from dir_, so it has to stay declared after it. Members are destroyed in
    // reverse order, so this one goes while the directory still exists.
    test_support::WorkingDirectory in_dir_{dir_.path()};

  private slots:
    // QtTest calls this before each test function and before each row of a data-driven one.
    // Without it, settings saved by one test could be picked up as start values by the next, since
    // dir_ lives as long as the class.
    void init() {
        QFile::remove(dir_.filePath("CorviluxTest_config.json"));
        QFile::remove(dir_.filePath("CorviluxTest_param.json"));
    }

    void escape_on_another_page_runs_the_exit();
    void control_c_with_and_without_link();
    void shortcut_on_help_page_steps_and_sends();
    void shortcuts_step_their_spin_boxes_data();
    void shortcuts_step_their_spin_boxes();
    void typing_in_port_box_steps_nothing();
    void page_switch_leaves_no_field_with_the_focus();
    void history_keys_act_on_every_page_data();
    void history_keys_act_on_every_page();
    void keys_before_any_click_type_into_no_field_data();
    void keys_before_any_click_type_into_no_field();
    void connect_with_no_device_and_silent_board();
    void busy_cursor_while_connecting();
};

// Escape on the help page must save the color check page's state and close the window. The lambda
// sets values that differ from one another, so a mixed-up field would show in the file.
void WindowKeysTest::escape_on_another_page_runs_the_exit() {
    auto t = make_window_tool(dir_, [](settings::ConfigFile& c) {
        c.lastLed = 12;
        c.lastLedCount = 3;
        c.use_led_correction = true;
        c.led_correction_r = 100;
    });
    t->show_active();
    t->window->show_frame(app::PageKind::HelpPage);
    // A QPointer turns null when its object is destroyed, which makes the closing observable
    // without touching a dead window. The deletion may need a turn of the event loop, hence the
    // retrying check below.
    QPointer<app::LEDColorTest> window = t->window;
    t->type(Qt::Key_Escape);
    QTRY_VERIFY(window.isNull());
    const QByteArray saved = read_file(dir_.filePath("CorviluxTest_config.json"));
    // Matches order and layout as well as values: the count stands before the address, with four
    // spaces of indent.
    QVERIFY(saved.contains("\n    \"lastLedCount\": 3,\n    \"lastLed\": 12,\n"));
    // The corrections are stored as quoted strings and the flag as a bare 1. Only red was set to
    // 100; 69 and 94 are the values the config holds when nobody changes them, so changing those
    // defaults breaks this check.
    QVERIFY(
        saved.contains("\n    \"led_correction_r\": \"100\",\n    \"led_correction_g\": \"69\",\n"
                       "    \"led_correction_b\": \"94\",\n    \"use_led_correction\": 1,\n"
                       "    \"old_color\": \"#FFFFFF\",\n"));
    // No parameter file was read, so none is written.
    QVERIFY(!QFile::exists(dir_.filePath("CorviluxTest_param.json")));
}

// Control-C is pressed twice: first with no link and the focus inside a spin box, where nothing
// may be printed, then with a link and the configuration page in front, where one command must go
// out that sets all three colors to 00.
void WindowKeysTest::control_c_with_and_without_link() {
    auto t = make_window_tool(dir_);
    t->show_active();
    probe(t->page).fields()->s_green()->setFocus();
    QCOMPARE(capture_stdout([&] { t->type(Qt::Key_C, Qt::ControlModifier); }), QByteArray());

    ledsim::PtyHost host;
    connect_to(*t, host);
    t->window->show_frame(app::PageKind::ConfigurationPage);
    const QByteArray out = capture_stdout([&] { t->type(Qt::Key_C, Qt::ControlModifier); });
    QCOMPARE(out,
             QByteArray("Message send to ARDUINO:  #L00 00 00 00 FF\n\nARDUINO Feedback: OK\n"));
    // Exactly one command may follow the start exchange, and sending it leaves the link up, as the
    // status label checked next shows.
    QCOMPARE(after_begin(*t, host), QByteArray("#L00 00 00 00 FF\n"));
    QCOMPARE(probe(t->page).arduino_status()->text(), QString("Verbunden"));
}

// Pure red has hue 0, so one F gives hue 1 at full saturation and value. The test follows that one
// step through the HSV value, the RGB fields, the hex field and the command for address 0, count
// 1.
void WindowKeysTest::shortcut_on_help_page_steps_and_sends() {
    ledsim::PtyHost host;
    auto t = make_window_tool(dir_, [](settings::ConfigFile& c) { c.old_color = "#ff0000"; });
    t->show_active();
    connect_to(*t, host);
    t->window->show_frame(app::PageKind::HelpPage);
    // Puts the focus on the window, so that F arrives as a shortcut and not as text for whichever
    // widget held the focus.
    t->window->setFocus();
    t->type_text("F");
    QCOMPARE(probe(t->page).fields()->hsv().h, 1);
    const picker::Rgb rgb = picker::hsv_to_rgb(1, 100, 100);
    QCOMPARE(fields_rgb(t->page), (QList<int>{rgb.r, rgb.g, rgb.b}));
    QCOMPARE(probe(t->page).fields()->hexa()->text(), picker::rgb_to_hexa(rgb.r, rgb.g, rgb.b));
    QCOMPARE(after_begin(*t, host), ledlink::led_command(0, rgb.r, rgb.g, rgb.b, 1));
}

// Each row gives a key, the box it steps and the text that box shows afterwards. A capital or +
// steps up, a small letter or - steps down. The names in the second column must match the keys of
// the map in the test function.
void WindowKeysTest::shortcuts_step_their_spin_boxes_data() {
    QTest::addColumn<QString>("key");
    QTest::addColumn<QString>("field");
    QTest::addColumn<QString>("expected");
    // Start color #808080: hue 0, saturation 0, value 50; address 5, count 5, 1000 K.
    QTest::newRow("F") << "F"
                       << "s_h"
                       << "1";
    // Hue 0 is the lower end, and stepping down stays there instead of wrapping round to the top
    // of the color circle.
    QTest::newRow("f at the bottom") << "f"
                                     << "s_h"
                                     << "0";
    QTest::newRow("S") << "S"
                       << "s_s"
                       << "1";
    // H and h step the value, not the hue, which belongs to F and f: 50 becomes 51 here and 49 in
    // the next row.
    QTest::newRow("H") << "H"
                       << "s_v"
                       << "51";
    QTest::newRow("h") << "h"
                       << "s_v"
                       << "49";
    // #808080 is 128 in each channel, so one step up gives 129, and one step down, as for g below,
    // gives 127.
    QTest::newRow("R") << "R"
                       << "s_red"
                       << "129";
    QTest::newRow("g") << "g"
                       << "s_green"
                       << "127";
    QTest::newRow("B") << "B"
                       << "s_blue"
                       << "129";
    QTest::newRow("+") << "+"
                       << "s_led"
                       << "6";
    QTest::newRow("-") << "-"
                       << "s_led"
                       << "4";
    QTest::newRow("A") << "A"
                       << "s_ledcount"
                       << "6";
    QTest::newRow("a") << "a"
                       << "s_ledcount"
                       << "4";
    // The color temperature moves in steps of 25, from 1000 to 1025, while the other boxes move by
    // 1. In the last row 1000 is the lower limit, so t changes nothing.
    QTest::newRow("T") << "T"
                       << "s_ct"
                       << "1025";
    QTest::newRow("t at the bottom") << "t"
                                     << "s_ct"
                                     << "1000";
}

// Runs once per row with a new window, so each key starts from the same values. The configuration
// page is in front, while the boxes that step belong to the color check page.
void WindowKeysTest::shortcuts_step_their_spin_boxes() {
    QFETCH(QString, key);
    QFETCH(QString, field);
    QFETCH(QString, expected);
    auto t = make_window_tool(dir_, [](settings::ConfigFile& c) {
        c.old_color = "#808080";
        c.lastLed = 5;
        c.lastLedCount = 5;
    });
    t->show_active();
    t->window->show_frame(app::PageKind::ConfigurationPage);
    t->window->setFocus();
    const QMap<QString, picker::Spinbox*> boxes{
        {"s_h", probe(t->page).fields()->s_h()},
        {"s_s", probe(t->page).fields()->s_s()},
        {"s_v", probe(t->page).fields()->s_v()},
        {"s_red", probe(t->page).fields()->s_red()},
        {"s_green", probe(t->page).fields()->s_green()},
        {"s_blue", probe(t->page).fields()->s_blue()},
        {"s_led", probe(t->page).panel()->s_led()},
        {"s_ledcount", probe(t->page).panel()->s_ledcount()},
        {"s_ct", probe(t->page).fields()->s_ct()}};
    t->type_text(key);
    // QMap::value returns a null pointer for an unknown name, so a misspelled field in the data
    // table would crash here rather than fail as a comparison.
    QCOMPARE(boxes.value(field)->get(), expected);
    // The stepped box's command ran once: the values text follows the fields.
    QCOMPARE(
        probe(t->page).ledcorvalue(),
        colorpage::values_text(probe(t->page).fields()->rgb().r, probe(t->page).fields()->rgb().g,
                               probe(t->page).fields()->rgb().b));
}

// While the port box has the focus, letters that are shortcuts elsewhere must stay text. The path
// typed below holds v, t and A: if they got through, v would move the color through its history
// and A would raise the count from 1 to 2.
void WindowKeysTest::typing_in_port_box_steps_nothing() {
    auto t = make_window_tool(dir_);
    t->show_active();
    t->window->show_frame(app::PageKind::ConfigurationPage);
    QComboBox* port = nullptr;
    for (QComboBox* c : t->window->findChildren<QComboBox*>()) {
        // The port box is recognized by its COM1 entry, so that entry has to stay in its list.
        if (c->findText("COM1") >= 0)
            port = c;
    }
    QVERIFY(port);
    // A color before this one, so that a flip or an undo of the color would show.
    t->window->setFocus();
    // White becomes 254, 255, 255, which gives both v and Control-z an earlier color to go back
    // to.
    t->type_text("r");
    port->setFocus();
    // With the old text selected, typing replaces it, so the box ends up holding exactly the new
    // path.
    port->lineEdit()->selectAll();
    const QList<int> rgb_before = fields_rgb(t->page);
    const QString address_before = probe(t->page).panel()->s_led()->get();
    t->type_text("/dev/ttyACM0");
    QCOMPARE(port->currentText(), QString("/dev/ttyACM0"));
    // The box's own undo.
    t->type(Qt::Key_Z, Qt::ControlModifier);
    // Only a change is required, not a particular text, because how much one undo takes back is up
    // to the line edit. The checks that follow show that the same Control-z did not also undo the
    // color.
    QVERIFY(port->currentText() != QString("/dev/ttyACM0"));
    QCOMPARE(fields_rgb(t->page), rgb_before);
    QCOMPARE(probe(t->page).panel()->s_led()->get(), address_before);
    QCOMPARE(probe(t->page).panel()->s_ledcount()->get(), QString("1"));
}

void WindowKeysTest::page_switch_leaves_no_field_with_the_focus() {
    // Through the pages with the mouse, as a user goes; each key typed on a page steps its
    // spin box and sends, and no field takes it.
    ledsim::PtyHost host;
    auto t = make_window_tool(dir_, [](settings::ConfigFile& c) {
        c.old_color = "#808080";
        c.lastLed = 5;
    });
    t->show_active();
    connect_to(*t, host);
    auto* config_page =
        static_cast<app::ConfigurationPage*>(t->window->page(app::PageKind::ConfigurationPage));
    QWidget* help_page = t->window->page(app::PageKind::HelpPage);
    // Maps each key used in the steps below to the box it must move. A key added to a step needs
    // an entry here, or the lookup gives a null pointer.
    const QMap<QChar, picker::Spinbox*> stepped{
        {u'+', probe(t->page).panel()->s_led()},      {u'-', probe(t->page).panel()->s_led()},
        {u'A', probe(t->page).panel()->s_ledcount()}, {u'H', probe(t->page).fields()->s_v()},
        {u'R', probe(t->page).fields()->s_red()},     {u'g', probe(t->page).fields()->s_green()},
        {u'F', probe(t->page).fields()->s_h()}};
    // Climbs through the parents because the focus can sit on an inner widget, such as the line
    // edit inside a combo box. A null widget counts as not in a field.
    const auto in_a_field = [](QWidget* w) {
        for (; w; w = w->parentWidget()) {
            if (qobject_cast<QLineEdit*>(w) || qobject_cast<QAbstractSpinBox*>(w) ||
                qobject_cast<QComboBox*>(w))
                return true;
        }
        return false;
    };
    // The search is recursive, so it also finds the line edits inside combo boxes and spin boxes.
    // Their texts are kept in the same order for the comparison at the end.
    const QList<QLineEdit*> config_fields = config_page->findChildren<QLineEdit*>();
    QStringList config_texts;
    for (const QLineEdit* field : config_fields)
        config_texts << field->text();
    struct Step {
        QWidget* page;
        QString button;
        app::PageKind shown;
        QString keys;
    };
    // The order matters: each button must lie on the page that the step before it brought up. The
    // address, for example, goes from 5 to 7 with "++" in the first step and back to 6 with "-" in
    // the fourth.
    const Step steps[] = {
        {t->page, "Einstellungen vornehmen", app::PageKind::ConfigurationPage, "++H"},
        {config_page, "Zur LED Farbauswahlseite", app::PageKind::ColorCheckPage, "AA"},
        {t->page, "Hilfe", app::PageKind::HelpPage, "R"},
        {help_page, QString::fromUtf8("zurück zu Einstellungen"), app::PageKind::ConfigurationPage,
         "-"},
        {config_page, "Hilfe", app::PageKind::HelpPage, "g"},
        {help_page, "zur LED Farbtestseite", app::PageKind::ColorCheckPage, "F"},
    };
    for (const Step& step : steps) {
        QPushButton* button = nullptr;
        for (QPushButton* b : step.page->findChildren<QPushButton*>()) {
            if (b->text() == step.button)
                button = b;
        }
        QVERIFY2(button, qPrintable(step.button));
        QTest::mouseClick(button, Qt::LeftButton);
        QCOMPARE(shown_page(t->window), step.shown);
        // The click itself could have moved the focus, or the page switch could have handed it to
        // the first field of the new page. Either would swallow the keys that follow.
        QVERIFY2(!in_a_field(QApplication::focusWidget()), qPrintable(step.button));
        for (QChar key : step.keys) {
            picker::Spinbox* spin = stepped.value(key);
            const int before = spin->get().toInt();
            // Remembers how much the board had received, so that the comparison below sees only
            // what this key caused. A second command, or none, would fail it.
            const qsizetype sent_before = host.received().size();
            t->type_text(key);
            settle(*t);
            // Capitals and + must add one, anything else must take one away. With the address at
            // 5, + gives 6.
            QCOMPARE(spin->get().toInt(), key.isUpper() || key == u'+' ? before + 1 : before - 1);
            const picker::Rgb rgb = probe(t->page).fields()->rgb();
            // Retries because the bytes reach the simulated board through a pseudo-terminal and
            // may arrive a little after the key was handled.
            QTRY_COMPARE(host.received().mid(sent_before),
                         ledlink::led_command(probe(t->page).panel()->led_address(), rgb.r, rgb.g,
                                              rgb.b, probe(t->page).panel()->led_count()));
        }
    }
    // No key was typed into any field: a port box holding "NO DEVICE++H" would be stored by
    // "Konfiguration Speichern" and opened by the next connect. The color check page's fields
    // show their values and nothing typed.
    for (qsizetype i = 0; i < config_fields.size(); ++i)
        QCOMPARE(config_fields[i]->text(), config_texts[i]);
    QCOMPARE(config_page->combo->currentText(), QString("NO DEVICE"));
    // A letter that slipped into a spin box would leave a text such as "51H", which toInt rejects.
    for (const picker::Spinbox* spin : t->page->findChildren<picker::Spinbox*>()) {
        bool number = false;
        spin->get().toInt(&number);
        QVERIFY2(number, qPrintable(spin->get()));
    }
    const picker::Rgb rgb = probe(t->page).fields()->rgb();
    QCOMPARE(probe(t->page).fields()->hexa()->text().toLower(),
             picker::rgb_to_hexa(rgb.r, rgb.g, rgb.b));
}

// The page travels as an int and is cast back to PageKind in the test function.
void WindowKeysTest::history_keys_act_on_every_page_data() {
    QTest::addColumn<int>("page");
    QTest::newRow("help page") << int(app::PageKind::HelpPage);
    QTest::newRow("configuration page") << int(app::PageKind::ConfigurationPage);
}

// Steps back and forth between two colors, first with v and V, then with Control-z and Control-y,
// while another page is shown. Both pairs must give the same colors, and the board must get one
// command for each step.
void WindowKeysTest::history_keys_act_on_every_page() {
    QFETCH(int, page);
    ledsim::PtyHost host;
    auto t = make_window_tool(dir_);
    t->show_active();
    connect_to(*t, host);
    t->window->show_frame(app::PageKind(page));
    t->window->setFocus();
    const QList<int> white{255, 255, 255}, less_red{254, 255, 255};
    struct Step {
        QString keys;  // typed; empty: Control-z, or Control-y with redo
        bool redo;
        QList<int> rgb;
    };
    // r takes red from 255 to 254, v goes back to white, V returns to 254, Control-z gives white
    // again and Control-y 254. Each step builds on the one before, so the order cannot be changed.
    for (const Step& step :
         {Step{"r", false, less_red}, Step{"v", false, white}, Step{"V", false, less_red},
          Step{"", false, white}, Step{"", true, less_red}}) {
        if (!step.keys.isEmpty())
            t->type_text(step.keys);
        else
            t->type(step.redo ? Qt::Key_Y : Qt::Key_Z, Qt::ControlModifier);
        QCOMPARE(fields_rgb(t->page), step.rgb);
        settle(*t);
    }
    // The five colors in the order of the steps, in hex: fe is 254 and ff is 255. The last byte is
    // the count, 1.
    QCOMPARE(after_begin(*t, host),
             QByteArray("#L00 fe ff ff 01\n#L00 ff ff ff 01\n#L00 fe ff ff 01\n"
                        "#L00 ff ff ff 01\n#L00 fe ff ff 01\n"));
}

void WindowKeysTest::keys_before_any_click_type_into_no_field_data() {
    QTest::addColumn<int>("startpage");
    QTest::newRow("color check page") << 1;
    QTest::newRow("configuration page") << 0;
}

// Covers the time between the window's appearance and the first click, for both start pages. No
// setFocus is called here on purpose of the check: the window has to hold the focus by itself.
void WindowKeysTest::keys_before_any_click_type_into_no_field() {
    QFETCH(int, startpage);
    auto t = make_window_tool(dir_, [&](settings::ConfigFile& c) { c.startpage = startpage; });
    t->show_active();
    QCOMPARE(QApplication::focusWidget(), static_cast<QWidget*>(t->window.data()));
    auto* p = t->page;
    const int hue = probe(p).fields()->hsv().h;
    // The digits must do nothing, F adds one to the hue, ++ takes the address from 0 to 2, and A
    // followed by a takes the count from 1 to 2 and back to 1.
    t->type_text("48F++Aa");
    QCOMPARE(probe(p).fields()->hsv().h, hue + 1);
    QCOMPARE(probe(p).panel()->led_address(), 2);
    QCOMPARE(probe(p).panel()->led_count(), 1);
    // Looks for the two digits in every line edit of the window. A default text that contains 48
    // would therefore fail this check as well.
    for (const QLineEdit* edit : t->window->findChildren<QLineEdit*>())
        QVERIFY2(!edit->text().contains("48"), qPrintable(edit->text()));
}

// Goes through three attempts in one window: no device chosen, a board that never replies, and no
// device again while a link is held. The order counts, because the label's text depends on whether
// a link has been dropped before.
void WindowKeysTest::connect_with_no_device_and_silent_board() {
    auto t = make_window_tool(dir_);
    t->show_active();
    {
        test_support::ModalBoxWatch boxes;
        const QByteArray out =
            capture_stdout([&] { QTest::mouseClick(t->button("Verbinden"), Qt::LeftButton); });
        QCOMPARE(out, QByteArray("connect\n"));
        // A box opened during the click is recorded by now; one opened later, from the event
        // loop, would open within this time.
        QTest::qWait(500);
        QVERIFY(boxes.boxes().isEmpty());
    }
    QCOMPARE(probe(t->page).s_ledcorvalue()->text(), QString());
    // No link was held, so none was dropped: the status label stays as built.
    QLabel* status = probe(t->page).arduino_status();
    QCOMPARE(status->text(), QString("Nicht verbunden"));

    ledsim::EngineOptions silent;
    silent.silent = true;
    ledsim::PtyHost host(silent);
    {
        // Starts as true so that the check below also fails if the callback never runs. The
        // callback looks at the cursor when the box appears, when the waiting cursor must already
        // be gone.
        bool busy_cursor_over_box = true;
        test_support::ModalBoxWatch boxes(
            [&](QWidget*) { busy_cursor_over_box = QGuiApplication::overrideCursor() != nullptr; });
        QElapsedTimer clock;
        clock.start();
        connect_to(*t, host);
        // Two start commands, each given 2 seconds, before the box.
        QVERIFY2(clock.elapsed() >= 3950, qPrintable(QString::number(clock.elapsed())));
        QCOMPARE(host.received(), QByteArray("#BEGIN\n#BEGIN\n"));
        QCOMPARE(boxes.boxes().size(), 1);
        QCOMPARE(boxes.boxes()[0].title, QString("Error"));
        QCOMPARE(boxes.boxes()[0].text, QString("ARDUINO is not answering"));
        QVERIFY(!busy_cursor_over_box);
    }
    QVERIFY(!QGuiApplication::overrideCursor());
    QCOMPARE(probe(t->page).s_ledcorvalue()->text(), QString("ARDUINO is not answering"));
    QCOMPARE(status->text(), QString("Nicht verbunden"));
    QVERIFY(!t->window->link().held());

    // "NO DEVICE" while a link is held: the attempt drops it, and the label says so.
    ledsim::PtyHost board;
    connect_to(*t, board);
    QCOMPARE(status->text(), QString("Verbunden"));
    // Changes the setting directly, without the configuration page, while the link to the board is
    // still open.
    t->config->serportname = "NO DEVICE";
    QTest::mouseClick(t->button("Verbinden"), Qt::LeftButton);
    QVERIFY(!t->window->link().held());
    // The capital V tells this text, set when a link is dropped, from the "Nicht verbunden" the
    // label is built with, so the comparison must keep the case.
    QCOMPARE(status->text(), QString("Nicht Verbunden"));
    QCOMPARE(background(status), QColor("lightgray"));
    QCOMPARE(probe(t->page).s_ledcorvalue()->text(), QString());
}

// A waiting cursor has to be set before the exchange starts and removed once it ends. The board's
// callback samples it in between, when the start command arrives.
void WindowKeysTest::busy_cursor_while_connecting() {
    // Looked at from the board's thread while the tool waits for the reply (the window's
    // thread is blocked in the exchange then, so nothing changes the cursor meanwhile).
    std::atomic<int> shape{-1};
    ledsim::HostOptions watch;
    watch.delay_ms = 200;
    watch.on_command = [&](const ledsim::Command& command) {
        if (command.kind == ledsim::Command::Kind::Begin) {
            const QCursor* cursor = QGuiApplication::overrideCursor();
            shape = cursor ? int(cursor->shape()) : -2;
        }
    };
    ledsim::PtyHost host({}, watch);
    auto t = make_window_tool(dir_);
    t->show_active();
    // With no override cursor before the connect, the one the callback finds can only have been
    // set by the connect.
    QVERIFY(!QGuiApplication::overrideCursor());
    capture_stdout([&] { connect_to(*t, host); });
    QCOMPARE(shape.load(), int(Qt::WaitCursor));
    QVERIFY(!QGuiApplication::overrideCursor());
    QCOMPARE(probe(t->page).arduino_status()->text(), QString("Verbunden"));
}

// Supplies main with an application object and runs the private slots as tests. The class has
// Q_OBJECT inside a .cpp file, so the moc output has to be included below it.
QTEST_MAIN(WindowKeysTest)
#include "test_window_keys.moc"
