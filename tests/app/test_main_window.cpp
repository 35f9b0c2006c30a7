// The main window: locale choice, text lookup, placement, the page stack and the exit.

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QPointer>
#include <QProxyStyle>
#include <QPushButton>
#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>
#include <QStyleFactory>
#include <climits>
#include <QTemporaryDir>
#include <QtTest>

#include "app/configuration_page.h"
#include "app/help_page.h"
#include "app/main_window.h"
#include "colorpage/color_check_page.h"
#include "support/shown_page.h"
#include "support/color_page_probe.h"
#include "colorpage/controller_panel.h"
#include "colorpage/palette_well.h"
#include "common/text.h"
#include "settings/config_file.h"
#include "settings/param_file.h"
#include "support/test_support.h"

using app::LEDColorTest;
using app::PageKind;
// Lets a QVariant hold a PageKind, which addColumn and QFETCH need for the data column of
// start_page_compares_numbers_as_they_are.
Q_DECLARE_METATYPE(PageKind)
using settings::ordered_json;
using test_support::read_file;

// The tests share one temporary directory, so the name handed to make() is what keeps their
// settings files apart. Reusing a name makes a second window read what the first one saved.
class MainWindowTest : public QObject {
    Q_OBJECT
    QTemporaryDir dir_;

    // The window goes on using the two files after its construction: cancel() writes the position
    // into config. Holding them by unique_ptr keeps their addresses the same when a Setup is
    // moved. The QPointer does not own the window; it turns null once the window is deleted, which
    // is how the tests see that it is gone.
    struct Setup {
        std::unique_ptr<settings::ConfigFile> config;
        std::unique_ptr<settings::ParamFile> params;
        QPointer<LEDColorTest> window;
    };
    // Builds a window on "<name>_config.json" and "<name>_param.json" in dir_. An adjust function
    // changes the loaded settings in memory only, so the files on disk stay as they were.
    Setup make(const QString& name, const std::function<void(settings::ConfigFile&)>& adjust = {}) {
        Setup s;
        s.config = std::make_unique<settings::ConfigFile>(dir_.filePath(name + "_config.json"));
        s.params = std::make_unique<settings::ParamFile>(dir_.filePath(name + "_param.json"));
        // Before the window is built, because its constructor already takes the position and the
        // start page from the settings.
        if (adjust)
            adjust(*s.config);
        // Without a parent, so nothing else deletes it: a test ends with destroy(), or with the
        // window deleting itself after cancel() or close().
        s.window = new LEDColorTest(*s.config, *s.params);
        return s;
    }
    // Does nothing for a window that is already gone, since the QPointer is null by then. It has
    // to run while the Setup still holds the two files.
    static void destroy(Setup& s) {
        if (s.window)
            delete s.window.data();
    }

  private slots:
    void locale_chooses_table_data();
    void locale_chooses_table();
    void lookup_returns_entry_or_text();
    void placement_rule_data();
    void placement_rule();
    void placement_covers_every_screen_data();
    void placement_covers_every_screen();
    void window_fits_its_screen_data();
    void window_fits_its_screen();
    void window_lifted_above_a_bottom_panel_data();
    void window_lifted_above_a_bottom_panel();
    void whole_page_width_beside_the_scroll_bar_data();
    void whole_page_width_beside_the_scroll_bar();
    void palette_wider_than_the_screen_scrolls_sideways_data();
    void palette_wider_than_the_screen_scrolls_sideways();
    void start_page_compares_numbers_as_they_are_data();
    void start_page_compares_numbers_as_they_are();
    void window_opens_at_stored_position_with_title_and_fixed_size();
    void scene_tools_take_no_room_of_their_own();
    void pages_the_first_frame_does_not_show_follow_it();
    void unusable_position_falls_back();
    void cancel_stores_position_and_destroys_window();
    void failed_save_keeps_window_open();
    void close_control_writes_nothing();
    void navigation_buttons_raise_their_pages();
    void saved_start_page_shows_color_page_next_time();
};

// A country does not matter where the language has a table: de_AT and de give the same German
// word. Locales without a table of their own, here "C" and the empty one, give English.
void MainWindowTest::locale_chooses_table_data() {
    QTest::addColumn<QString>("locale");
    QTest::addColumn<QString>("cancel");
    QTest::newRow("de_AT") << "de_AT"
                           << "Beenden";
    QTest::newRow("de") << "de"
                        << "Beenden";
    QTest::newRow("fr_CA") << "fr_CA"
                           << "Annuler";
    QTest::newRow("en_US") << "en_US"
                           << "Cancel";
    QTest::newRow("C") << "C"
                       << "Cancel";
    QTest::newRow("none") << ""
                          << "Cancel";
}

