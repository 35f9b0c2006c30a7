// The color check page through real widgets and real events, with the simulated LED controller
// as the peer over a pseudo-terminal wherever the bytes on the line matter.

#include <unistd.h>
#include <QAccessible>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QElapsedTimer>
#include <QGuiApplication>
#include <QLineEdit>
#include <QMessageBox>
#include <QScopeGuard>
#include <QScreen>
#include <QtTest>
#include <atomic>
#include <map>
#include <thread>

#include "colorpage/color_math.h"
#include "ledsim/open_watch.h"
#include "ledsim/pty_host.h"
#include "ledsim/stable_name.h"
#include "link/led_command.h"
#include "link/serial_link.h"
#include "page_fixture.h"
#include "picker/color_area.h"
#include "picker/frame_pacer.h"
#include "picker/gradient_bar.h"
#include "picker/spinbox.h"
#include "support/color_page_probe.h"
#include "support/link_probe.h"
#include "support/page_steps.h"
#include "support/test_support.h"

using settings::ordered_json;
using test_support::capture_stderr;
using test_support::capture_stdout;
using test_support::read_file;
using test_support::shows_what_it_holds;

namespace {

// The color at the middle of w as the window has painted it.
QColor painted_color_at_middle_of(QWidget* w) {
    // The pixels come from a grab of the window on the screen, not from a fresh rendering of w, so
    // a repaint that is still pending shows up as the old color. mapTo gives a point in logical
    // units while the grabbed image is in device pixels, hence the factor: at a ratio of 2 the
    // point (50, 20) is read at (100, 40).
    QWidget* window = w->window();
    const QImage screen = window->screen()->grabWindow(window->winId()).toImage();
    return screen.pixelColor(w->mapTo(window, w->rect().center()) * window->devicePixelRatio());
}

// The disconnect request is looked for at start-up, where it is served at once (see
// disconnect_request_at_start_up), and then once a second. What start-up has passed over the
// timer's checks must pass over too: this gives the first of them the time to run (a fixed
// time: nothing shows that a check has run and found nothing).
void pass_the_next_watch_check() {
    // qWait runs the event loop, so the page's own timer can fire meanwhile. With a check once a
    // second, 1200 ms takes in at least one. A blocking sleep would let no check run, and the
    // tests that expect nothing to happen would pass without proof.
    QTest::qWait(1200);
}

// Counts the paint events delivered to the widget it is installed on as an event filter. It
// returns false each time, so the widget still gets the event and paints itself as usual; true
// would swallow the paint.
struct PaintCount : QObject {
    int paints = 0;
    bool eventFilter(QObject*, QEvent* event) override {
        paints += event->type() == QEvent::Paint;
        return false;
    }
};

// Expected colors of the default palette in cell order, written out instead of calculated so that
// a change in the conversion from kelvin shows up. Index 0 belongs to the 1500K cell and index 2,
// {255, 162, 79}, to the 2600K cell that the palette click test uses.
const QList<QList<int>> kDefaultPaletteColors{
    {255, 108, 0},   {255, 136, 13},  {255, 162, 79},  {255, 177, 109}, {255, 189, 135},
    {255, 205, 166}, {255, 208, 171}, {255, 217, 187}, {255, 228, 205}, {255, 237, 222},
    {255, 242, 231}, {242, 242, 255}, {221, 229, 255}, {201, 218, 255}};

}  // namespace

// QtTest finds the private slots by name through the meta-object, and a slot with the suffix _data
// supplies the rows for the slot of the same name. The tests share one object and thus one
// temporary directory, so whatever a test leaves there meets the next one unless init() or the
// test itself takes it away.
class ColorPageTest : public QObject {
    Q_OBJECT
    QTemporaryDir dir_;
    // Must stay declared after dir_: members are initialized in the order of declaration, and this
    // one reads dir_.path(). The disconnect tests name their request file without a directory and
    // so depend on the process's working directory.
    test_support::WorkingDirectory in_dir_{dir_.path()};

  private slots:
    void init();

    // Layout and start values.
    void start_color_data();
    void start_color();
    void color_view_follows_setting_data();
    void color_view_follows_setting();
    void palette_cells_data();
    void palette_cells();
    void start_state_of_labels_and_fields();
    void controls_are_found_by_their_texts();

    // Output and the controller panel.
    void led_command_for_address_color_and_count();
    void nothing_is_written_without_a_link();
    void restarting_board_connects_on_one_press();
    void failed_open_box_says_why();
    void board_closed_while_idle_shows_not_connected();
    void connect_shows_the_reply_as_written_data();
    void connect_shows_the_reply_as_written();
    void status_label_follows_the_link();
    void exit_writes_back_the_parameter_file();
    void exit_completes_when_the_board_goes_during_its_all_off();
    void board_back_on_its_name_is_connected_and_lit_again();
    void no_reconnect_after_disconnect_or_a_request_data();
    void no_reconnect_after_disconnect_or_a_request();
    void port_that_will_not_open_is_tried_again_without_a_box();
    void exit_stores_a_color_never_a_half_typed_hex_data();
    void exit_stores_a_color_never_a_half_typed_hex();

    // Editing and keys.
    void hex_field_return_data();
    void hex_field_return();
    void typing_hex_letters_gives_that_color();
    void hex_field_keeps_hex_characters_and_passes_other_keys_data();
    void hex_field_keeps_hex_characters_and_passes_other_keys();
    void leaving_unchanged_spin_box_sends_nothing();
    void typed_led_address_takes_effect_with_next_change();
    void field_shows_the_value_in_force_data();
    void field_shows_the_value_in_force();
    void drag_sends_one_command_per_motion();
    void fast_drag_ends_on_the_pointers_color();
    void drag_paints_once_a_frame_and_ends_showing_the_color_sent();
    void link_lost_while_a_command_waits_shows_not_connected();
    void bar_release_sends_once();
    void old_swatch_restores_stored_color();
    void control_a_selects_text_and_nothing_else();
    void press_on_area_keeps_spin_box_focus();

    // Color temperature, palette and correction.
    void palette_click_with_correction_off_and_on();
    void stored_correction_is_in_force_from_the_start_data();
    void stored_correction_is_in_force_from_the_start();
    void kelvin_keys_apply_correction();
    void check_button_resends_color_unchanged();
    void typed_percentage_is_used_unchanged();

    // On a real desktop: teardown, focus, themes, context menus, failed saves.
    void exit_and_close_send_nothing_after_them_data();
    void exit_and_close_send_nothing_after_them();
    void check_button_runs_its_command_however_toggled_data();
    void check_button_runs_its_command_however_toggled();
    void right_click_in_hex_field_is_no_loss_of_focus();
    void value_label_shows_a_whole_reply();
    void own_backgrounds_keep_readable_text_under_a_dark_palette();
    void failed_exit_save_is_shown_and_page_keeps_working();

    // The disconnect request.
    void disconnect_request_at_start_up();
    void disconnect_request_while_connected();
    void disconnect_request_directory_is_ignored();
    void disconnect_request_is_looked_for_in_working_directory_only();
};

// QtTest calls init() before each test function and again before each data row. Without the
// removal, the settings that one test's Escape has saved would be the start values of the next.
// QFile::remove does not remove a directory, so a test that puts a directory under one of these
// names has to clear it itself.
void ColorPageTest::init() {
    QFile::remove(dir_.filePath("CorviluxTest_config.json"));
    QFile::remove(dir_.filePath("CorviluxTest_param.json"));
}

// ---------------------------------------------------------------------------------------------

void ColorPageTest::start_color_data() {
    // The column holds raw JSON, so a text carries its own quotation marks and a row can also be
    // an array, a number or null. What cannot be read as a color is expected to give white, 255,
    // 255, 255, and not an error.
    QTest::addColumn<QByteArray>("stored");
    QTest::addColumn<QList<int>>("old_color");
    QTest::addColumn<QString>("swatch");
    QTest::newRow("six digits") << QByteArray("\"#ffcc00\"") << QList<int>{255, 204, 0}
                                << "#ffcc00";
    // The last two of eight digits are expected to be dropped. QColor would read the same text
    // with the alpha digits first, as 204, 0, 128, so this row fails if the stored text is ever
    // handed to QColor as it stands.
    QTest::newRow("eight digits") << QByteArray("\"#FFCC0080\"") << QList<int>{255, 204, 0}
                                  << "#ffcc00";
    QTest::newRow("color name white")
        << QByteArray("\"white\"") << QList<int>{255, 255, 255} << "#ffffff";
    QTest::newRow("color name") << QByteArray("\"darkorange\"") << QList<int>{255, 140, 0}
                                << "#ff8c00";
    QTest::newRow("array") << QByteArray("[10, 20, 30]") << QList<int>{10, 20, 30} << "#0a141e";
    // Colors that the whole-number HSV would alter.
    QTest::newRow("altered by HSV")
        << QByteArray("\"#ABCDEF\"") << QList<int>{171, 205, 239} << "#abcdef";
    // The saturation of 255, 204, 1 is 254/255, about 99.6 percent, which no whole number holds. A
    // start color that went through the HSV fields and back would lose the 1 in blue.
    QTest::newRow("array altered by HSV")
        << QByteArray("[255, 204, 1]") << QList<int>{255, 204, 1} << "#ffcc01";
    QTest::newRow("default array")
        << QByteArray("[255, 255, 255]") << QList<int>{255, 255, 255} << "#ffffff";
    QTest::newRow("empty text") << QByteArray("\"\"") << QList<int>{255, 255, 255} << "#ffffff";
    QTest::newRow("half-typed hex")
        << QByteArray("\"#ff80\"") << QList<int>{255, 255, 255} << "#ffffff";
    // Texts that only a looser reading takes for hex: a line end after the digits, and a
    // ligature that upper-cases to "FF".
    QTest::newRow("six digits and a line end")
        << QByteArray("\"#ffcc00\\n\"") << QList<int>{255, 255, 255} << "#ffffff";
    // The JSON escape takes four digits, fb00, and leaves 0000, so the text has five characters
    // after the #. Upper-cased, the ligature becomes two letters and the text reads #FF0000. A
    // check made after the upper-casing would take it for red; white is expected.
    QTest::newRow("ligature of two f")
        << QByteArray("\"#\\ufb000000\"") << QList<int>{255, 255, 255} << "#ffffff";
    QTest::newRow("short array") << QByteArray("[1, 2]") << QList<int>{255, 255, 255} << "#ffffff";
    QTest::newRow("number") << QByteArray("5") << QList<int>{255, 255, 255} << "#ffffff";
    QTest::newRow("null") << QByteArray("null") << QList<int>{255, 255, 255} << "#ffffff";
}

void ColorPageTest::start_color() {
    QFETCH(QByteArray, stored);
    QFETCH(QList<int>, old_color);
    QFETCH(QString, swatch);
    auto t = make_page_tool(dir_, [&](settings::ConfigFile& c) {
        // The setting is a JSON value and not a string, so a row of any type reaches the page as a
        // settings file would deliver it. The change is made through the callback because the
        // start color is taken while the page is built.
        c.old_color = ordered_json::parse(stored.toStdString());
    });
    const auto* p = t->page;
    QCOMPARE((QList<int>{probe(p).old_color().r, probe(p).old_color().g, probe(p).old_color().b}),
             old_color);
    QCOMPARE(background(probe(p).old_preview()), QColor(swatch));
    // The start color itself, as a typed hex color shows: its channels exactly, its whole-number
    // HSV, the hex text upper-cased.
    const picker::Hsv hsv = picker::rgb_to_hsv(old_color[0], old_color[1], old_color[2]);
    // The HSV fields are compared with the rounded HSV of the exact color and the RGB fields with
    // the color itself. For 171, 205, 239 the two groups therefore need not convert into each
    // other exactly, and neither may be recalculated from the other at the start.
    QCOMPARE(fields_hsv(p), (QList<int>{hsv.h, hsv.s, hsv.v}));
    QCOMPARE(fields_rgb(p), old_color);
    QCOMPARE(probe(p).fields()->hexa()->text(), swatch.toUpper());
    QCOMPARE(background(probe(p).color_preview()), QColor(swatch));
    // The values text is kept in lower case here, while the hex field is compared in upper case
    // two lines above. The label that shows this text upper-cases it too, so a test has to pick
    // the right case for what it reads.
    QCOMPARE(probe(p).ledcorvalue(), QStringLiteral("(%1,%2,%3)  %4")
                                         .arg(old_color[0])
                                         .arg(old_color[1])
                                         .arg(old_color[2])
                                         .arg(swatch));
}

void ColorPageTest::color_view_follows_setting_data() {
    QTest::addColumn<QByteArray>("colorview");
    QTest::addColumn<bool>("square_view");
    QTest::newRow("0") << QByteArray("0") << true;
    QTest::newRow("1") << QByteArray("1") << false;
    QTest::newRow("2") << QByteArray("2") << false;
    // A JSON text "0" is not the number 0, so it selects the wheel. Like 1, 2 and 0.5 it falls to
    // the branch for whatever is not equal to zero.
    QTest::newRow("text") << QByteArray("\"0\"") << false;
    // Compared as it stands: 0.5 is another value than 0, 0.0 is 0.
    QTest::newRow("0.5") << QByteArray("0.5") << false;
    QTest::newRow("0.0") << QByteArray("0.0") << true;
}

