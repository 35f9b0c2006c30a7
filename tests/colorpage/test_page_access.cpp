// What a screen reader reads of the color check page's own controls through Qt's
// accessibility interfaces, and what its press does: the palette cells as buttons named by
// their light source, the swatches named by their color, the values line with what it is for,
// the link's status with its state.

#include <QAccessible>
#include <QApplication>
#include <QMenu>
#include <QtTest>

#include "keyboard_steps.h"
#include "ledsim/pty_host.h"
#include "page_fixture.h"
#include "support/color_page_probe.h"
#include "support/page_steps.h"
#include "support/test_support.h"

using colorpage::PaletteCell;

// Builds a real page for each test, looks up its controls through the probe, and compares their
// accessible role, name, description, state and actions with fixed German texts. Two tests also
// connect the page to a simulated controller, one to check the bytes a press sends, the other to
// follow the status text. The slots share one temporary directory, so init() clears the saved
// settings before each of them, and a test sets what it needs through the callback of
// make_page_tool().
class PageAccessTest : public QObject {
    Q_OBJECT
    QTemporaryDir dir_;
    // Must stay below dir_: members are built in declaration order, and this initializer reads
    // dir_.path().
    test_support::WorkingDirectory in_dir_{dir_.path()};

  private slots:
    void init();
    void screen_reader_reads_cells_swatches_and_values_line();
    void screen_reader_press_acts_as_a_click();
    void swatch_names_follow_the_color();
    void status_name_says_the_state_of_the_link();
};

// Qt Test calls this before every test slot. A file that is not there makes remove() return false,
// which is fine here.
void PageAccessTest::init() {
    QFile::remove(dir_.filePath("CorviluxTest_config.json"));
    QFile::remove(dir_.filePath("CorviluxTest_param.json"));
}

void PageAccessTest::screen_reader_reads_cells_swatches_and_values_line() {
    auto t = make_page_tool(dir_, [](settings::ConfigFile& c) {
        c.old_color = "#aabbcc";
        // One entry with a kelvin line and one without, to cover both ways a cell gets its name.
        c.palette = settings::ordered_json::array({"Natriumlampe \n 2000K", "Mein Licht"});
    });
    t->show_active();
    auto* p = t->page;
    const std::vector<PaletteCell*>& cells = probe(p).palette()->cells();
    QAccessibleInterface* cell = access_of(cells[0]);
    QCOMPARE(cell->role(), QAccessible::Button);
    // The line break of the entry becomes a comma and "2000K" gets a space, so the name reads as
    // one phrase.
    QCOMPARE(cell->text(QAccessible::Name), QString("Natriumlampe, 2000 K"));
    QVERIFY(cell->state().focusable);
    // The label's two lines are not said a second time.
    QCOMPARE(cell->childCount(), 0);
    QVERIFY(
        cell->actionInterface()->actionNames().contains(QAccessibleActionInterface::pressAction()));
    QAccessibleInterface* no_kelvin = access_of(cells[1]);
    QCOMPARE(no_kelvin->text(QAccessible::Name), QString("Mein Licht"));
    QVERIFY(no_kelvin->text(QAccessible::Description).contains("keine Farbe"));

    QAccessibleInterface* old_swatch = access_of(probe(p).old_preview());
    QCOMPARE(old_swatch->role(), QAccessible::Button);
    QCOMPARE(old_swatch->text(QAccessible::Name), QString("Startfarbe #AABBCC"));
    QVERIFY(old_swatch->actionInterface()->actionNames().contains(
        QAccessibleActionInterface::pressAction()));
    QAccessibleInterface* current = access_of(probe(p).color_preview());
    QCOMPARE(current->role(), QAccessible::StaticText);
    QCOMPARE(current->text(QAccessible::Name), QString("Aktuelle Farbe #AABBCC"));
    // Unlike the start color, this swatch only shows a color, so it must offer no press and take
    // no focus.
    QVERIFY(!current->actionInterface()->actionNames().contains(
        QAccessibleActionInterface::pressAction()));
    QVERIFY(!current->state().focusable);

    QAccessibleInterface* line = access_of(probe(p).s_ledcorvalue());
    QCOMPARE(line->role(), QAccessible::StaticText);
    // The same color in both forms: aa, bb, cc are 170, 187, 204.
    QCOMPARE(line->text(QAccessible::Name), QString("(170,187,204)  #AABBCC"));
    const QString description = line->text(QAccessible::Description);
    for (const char* said : {"geschickten Werte", "Kontextmenütaste", "Umschalt+F10", "Kopiermenü"})
        QVERIFY2(description.contains(QString::fromUtf8(said)), qPrintable(description));
    QVERIFY(line->state().focusable);
    const auto labels = line->relations(QAccessible::Label);
    QCOMPARE(labels.size(), 1);
    QCOMPARE(labels.constFirst().first->text(QAccessible::Name), QString("ARDUINO:"));
    // Its menu by the action, as by the keys.
    line->actionInterface()->doAction(QAccessibleActionInterface::showMenuAction());
    // Polls, since the menu may open only once the event loop runs.
    QTRY_VERIFY(qobject_cast<QMenu*>(QApplication::activePopupWidget()));
    QApplication::activePopupWidget()->close();
}