void MainWindowTest::locale_chooses_table() {
    QFETCH(QString, locale);
    QFETCH(QString, cancel);
    common::set_translation_table(common::table_for_locale(locale));
    QCOMPARE(common::_("Cancel"), cancel);
    // The table is set for the whole process, so English goes back in for the tests that follow.
    common::set_translation_table(common::EN());
}

// A text that a table does not translate comes back as it was passed. The German captions rely on
// this: "Rot" must read the same under the English, French and German tables.
void MainWindowTest::lookup_returns_entry_or_text() {
    for (const auto* table : {&common::EN(), &common::FR(), &common::DE()}) {
        common::set_translation_table(*table);
        QCOMPARE(common::_("Rot"), QString("Rot"));
        QCOMPARE(common::_("Konfiguration Speichern"), QString("Konfiguration Speichern"));
    }
    common::set_translation_table(common::DE());
    QCOMPARE(common::_("Green"), QString::fromUtf8("Grün"));
    common::set_translation_table(common::FR());
    QCOMPARE(common::_("Color Chooser"), QString::fromUtf8("Sélecteur de couleur"));
    common::set_translation_table(common::EN());
}

// The rows walk both edges of the rule: a stored position stays as long as at least one pixel of
// the window would show, otherwise the window goes to (100, 100).
void MainWindowTest::placement_rule_data() {
    QTest::addColumn<int>("x");
    QTest::addColumn<int>("y");
    QTest::addColumn<QPoint>("expected");
    // A window of 1000 by 800 on a screen of 1920 by 1080.
    QTest::newRow("inside") << 300 << 200 << QPoint(300, 200);
    // The last column of the screen is 1919, so a window there still shows one column; at 1920 it
    // shows none.
    QTest::newRow("x one below width") << 1919 << 10 << QPoint(1919, 10);
    QTest::newRow("x equal to width") << 1920 << 10 << QPoint(100, 100);
    // One unusable coordinate replaces both: x = 10 would do by itself, yet the result is (100,
    // 100) and not (10, 100).
    QTest::newRow("y equal to height") << 10 << 1080 << QPoint(100, 100);
    QTest::newRow("y beyond height") << 10 << 5000 << QPoint(100, 100);
    QTest::newRow("negative kept") << -50 << 20 << QPoint(-50, 20);
    // The window covers x from -999 to -999 + 1000 - 1 = 0, so its last column is the screen's
    // first.
    QTest::newRow("one column on the screen") << -999 << 20 << QPoint(-999, 20);
    // The same for the height: -799 + 800 - 1 = 0, the screen's first row.
    QTest::newRow("one row on the screen") << 20 << -799 << QPoint(20, -799);
    // A window that would show on no screen opens where it can be seen.
    QTest::newRow("just left of the screen") << -1000 << 20 << QPoint(100, 100);
    QTest::newRow("far left") << -1500 << 50 << QPoint(100, 100);
    QTest::newRow("very far left") << -5000 << 50 << QPoint(100, 100);
    QTest::newRow("far above") << 100 << -3000 << QPoint(100, 100);
    // Positions at the ends of int's range, as the settings' readers bring huge numbers in.
    QTest::newRow("largest x") << INT_MAX << 50 << QPoint(100, 100);
    // Adding the window's 1000 or 800 pixels to INT_MAX does not fit in an int, so a sum that
    // wrapped round could pass for a position on the screen.
    QTest::newRow("largest y") << 50 << INT_MAX << QPoint(100, 100);
    QTest::newRow("smallest x") << INT_MIN << 50 << QPoint(100, 100);
    QTest::newRow("smallest y") << 50 << INT_MIN << QPoint(100, 100);
}

void MainWindowTest::placement_rule() {
    QFETCH(int, x);
    QFETCH(int, y);
    QFETCH(QPoint, expected);
    const QRect screen(0, 0, 1920, 1080);
    // With a single screen, the desktop rectangle and the list of screens describe the same area.
    QCOMPARE(app::window_position({x, y}, {1000, 800}, screen, {screen}), expected);
}

// The position is judged against the screens present now. With a second screen on the right the
// desktop ends at x = 3839, so 2500 stays and 3840 does not; with it on the left the desktop
// begins at -1920, so -1500 stays.
void MainWindowTest::placement_covers_every_screen_data() {
    QTest::addColumn<QList<QRect>>("screens");
    QTest::addColumn<int>("x");
    QTest::addColumn<QPoint>("expected");
    const QRect primary(0, 0, 1920, 1080);
    const QList<QRect> right_of_primary{primary, QRect(1920, 0, 1920, 1080)};
    const QList<QRect> left_of_primary{QRect(-1920, 0, 1920, 1080), primary};
    QTest::newRow("on the second screen, right") << right_of_primary << 2500 << QPoint(2500, 50);
    QTest::newRow("past the second screen") << right_of_primary << 3840 << QPoint(100, 100);
    QTest::newRow("on the second screen, left") << left_of_primary << -1500 << QPoint(-1500, 50);
    QTest::newRow("past the primary, second left") << left_of_primary << 1920 << QPoint(100, 100);
    // The same -1500 that was kept with a left screen: on the primary alone the window would cover
    // -1500 to -501 and show nowhere.
    QTest::newRow("the left screen gone") << QList<QRect>{primary} << -1500 << QPoint(100, 100);
}