void ColorPageTest::color_view_follows_setting() {
    QFETCH(QByteArray, colorview);
    QFETCH(bool, square_view);
    auto t = make_page_tool(dir_, [&](settings::ConfigFile& c) {
        c.colorview = ordered_json::parse(colorview.toStdString());
        c.old_color = "#ffcc00";
    });
    const auto* p = t->page;
    // Area and bar are checked as a pair, each against both classes: the square goes with
    // GradientBar and the wheel with LightGradientBar. Checking the area alone would miss a page
    // that mixes the two views.
    QCOMPARE(qobject_cast<picker::ColorSquare*>(probe(p).area()) != nullptr, square_view);
    QCOMPARE(qobject_cast<picker::GradientBar*>(probe(p).bar()) != nullptr, square_view);
    QCOMPARE(qobject_cast<picker::ColorWheel*>(probe(p).area()) != nullptr, !square_view);
    QCOMPARE(qobject_cast<picker::LightGradientBar*>(probe(p).bar()) != nullptr, !square_view);
    QCOMPARE(probe(p).area()->gradient_rect().size(), QSize(200, 200));
    QCOMPARE(probe(p).bar()->gradient_rect().width(), 200);
    // The start color must have reached the area as well as the fields, since the area is what
    // later picks start from. It is held there as whole-number HSV, so the comparison uses the
    // converted value.
    QCOMPARE(probe(p).area()->get().hsv, picker::rgb_to_hsv(255, 204, 0));
}

void ColorPageTest::palette_cells_data() {
    QTest::addColumn<QByteArray>("palette");  // empty: the default
    QTest::addColumn<QList<QList<int>>>("colors");
    QTest::addColumn<QList<QPoint>>("places");  // (column, row)
    QTest::addColumn<QString>("first");         // the first cell's text as it shows
    QList<QPoint> fourteen;
    // Places run down a column of four before the next column starts: i = 3 is column 0, row 3, i
    // = 4 is column 1, row 0, and the last, i = 13, is column 3, row 1.
    for (int i = 0; i < 14; ++i)
        fourteen << QPoint(i / 4, i % 4);
    QTest::newRow("default") << QByteArray() << kDefaultPaletteColors << fourteen
                             << "Kerze \n 1500K";
    QTest::newRow("a text, not a list: the default")
        << QByteArray(R"("Kerze \n 1500K")") << kDefaultPaletteColors << fourteen
        << "Kerze \n 1500K";
    // An empty list is a valid choice and gives a palette without cells; it does not fall back to
    // the default as a value that is no list does. The empty first text is never compared, because
    // the test looks at the first cell only if there is one.
    QTest::newRow("empty") << QByteArray("[]") << QList<QList<int>>{} << QList<QPoint>{}
                           << QString();
    // The names differ from the default ones but the temperatures do not, so the colors must be
    // those of the first five default cells: the color follows from the number before the K. The
    // fifth cell opens the second column.
    QTest::newRow("five")
        << QByteArray(R"(["a \n 1500K","b \n 2000K","c \n 2600K","d \n 3000K","e \n 3400K"])")
        << kDefaultPaletteColors.mid(0, 2) +
               QList<QList<int>>{{255, 162, 79}, {255, 177, 109}, {255, 189, 135}}
        << QList<QPoint>{{0, 0}, {0, 1}, {0, 2}, {0, 3}, {1, 0}} << "a \n 1500K";
    // An entry needs neither a name nor a line feed: the bare temperature is enough for the color
    // and is also the whole text of the cell.
    QTest::newRow("1500K alone") << QByteArray(R"(["1500K"])") << QList<QList<int>>{{255, 108, 0}}
                                 << QList<QPoint>{{0, 0}} << "1500K";
    // Markup in a name is text: shown as written, its line feed a line break.
    QTest::newRow("markup") << QByteArray(R"(["<b>Fett</b> \n 3000K"])")
                            << QList<QList<int>>{{255, 177, 109}} << QList<QPoint>{{0, 0}}
                            << "<b>Fett</b> \n 3000K";
}

void ColorPageTest::palette_cells() {
    QFETCH(QByteArray, palette);
    QFETCH(QList<QList<int>>, colors);
    QFETCH(QList<QPoint>, places);
    QFETCH(QString, first);
    auto t = make_page_tool(dir_, [&](settings::ConfigFile& c) {
        // An empty byte array is no JSON and would make parse() throw, so it stands for leaving
        // the setting untouched. The empty list is written as "[]" and does get parsed.
        if (!palette.isEmpty())
            c.palette = ordered_json::parse(palette.toStdString());
    });
    // The window has to be shown before positions are compared: until the layout has run, the
    // cells do not have their final places.
    t->show_active();
    const auto& cells = probe(t->page).palette()->cells();
    QCOMPARE(int(cells.size()), int(colors.size()));
    for (int i = 0; i < int(cells.size()); ++i) {
        const QColor c = background(cells[i]->label());
        QCOMPARE((QList<int>{c.red(), c.green(), c.blue()}), colors[i]);
        // Cells fill column after column, four to a column.
        const QPoint here = cells[i]->pos();
        // Within the loop this point hides the fetched text of the same name; after the loop,
        // first is the text of the first cell again.
        const QPoint first = cells[0]->pos();
        // The positions are compared with each other and not with pixel values, which depend on
        // font and style. Cells in column 0 share their x, cells in row 0 share their y, a cell
        // below another has a larger y and a cell in a later column a larger x.
        if (places[i].x() == 0)
            QCOMPARE(here.x(), first.x());
        if (places[i].y() == 0)
            QCOMPARE(here.y(), first.y());
        if (i > 0 && places[i].x() == places[i - 1].x())
            QVERIFY(here.y() > cells[i - 1]->pos().y());
        if (i > 0 && places[i].x() > places[i - 1].x())
            QVERIFY(here.x() > cells[i - 1]->pos().x());
    }
    if (!cells.empty()) {
        // As a screen reader reads it: what the label renders.
        QCOMPARE(QAccessible::queryAccessibleInterface(cells[0]->label())->text(QAccessible::Name),
                 first);
        // Its line feed breaks the line: as high as two lines of plain text.
        QLabel two_lines(QStringLiteral("x\nx"));
        // The comparison label needs the cell's own font, or the heights would differ for that
        // reason alone. The check is skipped for a text without a line feed, such as the bare
        // "1500K".
        two_lines.setFont(cells[0]->label()->font());
        if (first.contains(u'\n'))
            QCOMPARE(cells[0]->label()->sizeHint().height(), two_lines.sizeHint().height());
    }
}

void ColorPageTest::start_state_of_labels_and_fields() {
    auto t = make_page_tool(dir_, [](settings::ConfigFile& c) {
        c.lastLed = 7;
        // The stored count is larger than maxLEDcount on purpose: the field is expected to show
        // 256 as stored and not a value cut to 10.
        c.lastLedCount = 256;
        c.maxLEDcount = 10;
        c.led_correction_g = "55";
        c.use_led_correction = 1;
        c.startpage = 0;
    });
    const auto* p = t->page;
    QCOMPARE(probe(p).s_ledcorvalue()->text(), QString("(255,255,255)  #FFFFFF"));
    QCOMPARE(probe(p).ledcorvalue(), QString("(255,255,255)  #ffffff"));
    // Mind the small v. "Nicht verbunden" is the text the label is built with, while "Nicht
    // Verbunden" with a capital V is what the page writes once a link has been ended or refused
    // after having been held. Several tests tell the two states apart by this letter.
    QCOMPARE(probe(p).arduino_status()->text(), QString("Nicht verbunden"));
    QCOMPARE(background(probe(p).arduino_status()), QColor("lightgray"));
    QCOMPARE(probe(p).fields()->s_ct()->get(), QString("1000"));
    QCOMPARE(probe(p).panel()->s_led()->get(), QString("7"));
    QCOMPARE(probe(p).panel()->s_ledcount()->get(), QString("256"));
    QCOMPARE(probe(p).cs_green()->get(), QString("55"));
    // Blue was not set above, so 94 is the default percentage. Together with the default of 69 for
    // green it explains the corrected colors that later tests expect.
    QCOMPARE(probe(p).cs_blue()->get(), QString("94"));
    QVERIFY(probe(p).s_ledcor()->isChecked());
    // The box and the variable behind it are checked separately, because setting one does not
    // prove the other: the box is what the user sees, the variable what the correction goes by.
    QCOMPARE(probe(p).s_ledcorvar(), 1);
}

void ColorPageTest::controls_are_found_by_their_texts() {
    auto t = make_page_tool(dir_);
    for (const char* text : {"Verbinden", "Trennen", "Alle LED aus [CTRL-c]",
                             "Einstellungen vornehmen", "Programm Beenden", "Hilfe"}) {
        QVERIFY2(t->button(QString::fromUtf8(text)), text);
    }
    // Maps each label's text to the field it names. A label's buddy is how Qt ties the two
    // together, also for screen readers, so a renamed label or a lost tie shows up here. A text
    // that is not in the hash yields a null pointer, which fails the comparison without being
    // followed.
    QHash<QString, QWidget*> buddies;
    for (QLabel* l : t->page->findChildren<QLabel*>()) {
        if (l->buddy())
            buddies.insert(l->text(), l->buddy());
    }
    QCOMPARE(buddies.value("Farbton [F/f]"), probe(t->page).fields()->s_h());
    QCOMPARE(buddies.value(QString::fromUtf8("Grün (LED2) [G/g]")),
             probe(t->page).fields()->s_green());
    QCOMPARE(buddies.value("HTML"), probe(t->page).fields()->hexa());
    QCOMPARE(buddies.value("LED Anzahl [A/a]"), probe(t->page).panel()->s_ledcount());
    QCOMPARE(buddies.value("Farbtemperature (K) [T/t]"), probe(t->page).fields()->s_ct());
    QCOMPARE(buddies.value("Blau"), probe(t->page).cs_blue());
    QCOMPARE(probe(t->page).s_ledcor()->text(), QString("LED Farbstichkorrektur"));
    // Goes through every spin box of the page, so one added later without this object name fails
    // here too.
    for (auto* s : t->page->findChildren<picker::Spinbox*>())
        QCOMPARE(s->objectName(), QString("spinbox"));
    QCOMPARE(probe(t->page).fields()->hexa()->objectName(), QString("entry"));
}

// ---------------------------------------------------------------------------------------------

void ColorPageTest::led_command_for_address_color_and_count() {
    ledsim::PtyHost host;
    auto t = connected_page_tool(dir_, host);
    QCOMPARE(probe(t->page).arduino_status()->text(), QString("Verbunden"));
    auto* p = t->page;
    // Address and count are typed without Return. They are not sent on their own; the output step
    // started by Return in the hex field picks them up, which puts all three values into a single
    // command.
    probe(p).panel()->s_led()->setFocus();
    probe(p).panel()->s_led()->select_all_text();
    t->type_text("10");
    probe(p).panel()->s_ledcount()->setFocus();
    probe(p).panel()->s_ledcount()->select_all_text();
    t->type_text("256");
    probe(p).fields()->hexa()->setFocus();
    probe(p).fields()->hexa()->selectAll();
    // Only the typing of the color is captured, so the printed text can be compared as a whole
    // without anything that connecting has printed.
    const QByteArray out = capture_stdout([&] {
        t->type_text("#abcdef");
        t->type(Qt::Key_Return);
    });
    // The numbers on the line are hexadecimal with at least two digits: address 10 becomes 0a and
    // count 256 becomes 100, one digit longer than usual.
    QCOMPARE(after_begin(*t, host), QByteArray("#L0a ab cd ef 100\n"));
    // The printed text ends in two line feeds: one belongs to the command itself, the other to the
    // message around it.
    QCOMPARE(out, QByteArray("Message send to ARDUINO:  #L0a ab cd ef 100\n\n"));
    QCOMPARE(probe(p).s_ledcorvalue()->text(), QString("(171,205,239)  #ABCDEF"));
}

void ColorPageTest::nothing_is_written_without_a_link() {
    auto t = make_page_tool(dir_);
    t->show_active();
    // The focus goes to the window so that the letters act as shortcuts and are not typed into a
    // field.
    t->window->setFocus();
    const QByteArray out = capture_stdout([&] {
        t->type_text("r");
        t->type_text("R");
    });
    QCOMPARE(out, QByteArray());
    // The two keys cancel out: r takes red from 255 to 254 and R brings it back, so the label ends
    // on the start color although two output steps have run. What counts is that neither of them
    // printed a send message.
    QCOMPARE(probe(t->page).s_ledcorvalue()->text(), QString("(255,255,255)  #FFFFFF"));
}