void PageAccessTest::screen_reader_press_acts_as_a_click() {
    // Declared before the tool, so it is destroyed after it and the link keeps its other end until
    // then.
    ledsim::PtyHost host;
    auto t = make_page_tool(dir_, [](settings::ConfigFile& c) { c.old_color = "#aabbcc"; });
    t->show_active();
    connect_to(*t, host);
    auto* p = t->page;
    PaletteCell* kerze = probe(p).palette()->cells()[0];
    access_of(kerze)->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
    QCOMPARE(fields_rgb(p), (QList<int>{255, 108, 0}));
    QVERIFY(kerze->hasFocus());
    access_of(probe(p).old_preview())
        ->actionInterface()
        ->doAction(QAccessibleActionInterface::pressAction());
    QCOMPARE(fields_rgb(p), (QList<int>{170, 187, 204}));
    // Compares the whole byte stream: a color sent twice, or in the other order, fails here even
    // though the fields were right.
    QCOMPARE(after_begin(*t, host), command_for(255, 108, 0) + command_for(170, 187, 204));
}

void PageAccessTest::swatch_names_follow_the_color() {
    auto t = make_page_tool(dir_);
    t->show_active();
    auto* p = t->page;
    t->type_text("rg");
    // Each key lowers its channel by one from white: 255 to 254 is FE for red and green, while
    // blue stays FF.
    QCOMPARE(spoken(probe(p).color_preview()), QString("Aktuelle Farbe #FEFEFF"));
    QTest::mouseClick(probe(p).palette()->cells()[0]->label(), Qt::LeftButton);
    // The first default cell is 255, 108, 0, and 108 is 6C.
    QCOMPARE(spoken(probe(p).color_preview()), QString("Aktuelle Farbe #FF6C00"));
    // The start color stays what it was.
    QCOMPARE(spoken(probe(p).old_preview()), QString("Startfarbe #FFFFFF"));
}

void PageAccessTest::status_name_says_the_state_of_the_link() {
    ledsim::PtyHost host;
    auto t = make_page_tool(dir_);
    t->show_active();
    const QLabel* status = probe(t->page).arduino_status();
    QCOMPARE(spoken(status), QString("Verbindungsstatus: Nicht verbunden"));
    connect_to(*t, host);
    QCOMPARE(spoken(status), QString("Verbindungsstatus: Verbunden"));
    test_support::capture_stdout([&] { QTest::mouseClick(t->button("Trennen"), Qt::LeftButton); });
    // The comparison is case-sensitive: after disconnecting, the text has a capital V, unlike the
    // one at the start.
    QCOMPARE(spoken(status), QString("Verbindungsstatus: Nicht Verbunden"));
}

// The Q_OBJECT class is defined in this source file, so its moc output has to be included below
// it.
QTEST_MAIN(PageAccessTest)
#include "test_page_access.moc"