void MainWindowTest::placement_covers_every_screen() {
    QFETCH(QList<QRect>, screens);
    QFETCH(int, x);
    QFETCH(QPoint, expected);
    // Starts as a null rectangle, which |= replaces by the first screen; the second then widens it
    // to the bounding rectangle of both.
    QRect desktop;
    for (const QRect& screen : screens)
        desktop |= screen;
    QCOMPARE(app::window_position({x, 50}, {1000, 800}, desktop, screens), expected);
}

// Contents have what the free area leaves after the frame: 16 pixels less in width and 40 less in
// height. A scroll bar for one direction takes 15 pixels of the other, so one bar can make the
// second necessary.
void MainWindowTest::window_fits_its_screen_data() {
    QTest::addColumn<QSize>("wanted");
    QTest::addColumn<QRect>("available");
    QTest::addColumn<QRect>("contents");
    QTest::addColumn<bool>("scroll_x");
    QTest::addColumn<bool>("scroll_y");
    // From the stored position (100, 100), with scroll bars 15 pixels across and a frame of 8
    // pixels at the sides and below and 32 above.
    const QRect laptop(0, 0, 1366, 768);
    // Right edge 100 + 1100 + 8 = 1208 and bottom edge 100 + 809 + 8 = 917 both lie within 1920 by
    // 1040, so nothing moves.
    QTest::newRow("fits full HD") << QSize(1100, 809) << QRect(0, 0, 1920, 1040)
                                  << QRect(100, 100, 1100, 809) << false << false;
    // 849 - 32 - 8 = 809 is exactly the height wanted. No bar is needed, but the top must rise
    // from 100 to 32.
    QTest::newRow("just fits, lifted") << QSize(1100, 809) << QRect(0, 0, 1280, 849)
                                       << QRect(100, 32, 1100, 809) << false << false;
    // Only 808 of the 809 rows fit, so the pages scroll vertically and the width grows by the bar,
    // 1100 + 15 = 1115.
    QTest::newRow("one pixel short")
        << QSize(1100, 809) << QRect(0, 0, 1280, 848) << QRect(100, 32, 1115, 808) << false << true;
    QTest::newRow("laptop 1366 x 768")
        << QSize(1100, 809) << laptop << QRect(100, 32, 1115, 728) << false << true;
    // The free area begins at y = 27, so the contents begin at 27 + 32 = 59 and get 741 - 40 = 701
    // rows.
    QTest::newRow("below a top panel") << QSize(1100, 809) << QRect(0, 27, 1366, 741)
                                       << QRect(100, 59, 1115, 701) << false << true;
    // A palette of 48 entries, then of 3000.
    QTest::newRow("wide and high on the laptop")
        << QSize(1380, 809) << laptop << QRect(8, 32, 1350, 728) << true << true;
    // 1340 alone would fit the 1350 that are free, but the height does not fit, and with the
    // vertical bar 1340 + 15 = 1355 is too wide as well.
    QTest::newRow("the scroll bar makes it too wide")
        << QSize(1340, 809) << laptop << QRect(8, 32, 1350, 728) << true << true;
    QTest::newRow("3000 entries") << QSize(75000, 809) << laptop << QRect(8, 32, 1350, 728) << true
                                  << true;
    // Too wide only: the width is cut to 1920 - 16 = 1904 and the horizontal bar adds 15 to the
    // height, 809 + 15 = 824. That still fits below y = 100, so the top stays.
    QTest::newRow("wide on full HD")
        << QSize(2500, 809) << QRect(0, 0, 1920, 1040) << QRect(8, 100, 1904, 824) << true << false;
    // 800 would fit the 810 free rows, but the horizontal bar makes it 815, so the vertical bar
    // comes too.
    QTest::newRow("its scroll bar makes it too high")
        << QSize(2500, 800) << QRect(0, 0, 1920, 850) << QRect(8, 32, 1904, 810) << true << true;
}

void MainWindowTest::window_fits_its_screen() {
    QFETCH(QSize, wanted);
    QFETCH(QRect, available);
    QFETCH(QRect, contents);
    QFETCH(bool, scroll_x);
    QFETCH(bool, scroll_y);
    // QMargins takes left, top, right, bottom, so the 32 is the title bar's side.
    const app::Fitted fitted =
        app::fit_window({100, 100}, wanted, {15, 15}, available, QMargins(8, 32, 8, 8));
    QCOMPARE(fitted.contents, contents);
    QCOMPARE(fitted.scroll_x, scroll_x);
    QCOMPARE(fitted.scroll_y, scroll_y);
}

