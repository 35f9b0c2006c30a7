// The color areas and bars as assistive technology sees them, through Qt's accessibility
// interfaces: names, roles, values and the bar's range, the bar set as keys set it, and each
// change announced once.

#include <QAccessible>
#include <QScopeGuard>
#include <QtTest>

#ifdef PICKER_TESTS_PLATFORM_ACCESSIBILITY
#include <private/qguiapplication_p.h>
#include <qpa/qplatformaccessibility.h>
#include <qpa/qplatformintegration.h>
#endif

#include "picker/color_area.h"
#include "picker/gradient_bar.h"
#include "picker_tests.h"
#include "selector_window.h"

using picker::ColorArea;
using picker::ColorBar;
using picker::GradientWidget;
using picker::Hsv;
using namespace selector_tests;

namespace {

// Qt sends accessibility events only while assistive technology listens; a test can say it
// does through the platform's accessibility, where the build gives access to it.
bool let_assistive_technology_listen(bool on) {
#ifdef PICKER_TESTS_PLATFORM_ACCESSIBILITY
    // accessibility() may return null, and the function then falls through to false. Comparing
    // with isActive() makes true mean that the switch took effect, not merely that it was asked
    // for.
    if (QPlatformAccessibility* platform =
            QGuiApplicationPrivate::platformIntegration()->accessibility()) {
        platform->setActive(on);
        return QAccessible::isActive() == on;
    }
#endif
    // Reached without the build macro, where the parameter would otherwise be unused, or without a
    // platform object. The false lets the caller skip its test instead of failing it.
    Q_UNUSED(on);
    return false;
}

// The events that assistive technology would have been sent, while the test lets it listen.
QList<std::pair<QObject*, QVariant>> value_changes;
// A plain function, because installUpdateHandler() takes a function pointer and a lambda with
// captures would not convert to one; hence the list at namespace scope. The type check must come
// before the cast, since events of other kinds, such as focus changes, arrive here too.
void record_update(QAccessibleEvent* event) {
    if (event->type() == QAccessible::ValueChanged)
        value_changes.append(
            {event->object(), static_cast<QAccessibleValueChangeEvent*>(event)->value()});
}

}  // namespace

// Qt Test finds the tests by these slot names: a slot ending in _data fills a table, and the slot
// of the same name without the ending runs once for each row. The bar test has no table and loops
// over the bars itself.
class SelectorAccessibilityTest : public QObject {
    Q_OBJECT
  private slots:
    void assistive_technology_reads_name_and_value_data();
    void assistive_technology_reads_name_and_value();
    void assistive_technology_sets_the_bar_as_keys_do();
    void changes_are_announced_once_each_data();
    void changes_are_announced_once_each();
};

void SelectorAccessibilityTest::assistive_technology_reads_name_and_value_data() {
    QTest::addColumn<Kind>("kind");
    QTest::addColumn<Hsv>("start");
    QTest::addColumn<QString>("name");
    QTest::addColumn<int>("role");
    QTest::addColumn<QString>("value");
    QTest::addColumn<QString>("value_after_right");
    QTest::addColumn<int>("maximum");  // of a bar's value interface; 0: an area, which has none
    // The rows start away from the edges, so that one Right key must change the text: here
    // saturation goes from 40 to 41 while brightness stays at 75.
    QTest::newRow("square") << Kind::square << Hsv{200, 40, 75} << "Farbfläche"
                            << int(QAccessible::ColorChooser) << "Sättigung 40 %, Helligkeit 75 %"
                            << "Sättigung 41 %, Helligkeit 75 %" << 0;
    QTest::newRow("wheel") << Kind::wheel << Hsv{120, 40, 75} << "Farbrad"
                           << int(QAccessible::ColorChooser) << "Farbton 120°, Sättigung 40 %"
                           << "Farbton 121°, Sättigung 40 %" << 0;
    QTest::newRow("hue bar") << Kind::hue_bar << Hsv{120, 0, 0} << "Farbton"
                             << int(QAccessible::Slider) << "120°"
                             << "121°" << 360;
    QTest::newRow("light bar") << Kind::light_bar << Hsv{0, 0, 75} << "Helligkeit"
                               << int(QAccessible::Slider) << "75 %"
                               << "76 %" << 100;
}

