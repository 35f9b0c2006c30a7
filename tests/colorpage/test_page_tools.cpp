// The color check page's tools for lighting a scene: the lamp finder, the color history with
// its keys, copying the values, and the correction presets. Through real keys and mouse
// events, with the simulated LED controller on a pseudo-terminal.

#include <QAbstractItemView>
#include <QAccessible>
#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QComboBox>
#include <QContextMenuEvent>
#include <QLineEdit>
#include <QMenu>
#include <QWheelEvent>
#include <QtTest>

#include "colorpage/color_history.h"
#include "ledsim/pty_host.h"
#include "link/led_command.h"
#include "page_fixture.h"
#include "picker/color_area.h"
#include "picker/spinbox.h"
#include "support/color_page_probe.h"
#include "support/page_steps.h"
#include "support/test_support.h"

using test_support::capture_stdout;

namespace {

// What the board receives while fn runs, as all_received() gives it.
template <typename Fn>
QByteArray sent_by(PageTool& t, const ledsim::PtyHost& host, Fn&& fn) {
    const qsizetype before = host.received().size();
    capture_stdout(fn);
    return all_received(t, host).mid(before);
}

// The addresses of the LEDs the board shows lit, among the first n.
QList<int> lit_leds(const ledsim::PtyHost& host, int n) {
    QList<int> lit;
    const auto leds = host.leds();
    for (int i = 0; i < n; ++i) {
        if (leds[std::size_t(i)] != ledsim::Rgb{})
            lit << i;
    }
    return lit;
}

// Chooses an entry of a combo box with the mouse: open the list, move the pointer to the
// entry, click it.
void choose(QComboBox* box, const QString& text) {
    const int index = box->findText(text);
    QVERIFY2(index >= 0, qPrintable(text));
    const QPoint pressed = box->mapToGlobal(box->rect().center());
    QTest::mouseClick(box, Qt::LeftButton);
    QAbstractItemView* view = box->view();
    // Until the list shows and the window system has made it the focus window: a person
    // clicks on it once it shows. (An activation that came after the list had closed again
    // would leave the box's window inactive.)
    QTRY_VERIFY_WITH_TIMEOUT(
        view->isVisible() && QGuiApplication::focusWindow() == view->window()->windowHandle(),
        test_support::WAIT_MS);
    // Right after it opened, the list takes a release near where the box was pressed for the
    // end of that press; once the pointer has moved away, as a hand moves it to an entry, a
    // release chooses. So the pointer goes first to the corner of the list farthest from the
    // press (the entry may lie under it), then to the entry.
    QWidget* list = view->viewport();
    QPoint farthest;
    for (const QPoint corner : {list->rect().topLeft(), list->rect().bottomRight()}) {
        if ((list->mapToGlobal(corner) - pressed).manhattanLength() >
            (list->mapToGlobal(farthest) - pressed).manhattanLength())
            farthest = corner;
    }
    const QPoint entry = view->visualRect(view->model()->index(index, 0)).center();
    for (const QPoint at : {farthest, entry})
        send_mouse(list, QEvent::MouseMove, at, Qt::NoButton, Qt::NoButton);
    QTest::mouseClick(list, Qt::LeftButton, {}, entry);
    // Closed, and the box's window active again: keys go to its focus widget.
    QTRY_VERIFY_WITH_TIMEOUT(!view->isVisible() && QApplication::activeWindow() == box->window(),
                             test_support::WAIT_MS);
}

// Types a color into the hex field and presses Return; gives what the board receives.
QByteArray enter_hex(PageTool& t, const ledsim::PtyHost& host, const QString& hex) {
    return sent_by(t, host, [&] {
        QLineEdit* field = probe(t.page).fields()->hexa();
        field->setFocus();
        field->selectAll();
        t.type_text(hex);
        t.type(Qt::Key_Return);
    });
}

}  // namespace

class PageToolsTest : public QObject {
    Q_OBJECT
    QTemporaryDir dir_;
    test_support::WorkingDirectory in_dir_{dir_.path()};

  private slots:
    void init() { QFile::remove(dir_.filePath("CorviluxTest_config.json")); }

