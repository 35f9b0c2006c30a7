// LimitVar and Spinbox: how the variable brings any text into range, and a spin box driven by
// real key, mouse and wheel events, showing when the command runs and what old_value holds.

#include <QAccessible>
#include <QApplication>
#include <QClipboard>
#include <QLineEdit>
#include <QStyle>
#include <QStyleOptionSpinBox>
#include <QVBoxLayout>
#include <QtTest>
#include <memory>

#include "picker/limit_var.h"
#include "picker/spinbox.h"
#include "picker_tests.h"

using picker::LimitVar;
using picker::Spinbox;

namespace {

enum class Action {
    up_key,
    down_key,
    page_up_key,
    page_down_key,
    wheel_up,
    up_arrow_click,
    down_arrow_click,
    invoke_up,
    invoke_down
};

// A window with one bound spin box and a line edit to take the focus away; it records the
// keys that reach it, so a key the spin box leaves alone can be seen.
struct SpinboxWindow : QWidget {
    std::shared_ptr<LimitVar> var;
    Spinbox* box;
    QLineEdit* other;
    int commands = 0;
    QList<int> keys_reaching_window;

    SpinboxWindow(int lower, int upper, int step, const QString& start)
        : var(std::make_shared<LimitVar>(lower, upper)) {
        var->set(start);
        box = new Spinbox(this, lower, upper, 5, "spinbox", var, step);
        connect(box, &Spinbox::stepped, this, [this] { ++commands; });
        other = new QLineEdit(this);
        auto* layout = new QVBoxLayout(this);
        layout->addWidget(box);
        layout->addWidget(other);
    }
    void keyPressEvent(QKeyEvent* event) override { keys_reaching_window << event->key(); }
};

QLineEdit* edit_of(Spinbox* box) {
    return box->findChild<QLineEdit*>();
}

QRect arrow_rect(Spinbox* box, QStyle::SubControl which) {
    QStyleOptionSpinBox option;
    option.initFrom(box);
    option.subControls = QStyle::SC_All;
    option.buttonSymbols = box->buttonSymbols();
    option.frame = box->hasFrame();
    option.stepEnabled = QAbstractSpinBox::StepUpEnabled | QAbstractSpinBox::StepDownEnabled;
    return box->style()->subControlRect(QStyle::CC_SpinBox, &option, which, box);
}

void wheel(QWidget* w, int angle) {
    const QPointF pos = QRectF(w->rect()).center();
    QWheelEvent event(pos, w->mapToGlobal(pos), QPoint(), QPoint(0, angle), Qt::NoButton,
                      Qt::NoModifier, Qt::NoScrollPhase, false);
    QApplication::sendEvent(w, &event);
}

// What return_pressed or focus_lost handlers see: old_value and the text, at signal time.
struct Seen {
    QString old_value, text;
    bool operator==(const Seen&) const = default;
};

// Records what each Return handler of the window's spin box sees.
void record_returns(SpinboxWindow& w, QList<Seen>& seen) {
    QObject::connect(w.box, &Spinbox::return_pressed,
                     [&] { seen << Seen{w.box->old_value(), w.box->get()}; });
}

// Shows the window, gives the spin box the focus and types text over its whole text.
bool type_over(SpinboxWindow& w, const QString& text) {
    if (!show_and_activate(w))
        return false;
    w.box->setFocus();
    if (!QTest::qWaitFor([&] { return w.box->hasFocus(); }))
        return false;
    QTest::keyClick(w.box, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClicks(w.box, text);
    return true;
}

}  // namespace

Q_DECLARE_METATYPE(Action)

class SpinboxTest : public QObject {
    Q_OBJECT
  private slots:
    void limit_var_brings_any_text_into_range_data();
    void limit_var_brings_any_text_into_range();
    void limit_var_set_number_keeps_it_as_given();
    void variable_set_shows_text_without_running_command();
    void text_edits_reach_the_variable();
    void each_step_runs_command_once_data();
    void each_step_runs_command_once();
    void typed_text_stays_as_typed_and_runs_nothing();
    void value_in_force_shown_mid_edit_keeps_the_edit();
    void return_handlers_see_the_old_value_until_they_ran();
    void focus_loss_handlers_see_the_old_value_until_they_ran();
    void escape_goes_on_and_ctrl_a_ctrl_c_act_as_in_a_line_edit();
    void is_named_and_sized_in_characters();
    void survives_either_order_of_destruction();
    void assistive_technology_reads_and_sets_the_value_data();
    void assistive_technology_reads_and_sets_the_value();
};

void SpinboxTest::limit_var_brings_any_text_into_range_data() {
    QTest::addColumn<int>("lower");
    QTest::addColumn<int>("upper");
    QTest::addColumn<QStringList>("texts");  // set one after the other
    QTest::addColumn<int>("expected");
    QTest::addColumn<QString>("in_force");  // the text once the value in force is shown
    QTest::newRow("in range") << 0 << 255 << QStringList{"42"} << 42 << QString("42");
    QTest::newRow("above clamps") << 0 << 100 << QStringList{"150"} << 100 << QString("100");
    QTest::newRow("below clamps") << 1 << 256 << QStringList{"0"} << 1 << QString("1");
    QTest::newRow("negative clamps") << 0 << 100 << QStringList{"-5"} << 0 << QString("0");
    QTest::newRow("kelvin above") << 1000 << 20000 << QStringList{"40000"} << 20000
                                  << QString("20000");
    QTest::newRow("decimal truncates") << 0 << 100 << QStringList{"12.7"} << 12 << QString("12");
    QTest::newRow("negative decimal truncates to zero")
        << -10 << 10 << QStringList{"-3.9"} << -3 << QString("-3");
    QTest::newRow("blanks around") << 0 << 255 << QStringList{" 42 "} << 42 << QString(" 42 ");
    QTest::newRow("plus sign") << 0 << 255 << QStringList{"+7"} << 7 << QString("+7");
    QTest::newRow("too long for int")
        << 0 << 255 << QStringList{"99999999999999999999999"} << 255 << QString("255");
    QTest::newRow("too long negative")
        << 0 << 255 << QStringList{"-99999999999999999999999"} << 0 << QString("0");
    QTest::newRow("empty before any number") << 5 << 10 << QStringList{""} << 5 << QString("5");
    QTest::newRow("letters before any number")
        << 1000 << 20000 << QStringList{"abc"} << 1000 << QString("1000");
    QTest::newRow("letters keep the last number")
        << 0 << 255 << QStringList{"30", "3x"} << 30 << QString("30");
    QTest::newRow("empty keeps the last number, clamped")
        << 0 << 100 << QStringList{"150", ""} << 100 << QString("100");
    QTest::newRow("exponent is no number")
        << 0 << 255 << QStringList{"7", "1e2"} << 7 << QString("7");
    QTest::newRow("comma is no decimal point")
        << 0 << 255 << QStringList{"7", "1,5"} << 7 << QString("7");
    // Fractions too close to zero for a double, or nearly so, truncate to 0.
    for (const int zeros : {320, 400}) {
        for (const QString sign : {"", "-"}) {
            const QString tiny = sign + "0." + QString(zeros, u'0') + "1";
            QTest::addRow("%s1 after %d zeros", qPrintable(sign), zeros)
                << -5 << 5 << QStringList{tiny} << 0 << QString("0");
        }
    }
    QTest::newRow("leading zeros stand for the value")
        << 0 << 255 << QStringList{"007"} << 7 << QString("007");
    QTest::newRow("a zero fraction stands for the value")
        << 0 << 255 << QStringList{"7.0"} << 7 << QString("7.0");
    QTest::newRow("bounds given the wrong way round")
        << 10 << 0 << QStringList{"50"} << 10 << QString("10");
}

void SpinboxTest::limit_var_brings_any_text_into_range() {
    QFETCH(int, lower);
    QFETCH(int, upper);
    QFETCH(QStringList, texts);
    QFETCH(int, expected);
    QFETCH(QString, in_force);
    LimitVar var(lower, upper);
    for (const QString& text : texts)
        var.set(text);
    QCOMPARE(var.get(), expected);
    QCOMPARE(var.text(), texts.last());  // getting the value never rewrites the text
    // Where the value is used, a text that stands for another shows the value in force.
    var.show_value_in_force();
    QCOMPARE(var.text(), in_force);
    QCOMPARE(var.get(), expected);
}

void SpinboxTest::limit_var_set_number_keeps_it_as_given() {
    LimitVar ct(1000, 20000);
    ct.set(40000);
    QCOMPARE(ct.text(), QStringLiteral("40000"));
    QCOMPARE(ct.get(), 20000);
    ct.set(-3);
    QCOMPARE(ct.text(), QStringLiteral("-3"));
    QCOMPARE(ct.get(), 1000);
    ct.show_value_in_force();
    QCOMPARE(ct.text(), QStringLiteral("1000"));
    ct.set(1500);
    ct.show_value_in_force();
    QCOMPARE(ct.text(), QStringLiteral("1500"));
}

void SpinboxTest::variable_set_shows_text_without_running_command() {
    SpinboxWindow w(0, 255, 1, "10");
    QCOMPARE(w.box->get(), QStringLiteral("10"));  // binding shows the variable's text
    w.var->set(77);
    QCOMPARE(w.box->get(), QStringLiteral("77"));
    QCOMPARE(w.box->old_value(), QStringLiteral("77"));
    w.var->set(QStringLiteral("1.5"));
    QCOMPARE(w.box->get(), QStringLiteral("1.5"));
    QCOMPARE(w.var->get(), 1);
    QCOMPARE(w.commands, 0);
}

void SpinboxTest::text_edits_reach_the_variable() {
    // The way a page writes a stored value "in whichever form it is stored": empty the text,
    // then insert; positions past the end append.
    SpinboxWindow w(1, 256, 1, "255");
    w.box->delete_text();
    QCOMPARE(w.box->get(), QString());
    QCOMPARE(w.var->text(), QString());
    w.box->insert(0, "2");
    w.box->insert(99, "6");
    w.box->insert(1, "5");
    QCOMPARE(w.box->get(), QStringLiteral("256"));
    QCOMPARE(w.var->text(), QStringLiteral("256"));
    QCOMPARE(w.var->get(), 256);
    w.box->insert(-4, "x");
    QCOMPARE(w.box->get(), QStringLiteral("x256"));
    QCOMPARE(w.var->get(), 256);  // no number: the last one stands
    QCOMPARE(w.commands, 0);
}

void SpinboxTest::each_step_runs_command_once_data() {
    QTest::addColumn<int>("lower");
    QTest::addColumn<int>("upper");
    QTest::addColumn<int>("step");
    QTest::addColumn<QString>("start");
    QTest::addColumn<Action>("action");
    QTest::addColumn<QString>("expected");
    QTest::newRow("Up key") << 0 << 255 << 1 << "10" << Action::up_key << "11";
    QTest::newRow("Down key") << 0 << 255 << 1 << "10" << Action::down_key << "9";
    QTest::newRow("PageUp key") << 0 << 255 << 1 << "10" << Action::page_up_key << "20";
    QTest::newRow("PageDown key clamps") << 0 << 255 << 1 << "5" << Action::page_down_key << "0";
    QTest::newRow("wheel notch") << 0 << 255 << 1 << "10" << Action::wheel_up << "11";
    QTest::newRow("up arrow click") << 0 << 255 << 1 << "10" << Action::up_arrow_click << "11";
    QTest::newRow("down arrow click") << 0 << 255 << 1 << "10" << Action::down_arrow_click << "9";
    QTest::newRow("invoke_buttonup") << 0 << 255 << 1 << "10" << Action::invoke_up << "11";
    QTest::newRow("invoke_buttondown") << 0 << 255 << 1 << "10" << Action::invoke_down << "9";
    QTest::newRow("up at the upper bound stays")
        << 0 << 255 << 1 << "255" << Action::invoke_up << "255";
    QTest::newRow("up from above the range") << 0 << 255 << 1 << "300" << Action::up_key << "255";
    QTest::newRow("down from above the range")
        << 0 << 255 << 1 << "300" << Action::invoke_down << "254";
    QTest::newRow("down from below the range") << 0 << 255 << 1 << "-7" << Action::down_key << "0";
    QTest::newRow("up from letters") << 0 << 255 << 1 << "abc" << Action::up_arrow_click << "1";
    QTest::newRow("up from a decimal") << 0 << 255 << 1 << "12.7" << Action::invoke_up << "13";
    QTest::newRow("kelvin step 25") << 1000 << 20000 << 25 << "1000" << Action::up_key << "1025";
    QTest::newRow("kelvin step stops at the bound")
        << 1000 << 20000 << 25 << "19990" << Action::invoke_up << "20000";
    QTest::newRow("kelvin page down is ten steps")
        << 1000 << 20000 << 25 << "2000" << Action::page_down_key << "1750";
}

void SpinboxTest::each_step_runs_command_once() {
    QFETCH(int, lower);
    QFETCH(int, upper);
    QFETCH(int, step);
    QFETCH(QString, start);
    QFETCH(Action, action);
    QFETCH(QString, expected);
    SpinboxWindow w(lower, upper, step, start);
    QVERIFY(show_and_activate(w));
    w.box->setFocus();
    QTRY_VERIFY(w.box->hasFocus());
    switch (action) {
        case Action::up_key:
            QTest::keyClick(w.box, Qt::Key_Up);
            break;
        case Action::down_key:
            QTest::keyClick(w.box, Qt::Key_Down);
            break;
        case Action::page_up_key:
            QTest::keyClick(w.box, Qt::Key_PageUp);
            break;
        case Action::page_down_key:
            QTest::keyClick(w.box, Qt::Key_PageDown);
            break;
        case Action::wheel_up:
            wheel(w.box, 120);
            break;
        case Action::up_arrow_click:
            QTest::mouseClick(w.box, Qt::LeftButton, {},
                              arrow_rect(w.box, QStyle::SC_SpinBoxUp).center());
            break;
        case Action::down_arrow_click:
            QTest::mouseClick(w.box, Qt::LeftButton, {},
                              arrow_rect(w.box, QStyle::SC_SpinBoxDown).center());
            break;
        case Action::invoke_up:
            w.box->invoke_buttonup();
            break;
        case Action::invoke_down:
            w.box->invoke_buttondown();
            break;
    }
    QCOMPARE(w.box->get(), expected);
    QCOMPARE(w.var->text(), expected);
    QCOMPARE(w.var->get(), expected.toInt());
    QCOMPARE(w.commands, 1);
    QCOMPARE(w.box->old_value(), expected);
}

void SpinboxTest::typed_text_stays_as_typed_and_runs_nothing() {
    SpinboxWindow w(0, 255, 1, "10");
    QVERIFY(type_over(w, "300"));
    QCOMPARE(w.box->get(), QStringLiteral("300"));
    QCOMPARE(w.var->text(), QStringLiteral("300"));
    QCOMPARE(w.var->get(), 255);
    QTest::keyClicks(w.box, "F");  // a page shortcut letter still lands in the text
    QCOMPARE(w.box->get(), QStringLiteral("300F"));
    QCOMPARE(w.var->get(), 255);
    QCOMPARE(w.commands, 0);
    QCOMPARE(w.box->old_value(), QStringLiteral("10"));
}

void SpinboxTest::value_in_force_shown_mid_edit_keeps_the_edit() {
    // 300 typed, then the value is used elsewhere (a key that sends): the field shows 255, and
    // the Return after it still sees the edit against the text before it.
    SpinboxWindow w(0, 255, 1, "128");
    QList<Seen> seen;
    record_returns(w, seen);
    QVERIFY(type_over(w, "300"));
    w.var->show_value_in_force();
    QCOMPARE(w.box->get(), QStringLiteral("255"));
    QCOMPARE(w.box->old_value(), QStringLiteral("128"));
    QTest::keyClick(w.box, Qt::Key_Return);
    QCOMPARE(seen, (QList<Seen>{{"128", "255"}}));
    // A value set anew ends the edit: it is the new baseline.
    w.var->set(40);
    QCOMPARE(w.box->old_value(), QStringLiteral("40"));
}

void SpinboxTest::return_handlers_see_the_old_value_until_they_ran() {
    SpinboxWindow w(0, 255, 1, "10");
    QList<Seen> seen;
    record_returns(w, seen);
    QVERIFY(type_over(w, "42"));
    QTest::keyClick(w.box, Qt::Key_Return);
    QCOMPARE(w.box->old_value(), QStringLiteral("42"));
    QTest::keyClick(w.box, Qt::Key_Enter);  // nothing typed since: the handler sees no change
    QCOMPARE(seen, (QList<Seen>{{"10", "42"}, {"42", "42"}}));
    QCOMPARE(w.commands, 0);
    QVERIFY(w.box->hasFocus());
}

void SpinboxTest::focus_loss_handlers_see_the_old_value_until_they_ran() {
    SpinboxWindow w(0, 255, 1, "10");
    QList<Seen> seen;
    connect(w.box, &Spinbox::focus_lost, [&] { seen << Seen{w.box->old_value(), w.box->get()}; });
    QVERIFY(show_and_activate(w));
    QTest::mouseClick(edit_of(w.box), Qt::LeftButton);
    QTRY_VERIFY(w.box->hasFocus());
    QTest::keyClick(w.box, Qt::Key_End);
    QTest::keyClicks(w.box, "5");
    QTest::mouseClick(w.other, Qt::LeftButton);
    QTRY_VERIFY(w.other->hasFocus());
    QCOMPARE(w.box->old_value(), QStringLiteral("105"));
    // In and out again without typing: no change to see.
    QTest::mouseClick(edit_of(w.box), Qt::LeftButton);
    QTRY_VERIFY(w.box->hasFocus());
    QTest::mouseClick(w.other, Qt::LeftButton);
    QTRY_VERIFY(w.other->hasFocus());
    // A step made while focused is no pending change either.
    QTest::mouseClick(edit_of(w.box), Qt::LeftButton);
    QTRY_VERIFY(w.box->hasFocus());
    QTest::keyClick(w.box, Qt::Key_Up);
    QTest::mouseClick(w.other, Qt::LeftButton);
    QTRY_VERIFY(w.other->hasFocus());
    QCOMPARE(seen, (QList<Seen>{{"10", "105"}, {"105", "105"}, {"106", "106"}}));
    QCOMPARE(w.commands, 1);
}

void SpinboxTest::escape_goes_on_and_ctrl_a_ctrl_c_act_as_in_a_line_edit() {
    SpinboxWindow w(0, 255, 1, "123");
    QVERIFY(show_and_activate(w));
    w.box->setFocus();
    QTRY_VERIFY(w.box->hasFocus());
    QTest::keyClick(w.box, Qt::Key_Escape);
    QCOMPARE(w.keys_reaching_window, QList<int>{Qt::Key_Escape});
    edit_of(w.box)->deselect();
    QTest::keyClick(w.box, Qt::Key_A, Qt::ControlModifier);
    QCOMPARE(edit_of(w.box)->selectedText(), QStringLiteral("123"));
    QApplication::clipboard()->setText("before");
    QTest::keyClick(w.box, Qt::Key_C, Qt::ControlModifier);
    QCOMPARE(QApplication::clipboard()->text(), QStringLiteral("123"));
    QCOMPARE(w.box->get(), QStringLiteral("123"));
    QCOMPARE(w.commands, 0);
    edit_of(w.box)->deselect();
    w.box->select_all_text();
    QCOMPARE(edit_of(w.box)->selectedText(), QStringLiteral("123"));
}

void SpinboxTest::is_named_and_sized_in_characters() {
    QWidget parent;
    Spinbox five(&parent, 0, 100, 5, "spinbox");
    Spinbox ten(&parent, 0, 100, 10, "spinbox");
    QCOMPARE(five.objectName(), QStringLiteral("spinbox"));
    const int digit = five.fontMetrics().horizontalAdvance(QLatin1Char('0'));
    QCOMPARE(ten.sizeHint().width() - five.sizeHint().width(), 5 * digit);
    QCOMPARE(five.sizePolicy().horizontalPolicy(), QSizePolicy::Fixed);
    // Five characters hold the widest kelvin text beside the arrows.
    five.resize(five.sizeHint());
    QVERIFY(arrow_rect(&five, QStyle::SC_SpinBoxEditField).width() >=
            five.fontMetrics().horizontalAdvance("20000"));
    // Without a variable the spin box keeps its own.
    Spinbox own(&parent, 1, 9, 3, "spinbox", nullptr);
    own.invoke_buttonup();
    QCOMPARE(own.get(), QStringLiteral("2"));
    QCOMPARE(own.variable()->get(), 2);
}

void SpinboxTest::survives_either_order_of_destruction() {
    // A page that keeps its variable as a member lets it go before its child widgets die, and
    // its focused spin box reports the loss of focus as it goes.
    QString seen;
    struct Page : QWidget {
        std::shared_ptr<LimitVar> var = std::make_shared<LimitVar>(0, 10);
        Spinbox* box = new Spinbox(this, 0, 10, 5, "spinbox", var);
        explicit Page(QString& seen) {
            connect(box, &Spinbox::focus_lost, box, [b = box, &seen] { seen = b->get(); });
            new QVBoxLayout(this);
            layout()->addWidget(box);
        }
    };
    auto page = std::make_unique<Page>(seen);
    QVERIFY(show_and_activate(*page));
    page->box->setFocus();
    QTRY_VERIFY(page->box->hasFocus());
    page->var->set(3);
    page.reset();
    QCOMPARE(seen, QStringLiteral("3"));

    // The variable dies first: the spin box keeps the value and goes on working.
    auto var = std::make_shared<LimitVar>(0, 10);
    auto box = std::make_unique<Spinbox>(nullptr, 0, 10, 5, "spinbox", var);
    var->set(4);
    var.reset();
    box->invoke_buttonup();
    QCOMPARE(box->get(), QStringLiteral("5"));
    QCOMPARE(box->variable()->get(), 5);

    // The spin box dies first: the variable lives on and shows nothing.
    var = std::make_shared<LimitVar>(0, 10);
    box = std::make_unique<Spinbox>(nullptr, 0, 10, 5, "spinbox", var);
    box.reset();
    var->set(6);
    QCOMPARE(var->text(), QStringLiteral("6"));
    QCOMPARE(var->get(), 6);
}

void SpinboxTest::assistive_technology_reads_and_sets_the_value_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<double>("current");
    // What the field shows, also outside the bounds; while it shows no number, the value in
    // force.
    QTest::newRow("in range") << "12" << 12.0;
    QTest::newRow("typed beyond the bounds") << "300" << 300.0;
    QTest::newRow("no number") << "abc" << 40.0;
    QTest::newRow("empty") << "" << 40.0;
}

