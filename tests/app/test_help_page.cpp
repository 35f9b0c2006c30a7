// What tells a user of the color check page's tools: the help page's section on them, the
// tooltips of the tools, and pages that scroll only as far as they reach below the window. All
// in the real main window, driven through its widgets.

#include <QAbstractButton>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QRegularExpression>
#include <QScrollArea>
#include <QScrollBar>
#include <QTemporaryDir>
#include <QtTest>
#include <algorithm>

#include "app/configuration_page.h"
#include "app/help_page.h"
#include "picker/spinbox.h"
#include "support/color_page_probe.h"
#include "window_fixture.h"

using app::PageKind;
Q_DECLARE_METATYPE(PageKind)

namespace {

// The label on root that shows text.
QLabel* label_showing(const QWidget* root, const QString& text) {
    for (QLabel* label : root->findChildren<QLabel*>()) {
        if (label->text() == text)
            return label;
    }
    return nullptr;
}

// Every text the window's pages show: buttons, labels and the entries of their lists.
QStringList texts_shown(app::LEDColorTest& window) {
    QStringList shown;
    for (PageKind kind :
         {PageKind::ColorCheckPage, PageKind::ConfigurationPage, PageKind::HelpPage}) {
        const QWidget* page = window.page(kind);
        for (const QAbstractButton* b : page->findChildren<QAbstractButton*>())
            shown << b->text();
        for (const QLabel* label : page->findChildren<QLabel*>())
            shown << label->text();
        for (const QComboBox* box : page->findChildren<QComboBox*>()) {
            for (int i = 0; i < box->count(); ++i)
                shown << box->itemText(i);
        }
    }
    return shown;
}

// One notch of the wheel down, with the pointer at the centre of w, as the window system
// delivers it.
void wheel_down_over(QWidget* w) {
    QWidget* window = w->window();
    const QPoint in_window = w->mapTo(window, w->rect().center());
    QWidget* under = window->childAt(in_window);
    QVERIFY(under);
    const QPointF at = under->mapFrom(window, in_window);
    QWheelEvent wheel(at, under->mapToGlobal(at), QPoint(), QPoint(0, -120), Qt::NoButton,
                      Qt::NoModifier, Qt::NoScrollPhase, false);
    QSpontaneKeyEvent::setSpontaneous(&wheel);
    qApp->notify(under, &wheel);
}

// The layouts answer the requests that a page switch posted.
void settle_layouts() {
    for (int i = 0; i < 5; ++i)
        QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
}

// The tool's window shown, on the page of that kind. With a described port, the configuration
// page lists a board with its description and has it in its box.
std::unique_ptr<WindowTool> shown_on(const QTemporaryDir& dir, PageKind kind,
                                     bool described_port = false) {
    const auto board = [] {
        return QList<app::FoundPort>{{QStringLiteral("/dev/ttyUSB0"),
                                      QStringLiteral("USB-SERIAL CH340"), QString(), 0x1a86,
                                      0x7523}};
    };
    std::unique_ptr<WindowTool> t = make_window_tool(
        dir,
        [described_port](settings::ConfigFile& c) {
            if (described_port) {
                c.serportnumber = 7;  // the first port past the fixed entries
                c.serportname = "/dev/ttyUSB0";
            }
        },
        {}, described_port ? app::PortLister(board) : app::PortLister(app::system_ports));
    t->window->show();
    if (!QTest::qWaitForWindowExposed(t->window))
        return nullptr;
    t->window->show_frame(kind);
    return t;
}

}  // namespace

class HelpPageTest : public QObject {
    Q_OBJECT
    QTemporaryDir dir_;

  private slots:
    void help_page_tells_of_every_tool();
    void help_page_scrolls_within_the_window();
    void a_page_that_fits_has_no_scroll_range_data();
    void a_page_that_fits_has_no_scroll_range();
    void tools_tell_what_they_do_and_their_keys_data();
    void tools_tell_what_they_do_and_their_keys();
};