    void lamp_finder_switches_off_what_leaves_the_selection_data();
    void lamp_finder_switches_off_what_leaves_the_selection();
    void lamp_walked_faster_than_the_line_leaves_one_lamp_lit();

    void history_moves_data();
    void history_moves();
    void history_keys_show_and_send_recalled_colors();
    void drag_is_one_step_of_the_history();

    void copy_key_copies_the_color_sent_and_switches_nothing_off();
    void value_label_menu_copies_either_form_data();
    void value_label_menu_copies_either_form();

    void correction_preset_sets_the_fields_and_the_output();
    void correction_preset_acts_once_however_chosen_data();
    void correction_preset_acts_once_however_chosen();
};

// ---------------------------------------------------------------------------------------------
// The lamp finder

void PageToolsTest::lamp_finder_switches_off_what_leaves_the_selection_data() {
    QTest::addColumn<int>("address");
    QTest::addColumn<int>("count");
    QTest::addColumn<bool>("finder");
    QTest::addColumn<QString>("keys");
    QTest::addColumn<QByteArray>("sent");
    QTest::newRow("+ walks one lamp up")
        << 0 << 1 << true << "+" << QByteArray("#L00 00 00 00 01\n#L01 ff ff ff 01\n");
    QTest::newRow("- walks it back")
        << 5 << 1 << true << "-" << QByteArray("#L05 00 00 00 01\n#L04 ff ff ff 01\n");
    QTest::newRow("+ with five lamps: the lowest goes off")
        << 0 << 5 << true << "+" << QByteArray("#L00 00 00 00 01\n#L01 ff ff ff 05\n");
    QTest::newRow("A widens: nothing goes off")
        << 0 << 1 << true << "A" << QByteArray("#L00 ff ff ff 02\n");
    QTest::newRow("a narrows: the top lamp goes off")
        << 0 << 3 << true << "a" << QByteArray("#L02 00 00 00 01\n#L00 ff ff ff 02\n");
    QTest::newRow("+ at the top address: the same lamp")
        << 255 << 1 << true << "+" << QByteArray("#Lff ff ff ff 01\n");
    QTest::newRow("finder off: the lamp behind stays lit")
        << 0 << 1 << false << "+" << QByteArray("#L01 ff ff ff 01\n");
}

void PageToolsTest::lamp_finder_switches_off_what_leaves_the_selection() {
    QFETCH(int, address);
    QFETCH(int, count);
    QFETCH(bool, finder);
    QFETCH(QString, keys);
    QFETCH(QByteArray, sent);
    ledsim::PtyHost host;
    auto t = connected_page_tool(dir_, host, [&](settings::ConfigFile& c) {
        c.lastLed = address;
        c.lastLedCount = count;
    });
    // The chosen LEDs lit, as after any change of color. The hex field's loss of focus shows
    // the color once more.
    enter_hex(*t, host, "#ffffff");
    sent_by(*t, host, [&] { t->window->setFocus(); });
    QCheckBox* box = probe(t->page).finder();
    QCOMPARE(box->text(), QString("Nur Auswahl leuchtet"));
    QVERIFY(!box->isChecked());
    if (finder) {
        const QByteArray on = sent_by(*t, host, [&] {
            QTest::mouseClick(box, Qt::LeftButton, {}, {6, box->height() / 2});
        });
        QVERIFY(box->isChecked());
        QCOMPARE(on, QByteArray());  // switching it on sends nothing
    }
    QCOMPARE(sent_by(*t, host, [&] { t->type_text(keys); }), sent);

    // The board shows the new selection lit, and with the finder off the old one as well.
    const int to = probe(t->page).panel()->led_address() + probe(t->page).panel()->led_count();
    QList<int> expected;
    for (int i = 0; i < 256; ++i) {
        const bool chosen = i >= probe(t->page).panel()->led_address() && i < to;
        const bool before = i >= address && i < address + count;
        if (chosen || (!finder && before))
            expected << i;
    }
    QCOMPARE(lit_leds(host, 256), expected);
}

