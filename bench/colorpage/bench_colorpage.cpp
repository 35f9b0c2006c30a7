// The whole path of one drag motion event in the color area: the area moves its cross, the
// page reads the color, sets the fields, runs the output step and writes the LED command to a
// pseudo-terminal that the simulated controller drains. Compared with the 1.5625 ms that one
// command takes on the wire at 115200 baud: the serial line, never the tool, must limit how
// fast the LEDs follow the pointer.
//
// And whole drags in real time against a simulated board behind a 115200-baud line: a
// 1000 Hz pointer for 2 seconds (faster than the board takes the commands: the link paces
// them) and a 125 Hz pointer (an ordinary mouse). Twice: against a board that drives a strip
// of 256 LEDs after every command and loses what arrives meanwhile (the settings say 256
// LEDs), and against a board that takes every byte at once (the settings say 1 LED, so that
// the line alone nearly sets the pace). Reported per drag: the time from the last motion
// event to the arrival of the last command at the board, the commands that arrived per
// second, those replaced while waiting, the lines the board received garbled, and whether
// the LEDs ended on the color the fields show.
//
// And the processor time the tool spends on a drag in real time on the wheel, at 1000 and at
// 125 motion events a second for 2 seconds, connected to the board that takes every byte at
// once: the share of one core its thread uses, the time per motion event (handlers, output
// step and painting together) and how often the wheel was painted. The motions arrive from a
// timer, so the thread sleeps between them as it would between the window system's events.
//
// And the lamp finder walked along a 256-LED strip by eight "+" presses back to back: each
// press sends black for the LED left behind and the color for the next; one LED, the last,
// must be lit at the end.

#include <benchmark/benchmark.h>

#include <fcntl.h>
#include <time.h>
#include <unistd.h>
#include <QApplication>
#include <QCheckBox>
#include <QEventLoop>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QTemporaryDir>
#include <QTimer>
#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <thread>
#include <tuple>
#include <vector>
#include "quiet_stdout.h"

#include "app/main_window.h"
#include "colorpage/color_check_page.h"
#include "support/color_page_probe.h"
#include "colorpage/color_fields.h"
#include "colorpage/controller_panel.h"
#include "colorpage/page_widgets.h"
#include "ledsim/pty_host.h"
#include "link/led_command.h"
#include "link/serial_link.h"
#include "support/link_probe.h"
#include "picker/color_area.h"
#include "settings/config_file.h"
#include "settings/param_file.h"

namespace {

constexpr double LINE_TIME_US = 18 * 10 * 1e6 / 115200.0;  // 1562.5 us

// The tool's window on the color check page, its settings in a temporary folder and its port
// set to a simulated board.
class WindowWithBoard {
  public:
    WindowWithBoard(int colorview, const ledsim::HostOptions& line = {}, int strip_leds = 255)
        : config_(dir_.filePath("config.json")),
          params_(dir_.filePath("param.json")),
          host_({}, line) {
        config_.colorview = colorview;
        config_.maxLEDcount = strip_leds;
        config_.startpage = 1;
        config_.serportname = host_.slave_path().toStdString();
        window_ = new app::LEDColorTest(config_, params_);
        window_->show();
        QApplication::processEvents();
    }
    ~WindowWithBoard() { delete window_; }
    WindowWithBoard(const WindowWithBoard&) = delete;
    WindowWithBoard& operator=(const WindowWithBoard&) = delete;

    colorpage::ColorCheckPage* page() const {
        return static_cast<colorpage::ColorCheckPage*>(
            window_->page(app::PageKind::ColorCheckPage));
    }
    const ledlink::SerialLink& link() const { return window_->link(); }
    QWidget* window() const { return window_; }
    const ledsim::PtyHost& host() const { return host_; }
    // Connects to the board; reports a failure to state.
    bool connect(benchmark::State& state) {
        if (window_->connect())
            return true;
        state.SkipWithError("no connection to the simulator");
        return false;
    }