// The lowest top that fits is the free area's bottom less 8 for the frame and 795 for the window:
// 860 - 8 - 795 = 57. A window below that is lifted to it.
void MainWindowTest::window_lifted_above_a_bottom_panel_data() {
    QTest::addColumn<int>("top");
    QTest::addColumn<QRect>("available");
    QTest::addColumn<int>("lifted");
    // A window 795 high with a frame of 32 above and 8 below.
    QTest::newRow("900 less a 40 panel, default place") << 100 << QRect(0, 0, 1440, 860) << 57;
    QTest::newRow("just fits where it is") << 57 << QRect(0, 0, 1440, 860) << 57;
    // The rule only lifts: a top above the limit is not brought down to it, even where the frame
    // then reaches past the screen's edge.
    QTest::newRow("higher than needed stays") << 0 << QRect(0, 0, 1440, 860) << 0;
    // The limit here is 1040 - 8 - 795 = 237, so 100 stays.
    QTest::newRow("full HD") << 100 << QRect(0, 0, 1920, 1040) << 100;
    QTest::newRow("between two panels") << 300 << QRect(0, 20, 1440, 840) << 57;
    // Lifted no higher than the free area's top with the frame's room above it.
    QTest::newRow("exactly fits") << 300 << QRect(0, 20, 1440, 835) << 52;
}

void MainWindowTest::window_lifted_above_a_bottom_panel() {
    QFETCH(int, top);
    QFETCH(QRect, available);
    QFETCH(int, lifted);
    QCOMPARE(app::lifted_top(top, 795, available, 32, 8), lifted);
}

namespace {
// The application's style with scroll bars of another width.
class ScrollBarExtentStyle : public QProxyStyle {
  public:
    // QProxyStyle takes ownership of base, so the caller passes a style that nothing else owns.
    ScrollBarExtentStyle(QStyle* base, int extent) : QProxyStyle(base), extent_(extent) {}
    // Layouts, the scroll bars and the window's own reckoning ask the style for metrics, so
    // changing this one answer reaches those that go through it. Other metrics pass to the base
    // style unchanged.
    int pixelMetric(PixelMetric metric, const QStyleOption* option,
                    const QWidget* widget) const override {
        if (metric == PM_ScrollBarExtent)
            return extent_;
        return QProxyStyle::pixelMetric(metric, option, widget);
    }

  private:
    int extent_;
};
}  // namespace

// Several bar widths show that the window takes the width from the style and not from a fixed
// number.
void MainWindowTest::whole_page_width_beside_the_scroll_bar_data() {
    QTest::addColumn<int>("extent");  // 0: the platform style's own scroll bar
    QTest::addColumn<bool>("wider_configuration");
    QTest::newRow("the platform style") << 0 << false;
    QTest::newRow("17 pixels, as the Windows style") << 17 << false;
    QTest::newRow("40 pixels") << 40 << false;
    // As with Windows' fonts: the color check page no longer the widest.
    QTest::newRow("a configuration page wider than the color check page") << 17 << true;
}

