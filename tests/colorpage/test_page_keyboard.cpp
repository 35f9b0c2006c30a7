// The color check page by keyboard alone: the way Tab goes, the keys of the palette cells, the
// old-color swatch, the values line and the color view after a click, and the focus frames.
// Real key events, with the simulated LED controller on a pseudo-terminal wherever what is
// sent matters. What a screen reader reads of them: test_page_access.cpp.

#include <QAccessible>
#include <QApplication>
#include <QClipboard>
#include <QMenu>
#include <QtTest>
#include <map>

#include "colorpage/color_math.h"
#include "keyboard_steps.h"
#include "ledsim/pty_host.h"
#include "link/led_command.h"
#include "page_fixture.h"
#include "picker/spinbox.h"
#include "support/color_page_probe.h"
#include "support/page_steps.h"
#include "support/test_support.h"

using colorpage::PaletteCell;

namespace {

// The names of the default palette's cells, column after column.
const QStringList kCellNames{
    "Kerze, 1500 K",       "Natriumlampe, 2000 K",  "Gluehlampe, 2600 K",   "Hallogenlampe, 3000 K",
    "Fotolampe, 3400 K",   "Neonroehre, 4000 K",    "Mondlicht, 4120 K",    "Xeonlampe, 4500 K",
    "Morgensonne, 5000 K", "Nachmtgsonne, 5500 K",  "Mittagssonne, 5800 K", "Bed. Himmel, 7000 K",
    "Nebel, 8000 K",       "Blauer Himmel, 10000 K"};

// A key press as the keyboard sends it while the key is held down.
void send_repeated(QWidget* w, Qt::Key key, const QString& text) {
    QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier, text, true);
    QApplication::sendEvent(w, &press);
}

}  // namespace

class PageKeyboardTest : public QObject {
    Q_OBJECT
    QTemporaryDir dir_;
    test_support::WorkingDirectory in_dir_{dir_.path()};

  private slots:
    void init();

    void tab_goes_through_the_page_as_the_eye_reads();
    void click_keys_on_a_cell_send_its_color_once_data();
    void click_keys_on_a_cell_send_its_color_once();
    void arrows_go_through_the_palette_and_choose_nothing_data();
    void arrows_go_through_the_palette_and_choose_nothing();
    void click_keys_on_the_old_swatch_bring_back_the_start_color_data();
    void click_keys_on_the_old_swatch_bring_back_the_start_color();
    void one_key_shortcuts_act_while_a_cell_or_swatch_has_the_focus();
    void click_on_the_color_view_leaves_the_focus_there();
    void menu_keys_open_the_copy_menu_once_at_the_values_line_data();
    void menu_keys_open_the_copy_menu_once_at_the_values_line();
    void focus_frame_shows_inside_and_moves_nothing_data();
    void focus_frame_shows_inside_and_moves_nothing();
};

void PageKeyboardTest::init() {
    QFile::remove(dir_.filePath("CorviluxTest_config.json"));
    QFile::remove(dir_.filePath("CorviluxTest_param.json"));
}

void PageKeyboardTest::tab_goes_through_the_page_as_the_eye_reads() {
    // Top to bottom, left to right: the color view, the value column beside it, the start color
    // and the palette column after column below it, the controller panel, the buttons; then
    // around again. No control has the focus at start.
    QStringList expected{"Helligkeit",  // the bar of the color wheel
                         "Farbrad",
                         "Farbton [F/f]",
                         "Sättigung [S/s]",
                         "Helligkeit [H/h]",
                         "Rot (LED 1)[R/r]",
                         "Grün (LED2) [G/g]",
                         "Blau (LED3) [B/b]",
                         "HTML",
                         "Farbtemperature (K) [T/t]",
                         "Startfarbe #FFFFFF"};
    expected += kCellNames;
    expected += QStringList{"Verbinden",
                            "Trennen",
                            "LED Adresse [+/-]",
                            "LED Anzahl [A/a]",
                            "Alle LED aus [CTRL-c]",
                            "Nur Auswahl leuchtet",
                            "LED Farbstichkorrektur",
                            "LED-Streifen 100/69/94",  // "Vorgabe", as its entry says it
                            "Rot",
                            "Grün",
                            "Blau",
                            "(255,255,255)  #FFFFFF",
                            "Einstellungen vornehmen",
                            "Programm Beenden",
                            "Hilfe",
                            "Helligkeit"};
    auto t = make_page_tool(dir_);
    t->show_active();
    QCOMPARE(QApplication::focusWidget(), static_cast<QWidget*>(t->window));
    QStringList order;
    while (order.size() < expected.size()) {
        t->type(Qt::Key_Tab);
        order << spoken(QApplication::focusWidget());
    }
    QCOMPARE(order, expected);
    // And back.
    t->type(Qt::Key_Backtab);
    QCOMPARE(spoken(QApplication::focusWidget()), QString("Hilfe"));
    // Tab chose nothing on its way.
    QCOMPARE(fields_rgb(t->page), (QList<int>{255, 255, 255}));
}