void SpinboxTest::assistive_technology_reads_and_sets_the_value() {
    // Read and set through Qt's accessibility, as the AT-SPI bridge and UI Automation do.
    QFETCH(QString, text);
    QFETCH(double, current);
    SpinboxWindow w(0, 255, 1, "40");
    QVERIFY(show_and_activate(w));
    QAccessibleValueInterface* value =
        QAccessible::queryAccessibleInterface(w.box)->valueInterface();
    QVERIFY(value);
    QCOMPARE(value->minimumValue().toDouble(), 0.0);
    QCOMPARE(value->maximumValue().toDouble(), 255.0);
    QCOMPARE(value->minimumStepSize().toDouble(), 1.0);

    w.box->setFocus();
    w.box->select_all_text();
    QTest::keyClick(w.box, Qt::Key_Backspace);
    QTest::keyClicks(w.box, text);
    QCOMPARE(value->currentValue().toDouble(), current);
    QCOMPARE(w.commands, 0);

    // Set as an arrow step would end there: brought into the bounds, then the command, once.
    value->setCurrentValue(300.0);
    QCOMPARE(w.box->get(), QStringLiteral("255"));
    QCOMPARE(w.commands, 1);
    value->setCurrentValue(7.9);
    QCOMPARE(w.box->get(), QStringLiteral("7"));
    QCOMPARE(value->currentValue().toDouble(), 7.0);
    QCOMPARE(w.commands, 2);
}

static RegisterPickerTest<SpinboxTest> register_spinbox_test;

#include "test_spinbox.moc"