void MainWindowTest::whole_page_width_beside_the_scroll_bar() {
    // On a screen lower than the window (test_main_window_low_screen runs this on one of 1366
    // by 768), the pages scroll: the window is as much wider than its widest page as the
    // scroll bar its style draws, so that no column of any page lies under the bar.
    QFETCH(int, extent);
    QFETCH(bool, wider_configuration);
    // The name is kept, not the pointer: QApplication::setStyle deletes the style it replaces.
    const QString style_name = QApplication::style()->name();
    // Runs on every way out, a failed check or QSKIP included, so that the next row starts from
    // the plain style. Setting the font without a class name also drops the fonts set for single
    // classes.
    const auto style_again = qScopeGuard([&] {
        QApplication::setStyle(style_name);
        QApplication::setFont(QApplication::font());
    });
    // The proxy needs a fresh base style of the same name, since the application's current one is
    // deleted when the proxy takes its place.
    if (extent > 0)
        QApplication::setStyle(new ScrollBarExtentStyle(QStyleFactory::create(style_name), extent));
    if (wider_configuration) {
        QFont larger = QApplication::font();
        larger.setPointSizeF(larger.pointSizeF() * 1.5);
        // The class name limits the larger font to the configuration page. The color check page
        // keeps its width and so becomes the narrower of the two.
        QApplication::setFont(larger, "app::ConfigurationPage");
    }

    Setup s = make("scrolls", [](settings::ConfigFile& c) { c.startpage = 1; });
    // Declared after style_again and so run before it: the window is gone by the time the style
    // and fonts change back.
    const auto window_goes = qScopeGuard([&] { destroy(s); });
    // The central widget is a scroll area only where the window did not fit its screen, so a null
    // cast means there is no bar to measure.
    auto* scroll = qobject_cast<QScrollArea*>(s.window->centralWidget());
    if (!scroll)
        QSKIP("the window fits this screen; test_main_window_low_screen runs this on a lower one");
    s.window->show();
    QVERIFY(QTest::qWaitForWindowExposed(s.window));
    if (wider_configuration) {
        // Makes sure that the larger font had its effect; without it this row would repeat the 17
        // pixel row.
        QVERIFY(s.window->page(PageKind::ConfigurationPage)->sizeHint().width() >
                s.window->page(PageKind::ColorCheckPage)->sizeHint().width());
    }

    QScrollBar* bar = scroll->verticalScrollBar();
    const int drawn = scroll->style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, bar);
    if (extent > 0)
        QCOMPARE(drawn, extent);
    QVERIFY(bar->isVisible());
    QCOMPARE(bar->width(), drawn);
    // The bar beside the pages, not over them (both in the scroll area's coordinates).
    const QRect viewport = scroll->viewport()->geometry();
    // QRect::right() is the last column inside the rectangle, so a bar that touches the pages
    // starts at right() + 1 and passes.
    const int bar_left = bar->mapTo(scroll, QPoint(0, 0)).x();
    QVERIFY2(
        bar_left > viewport.right(),
        qPrintable(
            QString("bar from x %1, pages shown up to x %2").arg(bar_left).arg(viewport.right())));
    // Pages wider than the screen leaves beside the bar (Windows' fonts can make the
    // configuration page that wide) scroll sideways too; the others show whole.
    const bool sideways = scroll->horizontalScrollBar()->isVisible();
    QVERIFY2(sideways || scroll->widget()->width() <= viewport.width(),
             qPrintable(QString("pages %1 wide, %2 show")
                            .arg(scroll->widget()->width())
                            .arg(viewport.width())));
    // Every page as wide as it asks to be, and, where nothing scrolls sideways, each of its
    // controls (the palette's last column, say) within the part that shows.
    for (PageKind kind :
         {PageKind::ColorCheckPage, PageKind::ConfigurationPage, PageKind::HelpPage}) {
        s.window->show_frame(kind);
        QWidget* page = s.window->page(kind);
        QTRY_VERIFY(page->isVisible());
        QVERIFY2(page->width() >= page->sizeHint().width(),
                 qPrintable(QString("%1 %2 wide, asks for %3")
                                .arg(page->metaObject()->className())
                                .arg(page->width())
                                .arg(page->sizeHint().width())));
        // The search goes through all levels below the page, so controls nested in group boxes or
        // inner scroll areas count too.
        for (const QWidget* control : page->findChildren<QWidget*>()) {
            if (!control->isVisible() || sideways)
                continue;
            // In the viewport's coordinates, where x = 0 is the first column that shows. With a
            // viewport 1100 wide the last permitted column is 1099.
            const QRect shown(control->mapTo(scroll->viewport(), QPoint(0, 0)), control->size());
            QVERIFY2(shown.right() < viewport.width(),
                     qPrintable(QString("%1 \"%2\" on %3 reaches x %4 of %5")
                                    .arg(control->metaObject()->className(), control->objectName(),
                                         page->metaObject()->className())
                                    .arg(shown.right())
                                    .arg(viewport.width())));
        }
    }
    // And no wider than its screen (where it stands is the stored position's business).
    const QRect screen = s.window->screen()->availableGeometry();
    QVERIFY2(s.window->width() <= screen.width(),
             qPrintable(QString("window %1 wide on a screen %2 wide")
                            .arg(s.window->width())
                            .arg(screen.width())));
}

void MainWindowTest::palette_wider_than_the_screen_scrolls_sideways_data() {
    QTest::addColumn<int>("entries");
    QTest::newRow("48 light sources") << 48;
    QTest::newRow("3000 light sources") << 3000;
}