void SelectorAccessibilityTest::assistive_technology_reads_name_and_value() {
    QFETCH(Kind, kind);
    QFETCH(Hsv, start);
    QFETCH(QString, name);
    QFETCH(int, role);
    QFETCH(QString, value);
    QFETCH(QString, value_after_right);
    QFETCH(int, maximum);
    KeyWindow w(kind, start);
    QVERIFY(show_and_activate(w));
    QAccessibleInterface* accessible = QAccessible::queryAccessibleInterface(w.widget);
    QVERIFY(accessible);
    QCOMPARE(accessible->text(QAccessible::Name), name);
    QCOMPARE(int(accessible->role()), role);
    QCOMPARE(accessible->text(QAccessible::Value), value);
    QAccessibleValueInterface* range = accessible->valueInterface();
    // An area's value is two numbers in one text, so it must offer no value interface and repeat
    // the text as its description. A bar has a single number and must offer the range; w.bar is
    // used in that branch alone.
    if (maximum == 0) {
        QVERIFY(!range);
        QCOMPARE(accessible->text(QAccessible::Description), value);
    } else {
        QVERIFY(range);
        QCOMPARE(range->currentValue().toInt(), w.bar->get());
        QCOMPARE(range->minimumValue().toInt(), 0);
        QCOMPARE(range->maximumValue().toInt(), maximum);
        QCOMPARE(range->minimumStepSize().toInt(), 1);
    }
    // Focus can arrive after setFocus() returns, so the test waits for it before it reads the
    // state and sends the key.
    w.widget->setFocus(Qt::TabFocusReason);
    QTRY_VERIFY(w.widget->hasFocus());
    QVERIFY(accessible->state().focused);
    QTest::keyClick(w.widget, Qt::Key_Right);
    // The same interface object is asked again, so the text has to follow the widget rather than
    // stay as it was at the query.
    QCOMPARE(accessible->text(QAccessible::Value), value_after_right);
}

void SelectorAccessibilityTest::assistive_technology_sets_the_bar_as_keys_do() {
    for (Kind kind : {Kind::hue_bar, Kind::light_bar}) {
        // Hue and brightness both start at 10, so that 60 is a change for either bar and lies
        // within both ranges.
        KeyWindow w(kind, {10, 0, 10});
        QVERIFY(show_and_activate(w));
        QAccessibleValueInterface* range =
            QAccessible::queryAccessibleInterface(w.bar)->valueInterface();
        QVERIFY(range);
        QList<int> seen;
        // The value is read inside the handler, which shows that the bar already holds the new
        // number when it reports.
        connect(w.bar, &ColorBar::released, [&] { seen << w.bar->get(); });
        const QRect old_cursor = w.bar->marker_rect();
        range->setCurrentValue(60.4);
        QCOMPARE(w.bar->get(), 60);
        QVERIFY(w.bar->marker_rect() != old_cursor);
        range->setCurrentValue(60);  // no change, no report
        range->setCurrentValue(9999);
        range->setCurrentValue(-5);
        // Four calls followed the first, fractional one or were it, yet three reports are due:
        // 60.4 gives 60, the second 60 gives none, 9999 stops at the maximum and -5 at 0.
        QCOMPARE(seen, (QList<int>{60, w.bar->maximum(), 0}));
        QCOMPARE(range->currentValue().toInt(), 0);
    }
}

void SelectorAccessibilityTest::changes_are_announced_once_each_data() {
    QTest::addColumn<Kind>("kind");
    QTest::newRow("square") << Kind::square;
    QTest::newRow("wheel") << Kind::wheel;
    QTest::newRow("hue bar") << Kind::hue_bar;
    QTest::newRow("light bar") << Kind::light_bar;
}

void SelectorAccessibilityTest::changes_are_announced_once_each() {
    QFETCH(Kind, kind);
    KeyWindow w(kind, {100, 50, 50});
    QVERIFY(show_and_activate(w));
    w.widget->setFocus(Qt::TabFocusReason);
    QTRY_VERIFY(w.widget->hasFocus());
    // The list outlives a single row, so entries from the row before must go before this one is
    // counted.
    value_changes.clear();
    const auto previous = QAccessible::installUpdateHandler(record_update);
    // Set up before the attempt to switch accessibility on, because QSKIP returns from the
    // function and the previous handler must come back on that path too.
    const auto restore = qScopeGuard([previous] {
        let_assistive_technology_listen(false);
        QAccessible::installUpdateHandler(previous);
    });
    if (!let_assistive_technology_listen(true))
        QSKIP("this build cannot switch Qt's accessibility on");
    QAccessibleInterface* accessible = QAccessible::queryAccessibleInterface(w.widget);
    // What the widget says of itself now, as the announcement must carry it.
    const auto said = [&]() -> QVariant {
        // A bar announces its bare number, an area its whole text. Reading the widget after each
        // action keeps the expectation free of numbers for each kind.
        if (w.bar)
            return w.bar->get();
        return accessible->text(QAccessible::Value);
    };
    QList<QVariant> expected;
    QTest::keyClick(w.widget, Qt::Key_Right);
    expected << said();
    QTest::keyClick(w.widget, Qt::Key_End);
    expected << said();
    QTest::keyClick(w.widget, Qt::Key_End);  // at the end already: nothing to say
    // A click is a press and a release, yet it may add just one announcement.
    QTest::mouseClick(w.widget, Qt::LeftButton, {}, on_gradient(w.widget, {3, 3}));
    expected << said();
    // A value set by the program is announced like one set by the user.
    if (w.area)
        w.area->set_hsv({100, 20, 30});
    else
        w.bar->set(30, 20, 30);
    expected << said();
    QList<QVariant> announced;
    for (const auto& [object, value] : value_changes) {
        // Events for other objects are left out. The lists are then compared whole, so a missing,
        // doubled or misordered announcement fails.
        if (object == w.widget)
            announced << value;
    }
    QCOMPARE(announced, expected);
}

// Nothing uses this object by name; it is there for what its constructor does during static
// initialization.
static RegisterPickerTest<SelectorAccessibilityTest> register_selector_accessibility_test;

#include "test_selector_accessibility.moc"