void ColorPageTest::restarting_board_connects_on_one_press() {
    // The board restarts when its port opens and ignores its first 1.5 s: the start command
    // that the tool sends again after 2 s silence is answered. One press, no box.
    ledsim::HostOptions restarting;
    // The board's deaf time has to stay below the 2 s after which the start command is repeated.
    // The first one, sent at once, falls into the 1.5 s and is lost; the second arrives after it
    // and is answered.
    restarting.reset_ms = 1500;
    ledsim::PtyHost host({}, restarting);
    auto t = make_page_tool(dir_);
    t->show_active();
    test_support::ModalBoxWatch boxes;
    const QByteArray out = capture_stdout([&] { connect_to(*t, host); });
    QVERIFY(boxes.boxes().isEmpty());
    QCOMPARE(probe(t->page).arduino_status()->text(), QString("Verbunden"));
    QCOMPARE(probe(t->page).s_ledcorvalue()->text(), QString("LED controller simulator ready"));
    // Both attempts are printed and both reach the terminal, but the simulator counts exactly one
    // of them as ignored. The three checks together show that the repeat happened once and that it
    // was the repeat that got the answer.
    QCOMPARE(out.count("Message send to ARDUINO:  #BEGIN\n"), 2);
    QCOMPARE(host.received(), QByteArray("#BEGIN\n#BEGIN\n"));
    QCOMPARE(host.ignored_bytes(), ledlink::BEGIN_COMMAND_SIZE);
}

void ColorPageTest::failed_open_box_says_why() {
    auto t = make_page_tool(dir_);
    t->show_active();
    const QString missing = dir_.filePath("ttyUSB9");
    // The port name is changed after the page has been built, so the button must read it from the
    // configuration at the moment it is pressed.
    t->config->serportname = missing.toStdString();
    test_support::ModalBoxWatch boxes;
    const QByteArray err =
        capture_stderr([&] { QTest::mouseClick(t->button("Verbinden"), Qt::LeftButton); });
    QCOMPARE(boxes.boxes().size(), 1);
    QCOMPARE(boxes.boxes()[0].title, QString("Error"));
    QCOMPARE(boxes.boxes()[0].text, QString("Serial Interface to ARDUINO could not be opened"));
    // The box carries the system's reason as additional text, with the port in quotation marks,
    // while the line on standard error below puts the same facts into one sentence. Both are
    // compared in full because they are worded separately.
    QCOMPARE(boxes.boxes()[0].informative, "Port \"" + missing + "\": No such file or directory");
    QCOMPARE(boxes.boxes()[0].icon, QMessageBox::Critical);
    QCOMPARE(err, "Serial Interface to ARDUINO could not be opened: " + missing.toUtf8() +
                      ": No such file or directory\n");
    // No link was held before: the status label stays as built.
    QCOMPARE(probe(t->page).arduino_status()->text(), QString("Nicht verbunden"));
    QCOMPARE(probe(t->page).s_ledcorvalue()->text(),
             QString("ERROR! Connection could not be opened"));
}

void ColorPageTest::board_closed_while_idle_shows_not_connected() {
    ledsim::PtyHost host;
    auto t = make_page_tool(dir_);
    t->show_active();
    capture_stdout([&] { connect_to(*t, host); });
    QCOMPARE(probe(t->page).arduino_status()->text(), QString("Verbunden"));
    // The number of bytes received so far is the mark for the later check that the page, on
    // noticing the loss, has not tried to send anything.
    const qsizetype sent = host.received().size();
    QElapsedTimer clock;
    QByteArray out;
    const QByteArray err = capture_stderr([&] {
        out = capture_stdout([&] {
            // Closing the master side of the pseudo-terminal is a hang-up for whoever has the
            // other side open. No key is pressed and no command is due, so the page has to notice
            // it without a failed write.
            host.close_master();  // the board is unplugged; nothing is being sent
            clock.start();
            // On a failure the QTRY macros return from the function they stand in, which here is
            // the lambda. The test itself goes on, and the checks after the capture still run.
            QTRY_COMPARE_WITH_TIMEOUT(probe(t->page).arduino_status()->text(),
                                      QString("Warte auf ARDUINO"), 1000);
        });
    });
    // Lost by a failure: the page waits for the board to come back, and says so.
    QVERIFY2(clock.elapsed() < 1000, qPrintable(QString::number(clock.elapsed())));
    QCOMPARE(background(probe(t->page).arduino_status()), QColor("gold"));
    QVERIFY2(QRegularExpression("^Verbindung verloren um \\d\\d:\\d\\d:\\d\\d$")
                 .match(probe(t->page).values_line())
                 .hasMatch(),
             qPrintable(probe(t->page).values_line()));
    QVERIFY(!t->window->link().held());
    QVERIFY(out.isEmpty());
    QCOMPARE(host.received().size(), sent);
    // The device path in the middle of the message changes with each pseudo-terminal, so only the
    // text before and after it is compared.
    QVERIFY2(err.startsWith("Serial link to ARDUINO lost: the device on ") &&
                 err.endsWith(" has gone (hang-up while idle); the link is closed\n"),
             err.constData());
    QVERIFY(t->window->isVisible());
}

void ColorPageTest::connect_shows_the_reply_as_written_data() {
    QTest::addColumn<QByteArray>("reply");
    QTest::addColumn<QString>("shown");
    // The first 40 characters of the line, without its line end.
    QTest::newRow("longer than 40 characters")
        << QByteArray("0123456789abcdefghijklmnopqrstuvwxyzABCDEFGHIJ\r\n")
        << "0123456789abcdefghijklmnopqrstuvwxyzABCD";
    // The reply is 41 bytes with its line end. If the cut at 40 characters came before the line
    // end was removed, the carriage return would survive and be shown as "\x0d" after the 39
    // letters.
    QTest::newRow("39 characters and the line end") << QByteArray(39, 'x') + "\r\n"
                                                    << QString(39, u'x');
    // Never obeyed: markup is text, control characters are shown as "\xNN".
    QTest::newRow("markup") << QByteArray("<b>OK</b>\r\n") << "<b>OK</b>";
    // The length is passed because a byte array made from a plain literal would end at the NUL and
    // be empty. The eight bytes are the NUL, the five letters, the carriage return and the line
    // feed.
    QTest::newRow("a NUL first") << QByteArray("\0ready\r\n", 8) << "\\x00ready";
    QTest::newRow("a carriage return within") << QByteArray("half\rway\r\n") << "half\\x0dway";
    // On a terminal this sequence clears the screen. In the label the escape character must appear
    // as four visible characters, with the rest of the sequence as plain text.
    QTest::newRow("escape sequence") << QByteArray("\x1b[2Jok\n") << "\\x1b[2Jok";
}

void ColorPageTest::connect_shows_the_reply_as_written() {
    QFETCH(QByteArray, reply);
    QFETCH(QString, shown);
    ledsim::EngineOptions board;
    board.begin_reply = reply;
    ledsim::PtyHost host(board);
    auto t = connected_page_tool(dir_, host);
    QLabel* values = probe(t->page).s_ledcorvalue();
    QCOMPARE(values->text(), shown);
    // As a screen reader reads it: what the label renders.
    QCOMPARE(QAccessible::queryAccessibleInterface(values)->text(QAccessible::Name), shown);
    QCOMPARE(probe(t->page).arduino_status()->text(), QString("Verbunden"));
    QCOMPARE(background(probe(t->page).arduino_status()), QColor("green"));
    // The next output step replaces it with the values text.
    t->window->setFocus();
    // One step of red is enough to make the page write its values text over the reply: 255 becomes
    // 254, in hex FE.
    t->type_text("r");
    QCOMPARE(values->text(), QString("(254,255,255)  #FEFFFF"));
}

void ColorPageTest::status_label_follows_the_link() {
    ledsim::PtyHost host;
    auto t = make_page_tool(dir_);
    t->show_active();
    auto* status = probe(t->page).arduino_status();
    connect_to(*t, host);
    QCOMPARE(status->text(), QString("Verbunden"));

    // A failed re-connect has closed the held link: the label must not claim it.
    t->config->serportname = dir_.filePath("no-such-port").toStdString();
    {
        // The watch lives only in this block, so the one box it counts is the one from this failed
        // attempt.
        test_support::ModalBoxWatch boxes;
        QTest::mouseClick(t->button("Verbinden"), Qt::LeftButton);
        QCOMPARE(boxes.boxes().size(), 1);
    }
    // A refused reconnect leaves the page without a link, since the held one is closed before the
    // new port is opened. It does not put the page into waiting for a board: the text is "Nicht
    // Verbunden" and not "Warte auf ARDUINO".
    QCOMPARE(status->text(), QString("Nicht Verbunden"));
    QCOMPARE(background(status), QColor("lightgray"));
    QCOMPARE(probe(t->page).s_ledcorvalue()->text(),
             QString("ERROR! Connection could not be opened"));

    connect_to(*t, host);
    QCOMPARE(status->text(), QString("Verbunden"));
    const QByteArray out =
        capture_stdout([&] { QTest::mouseClick(t->button("Trennen"), Qt::LeftButton); });
    QCOMPARE(out, QByteArray("disconnect\nMessage send to ARDUINO:  #END\n\n"));
    QCOMPARE(status->text(), QString("Nicht Verbunden"));
    // The write has been made by the time the click returns, but the simulator reads the line in
    // its own time. A single look at its bytes could come too early.
    QTRY_VERIFY_WITH_TIMEOUT(host.received().endsWith("#END\n"), test_support::WAIT_MS);

    // The board vanishes mid-session: the next color change fails, drops the link and says so.
    connect_to(*t, host);
    QCOMPARE(status->text(), QString("Verbunden"));
    host.close_master();
    t->window->setFocus();
    const QByteArray err = capture_stderr([&] { t->type_text("r"); });
    // Just the presence of a message is checked. Either the write of the new color or the hang-up
    // itself may be what reveals the loss, and the two are worded differently.
    QVERIFY2(!err.isEmpty(), "the failure goes to standard error");
    QVERIFY(!t->window->link().held());
    QCOMPARE(status->text(), QString("Warte auf ARDUINO"));
    QVERIFY(t->window->isVisible());
}

