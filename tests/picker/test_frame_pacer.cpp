// A window painted once a frame: a burst of changes (a drag at a thousand motion events a
// second) paints at most once per frame of the screen and ends painted with the last change;
// the first change after a quiet frame paints at once; a spin box's text follows the frames
// while get() has every value at once; a window that goes while a paint is held back is left
// alone.

#include <QApplication>
#include <QElapsedTimer>
#include <QLineEdit>
#include <QPainter>
#include <QPointer>
#include <QtTest>
#include <chrono>
#include <memory>

#include "picker/frame_pacer.h"
#include "picker/limit_var.h"
#include "picker/spinbox.h"
#include "picker_tests.h"
#include "support/test_support.h"

using picker::FramePacer;

namespace {

// Paints the number it holds and remembers what it painted last.
struct NumberView : QWidget {
    int value = 0;
    int painted = -1;
    int paints = 0;
    using QWidget::QWidget;
    void show_value(int v) {
        value = v;
        update();
    }
    void paintEvent(QPaintEvent*) override {
        QPainter(this).fillRect(rect(), QColor(value % 256, 0, 0));
        painted = value;
        ++paints;
    }
};

// A paced window with a number view and a spin box bound to a variable.
struct PacedWindow : QWidget {
    std::shared_ptr<picker::LimitVar> var = std::make_shared<picker::LimitVar>(0, 1000000);
    NumberView* view;
    picker::Spinbox* box;
    FramePacer* pacer;
    int texts_set = 0;  // texts the spin box's line edit took

    PacedWindow() {
        resize(240, 120);
        view = new NumberView(this);
        view->setGeometry(10, 10, 100, 40);
        box = new picker::Spinbox(this, 0, 1000000, 8, "spinbox", var);
        box->move(10, 60);
        pacer = FramePacer::pace(this);
        QObject::connect(box->findChild<QLineEdit*>(), &QLineEdit::textChanged,
                         [this] { ++texts_set; });
    }
    QString field_text() const { return box->findChild<QLineEdit*>()->text(); }
};

double frame_ms(const FramePacer* pacer) {
    return std::chrono::duration<double, std::milli>(pacer->frame()).count();
}

// Until the window has rested for two frames: no paint let through or sent by the pacer
// meanwhile and none held back, so that the next change is the first after a quiet frame.
// Each look comes after a pass of the event loop, which runs a held paint's timer that is due:
// on a loaded machine it runs late, never not at all.
void quiet(const FramePacer* pacer) {
    QElapsedTimer since_frame;
    since_frame.start();
    const QObject watch;  // the connection goes with it, however this returns
    QObject::connect(pacer, &FramePacer::frame_due, &watch, [&] { since_frame.start(); });
    QVERIFY2(QTest::qWaitFor(
                 [&] {
                     QCoreApplication::processEvents();
                     return since_frame.elapsed() > 2 * frame_ms(pacer);
                 },
                 test_support::WAIT_MS),
             "the window is painted on and on");
}

}  // namespace

class FramePacerTest : public QObject {
    Q_OBJECT
  private slots:
    void pace_twice_gives_one_pacer();
    void burst_paints_once_a_frame_and_ends_on_the_last_change();
    void first_change_after_a_quiet_frame_paints_at_once();
    void spin_box_shown_with_its_window_paints_its_text_at_once();
    void window_that_goes_with_a_paint_held_back_is_left_alone();
};

void FramePacerTest::pace_twice_gives_one_pacer() {
    // Two pacers on one window would each let a paint through every frame.
    QWidget window;
    FramePacer* pacer = FramePacer::pace(&window);
    auto* child = new QWidget(&window);
    QCOMPARE(FramePacer::pace(&window), pacer);
    QCOMPARE(FramePacer::of(child), pacer);
    QWidget other;
    QCOMPARE(FramePacer::of(&other), nullptr);
}

