// Costs of the color areas: rebuilding the cached gradient (per change of hue or brightness,
// with and without correction; and the wheel's first draw after a size change), and moving
// the cross, that is set_hsv followed by the repaint of the old and new marker.

#include <benchmark/benchmark.h>

#include <QApplication>
#include <memory>

#include "picker/color_area.h"

namespace {

using picker::ColorArea;
using picker::ColorSquare;
using picker::ColorWheel;

std::unique_ptr<ColorArea> make_area(bool wheel) {
    if (wheel)
        return std::make_unique<ColorWheel>(nullptr, 200, 200, picker::Hsv{0, 50, 50});
    return std::make_unique<ColorSquare>(nullptr, 0, 200, 200, picker::Hsv{0, 50, 50});
}

// range(0): 0 square, 1 wheel; range(1): 0 no correction, 1 correction 100/69/94.
void BM_gradient_rebuild(benchmark::State& state) {
    const bool wheel = state.range(0) != 0;
    auto area = make_area(wheel);
    if (state.range(1) != 0)
        area->set_colorcorrection(100, 69, 94);
    area->gradient_image();
    int step = 0;
    for (auto _ : state) {
        // Square: a new hue; wheel: a new brightness. Either forces a full rebuild.
        area->set_hue(wheel ? 40 + (step & 1) : 100 + (step & 1));
        ++step;
        benchmark::DoNotOptimize(area->gradient_image().constBits());
    }
    state.SetLabel(std::string(wheel ? "wheel" : "square") +
                   (state.range(1) ? ", corrected" : ", plain"));
}
BENCHMARK(BM_gradient_rebuild)->ArgsProduct({{0, 1}, {0, 1}})->Unit(benchmark::kMicrosecond);

// The wheel after a size change also works out each pixel's hue and saturation once.
void BM_wheel_first_draw_after_resize(benchmark::State& state) {
    ColorWheel wheel(nullptr);
    int step = 0;
    for (auto _ : state) {
        wheel.setFixedSize(200 + (step & 1), 200);
        ++step;
        benchmark::DoNotOptimize(wheel.gradient_image().constBits());
    }
}
BENCHMARK(BM_wheel_first_draw_after_resize)->Unit(benchmark::kMicrosecond);

// set_hsv and the repaint of the old and the new cross, painted at once.
void BM_cross_move_repaint(benchmark::State& state) {
    const bool wheel = state.range(0) != 0;
    auto area = make_area(wheel);
    area->show();
    QApplication::processEvents();
    int step = 0;
    for (auto _ : state) {
        const QRect old_cross = area->marker_rect();
        area->set_hsv({0, 20 + (step & 7) * 10, 50});
        ++step;
        area->repaint(QRegion(old_cross) + area->marker_rect());
    }
    state.SetLabel(wheel ? "wheel" : "square");
}
BENCHMARK(BM_cross_move_repaint)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

// The same through the event loop, as in the program: set_hsv schedules the update, and
// processing events paints it and flushes the window.
void BM_cross_move_event_loop(benchmark::State& state) {
    const bool wheel = state.range(0) != 0;
    auto area = make_area(wheel);
    area->show();
    QApplication::processEvents();
    int step = 0;
    for (auto _ : state) {
        area->set_hsv({0, 20 + (step & 7) * 10, 50});
        ++step;
        QApplication::processEvents();
    }
    state.SetLabel(wheel ? "wheel" : "square");
}
BENCHMARK(BM_cross_move_event_loop)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

}  // namespace

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