// Depending on the screen this takes one of two ways: the page fits and no horizontal bar may
// show, or it does not and the bar must bring the last light source into view.
void MainWindowTest::palette_wider_than_the_screen_scrolls_sideways() {
    // The window stays within the screen's free area; the pages keep their width and scroll
    // sideways (test_main_window_low_screen runs this on a laptop screen too).
    QFETCH(int, entries);
    Setup s = make("wide", [&](settings::ConfigFile& c) {
        c.startpage = 1;
        // Replaces the palette the settings came with, so that the number of entries is exactly
        // the row's.
        c.palette = ordered_json::array();
        for (int i = 0; i < entries; ++i)
            c.palette.push_back(
                QStringLiteral("Licht %1 \n %2K").arg(i).arg(2000 + i).toStdString());
    });
    const auto window_goes = qScopeGuard([&] { destroy(s); });
    s.window->show();
    QVERIFY(QTest::qWaitForWindowExposed(s.window));
    const QRect screen = s.window->screen()->availableGeometry();
    // frameGeometry() includes the window's frame, so title bar and borders must lie on the screen
    // as well.
    QVERIFY2(screen.contains(s.window->frameGeometry()),
             qPrintable(QString("window %1,%2 %3x%4 on %5x%6")
                            .arg(s.window->frameGeometry().x())
                            .arg(s.window->frameGeometry().y())
                            .arg(s.window->frameGeometry().width())
                            .arg(s.window->frameGeometry().height())
                            .arg(screen.width())
                            .arg(screen.height())));
    auto* page = static_cast<colorpage::ColorCheckPage*>(s.window->page(PageKind::ColorCheckPage));
    if (page->sizeHint().width() <= s.window->width()) {
        QVERIFY(!s.window->findChild<QScrollArea*>() ||
                !s.window->findChild<QScrollArea*>()->horizontalScrollBar()->isVisible());
        return;  // the screen is wide enough
    }
    auto* scroll = s.window->findChild<QScrollArea*>();
    QVERIFY(scroll);
    QScrollBar* bar = scroll->horizontalScrollBar();
    QVERIFY(bar->isVisible());
    QVERIFY(page->width() >= page->sizeHint().width());
    // Scrolled to its end, the last light source shows whole.
    const QWidget* last = probe(page).palette()->cells().back();
    // Maps the cell anew at each call, because scrolling moves it relative to the viewport.
    const auto shown = [&] {
        return scroll->viewport()->rect().contains(
            QRect(last->mapTo(scroll->viewport(), QPoint(0, 0)), last->size()));
    };
    // Must fail before scrolling; otherwise the check after it would prove nothing about the bar.
    QVERIFY(!shown());
    bar->setValue(bar->maximum());
    QVERIFY(shown());
}

void MainWindowTest::start_page_compares_numbers_as_they_are_data() {
    QTest::addColumn<QByteArray>("startpage");
    QTest::addColumn<PageKind>("shown");
    QTest::addColumn<QString>("box");
    QTest::newRow("1") << QByteArray("1") << PageKind::ColorCheckPage << "LED Farbauswahl";
    QTest::newRow("1.0") << QByteArray("1.0") << PageKind::ColorCheckPage << "LED Farbauswahl";
    QTest::newRow("1.5") << QByteArray("1.5") << PageKind::ConfigurationPage << "Konfiguration";
    QTest::newRow("0") << QByteArray("0") << PageKind::ConfigurationPage << "Konfiguration";
    QTest::newRow("2") << QByteArray("2") << PageKind::ConfigurationPage << "Konfiguration";
    // A text is no number, for the window and the configuration page alike.
    QTest::newRow("text 1") << QByteArray("\"1\"") << PageKind::ConfigurationPage
                            << "Konfiguration";
}

void MainWindowTest::start_page_compares_numbers_as_they_are() {
    QFETCH(QByteArray, startpage);
    QFETCH(PageKind, shown);
    QFETCH(QString, box);
    Setup s = make("startnumber", [&](settings::ConfigFile& c) {
        // Parsed inside adjust, so the window meets the value with the JSON type a settings file
        // would give it.
        c.startpage = ordered_json::parse(startpage.toStdString());
    });
    QCOMPARE(shown_page(s.window), shown);
    QComboBox* combopage = nullptr;
    // The box is recognized by one of its entries, as findText gives -1 for a box without it. This
    // does not depend on member names or on the order of the boxes.
    for (QComboBox* c : s.window->page(PageKind::ConfigurationPage)->findChildren<QComboBox*>()) {
        if (c->findText("LED Farbauswahl") >= 0)
            combopage = c;
    }
    QVERIFY(combopage);
    // The box must agree with the page that opened, otherwise saving the configuration would
    // change the start page unasked.
    QCOMPARE(combopage->currentText(), box);
    destroy(s);
}

void MainWindowTest::window_opens_at_stored_position_with_title_and_fixed_size() {
    const QSize screen = QGuiApplication::primaryScreen()->geometry().size();
    Setup first = make("first");
    QCOMPARE(first.window->pos(), QPoint(100, 100));
    QCOMPARE(first.window->windowTitle(), QString("CorviluxLib"));
    first.window->show();
    // Equal minimum and maximum sizes are what fixes the size against resizing by the user.
    QCOMPARE(first.window->minimumSize(), first.window->maximumSize());
    destroy(first);

    Setup edge = make("edge", [&](settings::ConfigFile& c) {
        // The first column past the primary screen, taken from the real screen so that the test
        // holds at any resolution.
        c.pos_x = screen.width();
        c.pos_y = 5;
    });
    QCOMPARE(edge.window->pos(), QPoint(100, 100));
    destroy(edge);

    Setup off = make("off", [](settings::ConfigFile& c) {
        c.pos_x = -50;
        c.pos_y = 20;
    });
    QCOMPARE(off.window->pos(), QPoint(-50, 20));
    destroy(off);
}