  private:
    QTemporaryDir dir_;
    settings::ConfigFile config_;
    settings::ParamFile params_;
    ledsim::PtyHost host_;
    app::LEDColorTest* window_ = nullptr;
};

void drag(benchmark::State& state, int colorview, bool connected, bool with_paint = false) {
    WindowWithBoard tool(colorview);
    QuietStdout quiet;
    if (connected && !tool.connect(state))
        return;
    QWidget* area = probe(tool.page()).area();
    QMouseEvent press(QEvent::MouseButtonPress, QPointF(100, 100),
                      area->mapToGlobal(QPointF(100, 100)), Qt::LeftButton, Qt::LeftButton,
                      Qt::NoModifier);
    QApplication::sendEvent(area, &press);
    const ledlink::SerialLink& link = tool.link();
    int i = 0;
    for (auto _ : state) {
        // The figure is the cost of a motion event whose command goes out: first, outside the
        // figure, until the line has carried the last one (else the link would only let the
        // newest of several wait, which costs less), as for a pointer the line keeps up with.
        while (connected &&
               (ledlink::probe(link).line_busy() || ledlink::probe(link).command_waiting())) {
            if (ledlink::probe(link).command_waiting())
                QApplication::processEvents();
            else
                std::this_thread::sleep_for(std::chrono::microseconds(100));
        }
        const QPointF p(20 + (i % 160), 20 + ((i * 7) % 160));
        QMouseEvent move(QEvent::MouseMove, p, area->mapToGlobal(p), Qt::NoButton, Qt::LeftButton,
                         Qt::NoModifier);
        const auto start = std::chrono::steady_clock::now();
        QApplication::sendEvent(area, &move);
        // The event loop paints what changed before the next motion event arrives; without
        // with_paint that happens outside the figure: it is the handler path that is measured.
        if (with_paint)
            QApplication::processEvents();
        state.SetIterationTime(
            std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
        if (!with_paint)
            QApplication::processEvents();
        ++i;
    }
    state.counters["line_time_us"] = LINE_TIME_US;
}

using Clock = std::chrono::steady_clock;

// A board behind a 115200-baud line; with strip_leds it drives that many LEDs after every
// command and loses what arrives meanwhile.
ledsim::HostOptions board(int strip_leds) {
    ledsim::HostOptions line;
    line.baud = 115200;
    line.leds = strip_leds;
    return line;
}

// Runs the event loop until the link has sent everything and the board is free again.
void settle(const ledlink::SerialLink& link) {
    while (ledlink::probe(link).line_busy() || ledlink::probe(link).command_waiting())
        QApplication::processEvents();
}

// A drag on the wheel in real time: motion events at hz for seconds against a board behind a
// 115200-baud line (driving strip_leds LEDs, 0: taking bytes at once), the event loop running
// between them as it would.
void paced_drag(benchmark::State& state, int hz, double seconds, int strip_leds) {
    WindowWithBoard tool(1, board(strip_leds), strip_leds > 0 ? strip_leds : 1);
    QuietStdout quiet;
    if (!tool.connect(state))
        return;
    const ledlink::SerialLink& link = tool.link();
    const ledsim::PtyHost& host = tool.host();
    colorpage::ColorCheckPage* page = tool.page();
    QWidget* area = probe(page).area();
    const auto center = QPointF(area->width() / 2.0, area->height() / 2.0);
    const double radius = std::min(area->width(), area->height()) / 2.0 - 4;

    double lag_ms = 0, per_second = 0, dropped = 0, commands = 0, motions = 0, garbled = 0,
           ends_on_shown = 0;
    for (auto _ : state) {
        settle(link);
        const int garbled_before = host.garbled_count();
        QMouseEvent press(QEvent::MouseButtonPress, center, area->mapToGlobal(center),
                          Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(area, &press);
        const qint64 replaced_before = ledlink::probe(link).replaced_count();
        const std::size_t history_before = host.history().size();

        const int count = int(std::lround(hz * seconds));
        const auto period = std::chrono::nanoseconds(1'000'000'000LL / hz);
        const Clock::time_point start = Clock::now();
        Clock::time_point last_motion{};
        for (int i = 0; i < count; ++i) {
            const Clock::time_point due = start + i * period;
            while (Clock::now() < due)
                QApplication::processEvents();
            // A spiral over the wheel: every motion a new color.
            const double angle = i * 0.07;
            const double r = radius * (0.2 + 0.75 * ((i % 97) / 96.0));
            const QPointF p = center + QPointF(r * std::cos(angle), r * std::sin(angle));
            QMouseEvent move(QEvent::MouseMove, p, area->mapToGlobal(p), Qt::NoButton,
                             Qt::LeftButton, Qt::NoModifier);
            last_motion = Clock::now();
            QApplication::sendEvent(area, &move);
            QApplication::processEvents();
        }
        const auto shown = probe(page).fields()->rgb();
        const QByteArray last =
            ledlink::led_command(probe(page).panel()->led_address(), shown.r, shown.g, shown.b,
                                 probe(page).panel()->led_count());
        // Until the last command has come off the line (a second at most).
        std::vector<ledsim::Command> history;
        const Clock::time_point give_up = Clock::now() + std::chrono::seconds(1);
        for (;;) {
            QApplication::processEvents();
            history = host.history();
            if (history.size() > history_before && history.back().line + '\n' == last &&
                !ledlink::probe(link).command_waiting())
                break;
            if (Clock::now() > give_up) {
                state.SkipWithError("the last command did not arrive whole");
                return;
            }
        }
        garbled = host.garbled_count() - garbled_before;
        const ledsim::Rgb led = host.leds()[probe(page).panel()->led_address()];
        ends_on_shown =
            led == ledsim::Rgb{std::uint8_t(shown.r), std::uint8_t(shown.g), std::uint8_t(shown.b)};
        const double lag =
            std::chrono::duration<double>(history.back().arrived - last_motion).count();
        state.SetIterationTime(lag);
        int arrived = 0;
        for (std::size_t k = history_before; k < history.size(); ++k)
            arrived += history[k].kind == ledsim::Command::Kind::Led;
        const double span = std::chrono::duration<double>(history.back().arrived - start).count();
        lag_ms = lag * 1000;
        per_second = arrived / span;
        dropped = double(ledlink::probe(link).replaced_count() - replaced_before);
        commands = arrived;
        motions = count;
    }
    state.counters["lag_ms"] = lag_ms;
    state.counters["commands_per_s"] = per_second;
    state.counters["commands"] = commands;
    state.counters["motions"] = motions;
    state.counters["dropped"] = dropped;
    state.counters["garbled"] = garbled;
    state.counters["ends_on_shown"] = ends_on_shown;
}

void drag_1000hz_paced_line(benchmark::State& state) {
    paced_drag(state, 1000, 2.0, 0);
}
void drag_125hz_paced_line(benchmark::State& state) {
    paced_drag(state, 125, 2.0, 0);
}
void drag_1000hz_strip_board(benchmark::State& state) {
    paced_drag(state, 1000, 2.0, 256);
}
void drag_125hz_strip_board(benchmark::State& state) {
    paced_drag(state, 125, 2.0, 256);
}

// Processor time of the calling thread, in seconds. The simulated board runs on a thread of its
// own in this process and does not count.
double thread_cpu_seconds() {
    timespec ts{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &ts);
    return double(ts.tv_sec) + ts.tv_nsec * 1e-9;
}

// Counts the paint events of the widgets it watches, and keeps when each came.
class PaintCounter : public QObject {
  public:
    explicit PaintCounter(std::initializer_list<QWidget*> watched) {
        for (QWidget* w : watched)
            w->installEventFilter(this);
    }
    std::vector<Clock::time_point> times;

  protected:
    bool eventFilter(QObject*, QEvent* event) override {
        if (event->type() == QEvent::Paint)
            times.push_back(Clock::now());
        return false;
    }
};

// The longest and the mean time from a change to the first paint after it: how far the screen
// trails what the page holds.
std::pair<double, double> screen_lag_ms(const std::vector<Clock::time_point>& changes,
                                        const std::vector<Clock::time_point>& paints) {
    double longest = 0, sum = 0;
    int counted = 0;
    for (const Clock::time_point change : changes) {
        const auto shown = std::lower_bound(paints.begin(), paints.end(), change);
        if (shown == paints.end())
            continue;
        const double ms = std::chrono::duration<double, std::milli>(*shown - change).count();
        longest = std::max(longest, ms);
        sum += ms;
        ++counted;
    }
    return {longest, counted ? sum / counted : 0.0};
}

// A drag on the wheel in real time for seconds, connected to the board that takes every byte
// at once: the processor time of the tool's thread from the press until the window has settled
// after the release. A timer delivers the motion events that are due, hz a second (more than
// one when the thread fell behind, as a real pointer's events queue up meanwhile).
void drag_cpu(benchmark::State& state, int hz, double seconds) {
    WindowWithBoard tool(1, board(0), 1);
    QuietStdout quiet;
    if (!tool.connect(state))
        return;
    const ledlink::SerialLink& link = tool.link();
    colorpage::ColorCheckPage* page = tool.page();
    QWidget* area = probe(page).area();
    PaintCounter area_paints{area};
    // Each motion moves the cross or changes the swatch's color, or both.
    PaintCounter shown{area, probe(page).color_preview()};
    const auto center = QPointF(area->width() / 2.0, area->height() / 2.0);
    const double radius = std::min(area->width(), area->height()) / 2.0 - 4;
    const int count = int(std::lround(hz * seconds));
    const auto period = std::chrono::nanoseconds(1'000'000'000LL / hz);

    double share = 0, per_motion_us = 0, paints_per_s = 0, lag_max_ms = 0, lag_mean_ms = 0;
    for (auto _ : state) {
        settle(link);
        QApplication::processEvents();
        area_paints.times.clear();
        shown.times.clear();
        std::vector<Clock::time_point> changes;
        changes.reserve(std::size_t(count));
        const Clock::time_point start = Clock::now();
        const double cpu_start = thread_cpu_seconds();
        const auto send = [&](QEvent::Type type, QPointF p, Qt::MouseButton button,
                              Qt::MouseButtons buttons) {
            QMouseEvent event(type, p, area->mapToGlobal(p), button, buttons, Qt::NoModifier);
            QApplication::sendEvent(area, &event);
        };
        send(QEvent::MouseButtonPress, center, Qt::LeftButton, Qt::LeftButton);
        int sent = 0;
        QPointF p = center;
        QEventLoop loop;
        QTimer tick;
        tick.setTimerType(Qt::PreciseTimer);
        tick.setInterval(std::chrono::duration_cast<std::chrono::milliseconds>(period));
        QObject::connect(&tick, &QTimer::timeout, &loop, [&] {
            while (sent < count && start + (sent + 1) * period <= Clock::now()) {
                // A spiral over the wheel: every motion a new color.
                const double angle = sent * 0.07;
                const double r = radius * (0.2 + 0.75 * ((sent % 97) / 96.0));
                p = center + QPointF(r * std::cos(angle), r * std::sin(angle));
                send(QEvent::MouseMove, p, Qt::NoButton, Qt::LeftButton);
                changes.push_back(Clock::now());
                ++sent;
            }
            if (sent == count) {
                tick.stop();
                loop.quit();
            }
        });
        tick.start();
        loop.exec();
        const Clock::time_point motions_end = Clock::now();
        send(QEvent::MouseButtonRelease, p, Qt::LeftButton, Qt::NoButton);
        QTimer::singleShot(100, &loop, &QEventLoop::quit);
        loop.exec();
        const double cpu = thread_cpu_seconds() - cpu_start;
        const double wall = std::chrono::duration<double>(Clock::now() - start).count();
        state.SetIterationTime(cpu);
        share = cpu / wall;
        per_motion_us = cpu / count * 1e6;
        // While the motions came.
        const auto during = std::count_if(area_paints.times.begin(), area_paints.times.end(),
                                          [&](Clock::time_point t) { return t <= motions_end; });
        paints_per_s = during / std::chrono::duration<double>(motions_end - start).count();
        std::tie(lag_max_ms, lag_mean_ms) = screen_lag_ms(changes, shown.times);
    }
    state.counters["cpu_share"] = share;
    state.counters["cpu_per_motion_us"] = per_motion_us;
    state.counters["area_paints_per_s"] = paints_per_s;
    state.counters["screen_lag_max_ms"] = lag_max_ms;
    state.counters["screen_lag_mean_ms"] = lag_mean_ms;
    state.counters["motions"] = count;
}

void drag_cpu_1000hz_paced_line(benchmark::State& state) {
    drag_cpu(state, 1000, 2.0);
}
void drag_cpu_125hz_paced_line(benchmark::State& state) {
    drag_cpu(state, 125, 2.0);
}

// Eight "+" presses back to back with the lamp finder on, against a board driving 256 LEDs.
void lamp_finder_walk_strip_board(benchmark::State& state) {
    WindowWithBoard tool(1, board(256), 256);
    QuietStdout quiet;
    if (!tool.connect(state))
        return;
    colorpage::ColorCheckPage* page = tool.page();
    probe(page).finder()->setChecked(true);
    const ledlink::SerialLink& link = tool.link();
    const ledsim::PtyHost& host = tool.host();
    double lit = 0, last_lit = 0, garbled = 0;
    for (auto _ : state) {
        settle(link);
        const int first = probe(page).panel()->led_address();
        const int garbled_before = host.garbled_count();
        const Clock::time_point start = Clock::now();
        for (int i = 0; i < 8; ++i) {
            QWidget* target =
                QApplication::focusWidget() ? QApplication::focusWidget() : tool.window();
            QKeyEvent press(QEvent::KeyPress, Qt::Key_Plus, Qt::NoModifier, QStringLiteral("+"));
            QKeyEvent release(QEvent::KeyRelease, Qt::Key_Plus, Qt::NoModifier,
                              QStringLiteral("+"));
            QApplication::sendEvent(target, &press);
            QApplication::sendEvent(target, &release);
        }
        settle(link);
        // The last command's line time and drive time.
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
        state.SetIterationTime(std::chrono::duration<double>(Clock::now() - start).count());
        const auto leds = host.leds();
        lit = 0;
        for (const ledsim::Rgb& led : leds)
            lit += led != ledsim::Rgb{};
        last_lit = probe(page).panel()->led_address() == first + 8 &&
                   leds[std::size_t(first + 8)] != ledsim::Rgb{};
        garbled = host.garbled_count() - garbled_before;
    }
    state.counters["lit"] = lit;
    state.counters["last_lit"] = last_lit;
    state.counters["garbled"] = garbled;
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

// With a link each iteration also waits (untimed) for the line: a fixed count keeps the run
// short.
BENCHMARK(drag_motion_wheel)
    ->Unit(benchmark::kMicrosecond)
    ->UseManualTime()
    ->Iterations(400)
    ->Repetitions(5)
    ->ReportAggregatesOnly(true);
BENCHMARK(drag_motion_square)
    ->Unit(benchmark::kMicrosecond)
    ->UseManualTime()
    ->Iterations(400)
    ->Repetitions(5)
    ->ReportAggregatesOnly(true);
BENCHMARK(drag_motion_and_paint_wheel)
    ->Unit(benchmark::kMicrosecond)
    ->UseManualTime()
    ->Iterations(400)
    ->Repetitions(5)
    ->ReportAggregatesOnly(true);
BENCHMARK(drag_motion_wheel_no_link)
    ->Unit(benchmark::kMicrosecond)
    ->UseManualTime()
    ->Iterations(400)
    ->Repetitions(5)
    ->ReportAggregatesOnly(true);

BENCHMARK(drag_1000hz_paced_line)
    ->Unit(benchmark::kMillisecond)
    ->UseManualTime()
    ->Iterations(1)
    ->Repetitions(3)
    ->ReportAggregatesOnly(true);
BENCHMARK(drag_125hz_paced_line)
    ->Unit(benchmark::kMillisecond)
    ->UseManualTime()
    ->Iterations(1)
    ->Repetitions(3)
    ->ReportAggregatesOnly(true);
BENCHMARK(drag_1000hz_strip_board)
    ->Unit(benchmark::kMillisecond)
    ->UseManualTime()
    ->Iterations(1)
    ->Repetitions(3)
    ->ReportAggregatesOnly(true);
BENCHMARK(drag_125hz_strip_board)
    ->Unit(benchmark::kMillisecond)
    ->UseManualTime()
    ->Iterations(1)
    ->Repetitions(3)
    ->ReportAggregatesOnly(true);
BENCHMARK(drag_cpu_1000hz_paced_line)
    ->Unit(benchmark::kMillisecond)
    ->UseManualTime()
    ->Iterations(1)
    ->Repetitions(3)
    ->ReportAggregatesOnly(true);
BENCHMARK(drag_cpu_125hz_paced_line)
    ->Unit(benchmark::kMillisecond)
    ->UseManualTime()
    ->Iterations(1)
    ->Repetitions(3)
    ->ReportAggregatesOnly(true);
BENCHMARK(lamp_finder_walk_strip_board)
    ->Unit(benchmark::kMillisecond)
    ->UseManualTime()
    ->Iterations(1)
    ->Repetitions(1);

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
