// The tool's start-up, step for step as its main() does it, with the settings and parameter
// files taken from a directory given as --dir=PATH (or a fresh temporary directory, for
// defaults), so that nothing is written beside the executable. Prints the time to the first
// shown frame and the peak resident memory, then quits.

#include <QApplication>
#include <QDir>
#include <QLocale>
#include <QPointer>
#include <QTemporaryDir>
#include <cstring>
#include <memory>

#include "app/main_window.h"
#include "common/text.h"
#include "first_frame.h"
#include "settings/config_file.h"
#include "settings/param_file.h"
#include "settings/refused_values.h"

int main(int argc, char** argv) {
    bench::FirstFrameProbe probe(argc, argv);
    QApplication application(argc, argv);

    QString dir;
    for (int i = 1; i < argc; ++i) {
        if (std::strncmp(argv[i], "--dir=", 6) == 0)
            dir = QString::fromLocal8Bit(argv[i] + 6);
    }
    std::unique_ptr<QTemporaryDir> scratch;
    if (dir.isEmpty()) {
        scratch = std::make_unique<QTemporaryDir>();
        dir = scratch->path();
    }

    common::set_translation_table(common::table_for_locale(QLocale::system().name()));

    settings::ConfigFile config(QDir(dir).filePath(QLatin1String(settings::CONFIG_FILENAME)));
    settings::ParamFile params(QDir(dir).filePath(QLatin1String(settings::PARAM_FILENAME)));
    settings::take_start_values(config, params);

    QPointer<app::LEDColorTest> window = new app::LEDColorTest(config, params);
    probe.watch(window);
    window->show();
    const int rc = application.exec();
    delete window.data();  // quitting may already have closed, and so deleted, it
    return rc;
}
