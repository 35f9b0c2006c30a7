#pragma once
// Registry of the kit's test classes, filled by each test file.

#include <QColor>
#include <QImage>
#include <QObject>
#include <QPoint>
#include <functional>
#include <memory>
#include <vector>

#include "picker/color.h"

using PickerTestFactory = std::function<std::unique_ptr<QObject>()>;
std::vector<PickerTestFactory>& picker_test_classes();

template <typename T>
struct RegisterPickerTest {
    RegisterPickerTest() {
        picker_test_classes().push_back([] { return std::make_unique<T>(); });
    }
};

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

// QCOMPARE finds these by argument-dependent lookup (defined in test_color.cpp).
namespace picker {
char* toString(const Rgb& c);
char* toString(const Hsv& c);
}  // namespace picker