void PageKeyboardTest::click_keys_on_a_cell_send_its_color_once_data() {
    QTest::addColumn<int>("key");
    QTest::addColumn<QString>("text");
    QTest::newRow("Return") << int(Qt::Key_Return) << "\r";
    QTest::newRow("Enter") << int(Qt::Key_Enter) << "\r";
    QTest::newRow("Space") << int(Qt::Key_Space) << " ";
}

void PageKeyboardTest::click_keys_on_a_cell_send_its_color_once() {
    QFETCH(int, key);
    QFETCH(QString, text);
    ledsim::PtyHost host;
    auto t = connected_page_tool(dir_, host);
    auto* p = t->page;
    PaletteCell* gluehlampe = probe(p).palette()->cells()[2];
    gluehlampe->setFocus(Qt::TabFocusReason);
    QTest::keyClick(gluehlampe, Qt::Key(key));
    // As a click on the cell: its color, its kelvin number, the cell sunken and focused.
    QCOMPARE(fields_rgb(p), (QList<int>{255, 162, 79}));
    QCOMPARE(probe(p).fields()->s_ct()->get(), QString("2600"));
    QCOMPARE(probe(p).fields()->hexa()->text(), QString("#FFA24F"));
    QVERIFY(gluehlampe->hasFocus());
    QCOMPARE(gluehlampe->frameShadow(), QFrame::Sunken);
    // A key held down is one choice.
    send_repeated(gluehlampe, Qt::Key(key), text);
    QCOMPARE(after_begin(*t, host), command_for(255, 162, 79));
}

void PageKeyboardTest::arrows_go_through_the_palette_and_choose_nothing_data() {
    QTest::addColumn<int>("from");
    QTest::addColumn<int>("key");
    QTest::addColumn<int>("to");  // the cell that has the focus then
    // Four cells to a column, fourteen cells: the last column holds 12 and 13.
    QTest::newRow("right") << 1 << int(Qt::Key_Right) << 5;
    QTest::newRow("left") << 5 << int(Qt::Key_Left) << 1;
    QTest::newRow("down") << 5 << int(Qt::Key_Down) << 6;
    QTest::newRow("up") << 5 << int(Qt::Key_Up) << 4;
    QTest::newRow("up at the top") << 4 << int(Qt::Key_Up) << 4;
    QTest::newRow("down at the foot") << 7 << int(Qt::Key_Down) << 7;
    QTest::newRow("left in the first column") << 2 << int(Qt::Key_Left) << 2;
    QTest::newRow("right into no cell") << 10 << int(Qt::Key_Right) << 10;
    QTest::newRow("down past the last cell") << 13 << int(Qt::Key_Down) << 13;
}

void PageKeyboardTest::arrows_go_through_the_palette_and_choose_nothing() {
    QFETCH(int, from);
    QFETCH(int, key);
    QFETCH(int, to);
    ledsim::PtyHost host;
    auto t = connected_page_tool(dir_, host);
    auto* p = t->page;
    const std::vector<PaletteCell*>& cells = probe(p).palette()->cells();
    cells[std::size_t(from)]->setFocus(Qt::TabFocusReason);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key(key));
    QCOMPARE(QApplication::focusWidget(), static_cast<QWidget*>(cells[std::size_t(to)]));
    QCOMPARE(cells[std::size_t(to)]->frameShadow(), QFrame::Sunken);
    if (to != from)
        QCOMPARE(cells[std::size_t(from)]->frameShadow(), QFrame::Raised);
    QCOMPARE(fields_rgb(p), (QList<int>{255, 255, 255}));
    QCOMPARE(after_begin(*t, host), QByteArray());
}

void PageKeyboardTest::click_keys_on_the_old_swatch_bring_back_the_start_color_data() {
    click_keys_on_a_cell_send_its_color_once_data();
}

