#pragma once
// Registry of the kit's test classes, filled by each test file.

#include <QColor>
#include <QCoreApplication>
#include <QImage>
#include <QObject>
#include <QPaintEvent>
#include <QPoint>
#include <QRegion>
#include <QtTest>
#include <functional>
#include <memory>
#include <vector>

#include "picker/color.h"
#include "picker/color_area.h"
#include "picker/gradient_bar.h"

using PickerTestFactory = std::function<std::unique_ptr<QObject>()>;
std::vector<PickerTestFactory>& picker_test_classes();

template <typename T>
struct RegisterPickerTest {
    RegisterPickerTest() {
        picker_test_classes().push_back([] { return std::make_unique<T>(); });
    }
};

// The four kit widgets that show a gradient.
enum class KitKind { square, wheel, hue_bar, light_bar };

// The widget of that kind with parent, its selection at start; area or bar is set to it.
inline picker::GradientWidget* make_kit_widget(QWidget* parent, KitKind kind, picker::Hsv start,
                                               picker::ColorArea*& area, picker::ColorBar*& bar) {
    switch (kind) {
        case KitKind::square:
            return area = new picker::ColorSquare(parent, start.h, 200, 200, start);
        case KitKind::wheel:
            return area = new picker::ColorWheel(parent, 200, 200, start);
        case KitKind::hue_bar:
            return bar = new picker::GradientBar(parent, start.h);
        case KitKind::light_bar:
            return bar = new picker::LightGradientBar(parent, start.h, start.v);
    }
    return nullptr;
}

inline bool show_and_activate(QWidget& w) {
    w.show();
    w.activateWindow();
    return QTest::qWaitForWindowActive(&w);
}

// A point of the gradient (0, 0 its top-left pixel) in the widget, which keeps a margin around it.
inline QPoint on_gradient(const picker::GradientWidget* w, QPoint p) {
    return w->gradient_rect().topLeft() + p;
}

// The color of a rendered image at a logical (widget) position, whatever its pixel ratio.
inline QColor pixel_at(const QImage& image, QPoint logical) {
    const qreal dpr = image.devicePixelRatio();
    return image.pixelColor(qRound(logical.x() * dpr), qRound(logical.y() * dpr));
}

// Readable texts of the kit's color triples, for failure messages.
inline QString text_of(const picker::Rgb& c) {
    return QStringLiteral("Rgb(%1, %2, %3)").arg(c.r).arg(c.g).arg(c.b);
}
inline QString text_of(const picker::Hsv& c) {
    return QStringLiteral("Hsv(%1, %2, %3)").arg(c.h).arg(c.s).arg(c.v);
}

// What a widget paints, once installed as its event filter.
struct PaintRecorder : QObject {
    QRegion painted;
    int paints = 0;
    bool eventFilter(QObject*, QEvent* event) override {
        if (event->type() == QEvent::Paint) {
            painted += static_cast<QPaintEvent*>(event)->region();
            ++paints;
        }
        return false;
    }
    void reset() {
        painted = {};
        paints = 0;
    }
};

// Lets every paint asked for happen: passes of the event loop until two in a row paint nothing
// (a paint asked for in one pass comes in the next). Passes count, not time: the kit's widgets
// paint from no timer.
inline void let_paints_happen(const PaintRecorder& recorder) {
    int quiet = 0;
    for (int pass = 0; pass < 1000 && quiet < 2; ++pass) {
        const int before = recorder.paints;
        QCoreApplication::processEvents();
        quiet = recorder.paints == before ? quiet + 1 : 0;
    }
    QVERIFY2(quiet == 2, "the widget paints on and on");
}

// Lets every paint asked for happen, then forgets what was painted.
inline void settle(PaintRecorder& recorder) {
    let_paints_happen(recorder);
    recorder.reset();
}

// QCOMPARE finds these by argument-dependent lookup (defined in test_color.cpp).
namespace picker {
char* toString(const Rgb& c);
char* toString(const Hsv& c);
}  // namespace picker

Q_DECLARE_METATYPE(KitKind)
