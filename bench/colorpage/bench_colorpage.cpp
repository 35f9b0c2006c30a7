// The whole path of one drag motion event in the color area: the area moves its cross, the
// page reads the color, sets the fields, runs the output step and writes the LED command to a
// pseudo-terminal that the simulated controller drains. Compared with the 1.5625 ms that one
// command takes on the wire at 115200 baud: the serial line, never the tool, must limit how
// fast the LEDs follow the pointer.

#include <benchmark/benchmark.h>

#include <fcntl.h>
#include <unistd.h>
#include <QApplication>
#include <QMouseEvent>
#include <QTemporaryDir>
#include <cstdio>
#include "quiet_stdout.h"

#include "app/led_color_test.h"
#include "colorpage/color_check_page.h"
#include "ledsim/pty_host.h"
#include "link/serial_link.h"
#include "picker/color_area.h"
#include "settings/config_file.h"
#include "settings/param_file.h"

namespace {

constexpr double LINE_TIME_US = 18 * 10 * 1e6 / 115200.0;  // 1562.5 us

void drag(benchmark::State& state, int colorview, bool connected, bool with_paint = false) {
    QTemporaryDir dir;
    settings::ConfigFile config(dir.filePath("config.json"));
    settings::ParamFile params(dir.filePath("param.json"));
    config.colorview = colorview;
    config.startpage = 1;
    ledsim::PtyHost host;
    config.serportname = host.slave_path().toStdString();
    auto* window = new app::LEDColorTest(config, params);
    window->show();
    QApplication::processEvents();
    auto* page =
        static_cast<colorpage::ColorCheckPage*>(window->frames.at(app::PageKind::ColorCheckPage));
    QuietStdout quiet;
    if (connected && !window->connect()) {
        state.SkipWithError("no connection to the simulator");
        delete window;
        return;
    }
    QWidget* area = page->square;
    QMouseEvent press(QEvent::MouseButtonPress, QPointF(100, 100),
                      area->mapToGlobal(QPointF(100, 100)), Qt::LeftButton, Qt::LeftButton,
                      Qt::NoModifier);
    QApplication::sendEvent(area, &press);
    int i = 0;
    for (auto _ : state) {
        const QPointF p(20 + (i % 160), 20 + ((i * 7) % 160));
        QMouseEvent move(QEvent::MouseMove, p, area->mapToGlobal(p), Qt::NoButton, Qt::LeftButton,
                         Qt::NoModifier);
        QApplication::sendEvent(area, &move);
        if (with_paint) {
            // The event loop paints what changed before the next motion event arrives.
            QApplication::processEvents();
        } else {
            // The same painting, outside the figure: it is the handler path that is measured.
            state.PauseTiming();
            QApplication::processEvents();
            state.ResumeTiming();
        }
        ++i;
    }
    state.counters["line_time_us"] = LINE_TIME_US;
    delete window;
}

void drag_motion_wheel(benchmark::State& state) {
    drag(state, 1, true);
}
void drag_motion_square(benchmark::State& state) {
    drag(state, 0, true);
}
void drag_motion_wheel_no_link(benchmark::State& state) {
    drag(state, 1, false);
}
void drag_motion_and_paint_wheel(benchmark::State& state) {
    drag(state, 1, true, true);
}

}  // namespace

BENCHMARK(drag_motion_wheel)
    ->Unit(benchmark::kMicrosecond)
    ->UseRealTime()
    ->MinTime(0.5)
    ->Repetitions(5)
    ->ReportAggregatesOnly(true);
BENCHMARK(drag_motion_square)
    ->Unit(benchmark::kMicrosecond)
    ->UseRealTime()
    ->MinTime(0.5)
    ->Repetitions(5)
    ->ReportAggregatesOnly(true);
BENCHMARK(drag_motion_and_paint_wheel)
    ->Unit(benchmark::kMicrosecond)
    ->UseRealTime()
    ->MinTime(0.5)
    ->Repetitions(5)
    ->ReportAggregatesOnly(true);
BENCHMARK(drag_motion_wheel_no_link)
    ->Unit(benchmark::kMicrosecond)
    ->UseRealTime()
    ->MinTime(0.5)
    ->Repetitions(5)
    ->ReportAggregatesOnly(true);

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    std::printf(
        "line time of one command at 115200 baud: %.1f us; target per motion event: %.1f us "
        "(3%%)\n",
        LINE_TIME_US, LINE_TIME_US * 0.03);
    return 0;
}