void PageKeyboardTest::click_keys_on_the_old_swatch_bring_back_the_start_color() {
    QFETCH(int, key);
    QFETCH(QString, text);
    // 255, 204, 1 does not survive the whole-number HSV round trip: the swatch brings it back
    // exactly, as a click does.
    ledsim::PtyHost host;
    auto t = make_page_tool(dir_, [](settings::ConfigFile& c) {
        c.old_color = settings::ordered_json::array({255, 204, 1});
    });
    t->show_active();
    connect_to(*t, host);
    auto* p = t->page;
    t->type_text("r");
    QCOMPARE(fields_rgb(p), (QList<int>{254, 204, 1}));
    settle(*t);
    const qsizetype before = all_received(host).size();

    colorpage::Swatch* swatch = probe(p).old_preview();
    swatch->setFocus(Qt::TabFocusReason);
    QTest::keyClick(swatch, Qt::Key(key));
    QCOMPARE(fields_rgb(p), (QList<int>{255, 204, 1}));
    QCOMPARE(probe(p).fields()->hexa()->text(), QString("#FFCC01"));
    QCOMPARE(probe(p).preview_frame()->frameShadow(), QFrame::Sunken);
    // The swatch keeps the focus, for the next key.
    QVERIFY(swatch->hasFocus());
    send_repeated(swatch, Qt::Key(key), text);
    QCOMPARE(all_received(*t, host).mid(before), command_for(255, 204, 1));
}

void PageKeyboardTest::one_key_shortcuts_act_while_a_cell_or_swatch_has_the_focus() {
    auto t = make_page_tool(dir_);
    t->show_active();
    auto* p = t->page;
    const QList<QWidget*> focused{probe(p).palette()->cells()[0], probe(p).old_preview(),
                                  probe(p).s_ledcorvalue()};
    int red = 255;
    for (QWidget* w : focused) {
        w->setFocus(Qt::TabFocusReason);
        t->type_text("r");
        QCOMPARE(fields_rgb(p).value(0), --red);
        QCOMPARE(QApplication::focusWidget(), w);
        t->type_text("+");
        QCOMPARE(probe(p).panel()->led_address(), 255 - red);
    }
}

void PageKeyboardTest::click_on_the_color_view_leaves_the_focus_there() {
    // The area and the bar take the focus with a click, for the arrow keys after it; a
    // palette cell that had it turns raised again.
    ledsim::PtyHost host;
    auto t = connected_page_tool(dir_, host);
    auto* p = t->page;
    PaletteCell* cell = probe(p).palette()->cells()[2];
    QTest::mouseClick(cell->label(), Qt::LeftButton);
    QVERIFY(cell->hasFocus());
    QWidget* area = probe(p).area();
    QTest::mouseClick(area, Qt::LeftButton, {}, area->rect().center());
    QCOMPARE(QApplication::focusWidget(), area);
    QCOMPARE(cell->frameShadow(), QFrame::Raised);
    const QList<int> clicked = fields_rgb(p);
    settle(*t);
    const qsizetype before = all_received(host).size();
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Down);
    QVERIFY(fields_rgb(p) != clicked);
    const QList<int> stepped = fields_rgb(p);
    QCOMPARE(all_received(*t, host).mid(before),
             command_for(stepped.value(0), stepped.value(1), stepped.value(2)));

    QWidget* bar = probe(p).bar();
    QTest::mouseClick(bar, Qt::LeftButton, {}, bar->rect().center());
    QCOMPARE(QApplication::focusWidget(), bar);
}

void PageKeyboardTest::menu_keys_open_the_copy_menu_once_at_the_values_line_data() {
    QTest::addColumn<int>("key");
    QTest::addColumn<int>("modifiers");
    QTest::newRow("context-menu key") << int(Qt::Key_Menu) << int(Qt::NoModifier);
    QTest::newRow("Shift+F10") << int(Qt::Key_F10) << int(Qt::ShiftModifier);
}