void PageToolsTest::lamp_walked_faster_than_the_line_leaves_one_lamp_lit() {
    // Keys back to back on a line that carries a command in 1.6 ms: the switch-off of each
    // lamp waits for the line and must not be replaced by the next lamp's color.
    ledsim::HostOptions line;
    line.baud = 115200;
    ledsim::PtyHost host({}, line);
    auto t = connected_page_tool(dir_, host);
    enter_hex(*t, host, "#ff8000");
    QTest::mouseClick(probe(t->page).finder(), Qt::LeftButton, {},
                      {6, probe(t->page).finder()->height() / 2});
    t->window->setFocus();
    sent_by(*t, host, [&] { t->type_text("++++++++"); });
    QCOMPARE(probe(t->page).panel()->led_address(), 8);
    QCOMPARE(lit_leds(host, 16), QList<int>{8});
    QCOMPARE(host.leds()[8], (ledsim::Rgb{255, 128, 0}));
}

// ---------------------------------------------------------------------------------------------
// The color history

void PageToolsTest::history_moves_data() {
    // Moves on the history: a number records that red value, < goes back, > forward, f flips,
    // [ and ] enclose a drag. The result lists what each move gave, - for nothing.
    QTest::addColumn<QString>("moves");
    QTest::addColumn<QString>("results");
    QTest::newRow("back and forward") << "1 2 3 < < > >"
                                      << "2 1 2 3";
    QTest::newRow("nothing before the first") << "1 <"
                                              << "-";
    QTest::newRow("nothing after the last") << "1 2 >"
                                            << "-";
    QTest::newRow("the same color twice is one entry") << "1 2 2 2 <"
                                                       << "1";
    QTest::newRow("a new color forgets what was gone back over") << "1 2 < 3 > <"
                                                                 << "1 - 1";
    QTest::newRow("flip, flip back, flip again") << "1 2 3 f f f"
                                                 << "2 3 2";
    QTest::newRow("a move ends the flip") << "1 2 3 f < f"
                                          << "2 1 -";
    QTest::newRow("flip with one color") << "1 f"
                                         << "-";
    QTest::newRow("flip after going back") << "1 2 3 < f f"
                                           << "2 1 2";
    QTest::newRow("a drag is one entry, its last color") << "1 [ 2 3 4 ] < >"
                                                         << "1 4";
    QTest::newRow("a drag back to its start leaves none") << "1 2 [ 3 2 ] <"
                                                          << "1";
    QTest::newRow("two drags") << "1 [ 2 3 ] [ 4 5 ] < <"
                               << "3 1";
    QTest::newRow("a drag after going back") << "1 2 < [ 5 6 ] < >"
                                             << "1 1 6";
    QString many, results;
    for (int i = 1; i <= 150; ++i)
        many += QString::number(i) + ' ';
    for (int i = 0; i < 100; ++i) {
        many += "< ";
        results += i < 99 ? QString::number(149 - i) + ' ' : QStringLiteral("- ");
    }
    QTest::newRow("up to 100 colors") << many.trimmed() << results.trimmed();
}

void PageToolsTest::history_moves() {
    QFETCH(QString, moves);
    QFETCH(QString, results);
    colorpage::ColorHistory history;
    QStringList got;
    const auto note = [&got](const std::optional<picker::Rgb>& rgb) {
        got << (rgb ? QString::number(rgb->r) : QStringLiteral("-"));
    };
    for (const QString& move : moves.split(' ')) {
        if (move == "<")
            note(history.back());
        else if (move == ">")
            note(history.forward());
        else if (move == "f")
            note(history.flip());
        else if (move == "[")
            history.begin_group();
        else if (move == "]")
            history.end_group();
        else
            history.record({move.toInt(), 0, 0});
    }
    QCOMPARE(got.join(' '), results);
}

