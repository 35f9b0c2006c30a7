// The cost of one LED command to the tool: formatting it, the write to a pseudo-terminal (the
// simulator drains it on its own thread) and the log line, each command on a free line (after
// the line time of the one before, as at pointer speeds the line keeps up with; the waiting is
// outside the figure). Compared with the time the longest command, 18 bytes, takes on the wire
// at 115200 baud.

#include <benchmark/benchmark.h>

#include <fcntl.h>
#include <unistd.h>
#include <QCoreApplication>
#include <chrono>
#include <cstdio>
#include <thread>
#include "quiet_stdout.h"

#include "ledsim/pty_host.h"
#include "link/led_command.h"
#include "link/serial_link.h"
#include "support/link_probe.h"

namespace {

// 18 bytes of 10 bits each (start bit, 8 data bits, stop bit) at 115200 bit/s.
constexpr int LONGEST_COMMAND = 18;
constexpr double LINE_TIME_MS = LONGEST_COMMAND * 10 * 1000.0 / 115200.0;  // 1.5625 ms
constexpr double TARGET_RATIO = 0.03;

void format_led_command(benchmark::State& state) {
    int red = 0;
    for (auto _ : state) {
        benchmark::DoNotOptimize(ledlink::led_command(10, red, 205, 239, 256));
        red = (red + 1) & 0xff;
    }
}
BENCHMARK(format_led_command);

void write_led_command(benchmark::State& state) {
    ledsim::PtyHost host;
    ledlink::SerialLink link;
    QuietStdout quiet;
    if (!link.connect(host.slave_path())) {
        state.SkipWithError("no connection to the simulator");
        return;
    }
    int red = 0;
    for (auto _ : state) {
        // Outside the figure: until the line has carried the last command, so that this one
        // goes out at once (the link paces commands by the line).
        while (ledlink::probe(link).line_busy())
            std::this_thread::sleep_for(std::chrono::microseconds(100));
        const auto start = std::chrono::steady_clock::now();
        link.write_command(ledlink::led_command(10, red, 205, 239, 256));
        state.SetIterationTime(
            std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
        red = (red + 1) & 0xff;
    }
    state.SetBytesProcessed(state.iterations() * LONGEST_COMMAND);
}
// A fixed count: each iteration also waits (untimed) for the line time of the one before.
BENCHMARK(write_led_command)
    ->Unit(benchmark::kMicrosecond)
    ->UseManualTime()
    ->Iterations(400)
    ->Repetitions(9)
    ->ReportAggregatesOnly(true);

// Prints as usual and keeps the median of the write benchmark.
class MedianReporter : public benchmark::ConsoleReporter {
  public:
    // Colors only on a terminal, so that a saved report stays plain text.
    MedianReporter() : ConsoleReporter(isatty(1) ? OO_Defaults : OO_Tabular) {}
    void ReportRuns(const std::vector<Run>& runs) override {
        ConsoleReporter::ReportRuns(runs);
        for (const Run& run : runs) {
            if (run.run_type == Run::RT_Aggregate && run.aggregate_name == "median" &&
                run.benchmark_name().find("write_led_command") != std::string::npos) {
                median_ms = run.GetAdjustedRealTime() /
                            benchmark::GetTimeUnitMultiplier(run.time_unit) * 1000.0;
            }
        }
    }
    double median_ms = -1;
};

}  // namespace

int main(int argc, char** argv) {
    // The link's timer needs an application object; the link shows no boxes.
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    MedianReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    if (reporter.median_ms >= 0) {
        const double ratio = reporter.median_ms / LINE_TIME_MS;
        std::printf(
            "\nOne LED command (format, write, log line): median %.4f ms\n"
            "Line time of an %d-byte command at 115200 baud: %.4f ms\n"
            "Ratio: %.2f %% (target at most %.0f %%): %s\n",
            reporter.median_ms, LONGEST_COMMAND, LINE_TIME_MS, ratio * 100, TARGET_RATIO * 100,
            ratio <= TARGET_RATIO ? "met" : "NOT met");
    }
    return 0;
}
