#pragma once
// Registry of the kit's test classes, filled by each test file.

#include <QColor>
#include <QImage>
#include <QObject>
#include <QPoint>
#include <functional>
#include <memory>
#include <vector>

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