// Measures the page with the tools and again with them hidden. A layout leaves hidden widgets out
// of its size, so a row or column that existed only for a tool would make the second size smaller.
void MainWindowTest::scene_tools_take_no_room_of_their_own() {
    // The lamp finder and the correction presets sit in rows and columns the color check page
    // has without them: the page, and so the window, is no larger for them.
    Setup s = make("tools", [](settings::ConfigFile& c) { c.startpage = 1; });
    s.window->show();
    QVERIFY(QTest::qWaitForWindowExposed(s.window));
    auto* page = static_cast<colorpage::ColorCheckPage*>(s.window->page(PageKind::ColorCheckPage));
    const QSize with_tools = page->sizeHint();
    QList<QWidget*> tools{probe(page).finder(), probe(page).preset()};
    for (QLabel* label : page->findChildren<QLabel*>()) {
        // The caption is found as the label whose buddy is the preset box, so its wording does not
        // matter.
        if (label->buddy() == probe(page).preset())
            tools << label;
    }
    // Finder, preset box and caption. A caption not found would stay visible and could hold its
    // room open unnoticed.
    QCOMPARE(tools.size(), 3);
    for (QWidget* tool : tools)
        tool->hide();
    // Hiding only posts layout requests; they have to be carried out before the size is asked for
    // again.
    test_support::lay_out_now();
    QCOMPARE(page->sizeHint(), with_tools);
    destroy(s);
}

void MainWindowTest::pages_the_first_frame_does_not_show_follow_it() {
    // A help page wider than the color check page: although it is built after the window has
    // shown its first frame, the window still takes the size of its largest page.
    QFont large = QApplication::font();
    large.setPointSize(large.pointSize() * 3);
    QApplication::setFont(large, "app::HelpPage");
    // Setting the application's font without a class name clears the one set for the help page,
    // also when a check fails halfway.
    const auto app_font_again = qScopeGuard([] { QApplication::setFont(QApplication::font()); });

    Setup s = make("late", [](settings::ConfigFile& c) { c.startpage = 1; });
    // Searched with findChild, which looks without asking the window for the page, so the check
    // cannot itself cause the page to be built.
    QVERIFY(!s.window->findChild<app::ConfigurationPage*>());
    QVERIFY(!s.window->findChild<app::HelpPage*>());
    const int first_width = s.window->width();
    s.window->show();
    QVERIFY(QTest::qWaitForWindowExposed(s.window));

    // Built without being asked for, behind the page that shows.
    QTRY_VERIFY(s.window->findChild<app::HelpPage*>());
    QVERIFY(s.window->findChild<app::ConfigurationPage*>());
    QCOMPARE(shown_page(s.window), PageKind::ColorCheckPage);
    const QWidget* help = s.window->page(PageKind::HelpPage);
    // The help page must really need more than the first width, or the wait below would pass
    // without the window having grown.
    QVERIFY(help->sizeHint().width() > first_width);
    QTRY_COMPARE(s.window->width(), help->sizeHint().width());
    QCOMPARE(s.window->minimumSize(), s.window->maximumSize());
    destroy(s);
}

// A text, a null and a list stand where numbers belong. The constructor must get through without
// throwing and fall back to the default position.
void MainWindowTest::unusable_position_falls_back() {
    Setup s = make("types", [](settings::ConfigFile& c) {
        c.pos_x = "left";
        c.pos_y = nullptr;
        c.startpage = ordered_json::array();
    });
    QCOMPARE(s.window->pos(), QPoint(100, 100));
    destroy(s);
}

void MainWindowTest::cancel_stores_position_and_destroys_window() {
    // The offscreen platform draws a frame around the window, as a window manager does: the
    // window must reopen where it was, not wander by the frame at every start.
    Setup s = make("cancel");
    s.window->show();
    QVERIFY(QTest::qWaitForWindowExposed(s.window));
    s.window->move(140, 90);
    // geometry() leaves the frame out while move() and pos() include it, so this point differs
    // from (140, 90) by the frame's left and top.
    const QPoint where = s.window->geometry().topLeft();
    s.window->cancel();
    // Waits, because the window may be deleted only once the event loop runs again.
    QTRY_VERIFY(s.window.isNull());
    QCOMPARE(s.config->pos_x, ordered_json(where.x()));
    QCOMPARE(s.config->pos_y, ordered_json(where.y()));
    const QByteArray saved = read_file(dir_.filePath("cancel_config.json"));
    // The comma closes the number, so that a stored 1480 could not pass for 148.
    QVERIFY(saved.contains(QStringLiteral("\"pos_x\": %1,").arg(where.x()).toUtf8()));

    // The next starts open where the window stood.
    for (int start = 0; start < 3; ++start) {
        // A fresh ConfigFile, so the position comes from the disk and not from the first window's
        // memory.
        settings::ConfigFile again(dir_.filePath("cancel_config.json"));
        settings::ParamFile params(dir_.filePath("none.json"));
        QPointer<LEDColorTest> window = new LEDColorTest(again, params);
        window->show();
        QVERIFY(QTest::qWaitForWindowExposed(window));
        // Compared with the very first position: each round saves again through cancel(), so an
        // error of one frame would add up over the three starts.
        QCOMPARE(window->geometry().topLeft(), where);
        window->cancel();
        QTRY_VERIFY(window.isNull());
    }
}