void HelpPageTest::help_page_tells_of_every_tool() {
    // After the help text, under a heading of its own, a paragraph for each tool of the color
    // check page, with the keys as German keyboards print them.
    const QString& tools = app::tools_text();
    const QStringList lines = tools.split(QLatin1Char('\n'));
    qsizetype line = 0;
    for (const char* heading :
         {"Weitere Werkzeuge:", "1. Eine Lampe finden:", "2. Zwei Farbtöne vergleichen:",
          "3. Werte kopieren:", "4. Vorgaben der Farbstichkorrektur:", "5. Mausrad:",
          "6. Maximale LED Anzahl:", "7. Ohne Maus:"}) {
        while (line < lines.size() && lines[line] != QString::fromUtf8(heading))
            ++line;
        QVERIFY2(line < lines.size(), heading);
    }
    for (const char* key : {"+ und -", "Strg+Z", "Strg+Y", "Strg+Umschalt+Z", "Strg+Umschalt+C",
                            "Rechtsklick", "Mausrad", "Umschalt+Pfeil", "Bild↑/Bild↓", "Pos1",
                            "Umschalt+F10", "Eingabetaste", "Leertaste"})
        QVERIFY2(tools.contains(QString::fromUtf8(key)), key);

    // Every name in double quotes is a text of the window, as it shows it (a button may add
    // its key in brackets).
    std::unique_ptr<WindowTool> t = shown_on(dir_, PageKind::HelpPage);
    QVERIFY(t);
    const QStringList shown = texts_shown(*t->window);
    const QRegularExpression quoted(QStringLiteral("\"([^\"]+)\""));
    int names = 0;
    for (const QRegularExpressionMatch& m : quoted.globalMatch(tools)) {
        const QString name = m.captured(1);
        const bool found = std::any_of(shown.begin(), shown.end(), [&](const QString& text) {
            return text == name || text.startsWith(name + QStringLiteral(" ["));
        });
        QVERIFY2(found, qPrintable(name));
        ++names;
    }
    QVERIFY(names >= 10);

    // On the page: after the help text, in its font and width, and selectable for copying.
    QWidget* page = t->window->page(PageKind::HelpPage);
    const QLabel* help = label_showing(page, app::help_text());
    const QLabel* section = label_showing(page, tools);
    QVERIFY(help && section);
    QTRY_COMPARE(section->height(), section->heightForWidth(500));
    QCOMPARE(section->width(), 500);
    QCOMPARE(section->font().pointSize(), help->font().pointSize());
    QVERIFY(section->wordWrap());
    QTRY_VERIFY(section->mapTo(page, QPoint(0, 0)).y() >=
                help->mapTo(page, QPoint(0, help->height())).y());
    for (const QLabel* label : {help, section})
        QVERIFY(label->textInteractionFlags() & Qt::TextSelectableByMouse);
}

void HelpPageTest::help_page_scrolls_within_the_window() {
    // The help text and the tools are taller than the other pages: the page scrolls within the
    // window, which keeps its size, and the wheel brings the section's end into view. A page
    // switch shows it from its top again.
    std::unique_ptr<WindowTool> t = shown_on(dir_, PageKind::ColorCheckPage);
    QVERIFY(t);
    const QSize window_size = t->window->size();
    t->window->show_frame(PageKind::HelpPage);
    QWidget* help = t->window->page(PageKind::HelpPage);
    QLabel* section = label_showing(help, app::tools_text());
    QVERIFY(section);
    QTRY_COMPARE(section->height(), section->heightForWidth(500));
    settle_layouts();
    QCOMPARE(t->window->size(), window_size);
    // Where the window's pages scroll, the help page is no higher than the window shows.
    if (auto* scroll = qobject_cast<QScrollArea*>(t->window->centralWidget()))
        QCOMPARE(scroll->verticalScrollBar()->maximum(), 0);

    auto* own = help->findChild<QScrollArea*>();
    QVERIFY(own);
    QWidget* viewport = own->viewport();
    const auto end_shows = [&] {
        return section->mapTo(viewport, QPoint(0, section->height())).y() <= viewport->height();
    };
    for (int notch = 0; notch < 100 && !end_shows(); ++notch)
        wheel_down_over(viewport);
    QVERIFY(end_shows());
    QVERIFY(own->verticalScrollBar()->value() > 0);

    t->window->show_frame(PageKind::ConfigurationPage);
    t->window->show_frame(PageKind::HelpPage);
    QCOMPARE(own->verticalScrollBar()->value(), 0);
}