void PageToolsTest::history_keys_show_and_send_recalled_colors() {
    ledsim::PtyHost host;
    auto t = connected_page_tool(dir_, host);
    auto* p = t->page;
    QLineEdit* hexa = probe(p).fields()->hexa();
    hexa->setFocus();

    // With one color there is nothing to flip to; the v is not typed into the field.
    QCOMPARE(sent_by(*t, host, [&] { t->type_text("v"); }), QByteArray());
    QCOMPARE(hexa->text(), QString("#FFFFFF"));

    enter_hex(*t, host, "#ff0000");
    enter_hex(*t, host, "#00ff00");
    struct Step {
        const char* what;
        Qt::Key key;
        Qt::KeyboardModifiers mods;
        QList<int> rgb;  // empty: nothing changes, nothing is sent
    };
    const QList<int> white{255, 255, 255}, red{255, 0, 0}, green{0, 255, 0}, blue{0, 0, 255};
    const QList<Step> steps{
        {"undo", Qt::Key_Z, Qt::ControlModifier, red},
        {"undo", Qt::Key_Z, Qt::ControlModifier, white},
        {"undo at the start", Qt::Key_Z, Qt::ControlModifier, {}},
        {"redo", Qt::Key_Y, Qt::ControlModifier, red},
        {"redo with shift", Qt::Key_Z, Qt::ControlModifier | Qt::ShiftModifier, green},
        {"redo at the end", Qt::Key_Y, Qt::ControlModifier, {}},
        {"flip", Qt::Key_V, Qt::NoModifier, red},
        {"flip back", Qt::Key_V, Qt::ShiftModifier, green},
        {"flip again", Qt::Key_V, Qt::NoModifier, red},
    };
    QList<int> shown = green;
    for (const Step& step : steps) {
        const QByteArray sent = sent_by(*t, host, [&] { t->type(step.key, step.mods); });
        if (!step.rgb.isEmpty())
            shown = step.rgb;
        const picker::Rgb rgb{shown[0], shown[1], shown[2]};
        const picker::Hsv hsv = picker::rgb_to_hsv(rgb.r, rgb.g, rgb.b);
        QVERIFY2(fields_rgb(p) == shown, step.what);
        QVERIFY2(fields_hsv(p) == (QList<int>{hsv.h, hsv.s, hsv.v}), step.what);
        QVERIFY2(hexa->text() == picker::rgb_to_hexa(rgb.r, rgb.g, rgb.b).toUpper(), step.what);
        QVERIFY2(probe(p).color_preview()->color() == QColor(rgb.r, rgb.g, rgb.b), step.what);
        const QByteArray expected =
            step.rgb.isEmpty() ? QByteArray() : ledlink::led_command(0, rgb.r, rgb.g, rgb.b, 1);
        QVERIFY2(sent == expected, qPrintable(QString("%1: %2").arg(step.what, sent)));
    }

    // A new color after going back forgets the way forward: the flip goes to the color
    // before the new one.
    enter_hex(*t, host, "#0000ff");
    QCOMPARE(sent_by(*t, host, [&] { t->type(Qt::Key_Y, Qt::ControlModifier); }), QByteArray());
    t->window->setFocus();
    t->type_text("V");
    QCOMPARE(fields_rgb(p), red);
    t->type_text("v");
    QCOMPARE(fields_rgb(p), blue);
}

void PageToolsTest::drag_is_one_step_of_the_history() {
    auto t = make_page_tool(dir_, [](settings::ConfigFile& c) {
        c.colorview = 0;
        c.old_color = "#336699";
    });
    t->show_active();
    const QList<int> start = fields_rgb(t->page);
    QWidget* area = probe(t->page).area();
    send_mouse(area, QEvent::MouseButtonPress, {20, 20}, Qt::LeftButton, Qt::LeftButton);
    for (int x = 30; x <= 150; x += 20)
        send_mouse(area, QEvent::MouseMove, {x, 60}, Qt::NoButton, Qt::LeftButton);
    send_mouse(area, QEvent::MouseButtonRelease, {150, 60}, Qt::LeftButton, Qt::NoButton);
    const QList<int> dragged = fields_rgb(t->page);
    QVERIFY(dragged != start);

    t->window->setFocus();
    t->type(Qt::Key_Z, Qt::ControlModifier);
    QCOMPARE(fields_rgb(t->page), start);
    t->type(Qt::Key_Y, Qt::ControlModifier);
    QCOMPARE(fields_rgb(t->page), dragged);
    QCOMPARE(probe(t->page).fields()->hexa()->text(),
             picker::rgb_to_hexa(dragged[0], dragged[1], dragged[2]).toUpper());
}