void PageKeyboardTest::menu_keys_open_the_copy_menu_once_at_the_values_line() {
    QFETCH(int, key);
    QFETCH(int, modifiers);
    auto t = make_page_tool(dir_);
    t->show_active();
    QLabel* line = probe(t->page).s_ledcorvalue();
    line->setFocus(Qt::TabFocusReason);
    // Some window systems send the context-menu key as a menu event first, then the key: the
    // key alone opens the menu.
    QContextMenuEvent from_keyboard(QContextMenuEvent::Keyboard, line->rect().center(),
                                    line->mapToGlobal(line->rect().center()));
    QApplication::sendEvent(line, &from_keyboard);
    QVERIFY(!QApplication::activePopupWidget());
    QTest::keyClick(line, Qt::Key(key), Qt::KeyboardModifiers(modifiers));
    QMenu* menu = nullptr;
    QTRY_VERIFY((menu = qobject_cast<QMenu*>(QApplication::activePopupWidget())));
    QStringList texts;
    for (const QAction* action : menu->actions())
        texts << action->text();
    QCOMPARE(texts, (QStringList{"#FFFFFF kopieren", "255,255,255 kopieren"}));
    // Under the line's text, where the eye is.
    const QRect at(line->mapToGlobal(QPoint(0, 0)), line->size());
    QVERIFY2(qAbs(menu->geometry().top() - at.bottom()) <= 2 &&
                 menu->geometry().left() >= at.left() && menu->geometry().left() < at.right(),
             qPrintable(QStringLiteral("menu at %1,%2").arg(menu->x()).arg(menu->y())));
    int menus = 0;
    for (QWidget* w : QApplication::topLevelWidgets())
        menus += qobject_cast<QMenu*>(w) && w->isVisible();
    QCOMPARE(menus, 1);
    // Escape closes the menu; it is no exit there.
    QTest::keyClick(menu, Qt::Key_Escape);
    QTRY_VERIFY(!QApplication::activePopupWidget());
    QVERIFY(t->window && t->window->isVisible());
    QTRY_VERIFY(line->hasFocus());
    // Opened by the keyboard, the first entry is chosen: Return copies "#RRGGBB".
    QGuiApplication::clipboard()->clear();
    QTest::keyClick(line, Qt::Key(key), Qt::KeyboardModifiers(modifiers));
    QTRY_VERIFY((menu = qobject_cast<QMenu*>(QApplication::activePopupWidget())));
    QCOMPARE(menu->activeAction(), menu->actions().value(0));
    QTest::keyClick(menu, Qt::Key_Return);
    QTRY_COMPARE(QGuiApplication::clipboard()->text(), QString("#FFFFFF"));
}

void PageKeyboardTest::focus_frame_shows_inside_and_moves_nothing_data() {
    QTest::addColumn<QString>("control");
    QTest::addColumn<bool>("dark");
    QTest::addColumn<QColor>("ring");
    const QColor focus("#4D4D4D");
    const QColor theme_focus(0x2a, 0x82, 0xda);  // the dark theme's highlight
    for (const char* control : {"cell", "old swatch", "values line"}) {
        QTest::addRow("%s, light theme", control) << control << false << focus;
        QTest::addRow("%s, dark theme", control) << control << true << theme_focus;
    }
}

void PageKeyboardTest::focus_frame_shows_inside_and_moves_nothing() {
    QFETCH(QString, control);
    QFETCH(bool, dark);
    QFETCH(QColor, ring);
    const QPalette theme = QApplication::palette();
    const auto restore = qScopeGuard([&] { QApplication::setPalette(theme); });
    if (dark) {
        QPalette p = theme;
        p.setColor(QPalette::Window, QColor(0x35, 0x35, 0x35));
        p.setColor(QPalette::WindowText, Qt::white);
        p.setColor(QPalette::Highlight, QColor(0x2a, 0x82, 0xda));
        QApplication::setPalette(p);
    }
    auto t = make_page_tool(dir_, [](settings::ConfigFile& c) { c.old_color = "#000000"; });
    t->show_active();
    auto* p = t->page;
    QWidget* focused = probe(p).s_ledcorvalue();
    if (control == "cell")
        focused = probe(p).palette()->cells()[5];
    else if (control == "old swatch")
        focused = probe(p).old_preview();
    std::map<const QWidget*, QRect> places;
    for (const QWidget* w : p->findChildren<QWidget*>()) {
        if (w->isVisible())
            places[w] = w->geometry();
    }
    const QImage unfocused = focused->grab().toImage();

    focused->setFocus(Qt::TabFocusReason);
    QTRY_VERIFY(focused->hasFocus());
    const QImage image = focused->grab().toImage();
    const int w = image.width(), h = image.height();
    // Two pixels of the focus color at the edge, all around.
    for (const QPoint at : {QPoint(0, 0), QPoint(1, h / 2), QPoint(w / 2, 1), QPoint(w - 2, h - 1),
                            QPoint(w - 1, h / 2)})
        QCOMPARE(image.pixelColor(at), ring);
    const QColor within = image.pixelColor(2, h / 2);
    if (control == "old swatch") {
        // One pixel of black or white within, so that the frame shows on any start color.
        QVERIFY2(within == Qt::white || within == Qt::black, qPrintable(within.name()));
    } else {
        // What is within (the cell's label, the line's text) is left as it is.
        QCOMPARE(within, unfocused.pixelColor(2, h / 2));
    }
    QCOMPARE(image.pixelColor(w / 2, h - 4), unfocused.pixelColor(w / 2, h - 4));
    for (const auto& [child, place] : places)
        QVERIFY2(child->geometry() == place, child->metaObject()->className());
    // And it goes with the focus.
    t->window->setFocus();
    QTRY_COMPARE(focused->grab().toImage(), unfocused);
}

QTEST_MAIN(PageKeyboardTest)
#include "test_page_keyboard.moc"