void FramePacerTest::burst_paints_once_a_frame_and_ends_on_the_last_change() {
    PacedWindow w;
    w.show();
    QVERIFY(QTest::qWaitForWindowExposed(&w));
    quiet(w.pacer);
    const int paints_before = w.view->paints;
    const int texts_before = w.texts_set;

    // A change about every millisecond for a third of a second, the event loop running
    // between them as it does between motion events.
    QElapsedTimer clock;
    clock.start();
    int last = 0;
    while (clock.elapsed() < 330) {
        ++last;
        w.view->show_value(last);
        w.var->set(last);
        // What the spin box holds is the value just set, whatever it shows yet.
        QCOMPARE(w.box->get(), QString::number(last));
        QCoreApplication::processEvents();
        QTest::qSleep(1);
    }
    const double burst_ms = double(clock.elapsed());
    const double frames = burst_ms / frame_ms(w.pacer);
    const int paints = w.view->paints - paints_before;
    const int texts = w.texts_set - texts_before;
    const QString counts = QStringLiteral("%1 changes, %2 paints, %3 texts in %4 frames")
                               .arg(last)
                               .arg(paints)
                               .arg(texts)
                               .arg(frames);
    QVERIFY2(last > 2 * frames, qPrintable(counts));  // a burst, faster than the frames
    // At most one paint per frame, the first at once; and the window follows while it goes.
    QVERIFY2(paints <= frames + 2, qPrintable(counts));
    QVERIFY2(paints >= frames / 3, qPrintable(counts));
    QVERIFY2(texts <= frames + 2, qPrintable(counts));
    QVERIFY2(texts >= frames / 3, qPrintable(counts));

    // After the last change the window is painted once more with it, and then rests.
    QTRY_COMPARE(w.view->painted, last);
    QTRY_COMPARE(w.field_text(), QString::number(last));
    const int paints_after = w.view->paints;
    quiet(w.pacer);
    QCOMPARE(w.view->paints, paints_after);
}

void FramePacerTest::first_change_after_a_quiet_frame_paints_at_once() {
    // A key press or a click shows with the next turn of the event loop, as without pacing.
    PacedWindow w;
    w.show();
    QVERIFY(QTest::qWaitForWindowExposed(&w));
    quiet(w.pacer);
    const int paints_before = w.view->paints;
    w.view->show_value(7);
    w.var->set(8);
    QCoreApplication::sendPostedEvents();
    QCOMPARE(w.view->paints, paints_before + 1);
    QCOMPARE(w.view->painted, 7);
    QCOMPARE(w.field_text(), QStringLiteral("8"));
}

void FramePacerTest::spin_box_shown_with_its_window_paints_its_text_at_once() {
    // A text set before the window shows: its first paint comes from the window system, not
    // from a frame of the pacer, and must show the text.
    PacedWindow w;
    w.var->set(4711);
    QString first_painted;
    struct FirstPaint : QObject {
        QString* seen;
        QLineEdit* edit;
        bool eventFilter(QObject*, QEvent* event) override {
            if (event->type() == QEvent::Paint && seen->isNull())
                *seen = edit->text();
            return false;
        }
    } watch;
    watch.seen = &first_painted;
    watch.edit = w.box->findChild<QLineEdit*>();
    watch.edit->installEventFilter(&watch);
    w.show();
    QVERIFY(QTest::qWaitForWindowExposed(&w));
    QTRY_VERIFY(!first_painted.isNull());
    QCOMPARE(first_painted, QStringLiteral("4711"));
}

void FramePacerTest::window_that_goes_with_a_paint_held_back_is_left_alone() {
    auto* w = new PacedWindow;
    w->show();
    QVERIFY(QTest::qWaitForWindowExposed(w));
    quiet(w->pacer);
    QPointer<FramePacer> pacer = w->pacer;
    // The first change paints at once; the second is held back to the next frame, and so is
    // the spin box's text.
    w->view->show_value(1);
    QCoreApplication::sendPostedEvents();
    w->view->show_value(2);
    w->var->set(3);
    QCoreApplication::sendPostedEvents();
    QCOMPARE(w->view->painted, 1);
    delete w;
    QVERIFY(pacer.isNull());
    // Past the frame the paint was held for: nothing may run for the window that went.
    QTest::qWait(50);
}

static RegisterPickerTest<FramePacerTest> register_frame_pacer_test;

#include "test_frame_pacer.moc"