// ---------------------------------------------------------------------------------------------
// Copying the values

void PageToolsTest::copy_key_copies_the_color_sent_and_switches_nothing_off() {
    ledsim::PtyHost host;
    auto t = connected_page_tool(dir_, host);
    enter_hex(*t, host, "#abcdef");
    QGuiApplication::clipboard()->clear();
    QCOMPARE(
        sent_by(*t, host, [&] { t->type(Qt::Key_C, Qt::ControlModifier | Qt::ShiftModifier); }),
        QByteArray());
    QCOMPARE(QGuiApplication::clipboard()->text(), QString("#ABCDEF"));
    QCOMPARE(probe(t->page).fields()->hexa()->text(), QString("#ABCDEF"));  // nothing typed

    // Control-c still switches the LEDs off.
    QCOMPARE(sent_by(*t, host, [&] { t->type(Qt::Key_C, Qt::ControlModifier); }),
             QByteArray("#L00 00 00 00 FF\n"));
    QCOMPARE(QGuiApplication::clipboard()->text(), QString("#ABCDEF"));
}

void PageToolsTest::value_label_menu_copies_either_form_data() {
    QTest::addColumn<int>("entry");
    QTest::addColumn<QString>("copied");
    QTest::newRow("#RRGGBB") << 0 << "#ABCDEF";
    QTest::newRow("R,G,B") << 1 << "171,205,239";
}

void PageToolsTest::value_label_menu_copies_either_form() {
    QFETCH(int, entry);
    QFETCH(QString, copied);
    ledsim::PtyHost host;
    auto t = make_page_tool(dir_);
    t->show_active();
    enter_hex(*t, host, "#abcdef");
    QLabel* label = probe(t->page).s_ledcorvalue();
    QCOMPARE(label->text(), QString("(171,205,239)  #ABCDEF"));
    QGuiApplication::clipboard()->clear();
    const QPoint at(10, label->height() / 2);
    QContextMenuEvent event(QContextMenuEvent::Mouse, at, label->mapToGlobal(at));
    QApplication::sendEvent(label, &event);
    QMenu* menu = nullptr;
    QTRY_VERIFY((menu = qobject_cast<QMenu*>(QApplication::activePopupWidget())));
    QStringList texts;
    for (const QAction* action : menu->actions())
        texts << action->text();
    QCOMPARE(texts, (QStringList{"#ABCDEF kopieren", "171,205,239 kopieren"}));
    QTest::mouseClick(menu, Qt::LeftButton, {},
                      menu->actionGeometry(menu->actions()[entry]).center());
    QTRY_COMPARE(QGuiApplication::clipboard()->text(), copied);
    QTRY_VERIFY(!QApplication::activePopupWidget());
}

// ---------------------------------------------------------------------------------------------
// Correction presets

