// The mouse wheel over a spin box or combo box of the kit in a page that scrolls: the page
// scrolls, unless the control has the keyboard focus; then the control steps. The notches are
// delivered as the window system delivers them, to the widget under the pointer and on to its
// parents while none takes them.

#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QScrollArea>
#include <QScrollBar>
#include <QVBoxLayout>
#include <QtTest>

#include "picker/limit_var.h"
#include "picker/spinbox.h"
#include "picker/wheel_focus.h"
#include "picker_tests.h"

using picker::Spinbox;

namespace {

// A page taller than its scroll area: a line edit at the top to hold the focus, a spin box and
// a combo box below it.
struct ScrolledPage {
    QScrollArea scroll;
    QLineEdit* other;
    Spinbox* spin;
    QComboBox* combo;
    int steps = 0;

    ScrolledPage() {
        auto* page = new QWidget;
        auto* column = new QVBoxLayout(page);
        other = new QLineEdit;
        spin = new Spinbox(nullptr, 0, 255, 5, "spinbox", nullptr);
        spin->variable()->set(10);
        combo = new QComboBox;
        combo->addItems({"one", "two", "three"});
        combo->setCurrentIndex(1);
        picker::wheel_only_with_focus(combo);
        for (QWidget* w : {static_cast<QWidget*>(other), static_cast<QWidget*>(spin),
                           static_cast<QWidget*>(combo)})
            column->addWidget(w);
        column->addSpacing(1000);
        QObject::connect(spin, &Spinbox::stepped, [this] { ++steps; });
        scroll.setWidget(page);
        scroll.setWidgetResizable(true);
        scroll.resize(200, 150);
    }
};

// One notch down with the pointer at the centre of w, as the window system delivers it.
void wheel_down_over(QWidget* w) {
    QWidget* window = w->window();
    const QPoint in_window = w->mapTo(window, w->rect().center());
    QWidget* under = window->childAt(in_window);
    QVERIFY(under && (under == w || w->isAncestorOf(under)));
    const QPointF at = under->mapFrom(window, in_window);
    QWheelEvent wheel(at, under->mapToGlobal(at), QPoint(), QPoint(0, -120), Qt::NoButton,
                      Qt::NoModifier, Qt::NoScrollPhase, false);
    QSpontaneKeyEvent::setSpontaneous(&wheel);
    qApp->notify(under, &wheel);
}

}  // namespace

class WheelFocusTest : public QObject {
    Q_OBJECT
  private slots:
    void wheel_steps_only_a_focused_control_data();
    void wheel_steps_only_a_focused_control();
};

void WheelFocusTest::wheel_steps_only_a_focused_control_data() {
    QTest::addColumn<QString>("control");
    QTest::addColumn<bool>("focused");
    QTest::newRow("spin box without the focus: the page scrolls") << "spin" << false;
    QTest::newRow("combo box without the focus: the page scrolls") << "combo" << false;
    QTest::newRow("focused spin box steps") << "spin" << true;
    QTest::newRow("focused combo box chooses") << "combo" << true;
}

void WheelFocusTest::wheel_steps_only_a_focused_control() {
    QFETCH(QString, control);
    QFETCH(bool, focused);
    ScrolledPage page;
    page.scroll.show();
    page.scroll.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&page.scroll));
    QWidget* target = control == "spin" ? static_cast<QWidget*>(page.spin) : page.combo;
    QWidget* holder = focused ? target : page.other;
    holder->setFocus();
    QTRY_VERIFY(holder->hasFocus());

    wheel_down_over(target);

    QScrollBar* bar = page.scroll.verticalScrollBar();
    if (focused) {
        QCOMPARE(bar->value(), 0);
        if (control == "spin") {
            QCOMPARE(page.spin->get(), QStringLiteral("9"));
            QCOMPARE(page.steps, 1);
        } else {
            QCOMPARE(page.combo->currentIndex(), 2);
        }
    } else {
        QVERIFY2(bar->value() > 0, "the page did not scroll");
        QCOMPARE(page.spin->get(), QStringLiteral("10"));
        QCOMPARE(page.steps, 0);
        QCOMPARE(page.combo->currentIndex(), 1);
        // Nor did the wheel hand the control the focus.
        QVERIFY(page.other->hasFocus());
    }
}

static RegisterPickerTest<WheelFocusTest> registered;
#include "test_wheel_focus.moc"
