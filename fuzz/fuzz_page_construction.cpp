// Arbitrary bytes as the settings file, then the main window with every page built from
// them, shown once and destroyed. Whatever value a setting holds, building the pages must
// neither crash nor hang.

#include <QApplication>
#include <QByteArray>
#include <cstdint>
#include <cstdio>

#include "app/main_window.h"
#include "fuzz_support.h"
#include "settings/config_file.h"
#include "settings/param_file.h"

namespace {
int app_argc = 1;
char app_name[] = "fuzz_page_construction";
char* app_argv[] = {app_name, nullptr};

// The offscreen platform warns about window hints it ignores, once per window.
void drop_qt_chatter(QtMsgType type, const QMessageLogContext& context, const QString& text) {
    if (type == QtDebugMsg || type == QtInfoMsg || type == QtWarningMsg)
        return;
    std::fprintf(stderr, "%s\n", qPrintable(qFormatLogMessage(type, context, text)));
}
}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    fuzz_support::silence_stdout();
    qInstallMessageHandler(drop_qt_chatter);
    qputenv("QT_QPA_PLATFORM", "offscreen");
    // Deliberately never destroyed: at exit Qt's own globals may already be gone, and
    // tearing the application down after them crashes.
    static QApplication* const application = new QApplication(app_argc, app_argv);
    (void)application;
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static const fuzz_support::ScratchDir dir;
    static const QString input = dir.file("config.json");

    fuzz_support::write_bytes(input, data, size);
    settings::ConfigFile config(input);
    // A port name must never reach a real device from here; other types stay as they came.
    if (config.serportname.is_string())
        config.serportname = "NO DEVICE";
    settings::ParamFile params(dir.file("no-param.json"));

    auto* window = new app::LEDColorTest(config, params);
    window->show();
    QApplication::processEvents();
    delete window;
    // Objects handed to deleteLater() would pile up from input to input otherwise.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QApplication::processEvents();
    return 0;
}