void PageToolsTest::correction_preset_sets_the_fields_and_the_output() {
    ledsim::PtyHost host;
    auto t =
        connected_page_tool(dir_, host, [](settings::ConfigFile& c) { c.use_led_correction = 1; });
    auto* panel = probe(t->page).panel();
    QComboBox* preset = probe(t->page).preset();
    QCOMPARE(preset->currentText(), QString("LED-Streifen 100/69/94"));
    QStringList entries;
    for (int i = 0; i < preset->count(); ++i)
        entries << preset->itemText(i);
    QCOMPARE(entries, (QStringList{"LED-Streifen 100/69/94", "8-mm-LED 100/88/55",
                                   "Neutral 100/100/100", "Eigene"}));

    // Chosen with the mouse: the fields take its percentages, the settings too, and the
    // current color is sent again unchanged, as after a step of a correction field.
    const QByteArray chosen = sent_by(*t, host, [&] { choose(preset, "8-mm-LED 100/88/55"); });
    QCOMPARE(panel->correction_texts(), (std::array<QString, 3>{"100", "88", "55"}));
    QCOMPARE(t->config->led_correction_g, settings::ordered_json("88"));
    QCOMPARE(t->config->led_correction_b, settings::ordered_json("55"));
    QCOMPARE(chosen, QByteArray("#L00 ff ff ff 01\n"));

    // The next palette click is corrected by it: 2600 K is 255, 162, 79.
    const QByteArray corrected = sent_by(*t, host, [&] {
        QTest::mouseClick(probe(t->page).palette()->cells()[2]->label(), Qt::LeftButton);
    });
    QCOMPARE(fields_rgb(t->page), (QList<int>{255, 142, 43}));
    QCOMPARE(corrected, QByteArray("#L00 ff 8e 2b 01\n"));

    // Other values are "Eigene"; values of a preset are that preset, however they came.
    probe(t->page).cs_blue()->setFocus();
    sent_by(*t, host, [&] { t->type(Qt::Key_Down); });
    QTRY_COMPARE(preset->currentText(), QString("Eigene"));
    QCOMPARE(sent_by(*t, host, [&] { choose(preset, "Eigene"); }), QByteArray());
    QCOMPARE(panel->correction_texts(), (std::array<QString, 3>{"100", "88", "54"}));
    QCOMPARE(preset->currentText(), QString("Eigene"));
    for (picker::Spinbox* spin : {probe(t->page).cs_green(), probe(t->page).cs_blue()}) {
        spin->setFocus();
        t->type(Qt::Key_A, Qt::ControlModifier);
        t->type_text("100");
    }
    QTRY_COMPARE(preset->currentText(), QString("Neutral 100/100/100"));
}

void PageToolsTest::correction_preset_acts_once_however_chosen_data() {
    QTest::addColumn<QString>("how");
    QTest::newRow("mouse") << "mouse";
    QTest::newRow("down key") << "key";
    QTest::newRow("wheel on the focused box") << "wheel";
    // A screen reader's action on the entry in the list.
    QTest::newRow("accessibility") << "accessible";
}

void PageToolsTest::correction_preset_acts_once_however_chosen() {
    QFETCH(QString, how);
    ledsim::PtyHost host;
    auto t =
        connected_page_tool(dir_, host, [](settings::ConfigFile& c) { c.use_led_correction = 1; });
    auto* panel = probe(t->page).panel();
    QComboBox* preset = probe(t->page).preset();
    QCOMPARE(preset->currentIndex(), 0);

    const QByteArray sent = sent_by(*t, host, [&] {
        if (how == "mouse") {
            choose(preset, "8-mm-LED 100/88/55");
        } else if (how == "key") {
            preset->setFocus();
            QTest::keyClick(preset, Qt::Key_Down);
        } else if (how == "wheel") {
            // The wheel chooses only in a box that has the focus (clicked or tabbed into).
            preset->setFocus();
            QWheelEvent wheel(QPointF(5, 5), preset->mapToGlobal(QPointF(5, 5)), {}, {0, -120},
                              Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
            QApplication::sendEvent(preset, &wheel);
        } else {
            QAccessibleInterface* box = QAccessible::queryAccessibleInterface(preset);
            QVERIFY(box && box->childCount() == 1);
            QAccessibleInterface* entry = box->child(0)->child(1);
            QVERIFY(entry && entry->actionInterface());
            QCOMPARE(entry->text(QAccessible::Name), QString("8-mm-LED 100/88/55"));
            entry->actionInterface()->doAction(QAccessibleActionInterface::toggleAction());
        }
    });
    QCOMPARE(preset->currentText(), QString("8-mm-LED 100/88/55"));
    QCOMPARE(panel->correction_texts(), (std::array<QString, 3>{"100", "88", "55"}));
    QCOMPARE(t->config->led_correction_b, settings::ordered_json("55"));
    // Once: the current color again, unchanged.
    QCOMPARE(sent, QByteArray("#L00 ff ff ff 01\n"));
}

QTEST_MAIN(PageToolsTest)
#include "test_page_tools.moc"