void ColorPageTest::exit_writes_back_the_parameter_file() {
    ledsim::PtyHost host;
    // The last argument is the content of the parameter file handed to the page. The key "x" is
    // unknown to it and is expected to be missing from what is written back, while "LedCount",
    // which was not handed over, is added with 1.
    auto t =
        make_page_tool(dir_, {}, R"({"color": "#abcdef", "Lednum": 4, "comport": "COM3", "x": 1})");
    QCOMPARE(probe(t->page).old_color(), (picker::Rgb{171, 205, 239}));
    t->show_active();
    connect_to(*t, host);
    t->type(Qt::Key_Escape);
    // The window pointer turns null when the window has been deleted. From here on only the
    // simulator and the files can be looked at, which is why after_begin is used in its form
    // without the tool.
    QTRY_VERIFY(t->window.isNull());
    // The LEDs went off before the exit, and no end command was sent.
    QVERIFY(host.wait_for_received(1));
    QVERIFY(after_begin(host).endsWith("#L00 00 00 00 FF\n"));
    QVERIFY(!host.received().contains("#END"));
    // The handed color comes back exactly, as the hex field shows it.
    QCOMPARE(read_file(dir_.filePath("CorviluxTest_param.json")),
             QByteArray("{\n    \"color\": \"#ABCDEF\",\n    \"cor_color\": \"#ABCDEF\",\n"
                        "    \"Lednum\": 4,\n    \"LedCount\": 1,\n    \"comport\": \"COM3\"\n}"));
    QVERIFY(read_file(dir_.filePath("CorviluxTest_config.json"))
                .contains("\"old_color\": \"#ABCDEF\""));
}

void ColorPageTest::exit_completes_when_the_board_goes_during_its_all_off() {
    // The board takes the all-off and never answers; it is unplugged while the exit waits.
    ledsim::EngineOptions quiet_off;
    // With an empty reply to the all-off the simulator stays silent, so the exit is still waiting
    // for an answer when the board disappears.
    quiet_off.off_reply.clear();
    ledsim::PtyHost host(quiet_off);
    auto t = connected_page_tool(dir_, host, {}, R"({"color": "#123456", "Lednum": 7})");
    const qsizetype before_exit = host.received().size();
    // The unplugging needs its own thread because the main thread is busy with the exit. The
    // thread waits for the first byte beyond those already received, which is the start of the
    // all-off, so the board cannot vanish before the command has gone out.
    std::thread unplug([&host, before_exit] {
        if (host.wait_for_received(before_exit + 1, test_support::WAIT_MS))
            host.close_master();
    });
    // Joins the thread on every way out, also when a check returns early; destroying a std::thread
    // that has not been joined ends the program. As it is declared after host it runs before host
    // is destroyed, so the thread never uses a dead simulator.
    const auto joined = qScopeGuard([&unplug] { unplug.join(); });
    const QByteArray err = capture_stderr([&] {
        t->type(Qt::Key_Escape);
        QTRY_VERIFY(t->window.isNull());
    });
    QVERIFY2(err.contains("lost"), err.constData());
    // Losing the board must not cost the user the settings: color and address are expected in the
    // files just as after an exit with a working link.
    const QByteArray param = read_file(dir_.filePath("CorviluxTest_param.json"));
    QVERIFY2(param.contains("\"color\": \"#123456\",") && param.contains("\"Lednum\": 7,"),
             param.constData());
    QVERIFY(read_file(dir_.filePath("CorviluxTest_config.json"))
                .contains("\"old_color\": \"#123456\""));
}

void ColorPageTest::board_back_on_its_name_is_connected_and_lit_again() {
    // The board goes (its name with it, as udev's by-id names go) and comes back on a new
    // terminal under the same name: the page connects it and lights the LEDs as shown.
    ledsim::Pluggable board(dir_.filePath("usb-board-if00"));
    board.plug_in();
    auto t = make_page_tool(dir_, [](settings::ConfigFile& c) { c.old_color = "#123456"; });
    t->show_active();
    // The connection is made by the stable name and not by the terminal behind it. Only so can the
    // page find the board again when it returns on another terminal.
    connect_to(*t, board.name().path());
    QLabel* status = probe(t->page).arduino_status();
    QCOMPARE(status->text(), QString("Verbunden"));

    capture_stderr([&] {
        board.unplug();
        QTRY_COMPARE(status->text(), QString("Warte auf ARDUINO"));
    });
    QVERIFY(probe(t->page).reconnect_watch()->waiting());
    QElapsedTimer since_back;
    const QByteArray out = capture_stdout([&] {
        board.plug_in();
        since_back.start();
        // The page's own timers must run meanwhile: no blocking wait here.
        QTRY_VERIFY_WITH_TIMEOUT(
            board.host()->received().size() >= QByteArray("#BEGIN\n#L00 12 34 56 01\n").size(),
            test_support::WAIT_MS);
        QTRY_COMPARE(status->text(), QString("Verbunden"));
    });
    qInfo("board back to its color sent: %lld ms", since_back.elapsed());
    // The new terminal starts with an empty record, so these bytes are exactly what the reconnect
    // has sent: one start command and one color. The wait above goes by length alone; this
    // comparison checks the content and that nothing was sent twice.
    QCOMPARE(board.host()->received(), QByteArray("#BEGIN\n#L00 12 34 56 01\n"));
    QCOMPARE(background(status), QColor("green"));
    QVERIFY2(probe(t->page).values_line().startsWith("Wieder verbunden: LED controller"),
             qPrintable(probe(t->page).values_line()));
    QVERIFY2(out.contains("connected to: " + board.name().path().toUtf8()), out.constData());
    // Once connected again, the watch must have stopped. If it went on, it would try to open a
    // port that the page already holds.
    QVERIFY(!probe(t->page).reconnect_watch()->waiting());
}

void ColorPageTest::no_reconnect_after_disconnect_or_a_request_data() {
    QTest::addColumn<bool>("request");  // the configuration program's request, else "Trennen"
    QTest::newRow("Trennen") << false;
    QTest::newRow("disconnect request") << true;
}

void ColorPageTest::no_reconnect_after_disconnect_or_a_request() {
    QFETCH(bool, request);
    ledsim::Pluggable board(dir_.filePath("usb-board-if00"));
    board.plug_in();
    auto t = make_page_tool(dir_);
    t->show_active();
    connect_to(*t, board.name().path());
    QLabel* status = probe(t->page).arduino_status();
    QCOMPARE(status->text(), QString("Verbunden"));
    // The board goes while the link is ended: the request's all-off meets the hang-up.
    capture_stderr([&] {
        capture_stdout([&] {
            // The two cases run in opposite order. With the request the board is gone before the
            // page ends the link, so its commands fail; with the button the link is ended properly
            // first and the board goes afterwards. Both must end in the same state.
            if (request) {
                board.unplug();
                QVERIFY(test_support::write_file(
                    QDir::current().filePath(QLatin1String(settings::DISCONNECT_FILENAME)), ""));
                // The page deletes the request file when it serves it, so its disappearance is the
                // sign to wait for. The wait runs the event loop, without which the page's timer
                // would never look for the file.
                QTRY_VERIFY_WITH_TIMEOUT(
                    !QFile::exists(QLatin1String(settings::DISCONNECT_FILENAME)),
                    test_support::WAIT_MS);
            } else {
                QTest::mouseClick(t->button("Trennen"), Qt::LeftButton);
                board.unplug();
            }
        });
    });
    QCOMPARE(status->text(), QString("Nicht Verbunden"));
    // The port is left alone until the user connects: nothing waits for the board.
    QVERIFY(!probe(t->page).reconnect_watch()->waiting());
    // The board's return is the event that would bring a waiting page back to life. The watch is
    // asked again after it to show that the return itself does not start the waiting anew.
    board.plug_in();
    QVERIFY(!probe(t->page).reconnect_watch()->waiting());
}

void ColorPageTest::port_that_will_not_open_is_tried_again_without_a_box() {
    ledsim::PtyHost first;
    ledsim::StableName name(dir_.filePath("usb-board-if00"));
    // The name is a separate object from the terminals, so the test can point it at the first
    // board, then at a plain file and at last at a second board, while the page keeps using one
    // and the same path.
    name.point_at(first.slave_path());
    auto t = make_page_tool(dir_);
    t->show_active();
    connect_to(*t, name.path());
    QLabel* status = probe(t->page).arduino_status();
    QCOMPARE(status->text(), QString("Verbunden"));

    // Back under its name, but as something no serial port opens: tried again, quietly, at
    // most every 2 s.
    const QString not_a_port = dir_.filePath("not-a-port");
    QVERIFY(test_support::write_file(not_a_port, "x"));
    // Returns a descriptor that reports when the file has been opened, and a negative value on
    // failure. This lets the test see the page's attempts from outside, since a failed one leaves
    // neither a box nor a change of the label.
    const int opens = ledsim::watch_opens(not_a_port.toLocal8Bit().constData());
    QVERIFY(opens >= 0);
    const auto closed = qScopeGuard([opens] { ::close(opens); });
    test_support::ModalBoxWatch boxes;
    // The value -1 means that no attempt was seen. A wait that fails returns only from the inner
    // lambda, so the check after the capture tells by these values how far it got.
    qint64 first_try = -1;
    qint64 second_try = -1;
    QElapsedTimer clock;
    const QByteArray err = capture_stderr([&] {
        capture_stdout([&] {
            first.close_master();
            QTRY_COMPARE(status->text(), QString("Warte auf ARDUINO"));
            clock.start();
            name.point_at(not_a_port);
            // Each look takes what was seen: the macro evaluates its condition more than once.
            bool opened = false;
            const auto tried = [&] { return opened = opened || ledsim::opened_since(opens); };
            QTRY_VERIFY_WITH_TIMEOUT(tried(), test_support::WAIT_MS);
            first_try = clock.elapsed();
            // Cleared so that the next wait needs a new opening; otherwise the latch would still
            // hold the first one and the second wait would end at once.
            opened = false;
            QTRY_VERIFY_WITH_TIMEOUT(tried(), test_support::WAIT_MS);
            second_try = clock.elapsed();
        });
    });
    QVERIFY2(first_try >= 0 && second_try >= 0,
             qPrintable(QStringLiteral("tries at %1 and %2 ms; %3; %4")
                            .arg(first_try)
                            .arg(second_try)
                            .arg(status->text(), QString::fromUtf8(err))));
    // The 100 ms are allowance for the measuring: the wait polls in steps, so the first attempt
    // may be noticed late and the distance to the second then looks shorter than it was.
    QVERIFY2(second_try - first_try >= colorpage::ReconnectWatch::RETRY_MS - 100,
             qPrintable(QStringLiteral("%1 ms apart").arg(second_try - first_try)));
    QCOMPARE(status->text(), QString("Warte auf ARDUINO"));
    // Then the board itself is back under the name.
    ledsim::PtyHost second;
    capture_stdout([&] {
        name.point_at(second.slave_path());
        QTRY_COMPARE_WITH_TIMEOUT(status->text(), QString("Verbunden"), test_support::WAIT_MS);
    });
    QVERIFY(second.received().startsWith("#BEGIN\n"));
    // The watch has been in place since before the board went, so this covers the loss, the failed
    // attempts and the successful reconnect.
    QVERIFY(boxes.boxes().isEmpty());
}

void ColorPageTest::exit_stores_a_color_never_a_half_typed_hex_data() {
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QByteArray>("stored");
    // Not a color: the edit counts as abandoned, the color shown and sent is stored.
    QTest::newRow("#12 half typed") << "#12" << QByteArray("#00ff00");
    // Seven digits start with a valid color, #00ff00, but the text as a whole is none. It must be
    // dropped as a whole and not cut to its first six digits.
    QTest::newRow("one digit too many") << "#00ff001" << QByteArray("#00ff00");
    // A color, not yet entered: stored as it stands, as before.
    QTest::newRow("#123456 typed") << "#123456" << QByteArray("#123456");
}

void ColorPageTest::exit_stores_a_color_never_a_half_typed_hex() {
    QFETCH(QString, typed);
    QFETCH(QByteArray, stored);
    ledsim::PtyHost host;
    auto t = connected_page_tool(dir_, host, {}, R"({"color": "#00ff00"})");
    probe(t->page).fields()->hexa()->setFocus();
    probe(t->page).fields()->hexa()->selectAll();
    t->type_text(typed);
    // Makes sure that the text really is in the field and unchanged when Escape is pressed;
    // otherwise the rows with an abandoned edit would pass without testing anything.
    QCOMPARE(probe(t->page).fields()->hexa()->text(), typed);
    t->type(Qt::Key_Escape);
    QTRY_VERIFY(t->window.isNull());
    // Nothing but the all-off went out: the typed text was never sent.
    QCOMPARE(after_begin(host), QByteArray("#L00 00 00 00 FF\n"));
    const QByteArray param = read_file(dir_.filePath("CorviluxTest_param.json"));
    QVERIFY2(param.contains("\"color\": \"" + stored + "\","), param.constData());
    // The second color is the one last in force for the LEDs. It stays #00FF00 in all three rows,
    // also where the typed #123456 is stored as the color, because that text was never entered.
    QVERIFY2(param.contains("\"cor_color\": \"#00FF00\","), param.constData());
    const QByteArray config = read_file(dir_.filePath("CorviluxTest_config.json"));
    QVERIFY2(config.contains("\"old_color\": \"" + stored + "\","), config.constData());
}

// ---------------------------------------------------------------------------------------------

void ColorPageTest::hex_field_return_data() {
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("shown");
    QTest::addColumn<QList<int>>("rgb");
    QTest::addColumn<int>("commands");
    QTest::newRow("#ff8000") << "#ff8000"
                             << "#FF8000" << QList<int>{255, 128, 0} << 1;
    // Four digits are not accepted: the color in force, white, stays, and the field is filled
    // again from RGB, in lower case, whereas an accepted text is shown in upper case. Return leads
    // to two commands in this case, both with the same white.
    QTest::newRow("#ff80 rebuilt from RGB") << "#ff80"
                                            << "#ffffff" << QList<int>{255, 255, 255} << 2;
}

void ColorPageTest::hex_field_return() {
    QFETCH(QString, typed);
    QFETCH(QString, shown);
    QFETCH(QList<int>, rgb);
    QFETCH(int, commands);
    ledsim::PtyHost host;
    auto t = connected_page_tool(dir_, host);
    auto* p = t->page;
    probe(p).fields()->hexa()->setFocus();
    probe(p).fields()->hexa()->selectAll();
    t->type_text(typed);
    t->type(Qt::Key_Return);
    QCOMPARE(probe(p).fields()->hexa()->text(), shown);
    QCOMPARE(fields_rgb(p), rgb);
    const picker::Hsv hsv = picker::rgb_to_hsv(rgb[0], rgb[1], rgb[2]);
    QCOMPARE(fields_hsv(p), (QList<int>{hsv.h, hsv.s, hsv.v}));
    // The expected bytes are one command repeated as often as the row says. For #ff80 that is the
    // white command twice, so an extra command with any other color would also be noticed.
    const QByteArray one = ledlink::led_command(0, rgb[0], rgb[1], rgb[2], 1);
    QCOMPARE(after_begin(*t, host), one.repeated(commands));
}

void ColorPageTest::typing_hex_letters_gives_that_color() {
    // Letters that are also shortcut keys go into the hex field only.
    auto t = make_page_tool(dir_);
    t->show_active();
    auto* p = t->page;
    probe(p).fields()->hexa()->setFocus();
    probe(p).fields()->hexa()->selectAll();
    t->type_text("#abcdef");
    QCOMPARE(probe(p).fields()->hexa()->text(), QString("#abcdef"));
    // A and B are keys of the page as well: a would step the LED count and b the blue value. The
    // count still being 1 shows that the letters did not get through to the shortcuts.
    QCOMPARE(probe(p).panel()->s_ledcount()->get(), QString("1"));
    QCOMPARE(probe(p).fields()->s_ct()->get(), QString("1000"));
    t->type(Qt::Key_Return);
    QCOMPARE(probe(p).fields()->hexa()->text(), QString("#ABCDEF"));
    QCOMPARE(fields_rgb(p), (QList<int>{171, 205, 239}));
    QCOMPARE(background(probe(p).color_preview()), QColor("#abcdef"));
}

void ColorPageTest::hex_field_keeps_hex_characters_and_passes_other_keys_data() {
    QTest::addColumn<QString>("key");
    QTest::addColumn<QString>("hex");      // the hex field's text afterwards
    QTest::addColumn<QList<int>>("rgb");   // the RGB fields afterwards
    QTest::addColumn<QList<int>>("led");   // LED address and count afterwards
    QTest::addColumn<QByteArray>("sent");  // what the board receives
    // After #abcdef and Return the hex field keeps the focus and shows #ABCDEF; LED address 5.
    const QList<int> abcdef{171, 205, 239}, first{5, 1};
    // Builds the expected line with the same function the program uses, so these rows check which
    // values are sent; the format itself is checked with literal bytes in other tests.
    const auto cmd = [](int address, QList<int> rgb, int count) {
        return ledlink::led_command(address, rgb[0], rgb[1], rgb[2], count);
    };
    // A key that no hex color holds steps its field and is not typed.
    QTest::newRow("R") << "R"
                       << "#accdef" << QList<int>{172, 205, 239} << first
                       << cmd(5, {172, 205, 239}, 1);
    QTest::newRow("r") << "r"
                       << "#aacdef" << QList<int>{170, 205, 239} << first
                       << cmd(5, {170, 205, 239}, 1);
    QTest::newRow("g") << "g"
                       << "#abccef" << QList<int>{171, 204, 239} << first
                       << cmd(5, {171, 204, 239}, 1);
    // The address changes and the color does not, so the hex field keeps the upper-case text that
    // Return left there. Where a key changes the color, the field is filled anew and appears in
    // lower case, as in the rows above.
    QTest::newRow("+") << "+"
                       << "#ABCDEF" << abcdef << QList<int>{6, 1} << cmd(6, abcdef, 1);
    QTest::newRow("-") << "-"
                       << "#ABCDEF" << abcdef << QList<int>{4, 1} << cmd(4, abcdef, 1);
    // The keys for saturation and brightness step in whole-number HSV, so the expected RGB is
    // calculated by the same way round: convert, step by 1, convert back. More than one channel
    // may change, which is why no literal color stands here.
    const picker::Hsv hsv = picker::rgb_to_hsv(171, 205, 239);
    const picker::Rgb s_up = picker::hsv_to_rgb(hsv.h, hsv.s + 1, hsv.v);
    const picker::Rgb v_down = picker::hsv_to_rgb(hsv.h, hsv.s, hsv.v - 1);
    QTest::newRow("S") << "S" << picker::rgb_to_hexa(s_up.r, s_up.g, s_up.b)
                       << QList<int>{s_up.r, s_up.g, s_up.b} << first
                       << cmd(5, {s_up.r, s_up.g, s_up.b}, 1);
    // The small letter steps brightness down by one; its key is the H of the German label and not
    // the V, which does something else here.
    QTest::newRow("h") << "h" << picker::rgb_to_hexa(v_down.r, v_down.g, v_down.b)
                       << QList<int>{v_down.r, v_down.g, v_down.b} << first
                       << cmd(5, {v_down.r, v_down.g, v_down.b}, 1);
    // The temperature field starts at 1000 and a step is 25, so one press gives the color for 1025
    // K, whatever color was set before.
    const picker::Rgb k1025 = colorpage::_convert_K_to_RGB(1025);
    QTest::newRow("T") << "T" << picker::rgb_to_hexa(k1025.r, k1025.g, k1025.b)
                       << QList<int>{k1025.r, k1025.g, k1025.b} << first
                       << cmd(5, {k1025.r, k1025.g, k1025.b}, 1);
    // V flips back to the color before: the start color, white.
    QTest::newRow("V") << "V"
                       << "#FFFFFF" << QList<int>{255, 255, 255} << first
                       << cmd(5, {255, 255, 255}, 1);
    // A character a hex color holds is typed, and only typed.
    QTest::newRow("b") << "b"
                       << "#ABCDEFb" << abcdef << first << QByteArray();
    QTest::newRow("A") << "A"
                       << "#ABCDEFA" << abcdef << first << QByteArray();
    QTest::newRow("7") << "7"
                       << "#ABCDEF7" << abcdef << first << QByteArray();
    QTest::newRow("#") << "#"
                       << "#ABCDEF#" << abcdef << first << QByteArray();
}

void ColorPageTest::hex_field_keeps_hex_characters_and_passes_other_keys() {
    QFETCH(QString, key);
    QFETCH(QString, hex);
    QFETCH(QList<int>, rgb);
    QFETCH(QList<int>, led);
    QFETCH(QByteArray, sent);
    ledsim::PtyHost host;
    // Address 5 leaves room on both sides, so that + and - can each change it without meeting a
    // limit.
    auto t = connected_page_tool(dir_, host, [](settings::ConfigFile& c) { c.lastLed = 5; });
    auto* p = t->page;
    QLineEdit* field = probe(p).fields()->hexa();
    field->setFocus();
    QTRY_COMPARE(QApplication::focusWidget(), static_cast<QWidget*>(field));
    field->selectAll();
    t->type_text("#abcdef");
    t->type(Qt::Key_Return);
    QCOMPARE(field->text(), QString("#ABCDEF"));
    QTRY_VERIFY(host.received().endsWith(ledlink::led_command(5, 171, 205, 239, 1)));
    // The command for #ABCDEF must be through before the bytes are counted. A command still
    // waiting would be counted as sent by the key under test.
    settle(*t);
    const qsizetype before = host.received().size();

    t->type_text(key);
    QCOMPARE(QApplication::focusWidget(), static_cast<QWidget*>(field));
    QCOMPARE(field->text(), hex);
    QCOMPARE(fields_rgb(p), rgb);
    QCOMPARE((QList<int>{probe(p).panel()->led_address(), probe(p).panel()->led_count()}), led);
    // Compares all bytes that arrived after the key was pressed, so a key that should only be
    // typed must have sent nothing, and a stepping key exactly one command.
    QCOMPARE(all_received(*t, host).mid(before), sent);
}

void ColorPageTest::leaving_unchanged_spin_box_sends_nothing() {
    ledsim::PtyHost host;
    auto t = connected_page_tool(dir_, host);
    probe(t->page).fields()->s_s()->setFocus();
    const QByteArray out = capture_stdout([&] {
        // Return and the loss of the focus both make a field's text take effect. As the text is
        // unchanged, neither may send: otherwise walking through the fields with the keyboard
        // would flood the line.
        t->type(Qt::Key_Return);
        probe(t->page).fields()->s_v()->setFocus();  // the saturation box loses the focus unchanged
    });
    QCOMPARE(out, QByteArray());
    // A changed text is acted upon at Return.
    probe(t->page).fields()->s_v()->select_all_text();
    t->type_text("40");
    t->type(Qt::Key_Return);
    // White has hue 0 and saturation 0, so setting the brightness to 40 gives a grey of 40 percent
    // with equal channels.
    const picker::Rgb rgb = picker::hsv_to_rgb(0, 0, 40);
    QCOMPARE(after_begin(*t, host), ledlink::led_command(0, rgb.r, rgb.g, rgb.b, 1));
}

void ColorPageTest::typed_led_address_takes_effect_with_next_change() {
    ledsim::PtyHost host;
    auto t = connected_page_tool(dir_, host);
    probe(t->page).panel()->s_led()->setFocus();
    probe(t->page).panel()->s_led()->select_all_text();
    const QByteArray out = capture_stdout([&] {
        // Unlike in a color field, Return here sends nothing: an address alone gives the LEDs no
        // new color. The 42 shows up as 2a in the command that the b key causes, together with
        // blue stepped from ff to fe.
        t->type_text("42");
        t->type(Qt::Key_Return);
    });
    QCOMPARE(out, QByteArray());
    t->window->setFocus();
    t->type_text("b");
    QCOMPARE(after_begin(*t, host), QByteArray("#L2a ff ff fe 01\n"));
}

void ColorPageTest::field_shows_the_value_in_force_data() {
    QTest::addColumn<QString>("field");
    QTest::addColumn<QString>("typed");
    // How the value comes to be used: Return, the loss of the focus, or (for the LEDs, which
    // are used by the next output step) a step of blue; or a click on a palette cell.
    QTest::addColumn<QString>("used_by");
    QTest::addColumn<QString>("shown");
    QTest::newRow("hue -1, Return") << "hue"
                                    << "-1"
                                    << "return"
                                    << "0";
    QTest::newRow("saturation 150, focus lost") << "saturation"
                                                << "150"
                                                << "focus"
                                                << "100";
    QTest::newRow("red 300, Return") << "red"
                                     << "300"
                                     << "return"
                                     << "255";
    // The fraction is cut off and not rounded: 12.7 gives 12, where rounding would give 13.
    QTest::newRow("green 12.7, focus lost") << "green"
                                            << "12.7"
                                            << "focus"
                                            << "12";
    QTest::newRow("kelvin 40000, Return") << "kelvin"
                                          << "40000"
                                          << "return"
                                          << "20000";
    // Nothing is typed in this row. The value out of range comes from the palette entry, which
    // shows that the limit holds for values set by the page as well as for typed ones.
    QTest::newRow("kelvin of a palette entry of 30000K") << "kelvin"
                                                         << ""
                                                         << "palette"
                                                         << "20000";
    QTest::newRow("LED address 300, next output step") << "address"
                                                       << "300"
                                                       << "b"
                                                       << "255";
    QTest::newRow("LED count 0, next output step") << "count"
                                                   << "0"
                                                   << "b"
                                                   << "1";
    QTest::newRow("LED count x, next output step") << "count"
                                                   << "x"
                                                   << "b"
                                                   << "1";
    // A text that stands for the value in force stays as typed.
    QTest::newRow("red 007 stays") << "red"
                                   << "007"
                                   << "return"
                                   << "007";
    QTest::newRow("LED address 07 stays") << "address"
                                          << "07"
                                          << "b"
                                          << "07";
    // The settings store the correction's texts as typed.
    QTest::newRow("correction 150 stays") << "correction"
                                          << "150"
                                          << "b"
                                          << "150";
}

void ColorPageTest::field_shows_the_value_in_force() {
    QFETCH(QString, field);
    QFETCH(QString, typed);
    QFETCH(QString, used_by);
    QFETCH(QString, shown);
    ledsim::PtyHost host;
    auto t = connected_page_tool(dir_, host, [](settings::ConfigFile& c) {
        // One entry with a temperature above the limit of 20000 replaces the default palette, so
        // cell 0 is the one the palette row clicks.
        c.palette = ordered_json::parse(R"(["Heiss \n 30000K"])");
    });
    auto* p = t->page;
    const std::map<QString, picker::Spinbox*> fields{
        {"hue", probe(p).fields()->s_h()},         {"saturation", probe(p).fields()->s_s()},
        {"red", probe(p).fields()->s_red()},       {"green", probe(p).fields()->s_green()},
        {"kelvin", probe(p).fields()->s_ct()},     {"address", probe(p).panel()->s_led()},
        {"count", probe(p).panel()->s_ledcount()}, {"correction", probe(p).cs_red()}};
    // at() throws on an unknown name, so a misspelled row cannot go on with a null pointer.
    picker::Spinbox* spin = fields.at(field);
    if (!typed.isEmpty()) {
        spin->setFocus();
        spin->select_all_text();
        t->type_text(typed);
    }
    if (used_by == "return") {
        t->type(Qt::Key_Return);
    } else if (used_by == "palette") {
        QTest::mouseClick(probe(p).palette()->cells()[0]->label(), Qt::LeftButton);
    } else {
        // Moving the focus to the window ends the edit, which is all that the focus rows need. The
        // rows with "b" then press the key for one step of blue, and that output step takes up the
        // address or the count.
        t->window->setFocus();
        if (used_by == "b")
            t->type_text("b");
    }
    // As the user reads it, in the field itself.
    QTRY_COMPARE(spin->findChild<QLineEdit*>()->text(), shown);
    // What was sent is what the fields show.
    const picker::Rgb rgb = probe(p).fields()->rgb();
    const QByteArray last = ledlink::led_command(probe(p).panel()->led_address(), rgb.r, rgb.g,
                                                 rgb.b, probe(p).panel()->led_count());
    const QByteArray sent = after_begin(*t, host);
    QVERIFY2(sent.endsWith(last), sent.constData());
}

void ColorPageTest::drag_sends_one_command_per_motion() {
    ledsim::PtyHost host;
    // A strip of 10 LEDs: the board takes a command every 3.8 ms.
    auto t = connected_page_tool(dir_, host, [](settings::ConfigFile& c) {
        c.colorview = 0;
        c.maxLEDcount = 10;
    });
    QWidget* area = probe(t->page).area();
    // A pointer reporting at 125 Hz: the line carries a command in 1.6 ms and the board drives
    // its strip in 0.3 ms, so every motion sends its own at once.
    const QByteArray out = capture_stdout([&] {
        // The press alone must not send anything. Its point, (20, 20), is not touched again, so a
        // command for it would make the count seven.
        send_mouse(area, QEvent::MouseButtonPress, {20, 20}, Qt::LeftButton, Qt::LeftButton);
        for (int x = 30; x <= 70; x += 10) {
            // The pause of 8 ms is the 125 Hz of the pointer, and it runs the event loop. Without
            // it a command could still be waiting when the next motion comes and would be replaced
            // by it, and fewer than six would arrive.
            QTest::qWait(8);
            send_mouse(area, QEvent::MouseMove, {x, 40}, Qt::NoButton, Qt::LeftButton);
        }
        QTest::qWait(8);
        send_mouse(area, QEvent::MouseButtonRelease, {70, 40}, Qt::LeftButton, Qt::NoButton);
    });
    // Five motion events and the release: six commands, none for the press.
    QCOMPARE(out.count("Message send to ARDUINO:  #L"), 6);
    const QByteArray sent = after_begin(*t, host);
    QCOMPARE(sent.count('\n'), 6);
    // The area is the source of the picked color. Fields, hex text and the last command are all
    // compared with it, so the three ways on from the pick are shown to agree.
    const picker::Pick pick = probe(t->page).area()->get();
    QCOMPARE(fields_rgb(t->page), (QList<int>{pick.rgb.r, pick.rgb.g, pick.rgb.b}));
    QCOMPARE(probe(t->page).fields()->hexa()->text(), pick.hex.toUpper());
    QVERIFY(sent.endsWith(ledlink::led_command(0, pick.rgb.r, pick.rgb.g, pick.rgb.b, 1)));
}

void ColorPageTest::fast_drag_ends_on_the_pointers_color() {
    // Motion events far faster than a 115200-baud line carries their commands: the LEDs
    // follow as fast as the line allows and end on the color under the pointer.
    ledsim::HostOptions line;
    line.baud = 115200;
    ledsim::PtyHost host({}, line);
    auto t = connected_page_tool(dir_, host, [](settings::ConfigFile& c) { c.colorview = 1; });
    QWidget* area = probe(t->page).area();
    int motions = 0;
    QElapsedTimer clock;
    clock.start();
    capture_stdout([&] {
        send_mouse(area, QEvent::MouseButtonPress, {100, 100}, Qt::LeftButton, Qt::LeftButton);
        // Both coordinates stay between 30 and 169 and change with each step, x by 1 and y by 7
        // until they wrap, so one motion after another asks for a new color. No release follows:
        // the last color has to arrive by the motion alone.
        for (int i = 0; i < 300; ++i, ++motions) {
            send_mouse(area, QEvent::MouseMove, {30 + i % 140, 30 + (i * 7) % 140}, Qt::NoButton,
                       Qt::LeftButton);
            // Gives the link's timers their turn between two motions. Without it nothing could
            // leave the queue during the loop, and the test would see little more than the first
            // and the last color.
            QApplication::processEvents();
        }
        settle(*t);
    });
    const qint64 elapsed = clock.elapsed();
    const picker::Pick pick = probe(t->page).area()->get();
    const QByteArray last = ledlink::led_command(0, pick.rgb.r, pick.rgb.g, pick.rgb.b, 1);
    // Takes the color commands from the simulator's record and leaves out the start command, which
    // would otherwise count towards the limit below.
    const auto led_lines_of = [&] {
        QByteArrayList lines;
        for (const ledsim::Command& command : host.history()) {
            if (command.kind == ledsim::Command::Kind::Led)
                lines.append(command.line + '\n');
        }
        return lines;
    };
    // The link has written all: once the board has taken it, nothing more comes.
    QTRY_VERIFY_WITH_TIMEOUT(host.received().endsWith(last) && host.idle(), test_support::WAIT_MS);
    const QByteArrayList led_lines = led_lines_of();
    QVERIFY(!led_lines.isEmpty());
    QCOMPARE(led_lines.last(), last);
    // No more than the line could carry in the time: 640 commands a second, and one more.
    QVERIFY2(led_lines.size() <= 2 + elapsed * 640 / 1000,
             qPrintable(QStringLiteral("%1 commands in %2 ms").arg(led_lines.size()).arg(elapsed)));
    // Fewer commands than motions proves that colors were skipped and not queued up: a queue would
    // deliver all 300, only later.
    QVERIFY(led_lines.size() < motions);
}

void ColorPageTest::drag_paints_once_a_frame_and_ends_showing_the_color_sent() {
    // A pointer reporting a thousand positions a second on the wheel, the board behind a
    // 115200-baud line. The window is painted no more often than the screen shows frames; once
    // the drag ends it shows in every field, the swatch, the value label, the wheel and the bar
    // the color sent, and the LEDs show it too.
    ledsim::HostOptions line;
    line.baud = 115200;
    ledsim::PtyHost host({}, line);
    auto t = connected_page_tool(dir_, host, [](settings::ConfigFile& c) { c.colorview = 1; });
    colorpage::ColorCheckPage* p = t->page;
    const picker::FramePacer* pacer = picker::FramePacer::of(p);
    // The pacer decides how often the window paints, and its frame length is the measure for this
    // test, so it has to exist before it is read.
    QVERIFY(pacer);
    // Kept as a fraction: a frame at 60 Hz lasts 16.67 ms, and rounding that to whole milliseconds
    // would shift the permitted number of paints.
    const double frame_ms = std::chrono::duration<double, std::milli>(pacer->frame()).count();
    QWidget* area = probe(p).area();
    PaintCount wheel_paints;
    area->installEventFilter(&wheel_paints);

    QElapsedTimer clock;
    QPoint at(100, 100);
    capture_stdout([&] {
        send_mouse(area, QEvent::MouseButtonPress, at, Qt::LeftButton, Qt::LeftButton);
        clock.start();
        for (int i = 0; i < 250; ++i) {
            at = QPoint(30 + (i * 3) % 140, 30 + (i * 7) % 140);
            send_mouse(area, QEvent::MouseMove, at, Qt::NoButton, Qt::LeftButton);
            QApplication::processEvents();
            // Sleeps without running events, which sets the pace of a thousand positions a second.
            // The events are handled by the call above, once for each position.
            QTest::qSleep(1);
        }
    });
    const double frames = clock.elapsed() / frame_ms;
    // The time of the drag seldom is a whole number of frames, and a paint can fall at either end
    // of it, hence the two on top. Over 500 ms at 60 Hz, 30 frames and thus 32 paints are allowed
    // for 250 motions.
    QVERIFY2(
        wheel_paints.paints <= frames + 2,
        qPrintable(QStringLiteral("%1 paints in %2 frames").arg(wheel_paints.paints).arg(frames)));
    capture_stdout([&] {
        // The release comes at the last position of the drag, so it must not change the color.
        // settle() then lets the commands still waiting go out before anything is compared.
        send_mouse(area, QEvent::MouseButtonRelease, at, Qt::LeftButton, Qt::NoButton);
        settle(*t);
    });

    const picker::Rgb sent = probe(p).fields()->rgb();
    const picker::Rgb picked = probe(p).area()->get().rgb;
    QCOMPARE(fields_rgb(p), (QList<int>{picked.r, picked.g, picked.b}));
    QWidget* shown[] = {probe(p).fields()->s_h(),
                        probe(p).fields()->s_s(),
                        probe(p).fields()->s_v(),
                        probe(p).fields()->s_red(),
                        probe(p).fields()->s_green(),
                        probe(p).fields()->s_blue(),
                        probe(p).fields()->hexa(),
                        probe(p).color_preview(),
                        probe(p).s_ledcorvalue(),
                        probe(p).area(),
                        probe(p).bar()};
    // Widgets whose painted pixels differ from what they hold.
    const auto stale = [&] {
        // Collects the names of the widgets that are behind, so that a failure says which one was
        // not repainted. An empty list means that the pixels of each agree with the value it
        // holds.
        QStringList names;
        for (QWidget* w : shown) {
            if (!shows_what_it_holds(w))
                names << QString::fromLatin1(w->metaObject()->className()) + ' ' +
                             w->accessibleName();
        }
        return names;
    };
    // Painting waits for the next frame, so the pixels may lag behind the values for a moment
    // after the drag. The wait keeps looking, but a widget that is never repainted still fails at
    // the end of it.
    QVERIFY2(QTest::qWaitFor([&] { return stale().isEmpty(); }, test_support::WAIT_MS),
             qPrintable(stale().join(", ")));
    QCOMPARE(probe(p).fields()->hexa()->text(),
             picker::rgb_to_hexa(sent.r, sent.g, sent.b).toUpper());
    QCOMPARE(probe(p).s_ledcorvalue()->text(),
             colorpage::values_text(sent.r, sent.g, sent.b).toUpper());
    // Checks the swatch on the screen itself and against the color of the fields. The check above
    // compares a widget only with its own value, which could be wrong and still be painted
    // faithfully.
    QCOMPARE(painted_color_at_middle_of(probe(p).color_preview()), QColor(sent.r, sent.g, sent.b));
    const auto led = [&] {
        // The simulator keeps a color for each LED; the one looked at is the LED the page
        // addresses.
        const ledsim::Rgb c = host.leds()[std::size_t(probe(p).panel()->led_address())];
        return QList<int>{c.r, c.g, c.b};
    };
    QTRY_COMPARE(led(), fields_rgb(p));
}

void ColorPageTest::link_lost_while_a_command_waits_shows_not_connected() {
    // The board vanishes while a command waits for the line: the command's own write fails
    // later, from a timer. The status label must not go on claiming a link.
    ledsim::PtyHost host;
    auto t = connected_page_tool(dir_, host);
    t->window->setFocus();
    capture_stdout([&] {
        // Keys are sent until the line is busy and a command has to wait. How many that takes
        // depends on the machine, so the loop asks the link after each one; the limit of 1000
        // keeps the test from hanging if it never happens.
        for (int i = 0; i < 1000 && !ledlink::probe(t->window->link()).command_waiting(); ++i)
            t->type_text("r");
    });
    QVERIFY(ledlink::probe(t->window->link()).command_waiting());
    host.close_master();
    const QByteArray err = capture_stderr([&] {
        QTRY_COMPARE_WITH_TIMEOUT(probe(t->page).arduino_status()->text(),
                                  QString("Warte auf ARDUINO"), test_support::WAIT_MS);
    });
    // The timer's write or the port's own report of the hang-up, whichever comes first.
    QVERIFY2(err.startsWith("Serial link to ARDUINO lost: "), err.constData());
    // There are two ways to notice the loss, but it must be reported once: whichever comes second
    // has to find the link already closed and keep quiet.
    QCOMPARE(err.count('\n'), 1);
    QVERIFY(!t->window->link().held());
    QCOMPARE(background(probe(t->page).arduino_status()), QColor("gold"));
    QVERIFY(t->window->isVisible());
}

void ColorPageTest::bar_release_sends_once() {
    ledsim::PtyHost host;
    auto t = connected_page_tool(dir_, host, [](settings::ConfigFile& c) {
        c.colorview = 0;
        // Pure red has hue 0, at the end of the bar, so the hue in the middle that the drag
        // arrives at is clearly a new value.
        c.old_color = "#ff0000";
    });
    QWidget* bar = probe(t->page).bar();
    const int y = bar->height() / 2;
    const QByteArray out = capture_stdout([&] {
        send_mouse(bar, QEvent::MouseButtonPress, {10, y}, Qt::LeftButton, Qt::LeftButton);
        send_mouse(bar, QEvent::MouseMove, {60, y}, Qt::NoButton, Qt::LeftButton);
        send_mouse(bar, QEvent::MouseMove, {100, y}, Qt::NoButton, Qt::LeftButton);
        send_mouse(bar, QEvent::MouseButtonRelease, {100, y}, Qt::LeftButton, Qt::NoButton);
    });
    // The bar differs from the area: the two motions send nothing and the release sends the final
    // color. A drag over the bar is one change, a drag over the area one for each motion.
    QCOMPARE(out.count("Message send to ARDUINO:  #L"), 1);
    QCOMPARE(probe(t->page).fields()->hsv().h, probe(t->page).bar()->get());
    // x = 100 lies about the middle of a gradient 200 pixels wide, which is a hue of about 180.
    // The wide range leaves room for the margin around the gradient.
    QVERIFY(probe(t->page).fields()->hsv().h > 100 && probe(t->page).fields()->hsv().h < 260);
}

void ColorPageTest::old_swatch_restores_stored_color() {
    // 255, 204, 1 does not survive the whole-number HSV round trip; the swatch brings the
    // stored color back exactly after a change.
    auto t = make_page_tool(dir_, [](settings::ConfigFile& c) {
        c.old_color = ordered_json::array({255, 204, 1});
    });
    t->show_active();
    auto* p = t->page;
    t->window->setFocus();
    // Red goes from 255 to 254, so the click on the swatch has something to undo; without a change
    // the test would pass even if the swatch did nothing.
    t->type_text("r");
    QCOMPARE(fields_rgb(p), (QList<int>{254, 204, 1}));
    QTest::mouseClick(probe(p).old_preview(), Qt::LeftButton);
    QCOMPARE(fields_rgb(p), (QList<int>{255, 204, 1}));
    QCOMPARE(probe(p).fields()->hexa()->text(), QString("#FFCC01"));
    QCOMPARE(probe(p).preview_frame()->frameShadow(), QFrame::Sunken);
    QCOMPARE(probe(p).ledcorvalue(), QString("(255,204,1)  #ffcc01"));
}

void ColorPageTest::control_a_selects_text_and_nothing_else() {
    auto t = make_page_tool(dir_);
    t->show_active();
    auto* p = t->page;
    probe(p).fields()->s_red()->setFocus();
    const QString count_before = probe(p).panel()->s_ledcount()->get();
    // The a key alone steps the LED count. With Control held it must select the text of the field
    // and leave the count as it is.
    t->type(Qt::Key_A, Qt::ControlModifier);
    QCOMPARE(probe(p).panel()->s_ledcount()->get(), count_before);
    QCOMPARE(probe(p).fields()->s_red()->get(), QString("255"));
    // Typing now replaces the selected text.
    t->type_text("17");
    QCOMPARE(probe(p).fields()->s_red()->get(), QString("17"));

    probe(p).fields()->hexa()->setFocus();
    // Any selection left over from setting the focus is removed first, so that the selected text
    // afterwards can only come from the key.
    probe(p).fields()->hexa()->deselect();
    t->type(Qt::Key_A, Qt::ControlModifier);
    QCOMPARE(probe(p).fields()->hexa()->selectedText(), probe(p).fields()->hexa()->text());
}

void ColorPageTest::press_on_area_keeps_spin_box_focus() {
    auto t = make_page_tool(dir_);
    t->show_active();
    auto* p = t->page;
    probe(p).fields()->s_green()->setFocus();
    // The area does not take the focus on a click. If it did, the spin box would lose it and act
    // on a text the user has not finished.
    QTest::mouseClick(probe(p).area(), Qt::LeftButton, {}, {100, 100});
    QCOMPARE(QApplication::focusWidget(), static_cast<QWidget*>(probe(p).fields()->s_green()));
    // A palette cell that holds the focus loses it to the page and turns raised again.
    QTest::mouseClick(probe(p).palette()->cells()[2]->label(), Qt::LeftButton);
    QCOMPARE(probe(p).palette()->cells()[2]->frameShadow(), QFrame::Sunken);
    // In contrast to the spin box, a palette cell does lose the focus here, because its sunken
    // frame marks it as the source of the current color, which a pick from the bar no longer is.
    QTest::mouseClick(probe(p).bar(), Qt::LeftButton, {}, {50, probe(p).bar()->height() / 2});
    QCOMPARE(probe(p).palette()->cells()[2]->frameShadow(), QFrame::Raised);
    QVERIFY(!probe(p).palette()->cells()[2]->hasFocus());
}

// ---------------------------------------------------------------------------------------------

void ColorPageTest::palette_click_with_correction_off_and_on() {
    ledsim::PtyHost host;
    auto t = connected_page_tool(dir_, host);
    auto* p = t->page;
    auto* gluehlampe = probe(p).palette()->cells()[2];
    QTest::mouseClick(gluehlampe->label(), Qt::LeftButton);
    QCOMPARE(fields_rgb(p), (QList<int>{255, 162, 79}));
    QCOMPARE(probe(p).fields()->s_ct()->get(), QString("2600"));
    QCOMPARE(probe(p).fields()->hexa()->text(), QString("#FFA24F"));
    QVERIFY(gluehlampe->hasFocus());

    // Each step has to be through before the next: a command that is still waiting is replaced by
    // a newer one, and the exact list of three commands below would then come out shorter.
    settle(*t);
    QTest::mouseClick(probe(p).s_ledcor(), Qt::LeftButton);
    QCOMPARE(probe(p).s_ledcorvar(), 1);
    settle(*t);
    QTest::mouseClick(gluehlampe->label(), Qt::LeftButton);
    // The default percentages are applied to 255, 162, 79 and the fraction is cut off: 69 percent
    // of 162 is 111.78 and gives 111, 94 percent of 79 is 74.26 and gives 74.
    QCOMPARE(fields_rgb(p), (QList<int>{255, 111, 74}));
    // The cell goes on showing the color it stands for. The correction changes what is sent and
    // shown in the fields, not the palette.
    QCOMPARE(background(gluehlampe->label()), QColor("#ffa24f"));
    QCOMPARE(after_begin(*t, host), QByteArray("#L00 ff a2 4f 01\n"  // first click
                                               "#L00 ff a2 4f 01\n"  // the check button resends
                                               "#L00 ff 6f 4a 01\n"));
}

void ColorPageTest::stored_correction_is_in_force_from_the_start_data() {
    QTest::addColumn<int>("view");
    QTest::newRow("wheel") << 1;
    QTest::newRow("square") << 0;
}

void ColorPageTest::stored_correction_is_in_force_from_the_start() {
    QFETCH(int, view);
    ledsim::PtyHost host;
    auto t = connected_page_tool(dir_, host, [&](settings::ConfigFile& c) {
        c.use_led_correction = 1;
        c.colorview = view;
        c.old_color = "#FF8010";
    });
    auto* p = t->page;
    // The start color is shown as stored: the correction acts on what the area shows.
    QCOMPARE(fields_rgb(p), (QList<int>{255, 128, 16}));
    // White: the wheel's centre, the square's top left corner. The first click sends it as
    // the LEDs show it through the correction.
    picker::ColorArea* area = probe(p).area();
    const QRect gradient = area->gradient_rect();
    // The gradient need not start at the widget's corner, so its own rectangle is the base. For
    // the wheel half its width and height are added; for the square the offset is zero.
    const QPoint white =
        gradient.topLeft() +
        (view == 1 ? QPoint(gradient.width() / 2, gradient.height() / 2) : QPoint());
    QTest::mouseClick(area, Qt::LeftButton, {}, white);
    // White through the correction: 69 percent of 255 is 175.95 and gives 175, 94 percent is 239.7
    // and gives 239. On the line below these are af and ef.
    QCOMPARE(fields_rgb(p), (QList<int>{255, 175, 239}));
    QCOMPARE(after_begin(*t, host), QByteArray("#L00 ff af ef 01\n"));
}

void ColorPageTest::kelvin_keys_apply_correction() {
    auto t = make_page_tool(dir_, [](settings::ConfigFile& c) { c.use_led_correction = 1; });
    t->show_active();
    auto* p = t->page;
    probe(p).fields()->s_ct()->setFocus();
    probe(p).fields()->s_ct()->select_all_text();
    // 6600 K is white before the correction, so the corrected fields show the same 255, 175, 239
    // as a pick of white from the area.
    t->type_text("6600");
    t->type(Qt::Key_Return);
    QCOMPARE(fields_rgb(p), (QList<int>{255, 175, 239}));
    QCOMPARE(probe(p).fields()->hexa()->text(), QString("#ffafef"));
    // The T must reach the page as a shortcut, so the focus leaves the temperature field. The key
    // adds 25, which lowers the green a little: 175 becomes 172 after the correction.
    t->window->setFocus();
    t->type_text("T");
    QCOMPARE(probe(p).fields()->s_ct()->get(), QString("6625"));
    QCOMPARE(fields_rgb(p), (QList<int>{255, 172, 239}));
}

void ColorPageTest::check_button_resends_color_unchanged() {
    ledsim::PtyHost host;
    auto t =
        connected_page_tool(dir_, host, [](settings::ConfigFile& c) { c.old_color = "#102030"; });
    const QList<int> before = fields_rgb(t->page);
    const QString hex_before = probe(t->page).fields()->hexa()->text();
    const QByteArray out =
        capture_stdout([&] { QTest::mouseClick(probe(t->page).s_ledcor(), Qt::LeftButton); });
    QVERIFY(out.startsWith("update checkbutton\nMessage send to ARDUINO:  #L00 "));
    // Switching the correction on must not alter the color in force: it is resent as it is, and
    // the correction takes hold with the next color picked from area, palette or temperature.
    QCOMPARE(fields_rgb(t->page), before);
    QCOMPARE(probe(t->page).fields()->hexa()->text(), hex_before);
    // The percentage is compared as a JSON text. The number 69 would not be equal to it, so this
    // also fixes the type in which the setting is kept.
    QCOMPARE(t->config->led_correction_g, ordered_json("69"));
    QCOMPARE(after_begin(*t, host), ledlink::led_command(0, before[0], before[1], before[2], 1));
}

void ColorPageTest::typed_percentage_is_used_unchanged() {
    auto t = make_page_tool(dir_, [](settings::ConfigFile& c) { c.use_led_correction = 1; });
    t->show_active();
    auto* p = t->page;
    // The three texts stand for the three cases: an ordinary percentage, one above 100 and one
    // that is no number. None is confirmed with Return, so the palette click has to read them as
    // they stand in the fields.
    for (auto [box, text] : {std::pair{probe(p).cs_red(), "29"},
                             {probe(p).cs_green(), "150"},
                             {probe(p).cs_blue(), "x"}}) {
        box->setFocus();
        box->select_all_text();
        t->type_text(text);
    }
    QTest::mouseClick(probe(p).palette()->cells()[11]->label(),
                      Qt::LeftButton);  // 7000 K: 242, 242, 255
    // 29 percent of 242 is 70.18 and gives 70. 150 percent of 242 would be 363 and is held at 255.
    // The unreadable text leaves the blue at its full 255.
    QCOMPARE(fields_rgb(p), (QList<int>{70, 255, 255}));
}

// ---------------------------------------------------------------------------------------------
// On a real desktop

void ColorPageTest::exit_and_close_send_nothing_after_them_data() {
    QTest::addColumn<QString>("field");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<bool>("escape");
    QTest::addColumn<QByteArray>("sent_after_begin");
    // The exit's all-off is the last command; the close control sends nothing at all.
    QTest::newRow("hex field focused, Escape") << "hexa"
                                               << "" << true << QByteArray("#L00 00 00 00 FF\n");
    // A typed value normally takes effect when the field loses the focus, and closing the window
    // takes the focus away. Without a guard against that, a command with red 10 would follow the
    // all-off and light the LEDs again.
    QTest::newRow("red typed, Escape") << "red"
                                       << "10" << true << QByteArray("#L00 00 00 00 FF\n");
    QTest::newRow("hex typed, close control") << "hexa"
                                              << "#123456" << false << QByteArray();
    QTest::newRow("red typed, close control") << "red"
                                              << "10" << false << QByteArray();
}

void ColorPageTest::exit_and_close_send_nothing_after_them() {
    QFETCH(QString, field);
    QFETCH(QString, typed);
    QFETCH(bool, escape);
    QFETCH(QByteArray, sent_after_begin);
    ledsim::PtyHost host;
    auto t = connected_page_tool(dir_, host);
    // The two fields have no common type that the conditional operator would find by itself, so
    // one of them is cast to QWidget.
    QWidget* target = field == "hexa" ? static_cast<QWidget*>(probe(t->page).fields()->hexa())
                                      : probe(t->page).fields()->s_red();
    target->setFocus();
    QTRY_COMPARE(QApplication::focusWidget(), target);
    if (!typed.isEmpty()) {
        t->type(Qt::Key_A, Qt::ControlModifier);
        t->type_text(typed);
    }
    // A copy of the guarded pointer, which turns null with the deletion of the window; a plain
    // pointer would be left dangling and could not be asked.
    QPointer<test_support::PageWindow> window = t->window;
    if (escape) {
        t->type(Qt::Key_Escape);
    } else {
        QVERIFY(window->close());
    }
    QTRY_VERIFY(window.isNull());
    QCOMPARE(after_begin(host), sent_after_begin);
    // Escape saves the settings, the close control does not. init() has removed the file before
    // this row, so its presence can only come from this exit.
    QCOMPARE(QFile::exists(dir_.filePath("CorviluxTest_config.json")), escape);
}

void ColorPageTest::check_button_runs_its_command_however_toggled_data() {
    QTest::addColumn<QString>("how");
    QTest::newRow("mouse") << "mouse";
    QTest::newRow("space key") << "space";
    QTest::newRow("accessibility toggle action") << "accessible";
}

void ColorPageTest::check_button_runs_its_command_however_toggled() {
    QFETCH(QString, how);
    ledsim::PtyHost host;
    std::unique_ptr<PageTool> t;
    // Setting the stored state at start runs nothing.
    const QByteArray built = capture_stdout([&] {
        // The page is built inside the capture, because restoring the stored tick could itself set
        // off the command; the pointer is declared outside so that the page outlives the lambda.
        t = make_page_tool(dir_, [](settings::ConfigFile& c) { c.use_led_correction = 1; });
    });
    QVERIFY(!built.contains("update checkbutton"));
    auto* p = t->page;
    QVERIFY(probe(p).s_ledcor()->isChecked());
    QCOMPARE(probe(p).s_ledcorvar(), 1);
    t->show_active();
    connect_to(*t, host);

    const auto toggle = [&] {
        if (how == "mouse") {
            // Six pixels from the left edge the click falls on the box itself and not on its text,
            // which is where a user would usually aim.
            QTest::mouseClick(probe(p).s_ledcor(), Qt::LeftButton, {},
                              QPoint(6, probe(p).s_ledcor()->height() / 2));
        } else if (how == "space") {
            probe(p).s_ledcor()->setFocus();
            QTest::keyClick(probe(p).s_ledcor(), Qt::Key_Space);
        } else {
            // Assistive software toggles the box through this interface, with no mouse or key
            // event at all. A command tied to a click or a key would be missed here; it has to
            // follow the change of state.
            QAccessibleInterface* accessible =
                QAccessible::queryAccessibleInterface(probe(p).s_ledcor());
            QVERIFY(accessible && accessible->actionInterface());
            accessible->actionInterface()->doAction(QAccessibleActionInterface::toggleAction());
        }
    };
    // The box starts ticked, so the first toggle clears it and the second sets it again. Both
    // directions must run the command.
    for (bool expected : {false, true}) {
        // Counted anew for each toggle, so that the comparison sees just the command belonging to
        // it.
        const qsizetype sent_before = host.received().size();
        const QByteArray out = capture_stdout(toggle);
        QCOMPARE(probe(p).s_ledcor()->isChecked(), expected);
        QCOMPARE(probe(p).s_ledcorvar(), expected ? 1 : 0);
        QVERIFY2(out.contains("update checkbutton"), out.constData());
        // The command resends the current color unchanged (once the line is free for it).
        const QByteArray command = "#L00 ff ff ff 01\n";
        QTRY_COMPARE(host.received().mid(sent_before), command);
    }
}

void ColorPageTest::right_click_in_hex_field_is_no_loss_of_focus() {
    ledsim::PtyHost host;
    auto t = connected_page_tool(dir_, host);
    const QByteArray before = after_begin(*t, host);
    auto* p = t->page;
    probe(p).fields()->hexa()->setFocus();
    QTRY_COMPARE(QApplication::focusWidget(), static_cast<QWidget*>(probe(p).fields()->hexa()));
    t->type(Qt::Key_A, Qt::ControlModifier);
    // Three digits are not a full color. If the menu counted as a loss of focus, the field would
    // act on the text and replace it, so the unchanged "#abc" at the end is the proof.
    t->type_text("#abc");

    // The context menu takes the focus while it is open; closing it gives the focus back.
    QTimer::singleShot(100, [] {
        if (QWidget* menu = QApplication::activePopupWidget())
            menu->close();
    });
    QContextMenuEvent menu_event(QContextMenuEvent::Mouse, QPoint(5, 5),
                                 probe(p).fields()->hexa()->mapToGlobal(QPoint(5, 5)));
    // The event is sent straight to the field, since a simulated press of the right button does
    // not by itself produce a context menu request on each platform.
    QApplication::sendEvent(probe(p).fields()->hexa(), &menu_event);
    QTRY_VERIFY(!QApplication::activePopupWidget());
    QTRY_COMPARE(QApplication::focusWidget(), static_cast<QWidget*>(probe(p).fields()->hexa()));
    QCOMPARE(probe(p).fields()->hexa()->text(), QString("#abc"));
    QCOMPARE(after_begin(*t, host), before);
}

void ColorPageTest::value_label_shows_a_whole_reply() {
    ledsim::EngineOptions wide;
    // 40 characters and the line end, which is not shown.
    wide.begin_reply = "MMMM controller WWWW simulator ready OKM\r\n";
    ledsim::PtyHost host(wide);
    auto t = make_page_tool(dir_);
    t->show_active();
    // Taken before the connection so that the last check can tell whether the long reply has
    // pushed the window wider.
    const QSize window_size = t->window->size();
    connect_to(*t, host);
    QLabel* label = probe(t->page).s_ledcorvalue();
    const QString line = label->text();
    QCOMPARE(line.size(), 40);
    // M and W are among the widest letters, so a label with room for this line has room for
    // ordinary replies of the same length. The width is measured with the label's own font.
    QVERIFY2(label->fontMetrics().horizontalAdvance(line) <= label->contentsRect().width(),
             qPrintable(QString("%1 px for %2 px of text")
                            .arg(label->contentsRect().width())
                            .arg(label->fontMetrics().horizontalAdvance(line))));
    QCOMPARE(t->window->size(), window_size);
}

void ColorPageTest::own_backgrounds_keep_readable_text_under_a_dark_palette() {
    const QPalette light = QApplication::palette();
    QPalette dark = light;
    dark.setColor(QPalette::Window, QColor(0x2d, 0x2d, 0x2d));
    dark.setColor(QPalette::WindowText, QColor(0xee, 0xee, 0xee));
    dark.setColor(QPalette::Base, QColor(0x1e, 0x1e, 0x1e));
    dark.setColor(QPalette::Text, QColor(0xee, 0xee, 0xee));
    dark.setColor(QPalette::Button, QColor(0x3c, 0x3c, 0x3c));
    dark.setColor(QPalette::ButtonText, QColor(0xee, 0xee, 0xee));
    QApplication::setPalette(dark);
    // The palette belongs to the application and not to the page, so it would carry over into the
    // tests that follow. The guard puts the old one back even when a check fails.
    const auto restore = qScopeGuard([&] { QApplication::setPalette(light); });

    ledsim::PtyHost host;
    auto t = make_page_tool(dir_);
    t->show_active();
    auto* p = t->page;
    // Reads the text color that the widget's own palette gives it, which is the desktop's unless
    // the page has set one.
    const auto text_on = [](const QWidget* w) { return w->palette().color(QPalette::WindowText); };
    for (const colorpage::PaletteCell* cell : probe(p).palette()->cells())
        QCOMPARE(text_on(cell->label()), QColor(Qt::black));          // every default cell is light
    QCOMPARE(text_on(probe(p).arduino_status()), QColor(Qt::black));  // on lightgray
    connect_to(*t, host);
    QCOMPARE(background(probe(p).arduino_status()), QColor("green"));
    // Green is dark enough to need white text, while lightgray and the palette cells need black.
    // With the desktop's near-white text the labels on light backgrounds would be hard to read.
    QCOMPARE(text_on(probe(p).arduino_status()), QColor(Qt::white));
    // Everything else keeps the desktop's colors.
    QCOMPARE(probe(p).fields()->hexa()->palette().color(QPalette::Base),
             dark.color(QPalette::Base));
    QCOMPARE(text_on(probe(p).s_ledcorvalue()), dark.color(QPalette::WindowText));
}

void ColorPageTest::failed_exit_save_is_shown_and_page_keeps_working() {
    ledsim::PtyHost host;
    auto t = make_page_tool(dir_);
    // A directory where the settings file should be: the save fails.
    QVERIFY(QDir().mkpath(dir_.filePath("CorviluxTest_config.json")));
    // init() removes files, not directories, so without this clean-up the directory would stay and
    // the saves of later tests would fail as well.
    const auto cleanup =
        qScopeGuard([&] { QDir(dir_.filePath("CorviluxTest_config.json")).removeRecursively(); });
    t->show_active();
    connect_to(*t, host);
    test_support::ModalBoxWatch boxes;
    const QByteArray err = capture_stderr([&] { t->type(Qt::Key_Escape); });
    QTRY_COMPARE(boxes.boxes().size(), 1);
    QCOMPARE(boxes.boxes()[0].title, QString("Error"));
    QCOMPARE(boxes.boxes()[0].icon, QMessageBox::Critical);
    QVERIFY2(boxes.boxes()[0].text.contains(dir_.filePath("CorviluxTest_config.json")),
             qPrintable(boxes.boxes()[0].text));
    // The message on standard error names the file too, so the cause can also be found by someone
    // who started the program from a terminal.
    QVERIFY2(err.contains("CorviluxTest_config.json"), err.constData());
    // The window stays open and the page works on: a close asked for from the event loop
    // would have been carried out within this time.
    QTest::qWait(50);
    QVERIFY(!t->window.isNull());
    // The flag must have been taken back, or never set, when the exit is given up. A page that
    // still believed it was closing would not go on sending.
    QVERIFY(!t->page->closing());
    t->window->setFocus();
    t->type_text("r");
    // The all-off comes before the save and so has already gone out when the save fails. The next
    // change of color lights the LED again, here with red stepped from ff to fe.
    QVERIFY(after_begin(*t, host).endsWith("#L00 00 00 00 FF\n#L00 fe ff ff 01\n"));
}

void ColorPageTest::disconnect_request_at_start_up() {
    QVERIFY(test_support::write_file("CorviluxTest_disconnect.txt", "x"));
    std::unique_ptr<PageTool> t;
    const QByteArray out = capture_stdout([&] { t = make_page_tool(dir_); });
    // Without a link there is nothing to switch off or end, so the word alone is printed and no
    // command follows it.
    QCOMPARE(out, QByteArray("disconnect\n"));
    QVERIFY(!QFile::exists("CorviluxTest_disconnect.txt"));
    // The capital V shows that the request was really carried out: the label was written anew and
    // is no longer in the state it was built with.
    QCOMPARE(probe(t->page).arduino_status()->text(), QString("Nicht Verbunden"));
}

void ColorPageTest::disconnect_request_while_connected() {
    ledsim::PtyHost host;
    auto t = connected_page_tool(dir_, host);
    QVERIFY(test_support::write_file("CorviluxTest_disconnect.txt", ""));
    const QByteArray out = capture_stdout(
        [&] { QTRY_VERIFY_WITH_TIMEOUT(!QFile::exists("CorviluxTest_disconnect.txt"), 3000); });
    // The order matters: the LEDs are switched off and the board's answer is awaited before the
    // end command goes out. After the end the board could not be relied on for the all-off.
    QCOMPARE(out, QByteArray("Message send to ARDUINO:  #L00 00 00 00 FF\n\nARDUINO Feedback: OK\n"
                             "disconnect\nMessage send to ARDUINO:  #END\n\n"));
    QCOMPARE(after_begin(*t, host), QByteArray("#L00 00 00 00 FF\n#END\n"));
    QVERIFY(!t->window->link().held());
    QCOMPARE(probe(t->page).arduino_status()->text(), QString("Nicht Verbunden"));
}

void ColorPageTest::disconnect_request_directory_is_ignored() {
    QVERIFY(QDir().mkdir("CorviluxTest_disconnect.txt"));
    std::unique_ptr<PageTool> t;
    const QByteArray out = capture_stdout([&] {
        t = make_page_tool(dir_);
        // The start-up check happens while the page is built; this waits for the first one from
        // the timer, so both ways of looking have met the directory.
        pass_the_next_watch_check();
    });
    QCOMPARE(out, QByteArray());
    QVERIFY(QFileInfo("CorviluxTest_disconnect.txt").isDir());
    QCOMPARE(probe(t->page).arduino_status()->text(), QString("Nicht verbunden"));
    // Neither init() nor the page removes a directory, and other tests create a file of this name,
    // which would fail with the directory in the way.
    QDir().rmdir("CorviluxTest_disconnect.txt");
}

void ColorPageTest::disconnect_request_is_looked_for_in_working_directory_only() {
    // Beside the program (not the working directory) the file means nothing.
    const QString beside_program =
        QDir(QCoreApplication::applicationDirPath()).filePath("CorviluxTest_disconnect.txt");
    // If both directories were the same, the file would be a valid request and the test could not
    // tell one place from the other.
    QVERIFY(QDir::currentPath() != QCoreApplication::applicationDirPath());
    QVERIFY(test_support::write_file(beside_program, ""));
    std::unique_ptr<PageTool> t;
    const QByteArray out = capture_stdout([&] {
        t = make_page_tool(dir_);
        pass_the_next_watch_check();
    });
    // The result is noted and the file removed before any comparison, since a failing one returns
    // at once and would leave the file beside the program for later runs.
    const bool still_there = QFile::exists(beside_program);
    QFile::remove(beside_program);
    QCOMPARE(out, QByteArray());
    QVERIFY(still_there);
    // In the working directory it is served within about a second.
    QVERIFY(test_support::write_file("CorviluxTest_disconnect.txt", ""));
    // This second half shows that the page does look for requests at all; without it, the silence
    // above could also mean that the watch was not running.
    QTRY_VERIFY_WITH_TIMEOUT(!QFile::exists("CorviluxTest_disconnect.txt"), 2500);
}

// Supplies main() with a QApplication, which the widgets need. The moc output included below
// contains the meta-object of the class defined in this source file, so it has to come after the
// class.
QTEST_MAIN(ColorPageTest)
#include "test_color_page.moc"
