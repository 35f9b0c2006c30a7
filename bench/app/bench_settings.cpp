// The cost of a settings save: the text layout plus the atomic replace (temporary file,
// flush to disk, rename), against writing the same bytes straight into the file.

#include <benchmark/benchmark.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <string>

#include "settings/config_file.h"
#include "settings/json_layout.h"

namespace {

// A settings object as the pages leave it: every member in the forms they store.
settings::ConfigFile stored_settings(const QString& path) {
    // Each caller passes a path in a fresh temporary directory, where no file exists yet, so
    // members not set below keep what the constructor gives them.
    settings::ConfigFile config(path);
    config.maxLEDcount = "255";
    config.led_correction_r = "100";
    config.use_led_correction = 1;
    config.old_color = "#FFCC00";
    return config;
}

void settings_save(benchmark::State& state) {
    QTemporaryDir dir;
    // Built once, ahead of the loop, so the figure holds only the saves; the directory is declared
    // first and so outlives them.
    const settings::ConfigFile config =
        stored_settings(QDir(dir.path()).filePath(QLatin1String(settings::CONFIG_FILENAME)));
    for (auto _ : state)
        config.save();
    // The layout is worked out once more after timing has ended, just for its size; the settings
    // are const, so one size stands for each save.
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) *
                            static_cast<int64_t>(settings::json_layout(config.to_json()).size()));
}
BENCHMARK(settings_save)->Unit(benchmark::kMicrosecond);

void settings_plain_write(benchmark::State& state) {
    QTemporaryDir dir;
    const QString path = QDir(dir.path()).filePath(QLatin1String(settings::CONFIG_FILENAME));
    // Laid out before the loop, unlike in settings_save, whose figure includes the layout;
    // settings_layout times that share alone.
    const std::string text = settings::json_layout(stored_settings(path).to_json());
    for (auto _ : state) {
        QFile file(path);
        if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate)) {
            // SkipWithError only marks the run as failed and does not leave the loop, hence the
            // break.
            state.SkipWithError("cannot open the file");
            break;
        }
        file.write(text.data(), static_cast<qint64>(text.size()));
        // QFile buffers writes, so the close, which flushes them to the system, belongs in the
        // figure.
        file.close();
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) *
                            static_cast<int64_t>(text.size()));
}
BENCHMARK(settings_plain_write)->Unit(benchmark::kMicrosecond);

void settings_layout(benchmark::State& state) {
    QTemporaryDir dir;
    const settings::ordered_json document = stored_settings(dir.filePath("unused.json")).to_json();
    for (auto _ : state)
        benchmark::DoNotOptimize(settings::json_layout(document));
}
BENCHMARK(settings_layout)->Unit(benchmark::kMicrosecond);

void settings_load(benchmark::State& state) {
    QTemporaryDir dir;
    const QString path = QDir(dir.path()).filePath(QLatin1String(settings::CONFIG_FILENAME));
    // Must come before the loop, so that each construction finds a complete file at the path.
    stored_settings(path).save();
    for (auto _ : state) {
        settings::ConfigFile config(path);
        benchmark::DoNotOptimize(config.palette);
    }
}
BENCHMARK(settings_load)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