void HelpPageTest::a_page_that_fits_has_no_scroll_range_data() {
    QTest::addColumn<PageKind>("kind");
    QTest::addColumn<bool>("described_port");
    QTest::addColumn<bool>("scrolls");  // on a screen lower than the color check page
    QTest::newRow("color check page") << PageKind::ColorCheckPage << false << true;
    QTest::newRow("configuration page") << PageKind::ConfigurationPage << false << false;
    // Its description wraps within the page's width.
    QTest::newRow("configuration page with a described port")
        << PageKind::ConfigurationPage << true << false;
    // It scrolls within itself (help_page_scrolls_within_the_window).
    QTest::newRow("help page") << PageKind::HelpPage << false << false;
}

void HelpPageTest::a_page_that_fits_has_no_scroll_range() {
    // On a screen lower than the window (test_help_page_low_screen runs this on one of 1366 by
    // 768) the pages scroll, each as far as it reaches below the window and no further. From
    // the color check page, the page that reaches furthest.
    QFETCH(PageKind, kind);
    QFETCH(bool, described_port);
    QFETCH(bool, scrolls);
    std::unique_ptr<WindowTool> t = shown_on(dir_, kind, described_port);
    QVERIFY(t);
    auto* scroll = qobject_cast<QScrollArea*>(t->window->centralWidget());
    if (!scroll)
        QSKIP("the window fits this screen; test_help_page_low_screen runs this on a lower one");
    QWidget* page = t->window->page(kind);
    QTRY_VERIFY(page->isVisible());
    if (described_port) {
        const QLabel* info = qobject_cast<app::ConfigurationPage*>(page)->port_info;
        QTRY_VERIFY(info->isVisible());
    }
    settle_layouts();
    QScrollBar* bar = scroll->verticalScrollBar();
    if (scrolls) {
        QVERIFY(bar->maximum() > 0);
        QVERIFY(bar->isVisible());
    } else {
        QCOMPARE(bar->maximum(), 0);
        QVERIFY(!bar->isVisible());
    }
    // The page shows whole: as high as it needs, its last control within reach.
    QVERIFY(page->height() >= page->minimumSizeHint().height());
    QCOMPARE(page->height(), bar->maximum() + scroll->viewport()->height());
}

void HelpPageTest::tools_tell_what_they_do_and_their_keys_data() {
    QTest::addColumn<QString>("control");
    QTest::addColumn<QStringList>("names");  // what the tooltip names
    QTest::newRow("lamp finder") << "Nur Auswahl leuchtet" << QStringList{"[+/-]", "[A/a]"};
    QTest::newRow("presets") << "Vorgabe" << QStringList{"Prozentwerte", "Pfeiltasten"};
    QTest::newRow("values") << "ARDUINO:"
                            << QStringList{"ARDUINO", "Strg+Umschalt+C", "Rechtsklick"};
    QTest::newRow("strip length") << "Maximale LED Anzahl" << QStringList{"Streifen", "Befehl"};
}

void HelpPageTest::tools_tell_what_they_do_and_their_keys() {
    // The control, and its caption where it has one, carry one sentence.
    QFETCH(QString, control);
    QFETCH(QStringList, names);
    std::unique_ptr<WindowTool> t = shown_on(dir_, PageKind::ColorCheckPage);
    QVERIFY(t);
    const colorpage::ControllerPanel* panel = probe(t->page).panel();
    auto* configuration =
        qobject_cast<app::ConfigurationPage*>(t->window->page(PageKind::ConfigurationPage));
    QList<const QWidget*> widgets;
    if (control == "Nur Auswahl leuchtet")
        widgets << probe(t->page).finder();
    else if (control == "Vorgabe")
        widgets << probe(t->page).preset() << label_showing(panel, control);
    else if (control == "ARDUINO:")
        widgets << probe(t->page).s_ledcorvalue();
    else
        widgets << configuration->s_ledmaxcount << label_showing(configuration, control);
    for (const QWidget* widget : widgets) {
        QVERIFY2(widget, qPrintable(control));
        const QString tip = widget->toolTip();
        for (const QString& name : names)
            QVERIFY2(tip.contains(name), qPrintable(tip));
        QVERIFY2(tip.endsWith(QLatin1Char('.')) && tip.count(QStringLiteral(". ")) == 0,
                 qPrintable(tip));
    }
}

QTEST_MAIN(HelpPageTest)
#include "test_help_page.moc"