void MainWindowTest::failed_save_keeps_window_open() {
    // A directory in the place of the settings file makes the save fail without depending on file
    // permissions.
    QVERIFY(QDir().mkpath(dir_.filePath("blocked_config.json")));
    Setup s = make("blocked");
    s.window->show();
    // The exception must reach the caller of cancel(), and the window must still be there after
    // it.
    QVERIFY_THROWS_EXCEPTION(settings::SettingsError, s.window->cancel());
    // A close asked for from the event loop would have been carried out within this time.
    QTest::qWait(50);
    QVERIFY(!s.window.isNull());
    QVERIFY(s.window->isVisible());
    QVERIFY(QFileInfo(dir_.filePath("blocked_config.json")).isDir());
    // The failed cancel() left the window alive, so the test has to delete it.
    destroy(s);
}

void MainWindowTest::close_control_writes_nothing() {
    Setup s = make("closed");
    s.window->show();
    // Gives the window a position differing from the stored one, so there is something that
    // closing could have saved.
    s.window->move(300, 200);
    QVERIFY(s.window->close());
    QTRY_VERIFY(s.window.isNull());
    // Neither file existed before, so their absence shows that closing saved nothing.
    QVERIFY(!QFile::exists(dir_.filePath("closed_config.json")));
    QVERIFY(!QFile::exists(dir_.filePath("closed_param.json")));
}

namespace {
// Finds a button by the text the user sees. A button on a hidden page is not visible and is passed
// over, so the click lands on the page that shows. Null if there is no match.
QPushButton* button(QWidget* window, const QString& text) {
    for (QPushButton* b : window->findChildren<QPushButton*>()) {
        if (b->text() == text && b->isVisible())
            return b;
    }
    return nullptr;
}
}  // namespace

void MainWindowTest::navigation_buttons_raise_their_pages() {
    Setup s = make("navigation");
    s.window->show();
    QVERIFY(QTest::qWaitForWindowExposed(s.window));
    // The order matters: each step clicks a button of the page the step before it raised. "Hilfe"
    // comes twice, the second time from the color check page.
    const struct {
        const char* text;
        PageKind page;
    } steps[] = {
        {"Hilfe", PageKind::HelpPage},
        {"zur LED Farbtestseite", PageKind::ColorCheckPage},
        {"Einstellungen vornehmen", PageKind::ConfigurationPage},
        {"Zur LED Farbauswahlseite", PageKind::ColorCheckPage},
        {"Hilfe", PageKind::HelpPage},
        {"zurück zu Einstellungen", PageKind::ConfigurationPage},
    };
    for (const auto& step : steps) {
        QPushButton* b = button(s.window, QString::fromUtf8(step.text));
        QVERIFY2(b, step.text);
        QTest::mouseClick(b, Qt::LeftButton);
        QCOMPARE(shown_page(s.window), step.page);
    }
    // Moving between pages must not save anything.
    QVERIFY(!QFile::exists(dir_.filePath("navigation_config.json")));
    destroy(s);
}

void MainWindowTest::saved_start_page_shows_color_page_next_time() {
    Setup s = make("startpage");
    s.window->show();
    QVERIFY(QTest::qWaitForWindowExposed(s.window));
    QComboBox* start = nullptr;
    for (QComboBox* c : s.window->page(PageKind::ConfigurationPage)->findChildren<QComboBox*>()) {
        if (c->findText("LED Farbauswahl") >= 0)
            start = c;
    }
    QVERIFY(start);
    // Changes the choice in the box only; the click on the save button below is what brings it to
    // the file.
    start->setCurrentIndex(1);
    QTest::mouseClick(button(s.window, "Konfiguration Speichern"), Qt::LeftButton);
    destroy(s);
    // The same name as before and no adjust function, so the start page can only come from the
    // file the first window saved.
    Setup next = make("startpage");
    QCOMPARE(shown_page(next.window), PageKind::ColorCheckPage);
    destroy(next);
}

// Supplies main() with a QApplication, which widgets need, and runs the private slots. As the
// class is declared in a .cpp file, its moc output has to be included after it.
QTEST_MAIN(MainWindowTest)
#include "test_main_window.moc"
